/*
 * Edits the hand-entered VAT kept in a card's note, together with an optional payment day. On
 * opening, the constructor reads any VAT and payment day already in the note. If the note has no
 * VAT, it picks the first rate and computes the tax from the card's amount. OK checks the rate,
 * then the tax, then the day, and rewrites the note with NotaConIva and NotaConPagamento. Togli
 * rewrites it with neither. Both accept, and the caller then reads Nota(). Annulla rejects and
 * leaves m_nota as it was given.
 */
#include "vat/schermi/frmivascheda.h"

#include "archive/valori.h"
#include "base/formato.h"
#include "einvoice/importazione.h"
#include "import/chiavi.h"
#include "ui/accessibilita.h"
#include "ui/convenzioni.h"
#include "vat/registri.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

TfrmIvaScheda::TfrmIvaScheda(Servizi &servizi, QWidget *padre, const QString &nota, const QString &importo)
    : QDialog(padre), m_servizi(servizi), m_nota(nota), m_importo(importo)
{
    FinestraGrigia(this, QStringLiteral("frmIvaScheda"), QStringLiteral(" Finorda - IVA della scheda"), 460, 266);
    const QFont didascalia = Carattere(QStringLiteral("Verdana"), 12, true);
    const QFont campo = Carattere(QStringLiteral("Verdana"), 12);
    lblSpiega = Etichetta(this, QStringLiteral("lblSpiega"),
                          QStringLiteral("L'IVA di una fattura di carta o estera, per i registri IVA: un'entrata "
                                         "va nelle vendite, un'uscita negli acquisti."),
                          QRect(16, 10, 428, 40), Carattere(QStringLiteral("Verdana"), 10), Qt::AlignLeft | Qt::AlignTop);
    lblSpiega->setWordWrap(true);
    auto *lblAliquota = Etichetta(this, QStringLiteral("lblAliquota"), QStringLiteral("Aliquota o natura:"),
                                  QRect(16, 62, 170, 28), didascalia);
    cboAliquota = Nuovo<QComboBox>(this, QStringLiteral("cboAliquota"), QRect(190, 62, 120, 28));
    cboAliquota->setFont(campo);
    cboAliquota->setEditable(true);
    // The list is editable, so any rate can be typed; every text is normalised by AliquotaONatura,
    // and an empty result is refused on OK.
    cboAliquota->addItems({QStringLiteral("22,00"), QStringLiteral("10,00"), QStringLiteral("5,00"), QStringLiteral("4,00"),
                           QStringLiteral("N1"), QStringLiteral("N2.1"), QStringLiteral("N2.2"), QStringLiteral("N3.1"),
                           QStringLiteral("N3.2"), QStringLiteral("N3.3"), QStringLiteral("N3.4"), QStringLiteral("N3.5"),
                           QStringLiteral("N3.6"), QStringLiteral("N4"), QStringLiteral("N5"), QStringLiteral("N6.1"),
                           QStringLiteral("N6.2"), QStringLiteral("N6.3"), QStringLiteral("N6.4"), QStringLiteral("N6.5"),
                           QStringLiteral("N6.6"), QStringLiteral("N6.7"), QStringLiteral("N6.8"), QStringLiteral("N6.9"),
                           QStringLiteral("N7")});
    lblAliquota->setBuddy(cboAliquota);
    auto *lblImposta = Etichetta(this, QStringLiteral("lblImposta"), QStringLiteral("Imposta:"), QRect(16, 102, 170, 28),
                                 didascalia);
    txtImposta = Nuovo<QLineEdit>(this, QStringLiteral("txtImposta"), QRect(190, 102, 120, 28));
    txtImposta->setFont(campo);
    txtImposta->setMaxLength(16);
    lblImposta->setBuddy(txtImposta);
    cmdCalcola = Pulsante(this, QStringLiteral("cmdCalcola"), QStringLiteral("Dall'importo"), QRect(320, 102, 124, 28));
    cmdCalcola->setToolTip(QStringLiteral("L'imposta compresa nell'importo della scheda, all'aliquota scelta."));
    auto *lblPagata = Etichetta(this, QStringLiteral("lblPagata"), QStringLiteral("Pagata il:"), QRect(16, 142, 170, 28),
                                didascalia);
    txtPagata = Nuovo<QLineEdit>(this, QStringLiteral("txtPagata"), QRect(190, 142, 120, 28));
    txtPagata->setFont(campo);
    txtPagata->setMaxLength(10);
    txtPagata->setPlaceholderText(QStringLiteral("GG/MM/AAAA"));
    txtPagata->setToolTip(QStringLiteral("Per l'IVA a esigibilit\u00E0 differita: il giorno del pagamento, se "
                                         "l'estratto conto non lo dice gi\u00E0."));
    lblPagata->setBuddy(txtPagata);
    cmdTogli = Pulsante(this, QStringLiteral("cmdTogli"), QStringLiteral("Togli"), QRect(16, 216, 100, 32));
    cmdTogli->setToolTip(QStringLiteral("Toglie l'IVA indicata a mano dalla scheda."));
    cmdOK = Pulsante(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(236, 216, 100, 32));
    cmdAnnulla = Pulsante(this, QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), QRect(344, 216, 100, 32));
    // With no auto-default on any button, Return always triggers OK and so its checks.
    cmdOK->setDefault(true);
    for (QPushButton *p : {cmdCalcola, cmdTogli, cmdOK, cmdAnnulla}) {
        p->setFont(campo);
        // Return is OK's, whichever button was pressed last.
        p->setAutoDefault(false);
    }

    // The note is parsed as Latin-1 bytes, which is what the note-reading functions take.
    const QByteArray n = nota.toLatin1();
    // The payment day is looked for only when the note has a PAG key; otherwise the field stays
    // empty.
    if (const std::optional<QDate> g = importazione::PrimaChiave(n, "PAG").isEmpty() ? std::nullopt : iva::PagamentoNellaNota(n))
        txtPagata->setText(formato::TestoData(*g));
    // Only the first VAT entry found in the note is shown.
    if (const std::vector<iva::IvaAMano> v = iva::IvaNellaNota(n); !v.empty()) {
        cboAliquota->setCurrentText(v.front().aliquota);
        txtImposta->setText(valori::TestoCentesimi(v.front().imposta));
    } else {
        // A note without VAT starts on the first rate, 22,00, with the tax computed from the
        // card's amount.
        cboAliquota->setCurrentIndex(0);
        cmdCalcolaClick();
    }
    AlClic(this, {{cmdCalcola, &TfrmIvaScheda::cmdCalcolaClick}, {cmdTogli, &TfrmIvaScheda::cmdTogliClick},
                  {cmdOK, &TfrmIvaScheda::cmdOKClick}, {cmdAnnulla, &QDialog::reject}});
    accessibilita::Prepara(this);
}

