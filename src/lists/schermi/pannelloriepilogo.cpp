/*
 * Holds the actions that every list screen shares (searching within the list, printing its lines,
 * and fetching the card behind the selected line) and builds the summary panel's controls at fixed
 * positions inside the given size. The actions work only on what the ListaRighe model holds and on
 * its current selection, so a screen fills the list before they have anything to act on. The panel
 * creates the controls and sets their tab order, and it leaves the handling of the button clicks
 * to the screen that owns it.
 */
#include "lists/schermi/pannelloriepilogo.h"

#include "lists/schermi/modelloelenco.h"
#include "printing/report.h"
#include "ui/convenzioni.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

namespace azionielenco {

void Cerca(Servizi &servizi, QWidget *padre, ListaRighe *lista, const QLineEdit *chiave, QString &ricordata)
{
    // A reference to the model's vector, so the lines, which may be many, are not copied.
    const elenco::Righe &righe = lista->Modello()->Righe();
    if (righe.empty()) {
        servizi.dialoghi->Semplice(padre, kListaVuota);
        return;
    }
    // The search starts from the current selection, or -1 when there is none, so a second press on
    // Trova moves past the line already found. `ricordata` is passed through so elenco::Cerca can
    // read and update the screen's remembered text.
    lista->Seleziona(elenco::Cerca(righe, lista->Selezionata(), chiave->text(), ricordata));
}

void Stampa(Servizi &servizi, QWidget *padre, const QString &titolo, const QStringList &righe)
{
    // The document starts from the list template, receives the title and the lines, and goes to
    // the print service together with the clock's current time.
    stampa::Documento documento = stampa::ModelloElenco();
    stampa::PreparaElenco(documento, titolo, righe);
    servizi.stampa->Stampa(padre, documento, servizi.orologio->Adesso());
}

std::optional<std::pair<TSchedaMovimento, qint64>>
SchedaSelezionata(const ListaRighe *lista, const QString &percorso,
                  const std::function<QByteArray(const RecordGrezzo &)> &costruisci)
{
    const qsizetype i = lista->Selezionata();
    // With no line selected there is no card to read back.
    if (i < 0)
        return std::nullopt;
    // Selezionata only returns rows that exist in the model, so this index is in range.
    const elenco::Riga &riga = lista->Modello()->Righe()[size_t(i)];
    const auto scheda = elenco::SchedaDellaRiga(percorso, riga, costruisci);
    // If elenco::SchedaDellaRiga gives nothing, the result is nullopt too. Otherwise the card
    // comes back paired with the line's own `scheda` field.
    if (!scheda)
        return std::nullopt;
    return std::make_pair(*scheda, riga.scheda);
}

} // namespace azionielenco

PannelloRiepilogo::PannelloRiepilogo(QWidget *padre, const QString &nome, const QSize &d, const QString &logo)
    : QWidget(padre)
{
    setObjectName(nome);
    // The panel sits at its parent's top-left corner at the given size. Every other position is a
    // fixed pixel value, with widths derived from w and the bottom controls placed from the
    // height.
    setGeometry(QRect(QPoint(0, 0), d));
    const int w = d.width();
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    imgLogo = new Immagine(this, QStringLiteral("imgLogo"), logo, QRect(0, 0, w, 64));
    lblRigo01 = Etichetta(this, QStringLiteral("lblRigo01"),
                          QStringLiteral("Immettere una o pi\u00F9 parole consecutive presenti nella scheda in elenco da cercare e premere il pulsante Trova."),
                          QRect(20, 74, w - 40, 20), testo);
    lblRigo02 = Etichetta(this, QStringLiteral("lblRigo02"),
                          QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di ricerca, fare di nuovo clic su Trova."),
                          QRect(20, 94, w - 40, 20), testo);
    // The instructions stand on the dark top of the window's shading.
    for (QLabel *l : {lblRigo01, lblRigo02}) {
        ColoreTesto(l, Qt::white);
    }
    imgLente = new Immagine(this, QStringLiteral("imgLente"), QStringLiteral(":/img/cmd_trova.svg"), QRect(20, 122, 34, 34));
    txtTrova = Nuovo<QLineEdit>(this, QStringLiteral("txtTrova"), QRect(62, 124, 560, 30));
    txtTrova->setFont(Carattere(QStringLiteral("Verdana"), 13, true));
    txtTrova->setAccessibleName(QStringLiteral("Trova nell'elenco"));
    btnTrova = Pulsante(this, QStringLiteral("btnTrova"), QStringLiteral("Trova"), QRect(632, 122, 110, 34));
    lstRecords = new ListaRighe(this);
    // The list fills the space between the search row, which ends at 166, and the 84 pixels kept
    // at the bottom for the hint and the buttons. For a height of 600 the list is 600 - 166 - 84 =
    // 350 tall.
    lstRecords->setGeometry(20, 166, w - 40, d.height() - 166 - 84);
    lblRigo03 = Etichetta(this, QStringLiteral("lblRigo03"),
                          QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un doppio clic."),
                          QRect(20, d.height() - 78, w - 40, 20), Carattere(QStringLiteral("Verdana"), 13, true));
    ColoreTesto(lblRigo03, QColor(0xDC, 0x14, 0x3C));
    // The two buttons stand against the right edge. Chiudi starts 260 and Stampa 140 from the
    // edge, each is 110 wide, and that leaves a 10-pixel gap between them.
    btnChiudi = Pulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(w - 260, d.height() - 50, 110, 34));
    btnStampa = Pulsante(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"), QRect(w - 140, d.height() - 50, 110, 34));
    // With auto-default, Enter presses whichever of these buttons has focus.
    for (QPushButton *b : {btnTrova, btnChiudi, btnStampa})
        b->setAutoDefault(true);
    // Tab follows the controls from top to bottom as they stand on screen: search field, Trova,
    // list, then the two buttons.
    setTabOrder(txtTrova, btnTrova);
    setTabOrder(btnTrova, lstRecords);
    setTabOrder(lstRecords, btnChiudi);
    setTabOrder(btnChiudi, btnStampa);
    InvioVerso(txtTrova, btnTrova);
}
