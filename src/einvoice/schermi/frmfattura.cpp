/*
 * Shows a parsed electronic invoice as its rendered report pages, and lets the user print it, save
 * it as PDF, or save the files attached to it. The constructor turns the invoice into a view once,
 * draws each report page as an image inside a scroll area, and gathers every document's
 * attachments into one flat list whose order matches the combo box rows. The print and PDF
 * handlers build the view and the report again from the stored copy of the invoice, using the
 * clock's time at the moment of the click. MostraFattura reads raw bytes, moves the requested
 * document to the front, and runs the dialog modally.
 */
#include "einvoice/schermi/frmfattura.h"

#include "base/salvataggio.h"
#include "einvoice/firma.h"
#include "einvoice/vista.h"
#include "printing/impaginazione.h"
#include "printing/modulofattura.h"
#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QComboBox>

#include <algorithm>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTitolo = QStringLiteral(" Finorda - Fattura elettronica");

} // namespace

TfrmFattura::TfrmFattura(Servizi &servizi, QWidget *padre, const fatturapa::Fattura &fattura, const QString &nomeFile)
    : QDialog(padre), m_servizi(servizi), m_fattura(fattura), m_nomeFile(nomeFile)
{
    setObjectName(QStringLiteral("frmFattura"));
    // This view serves only the title and the on-screen pages; the handlers below build their own
    // from m_fattura.
    const vistafattura::Vista vista = vistafattura::DaFattura(fattura);
    setWindowTitle(kTitolo + QStringLiteral(" - ") + vista.titolo);
    resize(900, 700);
    setMinimumSize(640, 400);

    scrPagine = new QScrollArea(this);
    scrPagine->setObjectName(QStringLiteral("scrPagine"));
    scrPagine->setAccessibleName(QStringLiteral("Pagine della fattura"));
    scrPagine->setBackgroundRole(QPalette::Dark);
    scrPagine->setAlignment(Qt::AlignHCenter);
    auto *pagine = new QWidget;
    auto *colonna = new QVBoxLayout(pagine);
    colonna->setSpacing(12);
    const stampa::Impaginazione imp = stampa::Impagina(stampa::DocumentoFattura(vista, servizi.orologio->Adesso()),
                                                       servizi.orologio->Adesso());
    // The page images are not kept: printing and PDF export lay out the report again.
    m_pagine = int(imp.pagine.size());
    // This gives 3.9 pixels per millimetre, times the screen's scale. At a ratio of 2, a page 210
    // mm wide becomes about 1638 device pixels. Giving the pixmap the same ratio on the next lines
    // makes it show at about 819 logical pixels, so the page keeps its size on screen and stays
    // sharp.
    const double pixelPerMm = 3.9 * devicePixelRatioF();
    for (int n = 0; n < m_pagine; ++n) {
        QPixmap p = QPixmap::fromImage(stampa::ImmaginePagina(imp, n, pixelPerMm));
        p.setDevicePixelRatio(devicePixelRatioF());
        auto *l = new QLabel;
        // Names and accessible labels count pages from 1, for example "imgPagina1" and "Pagina 1
        // di 3".
        l->setObjectName(QStringLiteral("imgPagina%1").arg(n + 1));
        l->setPixmap(p);
        l->setAccessibleName(QStringLiteral("Pagina %1 di %2").arg(n + 1).arg(m_pagine));
        colonna->addWidget(l, 0, Qt::AlignHCenter);
    }
    scrPagine->setWidget(pagine);

    // Attachments of all documents are flattened in document order, so the index into m_allegati
    // equals the combo row. cmdSalvaAllegatoClick relies on this.
    for (const fatturapa::Documento &d : fattura.documenti)
        for (const fatturapa::Allegato &a : d.allegati)
            m_allegati.push_back(a);
    cboAllegati = new QComboBox(this);
    cboAllegati->setObjectName(QStringLiteral("cboAllegati"));
    cboAllegati->setAccessibleName(QStringLiteral("File allegati alla fattura"));
    for (const fatturapa::Allegato &a : m_allegati)
        cboAllegati->addItem(a.nome.isEmpty() ? QStringLiteral("(senza nome)") : a.nome);
    cmdSalvaAllegato = new QPushButton(QStringLiteral("Salva allegato..."), this);
    cmdSalvaAllegato->setObjectName(QStringLiteral("cmdSalvaAllegato"));
    // With no attachments, both the combo and its button are hidden.
    cboAllegati->setVisible(!m_allegati.empty());
    cmdSalvaAllegato->setVisible(!m_allegati.empty());
    cmdStampa = new QPushButton(QStringLiteral("Stampa..."), this);
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    cmdPdf = new QPushButton(QStringLiteral("Salva PDF..."), this);
    cmdPdf->setObjectName(QStringLiteral("cmdPdf"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // As the default button, Close is what Return presses.
    cmdChiudi->setDefault(true);

    auto *comandi = new QHBoxLayout;
    comandi->addWidget(cboAllegati, 1);
    comandi->addWidget(cmdSalvaAllegato);
    comandi->addStretch();
    comandi->addWidget(cmdStampa);
    comandi->addWidget(cmdPdf);
    comandi->addWidget(cmdChiudi);
    auto *tutto = new QVBoxLayout(this);
    tutto->addWidget(scrPagine, 1);
    tutto->addLayout(comandi);

    AlClic(this, {{cmdStampa, &TfrmFattura::cmdStampaClick}, {cmdPdf, &TfrmFattura::cmdPdfClick},
                  {cmdSalvaAllegato, &TfrmFattura::cmdSalvaAllegatoClick}, {cmdChiudi, &QDialog::accept}});
    accessibilita::Prepara(this);
}

void TfrmFattura::cmdStampaClick()
{
    // Without a print service the click does nothing.
    if (m_servizi.stampa)
        m_servizi.stampa->Stampa(this, stampa::DocumentoFattura(vistafattura::DaFattura(m_fattura), m_servizi.orologio->Adesso()),
                                 m_servizi.orologio->Adesso());
}

void TfrmFattura::cmdPdfClick()
{
    if (!m_servizi.scegliFile)
        return;
    // completeBaseName drops only the last suffix, then section keeps the text before the first
    // dot. So "fattura.xml.p7m" becomes "fattura.xml", then "fattura", and the proposal is
    // "fattura.pdf".
    const QString proposto = QFileInfo(m_nomeFile).completeBaseName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".pdf");
    const QString file = m_servizi.scegliFile->Salva(this, QStringLiteral("Salva la fattura in PDF"),
                                                     QStringLiteral("Documenti PDF (*.pdf)"), proposto);
    // An empty result means the user cancelled the file dialog.
    if (file.isEmpty())
        return;
    QString motivo;
    // On failure StampaSuPdf fills motivo, which becomes part of the error message.
    if (!stampa::StampaSuPdf(stampa::DocumentoFattura(vistafattura::DaFattura(m_fattura), m_servizi.orologio->Adesso()),
                             file, m_servizi.orologio->Adesso(), &motivo))
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: impossibile scrivere il file %1: %2.").arg(file, motivo));
}

void TfrmFattura::cmdSalvaAllegatoClick()
{
    const int i = cboAllegati->currentIndex();
    // currentIndex is -1 when the combo is empty; the bounds check also covers a combo out of step
    // with the list.
    if (i < 0 || i >= int(m_allegati.size()) || !m_servizi.scegliFile)
        return;
    const fatturapa::Allegato &a = m_allegati[size_t(i)];
    // An empty result from Dati is reported as an attachment that is empty or damaged, and nothing
    // is written.
    const QByteArray dati = a.Dati();
    if (dati.isEmpty()) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: l'allegato %1 \u00E8 vuoto o danneggiato.").arg(a.nome));
        return;
    }
    // Only the bare name the invoice gives is proposed: never a path of its own.
    QString proposto = QFileInfo(a.nome).fileName();
    // fileName is empty when the name is empty or ends with a separator, so a generic name is
    // proposed instead.
    if (proposto.isEmpty())
        proposto = QStringLiteral("allegato");
    const QString file = m_servizi.scegliFile->Salva(this, QStringLiteral("Salva l'allegato della fattura"),
                                                     QStringLiteral("Tutti i file (*)"), proposto);
    if (file.isEmpty())
        return;
    Salvataggio s(file);
    // The checks short-circuit, so the first failure among opening, a short write and closing ends
    // the attempt, and Motivo explains it.
    if (!s.Apri() || s.write(dati) != dati.size() || !s.Concludi())
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: impossibile scrivere il file %1: %2.").arg(file, s.Motivo()));
}