void TfrmIvaScheda::cmdCalcolaClick()
{
    // Either an unknown rate or an amount that is not a valid sum leaves the tax field as it was.
    const QString aliquota = iva::AliquotaONatura(cboAliquota->currentText());
    const std::optional<qint64> lordo = fatture::Centesimi(m_importo);
    if (aliquota.isEmpty() || !lordo)
        return;
    // The sign is dropped, so an outgoing card with a negative amount still gives a positive tax.
    txtImposta->setText(valori::TestoCentesimi(iva::ImpostaDaLordo(*lordo < 0 ? -*lordo : *lordo, aliquota)));
}

void TfrmIvaScheda::cmdTogliClick()
{
    // An empty VAT list and a null date remove both the VAT and the payment day from the note.
    // Accepting hands the note back like OK does.
    m_nota = iva::NotaConPagamento(iva::NotaConIva(m_nota, {}), QDate());
    accept();
}

void TfrmIvaScheda::cmdOKClick()
{
    // Checks run rate first, then tax, then day. The first failure warns, moves the focus to its
    // field and keeps the dialog open.
    const QString aliquota = iva::AliquotaONatura(cboAliquota->currentText());
    if (aliquota.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare un'aliquota da 0 a 100 (per esempio 22) "
                                                        "oppure una natura da N1 a N7."));
        cboAliquota->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<qint64> imposta = fatture::Centesimi(txtImposta->text());
    // The tax must be a valid amount and not negative. With a nature (a rate starting with N) it
    // must be exactly 0, e.g. N4 with 0,00 passes and N4 with 1,00 is refused.
    if (!imposta || *imposta < 0 || (aliquota.startsWith(u'N') && *imposta != 0)) {
        m_servizi.dialoghi->Avviso(this, aliquota.startsWith(u'N')
                                             ? QStringLiteral("Attenzione: un'operazione con natura %1 non ha imposta: "
                                                              "indicare 0,00.").arg(aliquota)
                                             : QStringLiteral("Attenzione: l'imposta deve essere un importo, per esempio "
                                                              "220,00."));
        txtImposta->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString pagata = txtPagata->text().trimmed();
    // An empty field becomes a null date, which passes the check and is written as "no payment
    // day", the same value Togli uses.
    const std::optional<QDate> giorno = pagata.isEmpty() ? std::optional<QDate>(QDate()) : formato::LeggiData(pagata);
    if (!giorno) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: il giorno del pagamento va scritto come GG/MM/AAAA."));
        txtPagata->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The note gets exactly one VAT entry, with the third member left empty.
    m_nota = iva::NotaConPagamento(iva::NotaConIva(m_nota, {{aliquota, *imposta, std::nullopt}}), *giorno);
    accept();
}
