#include "einvoice/schermi/frmimportafatture.h"

#include "ui/accessibilita.h"
#include "archive/presa.h"
#include "einvoice/raccolta.h"
#include "einvoice/schermi/frmdatiditta.h"
#include "einvoice/schermi/modelloanteprima.h"
#include "settings/impostazioni.h"
#include "ui/convenzioni.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

using namespace convenzioni;

namespace {

const QString kTitolo = QStringLiteral("Importa fatture elettroniche");
const QString kSuggerimentoIniziale = QStringLiteral("Le righe dell'elenco sono le schede che l'importazione inserir\u00E0 in archivio.");

} // namespace

QStringList ScegliFattureDiSistema::File(QWidget *padre)
{
    return QFileDialog::getOpenFileNames(padre, QStringLiteral("Selezionare le fatture elettroniche da importare:"),
                                         QString(),
                                         QStringLiteral("Fatture elettroniche (*.xml *.p7m *.zip *.XML *.P7M *.ZIP);;"
                                                        "Tutti i file (*)"));
}

QString ScegliFattureDiSistema::Cartella(QWidget *padre)
{
    return QFileDialog::getExistingDirectory(padre, QStringLiteral("Selezionare la cartella delle fatture elettroniche:"));
}

TfrmImportaFatture::TfrmImportaFatture(Servizi &servizi, QWidget *padre, const QString &anno, IScegliFatture *scegli)
    : QDialog(padre), m_servizi(servizi), m_anno(anno), m_scegli(scegli ? scegli : &m_scegliDiSistema),
      m_modello(new ModelloAnteprima(this))
{
    setObjectName(QStringLiteral("frmImportaFatture"));
    setWindowTitle(kTitolo + QStringLiteral(" - anno ") + anno);
    FinestraFissa(this, 980, 600);
    SfondoPieno(this, QColor(0xEE, 0xED, 0xED));
    setAcceptDrops(true);
    lblAnno = EtichettaNascosta(this, QStringLiteral("lblAnno"), anno);

    const Testata testata = BandaConTitolo(this, 980, QStringLiteral(":/img/titolo_fatture.svg"), 520);
    QWidget *banda = testata.banda;
    imgLogo = testata.logo;
    cmdFile = new ImmagineComando(banda, QStringLiteral("cmdFile"), QStringLiteral(":/img/cmd_fatture.svg"), QRect(640, 14, 48, 48));
    cmdCartella = new ImmagineComando(banda, QStringLiteral("cmdCartella"), QStringLiteral(":/img/cartella_fatture.svg"), QRect(700, 14, 48, 48));
    cmdDitta = new ImmagineComando(banda, QStringLiteral("cmdDitta"), QStringLiteral(":/img/ditta.svg"), QRect(780, 14, 48, 48));
    cmdGuida = new ImmagineComando(banda, QStringLiteral("cmdGuida"), QStringLiteral(":/img/cmd_guida.svg"), QRect(900, 14, 48, 48));

    grdAnteprima = Griglia(this, QStringLiteral("grdAnteprima"), QRect(10, 86, 960, 390), m_modello);
    grdAnteprima->horizontalHeader()->setStretchLastSection(true);
    grdAnteprima->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAnteprima->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAnteprima->setFont(Carattere(QStringLiteral("Verdana"), 12));
    const int larghezze[] = {104, 76, 86, 86, 190, 84, 300};
    for (int c = 0; c < 7; ++c)
        grdAnteprima->setColumnWidth(c, larghezze[c]);

    const QFont didascalia = Carattere(QStringLiteral("Verdana"), 13, true);
    const QFont campo = Carattere(QStringLiteral("Verdana"), 13);
    Etichetta(this, QStringLiteral("lblCategoria"), QStringLiteral("Categoria:"), QRect(14, 490, 100, 26), didascalia);
    txtCategoria = new QLineEdit(this);
    txtCategoria->setObjectName(QStringLiteral("txtCategoria"));
    txtCategoria->setGeometry(116, 490, 260, 26);
    txtCategoria->setMaxLength(50);
    Etichetta(this, QStringLiteral("lblPreavviso"), QStringLiteral("Giorni di preavviso:"), QRect(398, 490, 190, 26), didascalia);
    txtPreavviso = new QLineEdit(this);
    txtPreavviso->setObjectName(QStringLiteral("txtPreavviso"));
    txtPreavviso->setGeometry(590, 490, 60, 26);
    txtPreavviso->setMaxLength(3);
    for (QLineEdit *t : {txtCategoria, txtPreavviso}) {
        t->setFont(campo);
        Evidenziazione(t);
    }
    SoloCaratteriArchivio(txtCategoria);
    SoloCifre(txtPreavviso, txtCategoria);
    InvioVerso(txtCategoria, txtPreavviso);

    lblRiepilogo = Etichetta(this, QStringLiteral("lblRiepilogo"), QString(), QRect(14, 526, 640, 26),
                             Carattere(QStringLiteral("Verdana"), 12));
    cmdImporta = Pulsante(this, QStringLiteral("cmdImporta"), QStringLiteral("Importa"), QRect(740, 492, 110, 34));
    cmdAnnulla = Pulsante(this, QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), QRect(860, 492, 110, 34));
    cmdImporta->setEnabled(false);

    panInfo = RigaInformazioni(this, kSuggerimentoIniziale, QRect(0, 564, 980, 36));
    m_suggerimenti = new RigaSuggerimenti(panInfo);
    const QList<QPair<QWidget *, QString>> suggerimenti = {
        {cmdFile, QStringLiteral("Sceglie i file delle fatture: .xml, .p7m firmati o raccolte .zip (anche trascinandoli qui).")},
        {cmdCartella, QStringLiteral("Sceglie una cartella: vi si cercano le fatture a ogni livello.")},
        {cmdDitta, QStringLiteral("Visualizza e modifica i dati della ditta.")},
        {cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto.")},
        {txtCategoria, QStringLiteral("La categoria delle nuove schede.")},
        {txtPreavviso, QStringLiteral("I giorni di preavviso delle scadenze delle nuove schede.")},
        {cmdImporta, QStringLiteral("Inserisce in archivio le nuove schede dell'elenco.")},
        {cmdAnnulla, QStringLiteral("Chiude senza importare nulla.")},
    };
    for (const auto &[w, s] : suggerimenti)
        m_suggerimenti->Suggerimento(w, s);
    for (QWidget *w : {static_cast<QWidget *>(this), banda, static_cast<QWidget *>(grdAnteprima->viewport())})
        m_suggerimenti->Sfondo(w);

    const impostazioni::SceltaImportazione scelta = impostazioni::LeggiScelta(m_servizi.cartella);
    txtCategoria->setText(scelta.categoria);
    txtPreavviso->setText(scelta.preavviso);
    lblRiepilogo->setText(QStringLiteral("Scegliere o trascinare qui i file delle fatture."));

    connect(cmdFile, &QAbstractButton::clicked, this, &TfrmImportaFatture::cmdFileClick);
    connect(cmdCartella, &QAbstractButton::clicked, this, &TfrmImportaFatture::cmdCartellaClick);
    connect(cmdDitta, &QAbstractButton::clicked, this, &TfrmImportaFatture::cmdDittaClick);
    connect(cmdGuida, &QAbstractButton::clicked, this, &TfrmImportaFatture::cmdGuidaClick);
    connect(cmdImporta, &QPushButton::clicked, this, &TfrmImportaFatture::cmdImportaClick);
    connect(cmdAnnulla, &QPushButton::clicked, this, &TfrmImportaFatture::cmdAnnullaClick);
    for (const auto &[c, nome] : {std::pair{cmdFile, "Scegli file"}, {cmdCartella, "Scegli cartella"},
                                  {cmdDitta, "Dati della ditta"}, {cmdGuida, "Guida"}})
        c->setAccessibleName(QString::fromUtf8(nome));
    accessibilita::Prepara(this);
}

