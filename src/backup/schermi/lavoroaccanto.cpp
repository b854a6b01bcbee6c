#include "backup/schermi/lavoroaccanto.h"
#include "base/paralleli.h"

#include "backup/automatica.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <thread>

namespace lavoroaccanto {

namespace {

// While the work runs, the keyboard, the mouse and requests to close reach
// the progress window only, and not even that one when the work cannot be
// stopped (nothing there to press, and it stays until the work is over).
class SoloAvanzamento : public QObject
{
public:
    SoloAvanzamento(QWidget *finestra, bool fermabile) : m_finestra(finestra), m_fermabile(fermabile)
    {
        qApp->installEventFilter(this);
    }
    ~SoloAvanzamento() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::Shortcut:
            return true; // no command of a screen meanwhile
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Close:
        case QEvent::TouchBegin:
            return !DellaFinestra(oggetto);
        default:
            return false;
        }
    }

private:
    // The progress window itself (its widgets or its window on the screen),
    // when it may be used.
    bool DellaFinestra(QObject *oggetto) const
    {
        if (!m_fermabile || !m_finestra)
            return false;
        if (auto *w = qobject_cast<QWidget *>(oggetto))
            return w->window() == m_finestra;
        if (auto *f = qobject_cast<QWindow *>(oggetto))
            return f == m_finestra->windowHandle();
        return false;
    }

    QPointer<QWidget> m_finestra;
    bool m_fermabile;
};

} // namespace

void Esegui(QWidget *padre, const Finestra &finestra, const std::function<void(const copie::Avanzamento &)> &lavoro)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        lavoro({});
        return;
    }
    std::atomic<qint64> fatti{0}, totale{0};
    std::atomic<bool> ferma{false}, finito{false};

    QProgressDialog dialogo(finestra.testo, QStringLiteral("Annulla"), 0, 1000, padre);
    dialogo.setObjectName(finestra.nome);
    dialogo.setWindowTitle(QStringLiteral(" Finorda"));
    dialogo.setWindowModality(padre ? Qt::WindowModal : Qt::ApplicationModal);
    if (!finestra.fermabile)
        dialogo.setCancelButton(nullptr);
    dialogo.setAutoClose(false);
    dialogo.setAutoReset(false);
    dialogo.setMinimumDuration(finestra.attesaMs);
    dialogo.setMinimumWidth(360);
    if (finestra.fermabile)
        QObject::connect(&dialogo, &QProgressDialog::canceled, &dialogo, [&] {
            ferma = true;
            dialogo.setLabelText(QStringLiteral("Interruzione in corso..."));
        });
    else
        dialogo.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SoloAvanzamento filtro(&dialogo, finestra.fermabile);
    dialogo.setValue(0); // from now, shown once the work lasts longer than a moment

    QEventLoop ciclo;
    QTimer orologio;
    orologio.setInterval(50);
    QObject::connect(&orologio, &QTimer::timeout, &dialogo, [&] {
        if (finito) {
            ciclo.quit();
            return;
        }
        if (finestra.fermabile && dialogo.wasCanceled())
            ferma = true;
        const qint64 t = totale;
        const int v = t > 0 ? int(double(fatti) * 1000.0 / double(t)) : 0;
        if (v != dialogo.value() && !ferma)
            dialogo.setValue(std::clamp(v, 0, 999));
    });
    paralleli::Accanto lavoratore([&] {
        lavoro([&](qint64 f, qint64 t) {
            fatti = f;
            totale = t;
            return !ferma;
        });
        finito = true;
        QMetaObject::invokeMethod(&ciclo, &QEventLoop::quit, Qt::QueuedConnection);
    });
    orologio.start();
    ciclo.exec();
    lavoratore.Attendi();
    orologio.stop();
    dialogo.reset();
}

CopiaAutomaticaConFinestra::CopiaAutomaticaConFinestra()
{
    m_prima = copie::ImpostaEsecutore(
        [](const QString &testo, const std::function<void(const copie::Avanzamento &)> &lavoro) {
            // A change made by a helper thread takes its copy there, without a window.
            if (QThread::currentThread() != qApp->thread()) {
                lavoro({});
                return;
            }
            Finestra f;
            f.testo = testo;
            f.nome = kFinestraAutomatica;
            f.fermabile = false;
            Esegui(QApplication::activeWindow(), f, lavoro);
        });
}

CopiaAutomaticaConFinestra::~CopiaAutomaticaConFinestra() { copie::ImpostaEsecutore(m_prima); }

} // namespace lavoroaccanto
