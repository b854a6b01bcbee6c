#pragma once
// The summary panel shared by the due-payments screen and the results of the
// find screen: title picture, instructions, the search within the list, the
// list itself and its buttons; and the actions every list screen shares.
#include "lists/elenco.h"
#include "ui/servizi.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class Immagine;
class ListaRighe;

namespace azionielenco {

inline const QString kListaVuota = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// Search within the list (the Trova button): the plain message on an empty
// list, otherwise the next matching line is selected; `ricordata` is the
// screen's remembered search text.
void Cerca(Servizi &servizi, QWidget *padre, ListaRighe *lista, const QLineEdit *chiave, QString &ricordata);

// Prints the lines on the list template with its title, through the print dialog.
void Stampa(Servizi &servizi, QWidget *padre, const QString &titolo, const QStringList &righe);

// The card behind the selected line, read again from the archive and checked
// to give the same line; nullopt when no line is selected or the card changed.
std::optional<std::pair<TSchedaMovimento, qint64>>
SchedaSelezionata(const ListaRighe *lista, const QString &percorso,
                  const std::function<QByteArray(const RecordGrezzo &)> &costruisci);

} // namespace azionielenco

class PannelloRiepilogo : public QWidget
{
    Q_OBJECT
public:
    PannelloRiepilogo(QWidget *padre, const QString &nome, const QSize &dimensione, const QString &logo);

    Immagine *imgLogo;
    QLabel *lblRigo01, *lblRigo02;
    Immagine *imgLente;
    QLineEdit *txtTrova;
    QPushButton *btnTrova;
    ListaRighe *lstRecords;
    QLabel *lblRigo03;
    QPushButton *btnChiudi, *btnStampa;
};
