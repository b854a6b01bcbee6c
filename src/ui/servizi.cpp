/*
 * Real implementations of the screens' service seams. All message dialogs go through one
 * QMessageBox helper that normalises line breaks. ShellDesktop opens local files with xdg-open
 * itself, so that a missing opener or a failing exit status becomes a reason in Motivo(); other
 * addresses go to QDesktopServices. Printing runs the system print dialog, and file choice uses
 * the system file dialogs.
 */
#include "ui/servizi.h"
#include <QApplication>
#include <QStandardPaths>
#include <QMimeDatabase>
#include <QProcess>

#include "base/indirizzo.h"

#include "ui/tmisc.h"

#include "printing/impaginazione.h"
#include "printing/report.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

// Warning, error, information and plain messages always answer true; only a confirmation passes on
// the user's answer.
bool IDialoghi::Mostra(QWidget *padre, const Messaggio &m)
{
    switch (m.tipo) {
    case TipoMessaggio::Avviso:
        Avviso(padre, m.testo);
        break;
    case TipoMessaggio::Errore:
        Errore(padre, m.testo);
        break;
    case TipoMessaggio::Informazione:
        Informazione(padre, m.testo);
        break;
    case TipoMessaggio::Conferma:
        return Conferma(padre, m.testo);
    case TipoMessaggio::Semplice:
        Semplice(padre, m.testo);
        break;
    }
    return true;
}

