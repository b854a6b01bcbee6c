#include "ui/cornice.h"

#include <QApplication>
#include <QChildEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace cornice {

QSize SpazioDisponibile(const QWidget *w);

namespace {

const char kNomeDidascalia[] = "barraDidascalia";
// Where the strip last put a control: a control found elsewhere has been
// placed again by its screen, in client coordinates.
const char kPosto[] = "_finorda_posto";

class Striscia : public QWidget
{
public:
    explicit Striscia(QWidget *finestra) : QWidget(finestra)
    {
        setObjectName(QLatin1String(kNomeDidascalia));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool attiva = window()->isActiveWindow();
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, attiva ? QColor(0x8C, 0xAA, 0xC8) : QColor(0xE4, 0xE4, 0xE4));
        g.setColorAt(1, attiva ? QColor(0x46, 0x6E, 0x96) : QColor(0xBE, 0xBE, 0xBE));
        p.fillRect(rect(), g);
        p.setPen(attiva ? QColor(0x2E, 0x4A, 0x66) : QColor(0x9A, 0x9A, 0x9A));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        QFont f(QStringLiteral("Tahoma"));
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(attiva ? Qt::white : QColor(0x55, 0x55, 0x55));
        const QRect area = rect().adjusted(6, 0, -6, -1);
        // The caption is shown as written, its leading blank included.
        const QString testo = p.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, area.width());
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, testo);
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // The window manager moves the window where it can; elsewhere the
        // strip follows the pointer itself.
        QWindow *h = window()->windowHandle();
        trascina = !(h && h->startSystemMove());
        presa = e->globalPosition().toPoint() - window()->pos();
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (trascina && (e->buttons() & Qt::LeftButton))
            window()->move(e->globalPosition().toPoint() - presa);
    }

    void mouseReleaseEvent(QMouseEvent *) override { trascina = false; }

private:
    bool trascina = false;
    QPoint presa;
};

// Keeps the strip up to date with its window and puts the window's controls
// below it.
class Cornice : public QObject
{
public:
    Cornice(QWidget *finestra, QWidget *didascalia) : QObject(finestra), finestra(finestra), didascalia(didascalia) {}

    void Segui(QObject *o)
    {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w != didascalia)
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == finestra) {
            switch (e->type()) {
            case QEvent::ChildAdded:
                Segui(static_cast<QChildEvent *>(e)->child());
                break;
            case QEvent::Show:
                if (!adattata) {
                    adattata = true;
                    AdattaAlloSchermo();
                }
                break;
            case QEvent::WindowTitleChange:
            case QEvent::ActivationChange:
                if (didascalia)
                    didascalia->update();
                break;
            default:
                break;
            }
            return false;
        }
        if (e->type() == QEvent::Move) {
            auto *c = static_cast<QWidget *>(o);
            if (c->parentWidget() != finestra || c->isWindow())
                return false;
            const QVariant posto = c->property(kPosto);
            if (!posto.isValid() || posto.toPoint() != c->pos()) {
                const QPoint sotto = c->pos() + QPoint(0, kAltezzaDidascalia);
                c->setProperty(kPosto, sotto);
                c->move(sotto);
            }
        }
        return false;
    }

private:
    // A window larger than the desktop it opens on (a small screen, a large
    // scale factor) keeps its layout and scrolls: its controls go into a
    // panel of the client area's size inside a scroll area that takes what
    // the desktop leaves below the caption strip.
    void AdattaAlloSchermo()
    {
        const QSize spazio = SpazioDisponibile(finestra);
        if (!spazio.isValid() || (finestra->width() <= spazio.width() && finestra->height() <= spazio.height()))
            return;
        const QSize cliente(finestra->width(), finestra->height() - kAltezzaDidascalia);
        auto *scorre = new QScrollArea(finestra);
        scorre->setObjectName(QStringLiteral("scrAdattata"));
        scorre->setFrameShape(QFrame::NoFrame);
        auto *pannello = new QWidget;
        pannello->setObjectName(QStringLiteral("panAdattato"));
        pannello->setPalette(finestra->palette());
        pannello->setAutoFillBackground(true);
        pannello->setFixedSize(cliente);
        const QList<QWidget *> figli = finestra->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *c : figli) {
            if (c == didascalia || c == scorre || c->isWindow())
                continue;
            const bool nascosto = c->isHidden();
            const QPoint dove = c->pos() - QPoint(0, kAltezzaDidascalia);
            c->setParent(pannello);
            c->move(dove);
            c->setVisible(!nascosto);
        }
        scorre->setWidget(pannello);
        const QSize nuova(std::min(finestra->width(), spazio.width()), std::min(finestra->height(), spazio.height()));
        finestra->setFixedSize(nuova);
        if (didascalia)
            didascalia->setGeometry(0, 0, nuova.width(), kAltezzaDidascalia);
        // Placed in window coordinates: the strip's own shift of controls leaves it where it is.
        scorre->setProperty(kPosto, QPoint(0, kAltezzaDidascalia));
        scorre->setGeometry(0, kAltezzaDidascalia, nuova.width(), nuova.height() - kAltezzaDidascalia);
        scorre->show();
        // The focused control is brought into view as the keyboard moves.
        QObject::connect(qApp, &QApplication::focusChanged, scorre, [scorre, pannello](QWidget *, QWidget *ora) {
            if (ora && pannello->isAncestorOf(ora))
                scorre->ensureWidgetVisible(ora);
        });
    }

    QWidget *finestra;
    QPointer<QWidget> didascalia;
    bool adattata = false;
};

QSize t_schermoSimulato;

} // namespace

void SimulaSchermo(QSize disponibile) { t_schermoSimulato = disponibile; }

QSize SpazioDisponibile(const QWidget *w)
{
    if (t_schermoSimulato.isValid())
        return t_schermoSimulato;
    // The offscreen platform of the tests and of the guide's pictures has no
    // real desktop: its windows are drawn whole.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return {};
    // Room for the window manager's border.
    return s->availableGeometry().size() - QSize(8, 8);
}

void ConDidascalia(QWidget *w, int larghezza, int altezza)
{
    w->setFixedSize(larghezza, altezza + kAltezzaDidascalia);
    auto *d = new Striscia(w);
    d->setGeometry(0, 0, larghezza, kAltezzaDidascalia);
    auto *c = new Cornice(w, d);
    for (QObject *figlio : w->children())
        c->Segui(figlio);
    w->installEventFilter(c);
}

void Colloca(QWidget *c, const QRect &r)
{
    c->setProperty(kPosto, r.topLeft());
    c->setGeometry(r);
}

QWidget *Didascalia(const QWidget *w)
{
    return w ? w->findChild<QWidget *>(QLatin1String(kNomeDidascalia), Qt::FindDirectChildrenOnly) : nullptr;
}

QSize AreaCliente(const QWidget *w)
{
    return Didascalia(w) ? QSize(w->width(), w->height() - kAltezzaDidascalia) : w->size();
}

} // namespace cornice
