/*
 * Builds the dialog that asks which column holds each datum of a bank table, and saves the answers
 * as a named profile. The constructor lays out a name field, ten spin boxes in two columns and a
 * read-only view of the file's first lines. It then fills the boxes from a stored profile of the
 * same name, if there is one. cmdSalvaClick gathers the boxes into a banca::Profilo and refuses
 * it, with a warning and focus on the field at fault, until it passes every check. Only then does
 * it write the profile to the settings folder, keep it in m_profilo and accept.
 */
#include "bank/schermi/frmprofilocolonne.h"

#include "ui/accessibilita.h"
#include "bank/riconciliazione.h"
#include "ui/convenzioni.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace convenzioni;

TfrmProfiloColonne::TfrmProfiloColonne(Servizi &servizi, QWidget *padre, const QString &nome, const QString &esempio)
    : QDialog(padre), m_servizi(servizi)
{
    FinestraGrigia(this, QStringLiteral("frmProfiloColonne"), QStringLiteral("Colonne dell'estratto conto"), 760, 520);
    const QFont didascalia = Carattere(QStringLiteral("Verdana"), 13, true);
    const QFont campo = Carattere(QStringLiteral("Verdana"), 13);
    Etichetta(this, QStringLiteral("lblSpiega"),
              QStringLiteral("Indicare il numero della colonna (1 la prima, 0 nessuna) che contiene ogni dato."),
              QRect(14, 10, 732, 26), Carattere(QStringLiteral("Verdana"), 13));
    Etichetta(this, QStringLiteral("lblNome"), QStringLiteral("Nome del profilo:"), QRect(14, 46, 200, 28), didascalia);
    txtNome = Nuovo<QLineEdit>(this, QStringLiteral("txtNome"), QRect(220, 46, 300, 28));
    txtNome->setFont(campo);
    txtNome->setMaxLength(50);
    txtNome->setText(nome);
    txtNome->setAccessibleName(QStringLiteral("Nome del profilo"));
    // Each entry pairs the address of a member pointer with its object name and caption, so the
    // loop below creates and stores every spin box in one place.
    struct Riga {
        QSpinBox **spin;
        const char *nome;
        const char *testo;
    };
    const Riga righe[] = {
        {&spnData, "spnData", "Data contabile:"},      {&spnValuta, "spnValuta", "Data valuta:"},
        {&spnImporto, "spnImporto", "Importo con segno:"}, {&spnAddebiti, "spnAddebiti", "Addebiti:"},
        {&spnAccrediti, "spnAccrediti", "Accrediti:"}, {&spnDescrizione, "spnDescrizione", "Descrizione:"},
        {&spnControparte, "spnControparte", "Controparte:"}, {&spnSegno, "spnSegno", "Segno (D/C):"},
        {&spnDivisa, "spnDivisa", "Divisa (EUR):"}, {&spnStato, "spnStato", "Stato:"},
    };
    int i = 0;
    for (const Riga &r : righe) {
        // Two boxes per row: even entries go on the left at x 14, odd ones at x 390, and each row
        // sits 36 pixels lower; entry 5 lands at x 390, y 86 + 2*36 = 158.
        const int x = i % 2 == 0 ? 14 : 390, y = 86 + (i / 2) * 36;
        // The label's name is "lbl" plus the spin box name without its first three characters, so
        // "spnValuta" gives "lblValuta".
        QLabel *l = Etichetta(this, QStringLiteral("lbl") + QString::fromLatin1(r.nome).mid(3), QString::fromUtf8(r.testo),
                              QRect(x, y, 200, 28), didascalia);
        *r.spin = new QSpinBox(this);
        (*r.spin)->setObjectName(QString::fromLatin1(r.nome));
        (*r.spin)->setGeometry(x + 206, y, 70, 28);
        (*r.spin)->setRange(0, 200);
        (*r.spin)->setFont(campo);
        (*r.spin)->setAccessibleName(l->text());
        ++i;
    }
    Etichetta(this, QStringLiteral("lblEsempio"), QStringLiteral("Le prime righe del file:"), QRect(14, 270, 400, 26),
              didascalia);
    txtEsempio = Nuovo<QPlainTextEdit>(this, QStringLiteral("txtEsempio"), QRect(14, 298, 732, 164));
    txtEsempio->setReadOnly(true);
    txtEsempio->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtEsempio->setFont(Carattere(QStringLiteral("Courier New"), 12));
    txtEsempio->setPlainText(esempio);
    txtEsempio->setAccessibleName(QStringLiteral("Le prime righe del file"));
    cmdSalva = Pulsante(this, QStringLiteral("cmdSalva"), QStringLiteral("Salva"), QRect(516, 474, 110, 34));
    cmdAnnulla = Pulsante(this, QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), QRect(636, 474, 110, 34));
    // Runs only after every box exists; when no profile of this name is stored, every box stays at
    // 0.
    if (const auto p = banca::LeggiProfilo(servizi.cartella, nome)) {
        spnData->setValue(p->data), spnValuta->setValue(p->valuta), spnImporto->setValue(p->importo);
        spnAddebiti->setValue(p->addebiti), spnAccrediti->setValue(p->accrediti);
        spnDescrizione->setValue(p->descrizione), spnControparte->setValue(p->controparte);
        spnSegno->setValue(p->segno);
        spnDivisa->setValue(p->divisa);
        spnStato->setValue(p->stato);
    }
    AlClic(this, {{cmdSalva, &TfrmProfiloColonne::cmdSalvaClick}, {cmdAnnulla, &TfrmProfiloColonne::cmdAnnullaClick}});
    accessibilita::Prepara(this);
}

void TfrmProfiloColonne::cmdSalvaClick()
{
    // The profile is filled before the checks so that Valido and ColonneDistinte judge the values
    // exactly as entered; m_profilo keeps its empty name until everything below succeeds.
    banca::Profilo p;
    // simplified trims the ends and collapses inner spaces, so a name made only of blanks counts
    // as empty.
    p.nome = txtNome->text().simplified();
    p.data = spnData->value();
    p.valuta = spnValuta->value();
    p.importo = spnImporto->value();
    p.addebiti = spnAddebiti->value();
    p.accrediti = spnAccrediti->value();
    p.descrizione = spnDescrizione->value();
    p.controparte = spnControparte->value();
    p.segno = spnSegno->value();
    p.divisa = spnDivisa->value();
    p.stato = spnStato->value();
    if (p.nome.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare il nome del profilo."));
        txtNome->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!banca::NomeProfiloValido(p.nome)) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: il nome del profilo non pu\u00F2 contenere il "
                                                        "carattere ]."));
        txtNome->setFocus(Qt::OtherFocusReason);
        return;
    }
    // For example, a data column of 0, or an amount of 0 with no debit or credit column, stops
    // here.
    if (!p.Valido()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare almeno la colonna della data e quella "
                                                        "dell'importo (o degli addebiti e degli accrediti)."));
        spnData->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!p.ColonneDistinte()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: la stessa colonna \u00E8 indicata per due dati "
                                                        "tra date, importi, segno e divisa."));
        spnData->setFocus(Qt::OtherFocusReason);
        return;
    }
    // If the write fails, the error is shown and the dialog stays open with m_profilo unchanged.
    if (!banca::ScriviProfilo(m_servizi.cartella, p)) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: impossibile scrivere il file delle impostazioni."));
        return;
    }
    // Set only after a successful write, so Profilo() names a profile that is already in the
    // settings file.
    m_profilo = p;
    accept();
}

void TfrmProfiloColonne::cmdAnnullaClick() { reject(); }