void TfrmImportaFatture::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
    if (!e->spontaneous())
        QTimer::singleShot(0, this, &TfrmImportaFatture::FormShow);
}

void TfrmImportaFatture::FormShow()
{
    // The firm must be known first: it tells an income from an expense.
    if (!impostazioni::LeggiDitta(m_servizi.cartella).Impostata()) {
        cmdDittaClick();
        if (!impostazioni::LeggiDitta(m_servizi.cartella).Impostata()) {
            m_servizi.dialoghi->Avviso(this, QStringLiteral(
                "Attenzione: per importare le fatture elettroniche \u00E8 necessario indicare i dati della ditta."));
            reject();
            return;
        }
    }
    if (m_percorsi.isEmpty())
        cmdFileClick();
}

void TfrmImportaFatture::cmdFileClick() { Aggiungi(m_scegli->File(this)); }

void TfrmImportaFatture::cmdCartellaClick()
{
    const QString c = m_scegli->Cartella(this);
    if (!c.isEmpty())
        Aggiungi({c});
}

void TfrmImportaFatture::cmdDittaClick()
{
    TfrmDatiDitta frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
    if (!m_percorsi.isEmpty())
        Rileggi(); // the other firm sees other cards
}

void TfrmImportaFatture::cmdGuidaClick()
{
    MostraGuidaFatture(m_servizi, this);
}

