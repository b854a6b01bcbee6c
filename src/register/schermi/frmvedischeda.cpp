/*
 * Builds a read-only dialog that lays out one movement card's fields as label and text pairs. Its
 * title carries the card's number or, for a card without one, a note that it is not yet saved.
 * Each field's line edit is named "txt" plus the card's field name, which is how Campo finds it
 * again. Chiudi closes the dialog, and showEvent centres it on the screen.
 */
#include "register/schermi/frmvedischeda.h"

#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

TfrmVediScheda::TfrmVediScheda(Servizi &servizi, QWidget *padre, const TSchedaMovimento &s, qint64 numero)
    : QDialog(padre), m_servizi(servizi)
{
    setObjectName(QStringLiteral("frmVediScheda"));
    // A card not written yet (a statement line's new card) has no number.
    setWindowTitle(numero > 0 ? QStringLiteral(" Finorda - Scheda n. %1").arg(numero)
                              : QStringLiteral(" Finorda - Nuova scheda (non ancora registrata)"));
    FinestraFissa(this, 760, 600);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    // Tipo is empty when neither the Entrata nor the Uscita flag equals kSi, so a card with no
    // kind shows a blank Tipo line.
    const QString tipo = s.Entrata == kSi ? QStringLiteral("Entrata") : (s.Uscita == kSi ? QStringLiteral("Uscita") : QString());
    // Label, field name, text: as the movement card lays them out.
    const QList<std::tuple<QString, QString, QString>> righe = {
        {QStringLiteral("Tipo movimento:"), QStringLiteral("Tipo"), tipo},
        {QStringLiteral("Data operazione:"), QStringLiteral("Data"), s.Data},
        {QStringLiteral("Causale:"), QStringLiteral("Causale"), s.Causale},
        {QStringLiteral("Promemoria:"), QStringLiteral("Promemoria"), s.Promemoria},
        {QStringLiteral("Data scadenza:"), QStringLiteral("DataSca"), s.DataSca},
        {QStringLiteral("Importo:"), QStringLiteral("Importo"), s.Importo},
        {QStringLiteral("Pagatore:"), QStringLiteral("Pagatore"), s.Pagatore},
        {QStringLiteral("Recapito pagatore:"), QStringLiteral("RecapitoPag"), s.RecapitoPag},
        {QStringLiteral("Codice fiscale:"), QStringLiteral("CodFisc"), s.CodFisc},
        {QStringLiteral("Partita IVA:"), QStringLiteral("PartitaIva"), s.PartitaIva},
        {QStringLiteral("Categoria:"), QStringLiteral("Categoria"), s.Categoria},
        {QStringLiteral("E-mail:"), QStringLiteral("Email"), s.Email},
        {QStringLiteral("Modalit\u00E0 pagamento:"), QStringLiteral("Pagamento"), s.Pagamento},
        {QStringLiteral("Beneficiario:"), QStringLiteral("Beneficiario"), s.Beneficiario},
        {QStringLiteral("Recapito beneficiario:"), QStringLiteral("RecapitoBen"), s.RecapitoBen},
        {QStringLiteral("CRO / Ricevuta n.:"), QStringLiteral("Ricevuta"), s.Ricevuta},
        {QStringLiteral("Note:"), QStringLiteral("Note"), s.Note},
        {QStringLiteral("Tariffa applicata:"), QStringLiteral("Tariffa"), s.Tariffa},
        {QStringLiteral("Saldato:"), QStringLiteral("Saldato"), s.Saldato},
    };
    const QFont etichetta = Carattere(QStringLiteral("Verdana"), 13);
    const QFont campo = Carattere(QStringLiteral("Verdana"), 13, true);
    // Rows start at y 12 and step down by 28 pixels. The 19 rows therefore end at 542 (the last
    // top, 516, plus 26), which is above the Chiudi button at 554.
    int y = 12;
    for (const auto &[testo, nome, valore] : righe) {
        Etichetta(this, QStringLiteral("lbl") + nome, testo, QRect(12, y, 200, 26), etichetta,
                  Qt::AlignRight | Qt::AlignVCenter);
        auto *t = new QLineEdit(valore, this);
        // This name is the one Campo searches for, so it must stay "txt" plus the field name.
        t->setObjectName(QStringLiteral("txt") + nome);
        t->setGeometry(220, y, 528, 26);
        t->setFont(campo);
        // Each field is read-only and has its cursor at 0, so a text longer than the field shows
        // its start rather than its end.
        t->setReadOnly(true);
        t->setCursorPosition(0);
        y += 28;
    }
    btnChiudi = Pulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(624, 554, 124, 36));
    btnChiudi->setFont(etichetta);
    // Default button, so Enter anywhere in the dialog closes it.
    btnChiudi->setDefault(true);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmVediScheda::btnChiudiClick);
    accessibilita::Prepara(this);
}

QLineEdit *TfrmVediScheda::Campo(const QString &campo) const
{
    // Returns null when `campo` is not one of the field names in the rows above. For example,
    // "Tipo" finds the kind line but "Entrata" finds nothing.
    return findChild<QLineEdit *>(QStringLiteral("txt") + campo);
}

void TfrmVediScheda::btnChiudiClick() { close(); }

void TfrmVediScheda::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    convenzioni::CentraSulloSchermo(this);
}
