/*
 * The shared part of an import window: it builds the banner with its two picture commands, asks
 * for files or a folder through the given chooser (or through the services' file chooser), and
 * gathers the paths, whether chosen or dropped, into m_percorsi before calling the screen's
 * Rileggi. A screen calls Elenco, RigaRiepilogo and RigaInformazioni after this constructor, then
 * Completa once its controls exist. When the window first appears, the file choice opens by
 * itself, but only while no path is chosen.
 */
#include "import/schermi/frmimportazione.h"

#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

using namespace convenzioni;

QStringList ScegliDiSistema::File(QWidget *padre)
{
    // Without a file chooser among the services, the choice behaves as if cancelled.
    if (!m_servizi.scegliFile)
        return {};
    return m_servizi.scegliFile->ApriMolti(padre, m_domande.file, m_domande.filtro);
}

QString ScegliDiSistema::Cartella(QWidget *padre)
{
    if (!m_servizi.scegliFile)
        return {};
    return m_servizi.scegliFile->Cartella(padre, m_domande.cartella);
}

// Pairs are kept in the given order, and an empty list gives an empty string; {("Saldate",1),("da
// confermare",2)} gives "Saldate: 1   da confermare: 2".
QString RigaConteggi(const std::vector<std::pair<QString, int>> &conteggi)
{
    QStringList parti;
    for (const auto &[nome, quanti] : conteggi)
        parti << nome + QStringLiteral(": ") + QString::number(quanti);
    return parti.join(QStringLiteral("   "));
}

TfrmImportazione::TfrmImportazione(Servizi &servizi, QWidget *padre, IScegliDaImportare *scegli,
                                   const Aspetto &aspetto)
    : QDialog(padre), m_servizi(servizi), m_scegliDiSistema(servizi, aspetto.domande),
      m_scegli(scegli ? scegli : &m_scegliDiSistema), m_unaVoltaPerPercorso(aspetto.unaVoltaPerPercorso)
{
    setObjectName(aspetto.nome);
    setWindowTitle(aspetto.titolo);
    // With an empty minimum the window is fixed at `dimensione`; otherwise `dimensione` is only
    // its starting size.
    if (aspetto.minima.isEmpty()) {
        FinestraFissa(this, aspetto.dimensione.width(), aspetto.dimensione.height());
    } else {
        // The window can be enlarged: the list takes the room. Like the other
        // screens it closes by its own commands only.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
        setMinimumSize(aspetto.minima);
        resize(aspetto.dimensione);
    }
    SfondoPieno(this, QColor(0xEE, 0xED, 0xED));
    setAcceptDrops(true);

    const Testata testata = BandaConTitolo(this, 980, aspetto.testata, 520);
    m_banda = testata.banda;
    imgLogo = testata.logo;
    cmdFile = new ImmagineComando(m_banda, QStringLiteral("cmdFile"), aspetto.immagineFile, aspetto.postoFile);
    cmdCartella = new ImmagineComando(m_banda, QStringLiteral("cmdCartella"), aspetto.immagineCartella,
                                      aspetto.postoCartella);
    AlClic(this, {{cmdFile, &TfrmImportazione::cmdFileClick}, {cmdCartella, &TfrmImportazione::cmdCartellaClick}});
}

QTableView *TfrmImportazione::Elenco(const QString &nome, const QRect &r, QAbstractItemModel *modello,
                                     std::initializer_list<int> larghezze)
{
    QTableView *g = Griglia(this, nome, r, modello);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setFont(Carattere(QStringLiteral("Verdana"), 12));
    // Widths go to the columns from the first, in order; columns beyond the list keep their
    // default width.
    int c = 0;
    for (int l : larghezze)
        g->setColumnWidth(c++, l);
    return g;
}

QLabel *TfrmImportazione::RigaRiepilogo(const QRect &r)
{
    lblRiepilogo = Etichetta(this, QStringLiteral("lblRiepilogo"), QString(), r, Carattere(QStringLiteral("Verdana"), 12));
    return lblRiepilogo;
}