void TfrmImportaFatture::Aggiungi(const QStringList &percorsi)
{
    if (percorsi.isEmpty())
        return;
    m_percorsi += percorsi;
    Rileggi();
}

void TfrmImportaFatture::Rileggi()
{
    std::vector<raccolta::FileRicevuto> file = raccolta::Raccogli(m_percorsi);
    QProgressDialog avanzamento(QStringLiteral("Lettura delle fatture in corso..."), QStringLiteral("Annulla"), 0,
                                static_cast<int>(file.size()), this);
    avanzamento.setWindowTitle(kTitolo);
    avanzamento.setWindowModality(Qt::WindowModal);
    avanzamento.setMinimumDuration(500);
    const fatture::Scelta scelta{txtCategoria->text(), txtPreavviso->text()};
    fatture::Anteprima a = fatture::Prepara(std::move(file), impostazioni::LeggiDitta(m_servizi.cartella), scelta,
                                            m_servizi.cartella, m_anno, [&avanzamento](int fatti, int) {
                                                avanzamento.setValue(fatti);
                                                return !avanzamento.wasCanceled();
                                            });
    avanzamento.reset();
    const int nuove = a.Conta(fatture::Stato::Nuova);
    lblRiepilogo->setText(QStringLiteral("Schede nuove: %1   gi\u00E0 importate: %2   file rifiutati: %3")
                              .arg(nuove)
                              .arg(a.Conta(fatture::Stato::GiaImportata))
                              .arg(a.Conta(fatture::Stato::Errore)));
    if (!a.archivioLetto) {
        const QString perche = archivio::PercheNonLetto(m_anno, a.motivoArchivio, a.archivioOccupato);
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: ") + perche
                                             + (a.archivioOccupato ? QString() : QStringLiteral("."))
                                             + QStringLiteral(" Le schede gi\u00E0 importate non si possono riconoscere."));
    }
    cmdImporta->setEnabled(nuove > 0 && a.archivioLetto);
    m_modello->Imposta(std::move(a));
}

void TfrmImportaFatture::cmdImportaClick()
{
    const fatture::Scelta scelta{txtCategoria->text(), txtPreavviso->text()};
    if (!fatture::ApplicaScelta(m_modello->Anteprima(), scelta)) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare i giorni di preavviso (da 0 a 999)."));
        txtPreavviso->setFocus(Qt::OtherFocusReason);
        return;
    }
    impostazioni::ScriviScelta(m_servizi.cartella, {scelta.categoria.trimmed(), txtPreavviso->text().trimmed().isEmpty()
                                                                                  ? QStringLiteral("0")
                                                                                  : txtPreavviso->text().trimmed()});
    const fatture::EsitoImportazione e = fatture::Importa(m_modello->Anteprima(), m_servizi.cartella, m_anno);
    if (!e.avvisoCopia.isEmpty())
        m_servizi.dialoghi->Avviso(this, e.avvisoCopia);
    if (!e.riuscito) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("Attenzione: importazione non riuscita, nessuna scheda \u00E8 stata inserita.\r\n\r\n")
                                             + e.errore);
        return;
    }
    m_prima = e.prima;
    m_servizi.dialoghi->Informazione(this, QStringLiteral("Sono state inserite in archivio %1 nuove schede.").arg(e.aggiunte));
    accept();
}

void TfrmImportaFatture::cmdAnnullaClick() { reject(); }

void TfrmImportaFatture::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TfrmImportaFatture::dropEvent(QDropEvent *e)
{
    QStringList percorsi;
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            percorsi << u.toLocalFile();
    e->acceptProposedAction();
    Aggiungi(percorsi);
}