void MostraFattura(Servizi &servizi, QWidget *padre, const QByteArray &dati, const QString &nomeFile,
                   const QString &numero, const QString &data)
{
    fatturapa::EsitoLettura l = vistafattura::LeggiFile(dati);
    // Without an invoice, the reading's errore says why, and no dialog is built.
    if (!l.fattura) {
        servizi.dialoghi->Errore(padre, QStringLiteral("Attenzione: il file %1 non si pu\u00F2 mostrare come fattura: %2.")
                                            .arg(nomeFile, l.errore));
        return;
    }
    // A file of several documents opens on the one asked for: it comes first, the others after it.
    if (!numero.isNull()) {
        auto &d = l.fattura->documenti;
        const auto chiesto = std::find_if(d.begin(), d.end(), [&](const fatturapa::Documento &x) {
            // The number is compared after turning ']' into ')', and only the first ten characters
            // of the date are compared. A document numbered "7]B" therefore matches a request for
            // "7)B".
            return QString(x.numero).replace(u']', u')') == numero && x.data.left(10) == data;
        });
        if (chiesto != d.end())
            std::rotate(d.begin(), chiesto, chiesto + 1);
    }
    // The dialog lives on the stack and keeps its own copy of the invoice; it is destroyed when
    // the modal display returns.
    TfrmFattura frm(servizi, padre, *l.fattura, nomeFile);
    servizi.dialoghi->MostraModale(&frm);
}