void TfrmImportazione::RigaInformazioni(const QString &testo, const QRect &r, QTableView *elenco,
                                        const QList<QPair<QWidget *, QString>> &suggerimenti)
{
    panInfo = convenzioni::RigaInformazioni(this, testo, r);
    m_suggerimenti = new RigaSuggerimenti(panInfo);
    for (const auto &[w, s] : suggerimenti)
        m_suggerimenti->Suggerimento(w, s);
    // Passing over the window, the banner or the list's viewport brings the first text back.
    for (QWidget *w : {static_cast<QWidget *>(this), m_banda, static_cast<QWidget *>(elenco->viewport())})
        m_suggerimenti->Sfondo(w);
}

void TfrmImportazione::Completa(const QList<QPair<QWidget *, QString>> &nomi)
{
    // The picture commands have no caption: named by the word a user says for them.
    accessibilita::Nomina(cmdFile, QStringLiteral("Scegli file"));
    accessibilita::Nomina(cmdCartella, QStringLiteral("Scegli cartella"));
    for (const auto &[w, nome] : nomi)
        accessibilita::Nomina(w, nome);
    accessibilita::Prepara(this);
}

std::unique_ptr<QProgressDialog> TfrmImportazione::Lavoro(const QString &testo)
{
    // A range of zero to zero shows a busy bar with no percentage; without a cancel button the
    // writing cannot be stopped from here.
    auto lavoro = std::make_unique<QProgressDialog>(testo, QString(), 0, 0, this);
    lavoro->setWindowTitle(windowTitle());
    lavoro->setWindowModality(Qt::WindowModal);
    lavoro->setMinimumDuration(0);
    lavoro->setCancelButton(nullptr);
    lavoro->show();
    // Processing events once lets the window paint before the caller starts work that holds the
    // event loop.
    QCoreApplication::processEvents();
    return lavoro;
}

void TfrmImportazione::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    CentraSulloSchermo(this);
    // Only a show the program asks for schedules FormShow, not a system one such as restoring a
    // minimized window. The zero timer runs it after the window is on screen, so the chooser opens
    // above it.
    if (!e->spontaneous())
        QTimer::singleShot(0, this, &TfrmImportazione::FormShow);
}

void TfrmImportazione::FormShow()
{
    if (m_percorsi.isEmpty())
        cmdFileClick();
}

void TfrmImportazione::cmdFileClick() { Aggiungi(m_scegli->File(this)); }

void TfrmImportazione::cmdCartellaClick()
{
    // A cancelled choice is empty and changes nothing.
    const QString c = m_scegli->Cartella(this);
    if (!c.isEmpty())
        Aggiungi({c});
}

void TfrmImportazione::Aggiungi(const QStringList &percorsi)
{
    // An empty list, from a cancelled choice or a drop with no local files, neither changes the
    // paths nor reads the preview again.
    if (percorsi.isEmpty())
        return;
    if (!m_unaVoltaPerPercorso) {
        // Paths are kept as given, so a path chosen twice appears twice.
        m_percorsi += percorsi;
    } else {
        for (const QString &p : percorsi) {
            // Paths are compared as absolute paths, so "a.xml" and "./a.xml" count once; links are
            // not resolved, so a file reached through a link counts again.
            const QString assoluto = QFileInfo(p).absoluteFilePath();
            if (!m_percorsi.contains(assoluto))
                m_percorsi << assoluto;
        }
    }
    Rileggi();
}

void TfrmImportazione::dragEnterEvent(QDragEnterEvent *e)
{
    // Any drag carrying URLs is accepted; those that are not local files are left out only at the
    // drop.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TfrmImportazione::dropEvent(QDropEvent *e)
{
    QStringList percorsi;
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            percorsi << u.toLocalFile();
    e->acceptProposedAction();
    Aggiungi(percorsi);
}
