#pragma once
// The rows of a bank's table as the table reader takes them: held (a
// spreadsheet's sheet), or split out of a CSV file's text one at a time.
#include "bank/estratto.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace banca {

// The rows of a table: held (a sheet's), or split out of a CSV file's text
// each time one is asked for, so that the cells of a whole file are never
// all held at once beside its lines.
class Righe
{
public:
    explicit Righe(const std::vector<QStringList> &tenute) : m_tenute(&tenute) {}
    Righe(const QString &testo, QChar separatore);
    size_t size() const { return m_tenute ? m_tenute->size() : m_inizi.size(); }
    QStringList operator[](size_t i) const;

private:
    const std::vector<QStringList> *m_tenute = nullptr;
    const QString *m_testo = nullptr;
    QChar m_separatore;
    std::vector<qsizetype> m_inizi; // where each row of the text begins
    mutable QString m_campo;
};

// The statement a table's rows hold (tabella.cpp).
Lettura DaRighe(const Righe &righe, const QString &formato, const Profilo *profilo);

} // namespace banca
