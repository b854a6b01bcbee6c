#pragma once
// A document to be read as titled sections of rows, whatever it came from (an
// electronic invoice, the VAT registers): printed as text lines by the
// command-line tool and laid out as a report on screen, on paper or as PDF.
#include <QString>
#include <QStringList>

#include <vector>

namespace sezioni {

struct Sezione {
    QString titolo;                // "Righe del documento"
    QStringList colonne;           // the headings of a table; empty: rows of "label: value" pairs
    std::vector<double> larghezze; // the columns' share of the width, for the layout
    std::vector<QStringList> righe;
};

struct Documento {
    QString titolo;                // "Fattura n. 123 del 18/12/2014"
    std::vector<Sezione> sezioni;
};

} // namespace sezioni