namespace {

// Builds the box, shows it modally and answers with the pressed standard button. A predefinito
// other than NoButton becomes the default, but OK takes over whenever it is offered.
QMessageBox::StandardButton Finestra(QWidget *padre, QMessageBox::Icon icona, const QString &titolo,
                                     const QString &testo, QMessageBox::StandardButtons pulsanti,
                                     QMessageBox::StandardButton predefinito = QMessageBox::NoButton)
{
    QMessageBox box(icona, titolo, testo, pulsanti, padre);
    if (predefinito != QMessageBox::NoButton)
        box.setDefaultButton(predefinito);
    // Texts hold LF CR pairs; the dialog shows each as one line break.
    QString t = testo;
    // CR LF and LF CR each become one LF, and stray CRs are then removed. So "a", LF, CR, "b"
    // shows a and b on two adjacent lines, not with a blank line between them.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    t.remove(QLatin1Char('\r'));
    box.setText(t);
    // OK is pressed by Enter; Annulla, where offered, by Escape: both go on alike.
    if (pulsanti.testFlag(QMessageBox::Ok))
        box.setDefaultButton(QMessageBox::Ok);
    // exec() returns the clicked standard button's value, and the cast turns it back into the
    // enum.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void DialoghiQt::Avviso(QWidget *padre, const QString &testo)
{
    Finestra(padre, QMessageBox::Warning, QStringLiteral("Attenzione"), testo, QMessageBox::Ok | QMessageBox::Cancel);
}

void DialoghiQt::Errore(QWidget *padre, const QString &testo)
{
    Finestra(padre, QMessageBox::Critical, QStringLiteral("Errore"), testo, QMessageBox::Ok | QMessageBox::Cancel);
}

void DialoghiQt::Informazione(QWidget *padre, const QString &testo)
{
    Finestra(padre, QMessageBox::Information, QStringLiteral("Informazione"), testo,
             QMessageBox::Ok | QMessageBox::Cancel);
}

bool DialoghiQt::Conferma(QWidget *padre, const QString &testo)
{
    return Finestra(padre, QMessageBox::Question, QStringLiteral("Conferma"), testo,
                    QMessageBox::Yes | QMessageBox::No)
           != QMessageBox::No;
}

// Here only Yes counts, and No stays the default because no OK button overrides it.
bool DialoghiQt::ConfermaNo(QWidget *padre, const QString &testo)
{
    return Finestra(padre, QMessageBox::Question, QStringLiteral("Conferma"), testo,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void DialoghiQt::Semplice(QWidget *padre, const QString &testo)
{
    Finestra(padre, QMessageBox::NoIcon, QStringLiteral("Finorda"), testo, QMessageBox::Ok);
}

void DialoghiQt::MostraModale(QDialog *schermo)
{
    schermo->exec();
}

bool ShellDesktop::Apri(const QString &sCommand)
{
    // A non-empty reason from indirizzo::MotivoFileMancante stops the call before anything runs.
    // Because the reason is assigned on every call, each success leaves Motivo() empty.
    m_motivo = indirizzo::MotivoFileMancante(sCommand);
    if (!m_motivo.isEmpty())
        return false;
    const QUrl url = TMisc::Indirizzo(sCommand);
    if (url.isLocalFile()) {
        // A file: xdg-open told by its exit status, which QDesktopServices
        // does not wait for (it answers true as soon as xdg-open starts).
        const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (xdg.isEmpty()) {
            m_motivo = QStringLiteral("Nessun programma del sistema lo apre: installare xdg-utils e %1.")
                           .arg(indirizzo::ProgrammaDaInstallare(url.toLocalFile()));
            return false;
        }
        // No program for the file's kind: said before xdg-open picks a web browser or nothing.
        const QString tipo = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        // The default-application check applies only when xdg-mime exists and answers within 3
        // seconds with an empty line; in every other case xdg-open is tried anyway.
        if (!xdgMime.isEmpty()) {
            QProcess q;
            q.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), tipo});
            if (q.waitForFinished(3000) && q.exitStatus() == QProcess::NormalExit
                && q.readAllStandardOutput().trimmed().isEmpty()) {
                m_motivo = QStringLiteral("Nessun programma del sistema apre i file di questo tipo (%1): installare %2.")
                               .arg(tipo, indirizzo::ProgrammaDaInstallare(url.toLocalFile()));
                return false;
            }
        }
        // xdg-open either fails at once, with its status, or hands the file to a
        // program (and may wait for it): it is left running then, and reaped when it ends.
        auto *p = new QProcess(qApp);
        // The process is parented to the application so it outlives this call; deleteLater on
        // finished frees it once xdg-open ends.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        p->start(xdg, {url.toLocalFile()});
        if (!p->waitForStarted(3000)) {
            m_motivo = QStringLiteral("impossibile avviare xdg-open: %1").arg(p->errorString());
            // A process that never started emits no finished signal, so it is freed here.
            p->deleteLater();
            return false;
        }
        // Finishing within 2 seconds with a crash or a non-zero exit code counts as a failure, and
        // a crash is reported as -1. A process still running after 2 seconds counts as opened.
        if (p->waitForFinished(2000) && (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)) {
            m_motivo = indirizzo::MotivoXdgOpen(p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                                                url.toLocalFile());
            return false;
        }
        return true;
    }
    // Anything that is not a local file goes to QDesktopServices through TMisc::Open.
    if (TMisc::Open(sCommand))
        return true;
    // Qt hands the address to xdg-open: without it, or without a program
    // for the file's type, nothing opens.
    m_motivo = QStringLiteral("Nessun programma del sistema lo apre: installare xdg-utils e un programma adatto.");
    return false;
}

bool ApriOppureDi(Servizi &servizi, QWidget *padre, const QString &sCommand)
{
    if (servizi.shell->Apri(sCommand))
        return true;
    // The error message joins the command with the shell's reason and is shown over padre.
    servizi.dialoghi->Errore(padre, indirizzo::MessaggioNonAperto(sCommand, servizi.shell->Motivo()));
    return false;
}

bool StampaConDialogo::Stampa(QWidget *padre, const stampa::Documento &documento, const QDateTime &adesso)
{
    // The layout comes from paginating the document at `adesso`, the same moment later passed to
    // StampaSuStampante.
    QPrinter stampante(QPrinter::HighResolution);
    // The dialog opens on the paper and orientation of the report.
    stampante.setPageLayout(stampa::LayoutPagina(stampa::Impagina(documento, adesso)));
    QPrintDialog dialogo(&stampante, padre);
    dialogo.setWindowTitle(QStringLiteral("Stampa"));
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // Once the dialog is accepted, the answer is StampaSuStampante's own result on the chosen
    // printer.
    return stampa::StampaSuStampante(documento, stampante, adesso);
}

QString ScegliFileDiSistema::Apri(QWidget *padre, const QString &titolo, const QString &filtro)
{
    // HideNameFilterDetails shows each filter by its name alone, as IScegliFile::Apri describes;
    // the empty start folder leaves that choice to Qt.
    return QFileDialog::getOpenFileName(padre, titolo, QString(), filtro, nullptr, QFileDialog::HideNameFilterDetails);
}

QString ScegliFileDiSistema::Salva(QWidget *padre, const QString &titolo, const QString &filtro, const QString &proposto)
{
    return QFileDialog::getSaveFileName(padre, titolo, proposto, filtro);
}

QString ScegliFileDiSistema::Cartella(QWidget *padre, const QString &titolo)
{
    return QFileDialog::getExistingDirectory(padre, titolo);
}

QStringList ScegliFileDiSistema::ApriMolti(QWidget *padre, const QString &titolo, const QString &filtro)
{
    return QFileDialog::getOpenFileNames(padre, titolo, QString(), filtro);
}
