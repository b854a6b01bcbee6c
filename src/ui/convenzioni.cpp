/*
 * Builds the shared look and behaviour of the program's screens: fonts with fallback families,
 * painted backgrounds, tables, a centred scrollable panel, fixed dialogs, buttons, labels, and the
 * picture and link controls. Keyboard and focus behaviour is attached through event filters.
 * Installa wraps each handler in a Filtro owned by the control, which runs it only while the
 * control and its screen still have the classes they had when it was installed; SuTastoPremuto,
 * SuFuoco, SoloCifre, InvioVerso and Evidenziazione all go through it. Content rules gather in one
 * Regole validator per line edit, and the "suggerimento" property feeds both RigaSuggerimenti's
 * hint line and ImmagineComando's accessible name.
 */
#include "ui/convenzioni.h"

#include "base/cp1252.h"
#include "ui/cornice.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QLinearGradient>
#include <QHeaderView>
#include <QTableView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QValidator>

#include <algorithm>

#ifdef FINORDA_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace convenzioni {

// The size is set in pixels, not points, so it does not follow the screen's dots-per-inch setting
// the way a point size would.
QFont Carattere(const QString &famiglia, int pixel, bool grassetto, bool sottolineato)
{
    QFont f(famiglia);
    f.setPixelSize(pixel);
    f.setBold(grassetto);
    f.setUnderline(sottolineato);
    return f;
}

// Each call adds a fallback family that Qt tries when the requested one, such as Verdana, is not
// installed.
void RegistraSostituti()
{
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});
}

void SfondoSfumato(QWidget *w, const QColor &alto, const QColor &basso)
{
    // In ObjectMode the gradient's coordinates are fractions of the area filled, so (0,0) to (0,1)
    // runs from top to bottom at any height: a 300 px tall widget gets alto at y 0 and basso at y
    // 300.
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, alto);
    g.setColorAt(1, basso);
    QPalette p = w->palette();
    p.setBrush(QPalette::Window, g);
    w->setPalette(p);
    // A child widget paints the palette's Window brush only when it fills its background itself.
    w->setAutoFillBackground(true);
}

void SfondoPieno(QWidget *w, const QColor &colore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colore);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Rows have a fixed height of 21 px and no row numbers, and cells do not wrap their text; the
// caller keeps the model, which setModel does not take over.
QTableView *Griglia(QWidget *padre, const QString &nome, const QRect &r, QAbstractItemModel *modello)
{
    auto *g = Nuovo<QTableView>(padre, nome, r);
    g->setModel(modello);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(21);
    g->horizontalHeader()->setHighlightSections(false);
    g->setWordWrap(false);
    // One Tab stop: the arrows move between cells, Tab goes on to the next control.
    g->setTabKeyNavigation(false);
    return g;
}

QTableView *ElencoDiRighe(QWidget *padre, const QString &nome, const QRect &r, QAbstractItemModel *modello, int pixel)
{
    QTableView *t = Griglia(padre, nome, r, modello);
    t->setFont(Carattere(QStringLiteral("Verdana"), pixel));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are twice the font's pixel size, replacing Griglia's 21 px: 12 px text gives 24 px
    // rows.
    t->verticalHeader()->setDefaultSectionSize(2 * pixel);
    t->horizontalHeader()->setFont(Carattere(QStringLiteral("Verdana"), pixel, true));
    return t;
}

// Clearing autoDefault as well as default keeps a dialog from making the focused button the one
// Enter presses.
void NessunPredefinito(std::initializer_list<QPushButton *> pulsanti)
{
    for (QPushButton *p : pulsanti) {
        p->setAutoDefault(false);
        p->setDefault(false);
    }
}

// Does the same for every push button under finestra, including those inside nested panels.
void NessunPredefinito(QWidget *finestra)
{
    for (QPushButton *p : finestra->findChildren<QPushButton *>()) {
        p->setAutoDefault(false);
        p->setDefault(false);
    }
}

QWidget *Riquadro(QWidget *padre, const QString &nome, const QRect &r, const QColor &colore)
{
    auto *w = Nuovo<QWidget>(padre, nome, r);
    SfondoPieno(w, colore);
    return w;
}

// The window is fixed in size through FinestraFissa and filled with one flat light grey.
void FinestraGrigia(QWidget *w, const QString &nome, const QString &titolo, int larghezza, int altezza)
{
    w->setObjectName(nome);
    w->setWindowTitle(titolo);
    FinestraFissa(w, larghezza, altezza);
    SfondoPieno(w, QColor(0xEE, 0xED, 0xED));
}

void ColoreTesto(QWidget *w, const QColor &colore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colore);
    w->setPalette(p);
}

// The scroll area and the inner widget are named from the panel's name without its first three
// characters: "panDati" gives "scrDati" and "intDati".
QWidget *PannelloCentrato(QWidget *finestra, int larghezza, int altezza, const QString &nome)
{
    auto *esterna = new QGridLayout(finestra);
    esterna->setContentsMargins(0, 0, 0, 0);
    // On a desktop smaller than the panel (a small screen, a large scale
    // factor) the panel scrolls; otherwise it stands centred and no scroll
    // bar shows. The window's own background shows through.
    auto *scorre = new QScrollArea(finestra);
    scorre->setObjectName(QStringLiteral("scr") + nome.mid(3));
    scorre->setFrameShape(QFrame::NoFrame);
    // Because the inner widget is resized to the viewport, AlignCenter centres the fixed-size
    // panel; when the viewport is smaller than the panel, the panel's fixed size becomes the inner
    // widget's minimum and the area scrolls.
    scorre->setWidgetResizable(true);
    scorre->setFocusPolicy(Qt::NoFocus);
    scorre->viewport()->setAutoFillBackground(false);
    auto *interno = new QWidget;
    interno->setObjectName(QStringLiteral("int") + nome.mid(3));
    interno->setAutoFillBackground(false);
    auto *griglia = new QGridLayout(interno);
    griglia->setContentsMargins(0, 0, 0, 0);
    auto *pannello = new QWidget(interno);
    pannello->setObjectName(nome);
    pannello->setFixedSize(larghezza, altezza);
    griglia->addWidget(pannello, 0, 0, Qt::AlignCenter);
    scorre->setWidget(interno);
    esterna->addWidget(scorre, 0, 0);
    // The field or command that takes the focus is scrolled into view.
    QObject::connect(qApp, &QApplication::focusChanged, scorre, [scorre](QWidget *, QWidget *ora) {
        // The connection has scorre as its context, so it ends when the scroll area is destroyed;
        // isAncestorOf limits it to controls inside this panel, and 8 px of margin is kept around
        // each one.
        if (ora && scorre->widget() && scorre->widget()->isAncestorOf(ora))
            scorre->ensureWidgetVisible(ora, 8, 8);
    });
    return pannello;
}

namespace {

// Qt tells the window manager which functions a window allows but leaves the
// decorations to it; a window with a border alone must say so. The hints are
// written again on every showing, after Qt has written its own and before the
// window is mapped.
class SuggerimentiFinestra : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only the Show that show() itself sends is acted on, since a spontaneous one comes from the
    // window system after the window is on screen; returning false lets the widget still receive
    // the event.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && !e->spontaneous())
            Scrivi(static_cast<QWidget *>(o));
        return false;
    }

private:
    // Compiles to nothing without FINORDA_XCB. Returns early on other platforms, for child
    // widgets, which have no frame of their own, and when no X connection is at hand.
    static void Scrivi(QWidget *w)
    {
#ifdef FINORDA_XCB
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !w->isWindow())
            return;
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return;
        xcb_connection_t *c = x11->connection();
        static const char nome[] = "_MOTIF_WM_HINTS";
        // With only_if_exists 0 the atom is created if the server lacks it; the reply is
        // heap-allocated and freed after use, and a failed request leaves the window unchanged.
        xcb_intern_atom_reply_t *atomo =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof nome - 1, nome), nullptr);
        if (!atomo)
            return;
        // Five 32-bit values replace the property; winId() gives the native window, creating one
        // if there is none yet.
        const std::array<quint32, 5> valori = SuggerimentiMotif(w->windowFlags());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(w->winId()), atomo->atom, atomo->atom, 32,
                            uint32_t(valori.size()), valori.data());
        xcb_flush(c);
        free(atomo);
#else
        Q_UNUSED(w);
#endif
    }
};

} // namespace

// The first word tells which of the next two are used. Bit values repeat because functions and
// decorations sit in separate words. For Qt::Dialog with title and close hints the result is {3,
// 36, 10, 0, 0}: functions move (4) and close (32), decorations border (2) and title (8).
std::array<quint32, 5> SuggerimentiMotif(Qt::WindowFlags flag)
{
    enum : quint32 {
        Funzioni = 1u << 0, Decorazioni = 1u << 1,
        FunzRidimensiona = 1u << 1, FunzSposta = 1u << 2, FunzRiduci = 1u << 3, FunzIngrandisci = 1u << 4,
        FunzChiudi = 1u << 5,
        DecBordo = 1u << 1, DecManiglie = 1u << 2, DecTitolo = 1u << 3, DecMenu = 1u << 4, DecRiduci = 1u << 5,
        DecIngrandisci = 1u << 6,
    };
    // Moving is always allowed; a frameless window keeps only that and shows no decoration.
    quint32 funzioni = FunzSposta, decorazioni = 0;
    if (!flag.testFlag(Qt::FramelessWindowHint)) {
        decorazioni |= DecBordo;
        if (flag.testFlag(Qt::WindowTitleHint))
            decorazioni |= DecTitolo;
        if (flag.testFlag(Qt::WindowSystemMenuHint))
            decorazioni |= DecMenu;
        if (flag.testFlag(Qt::WindowMinimizeButtonHint)) {
            decorazioni |= DecRiduci;
            funzioni |= FunzRiduci;
        }
        if (flag.testFlag(Qt::WindowMaximizeButtonHint)) {
            decorazioni |= DecIngrandisci | DecManiglie;
            funzioni |= FunzIngrandisci | FunzRidimensiona;
        }
        if (flag.testFlag(Qt::WindowCloseButtonHint))
            funzioni |= FunzChiudi;
    }
    // The last two words, input mode and status, stay zero.
    return {Funzioni | Decorazioni, funzioni, decorazioni, 0, 0};
}

// With only these flags Qt draws no title or buttons of its own. The filter is owned by w, so it
// goes with the window and writes the hints on each show.
void FinestraFissa(QWidget *w, int larghezza, int altezza)
{
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    cornice::ConDidascalia(w, larghezza, altezza);
    w->installEventFilter(new SuggerimentiFinestra(w));
}

void CentraSulloSchermo(QWidget *w)
{
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // frameGeometry includes the window manager's frame, so the whole window, title bar included,
    // is centred in the screen's available area.
    QRect r = w->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    w->move(r.topLeft());
}

QPushButton *Pulsante(QWidget *padre, const QString &nome, const QString &testo, const QRect &r)
{
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setGeometry(r);
    return b;
}

QLabel *Etichetta(QWidget *padre, const QString &nome, const QString &testo, const QRect &r,
                  const QFont &font, Qt::Alignment allineamento)
{
    auto *l = new QLabel(testo, padre);
    l->setObjectName(nome);
    l->setGeometry(r);
    l->setFont(font);
    l->setAlignment(allineamento);
    return l;
}

// Prepara skips this label when it looks for labels, because it is not visible.
QLabel *EtichettaNascosta(QWidget *padre, const QString &nome, const QString &testo)
{
    auto *l = new QLabel(testo, padre);
    l->setObjectName(nome);
    l->hide();
    return l;
}

namespace {

// The yellow rounded frame Evidenziazione shows behind a focused field.
class Rettangolo : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The border fades from gold at the top to white at the bottom; the rectangle is inset by
        // 1 px so the 2 px pen is not clipped at the edges.
        QLinearGradient bordo(0, 0, 0, height());
        bordo.setColorAt(0, QColor(255, 215, 0));
        bordo.setColorAt(1, Qt::white);
        p.setPen(QPen(QBrush(bordo), 2));
        p.setBrush(QColor(255, 255, 0));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
};

// The handlers of a control belong to its screen, the window that holds the
// control when they are installed (every screen is a class of its own, with
// its own meta-object). They run only while both the control and
// the screen are whole: once the destruction of either has begun, its
// destructors have already taken it back to a base class (so its class is no
// longer the one it had), and an event it still receives, such as the focus
// leaving a field as the screen goes, reaches no handler.
class Filtro : public QObject
{
public:
    // Owned by the control, so it is deleted with it; the classes of the control and of its window
    // are recorded here, at installation.
    Filtro(QWidget *controllo, std::function<bool(QObject *, QEvent *)> f)
        : QObject(controllo), m_f(std::move(f)), m_classeControllo(controllo->metaObject()),
          m_schermo(controllo->window()), m_classeSchermo(controllo->window()->metaObject())
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!Integro(o))
            return false;
        return m_f(o, e);
    }

private:
    // inherits accepts the recorded class or a subclass; once a destructor has turned the object
    // back into a base class the test fails. m_schermo also becomes null once the screen's QObject
    // is gone.
    bool Integro(const QObject *controllo) const
    {
        return m_schermo && m_schermo->metaObject()->inherits(m_classeSchermo)
               && controllo->metaObject()->inherits(m_classeControllo);
    }

    std::function<bool(QObject *, QEvent *)> m_f;
    const QMetaObject *m_classeControllo;
    QPointer<QWidget> m_schermo;
    const QMetaObject *m_classeSchermo;
};

void Installa(QWidget *w, std::function<bool(QObject *, QEvent *)> f)
{
    w->installEventFilter(new Filtro(w, std::move(f)));
}

// The rules of one field, checked on every change the user makes.
class Regole : public QValidator
{
public:
    using QValidator::QValidator;
    // Each rule sees the whole text of the field. An empty list accepts everything.
    QList<std::function<bool(const QString &)>> regole;

    // The first rule that fails makes the text Invalid, which the line edit refuses, so the
    // keystroke or paste does not take effect.
    State validate(QString &testo, int &) const override
    {
        for (const auto &r : regole)
            if (!r(testo))
                return Invalid;
        return Acceptable;
    }
};

} // namespace

// The frame is a sibling of the field, 4 px larger on each side, stacked under it and hidden until
// the field takes the focus.
QWidget *Evidenziazione(QWidget *controllo)
{
    auto *eff = new Rettangolo(controllo->parentWidget());
    QString nome = controllo->objectName();
    // "txtCodice" gives "effCodice"; a name without the prefix is used whole, so "Nome" gives
    // "effNome".
    if (nome.startsWith(QLatin1String("txt")))
        nome = nome.mid(3);
    eff->setObjectName(QStringLiteral("eff") + nome);
    // Placed from where its field is, wherever that is: where a window's
    // caption strip moves the field down, the field's move brings the frame.
    cornice::Colloca(eff, controllo->geometry().adjusted(-4, -4, 4, 4));
    eff->stackUnder(controllo);
    eff->hide();
    SuFuoco(controllo, [eff](bool dentro) { eff->setVisible(dentro); });
    // The frame follows its control where a screen that grows moves it.
    Installa(controllo, [eff, controllo](QObject *, QEvent *e) {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            cornice::Colloca(eff, controllo->geometry().adjusted(-4, -4, 4, 4));
        return false;
    });
    return eff;
}

// The handler's true consumes the key before the control sees it; false lets it through.
void SuTastoPremuto(QWidget *w, std::function<bool(QKeyEvent *)> gestore)
{
    Installa(w, [gestore](QObject *, QEvent *e) {
        if (e->type() == QEvent::KeyPress)
            return gestore(static_cast<QKeyEvent *>(e));
        return false;
    });
}

void SuTastoRilasciato(QWidget *w, std::function<void(QKeyEvent *)> gestore)
{
    Installa(w, [gestore](QObject *, QEvent *e) {
        if (e->type() == QEvent::KeyRelease)
            gestore(static_cast<QKeyEvent *>(e));
        return false;
    });
}

void SuFuoco(QWidget *w, std::function<void(bool)> gestore)
{
    Installa(w, [gestore](QObject *, QEvent *e) {
        if (e->type() == QEvent::FocusIn)
            gestore(true);
        else if (e->type() == QEvent::FocusOut)
            gestore(false);
        return false;
    });
}

// Return is the main keyboard's key, Enter the keypad's.
bool TastoInvio(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Returns true to swallow the key. Enter always moves on to prossimo, when there is one, and is
// swallowed. With ammessi "," the keys 1, ',' and 5 pass and 'a' is swallowed. Keys that give no
// single character, such as Home or the function keys, are swallowed too, as is any key held with
// Ctrl.
bool FiltroSoloCifre(QKeyEvent *e, QWidget *prossimo, const QString &ammessi)
{
    if (TastoInvio(e)) {
        if (prossimo)
            prossimo->setFocus(Qt::OtherFocusReason);
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab and Shift+Tab put nothing in the field: they move the focus on,
        // so that the keyboard is never held in a field.
        return (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    default:
        break;
    }
    const QString t = e->text();
    if (t.size() == 1 && e->modifiers().testFlag(Qt::ControlModifier) == false
        && ((t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')) || ammessi.contains(t.at(0))))
        return false;
    return true;
}

// dynamic_cast finds a Regole added earlier, so the rules of several calls add up. Any other
// validator on the field is replaced by a new Regole, which the field owns.
void AmmettiSolo(QLineEdit *campo, std::function<bool(const QString &)> regola)
{
    auto *regole = dynamic_cast<Regole *>(const_cast<QValidator *>(campo->validator()));
    if (!regole) {
        regole = new Regole(campo);
        campo->setValidator(regole);
    }
    regole->regole << std::move(regola);
}

void SoloCaratteriArchivio(QLineEdit *campo)
{
    AmmettiSolo(campo, [](const QString &testo) { return cp1252::Rappresentabile(testo); });
}

// Two layers: the key filter stops what is typed, and on a line edit the validator also stops
// pasted text that holds anything but digits and ammessi.
void SoloCifre(QWidget *campo, QWidget *prossimo, const QString &ammessi)
{
    // The QPointer turns into null once prossimo is destroyed, and FiltroSoloCifre then moves the
    // focus nowhere.
    QPointer<QWidget> p(prossimo);
    SuTastoPremuto(campo, [p, ammessi](QKeyEvent *e) { return FiltroSoloCifre(e, p, ammessi); });
    if (auto *t = qobject_cast<QLineEdit *>(campo))
        AmmettiSolo(t, [ammessi](const QString &testo) {
            return std::all_of(testo.cbegin(), testo.cend(), [&](QChar c) {
                return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || ammessi.contains(c);
            });
        });
}

void InvioVerso(QWidget *da, QWidget *a)
{
    QPointer<QWidget> p(a);
    SuTastoPremuto(da, [p](QKeyEvent *e) {
        if (!TastoInvio(e))
            return false;
        if (p)
            p->setFocus(Qt::OtherFocusReason);
        return true;
    });
}

// Keeps the cursor where the user was typing. With "12a4", the cursor at 3 and nuovo "124", one
// character is removed and the cursor goes to 2; when nuovo is longer it moves forward, and the
// clamp keeps it within the new text.
void RiscriviMentreSiDigita(QLineEdit *campo, const QString &nuovo)
{
    if (campo->text() == nuovo)
        return;
    const int cursore = campo->cursorPosition();
    const int tolti = int(campo->text().size() - nuovo.size());
    campo->setText(nuovo);
    campo->setCursorPosition(std::clamp(cursore - tolti, 0, int(nuovo.size())));
}

// The line is always named "panInfo"; white text on kColoreRigaSuggerimenti, with its text
// indented 12 px.
QLabel *RigaInformazioni(QWidget *finestra, const QString &testo, const QRect &r)
{
    QLabel *l = Etichetta(finestra, QStringLiteral("panInfo"), testo, r, Carattere(QStringLiteral("Tahoma"), 15),
                          Qt::AlignLeft | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(kColoreRigaSuggerimenti));
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    l->setIndent(12);
    return l;
}

// A white strip 76 px high across the window, with the title picture 6 px from its top and 64 px
// tall.
Testata BandaConTitolo(QWidget *finestra, int larghezza, const QString &svg, int larghezzaTitolo)
{
    auto *banda = Riquadro(finestra, QStringLiteral("panIcone"), QRect(0, 0, larghezza, 76), Qt::white);
    return {banda, new Immagine(banda, QStringLiteral("imgLogo"), svg, QRect(0, 6, larghezzaTitolo, 64))};
}

// Owned by the info line, so it is deleted together with it.
RigaSuggerimenti::RigaSuggerimenti(QLabel *panInfo) : QObject(panInfo), m_pan(panInfo) {}

// The tooltip is cleared so the hint appears only on the line. Setting the property also makes an
// ImmagineComando rebuild its accessible name.
void RigaSuggerimenti::Suggerimento(QWidget *controllo, const QString &testo)
{
    controllo->setProperty("suggerimento", testo);
    controllo->setToolTip(QString());
    controllo->installEventFilter(this);
}

void RigaSuggerimenti::Sfondo(QWidget *w)
{
    w->setMouseTracking(true);
    w->setProperty("sfondo", true);
    w->installEventFilter(this);
}

// A control's own hint wins. Otherwise a MouseMove over a background marked by Sfondo either
// clears the line, when nothing is under the pointer, or shows the hint of the nearest marked
// ancestor of the widget under it.
bool RigaSuggerimenti::eventFilter(QObject *o, QEvent *e)
{
    if (!m_pan || (e->type() != QEvent::Enter && e->type() != QEvent::MouseMove))
        return false;
    const QVariant s = o->property("suggerimento");
    if (s.isValid()) {
        m_pan->setText(s.toString());
        return false;
    }
    if (e->type() != QEvent::MouseMove || !o->property("sfondo").toBool())
        return false;
    // A control that follows the mouse (radio buttons, check boxes) passes the
    // moves over it on to the background behind it: those moves belong to the
    // control, and only a move over the bare background clears the line.
    auto *sfondo = static_cast<QWidget *>(o);
    // childAt gives the deepest child under the point, which the loop below walks up from.
    QWidget *sotto = sfondo->childAt(static_cast<QMouseEvent *>(e)->position().toPoint());
    if (!sotto) {
        m_pan->setText(QString());
        return false;
    }
    for (QWidget *w = sotto; w && w != sfondo; w = w->parentWidget()) {
        const QVariant h = w->property("suggerimento");
        if (h.isValid()) {
            m_pan->setText(h.toString());
            break;
        }
    }
    return false;
}

} // namespace convenzioni

ImmagineComando::ImmagineComando(QWidget *padre, const QString &nome, const QString &svg, const QRect &r)
    : QAbstractButton(padre), m_svg(new QSvgRenderer(svg, this))
{
    setObjectName(nome);
    setGeometry(r);
    setCursor(Qt::PointingHandCursor);
    // TabFocus: the command is reached with Tab but takes no focus when clicked.
    setFocusPolicy(Qt::TabFocus);
}

void ImmagineComando::keyPressEvent(QKeyEvent *e)
{
    // Only Enter with no modifier other than the keypad one presses the command; animateClick
    // shows it pressed and then emits clicked.
    if (convenzioni::TastoInvio(e) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

bool ImmagineComando::event(QEvent *e)
{
    // The base class handles the event first, and its result is what is returned.
    const bool fatto = QAbstractButton::event(e);
    if (e->type() == QEvent::ToolTipChange
        || (e->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName() == "suggerimento"))
        AggiornaAccessibilita();
    return fatto;
}

// The name comes from the tooltip, or from the hint when there is no tooltip, without a final full
// stop; the description prefers the hint. A tooltip "Guida" and no hint give name and description
// "Guida". m_nomeDato and m_descrizioneData remember what this method set, so a name set
// elsewhere, such as the caption Prepara gives, is kept.
void ImmagineComando::AggiornaAccessibilita()
{
    const QString suggerimento = property("suggerimento").toString();
    QString nome = toolTip().isEmpty() ? suggerimento : toolTip();
    if (nome.endsWith(QLatin1Char('.')))
        nome.chop(1);
    const QString descrizione = suggerimento.isEmpty() ? toolTip() : suggerimento;
    if (accessibleName().isEmpty() || accessibleName() == m_nomeDato) {
        setAccessibleName(nome);
        m_nomeDato = nome;
    }
    if (accessibleDescription().isEmpty() || accessibleDescription() == m_descrizioneData) {
        setAccessibleDescription(descrizione);
        m_descrizioneData = descrizione;
    }
}

void ImmagineComando::ImpostaImmagine(const QString &svg)
{
    m_svg->load(svg);
    update();
}

void ImmagineComando::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = rect();
    // The picture shifts 1 px down and right while the command is held down.
    if (isDown())
        r.translate(1, 1);
    m_svg->render(&p, r);
    // Antialiasing is turned off so the 1 px dotted focus rectangle stays sharp inside the edge.
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0x1F, 0x3A, 0x5F), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

Immagine::Immagine(QWidget *padre, const QString &nome, const QString &svg, const QRect &r)
    : QWidget(padre), m_svg(new QSvgRenderer(svg, this))
{
    setObjectName(nome);
    setGeometry(r);
}

void Immagine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_svg->render(&p, QRectF(rect()));
}

// Colours are given as ARGB with full opacity.
const QColor Collegamento::kBlu = QColor::fromRgba(0xFF00008B);
const QColor Collegamento::kArancio = QColor::fromRgba(0xFFFFA500);

Collegamento::Collegamento(QWidget *padre, const QString &nome, const QString &testo, const QRect &r)
    : QLabel(testo, padre)
{
    setObjectName(nome);
    setGeometry(r);
    setFont(convenzioni::Carattere(QStringLiteral("Tahoma"), 14, false, true));
    setCursor(Qt::PointingHandCursor);
    ImpostaColore(kBlu);
}

void Collegamento::ImpostaColore(const QColor &c)
{
    m_colore = c;
    convenzioni::ColoreTesto(this, c);
}

// Press and release are signalled separately; cliccato fires only when the left button is released
// inside the label, so dragging off it cancels the click.
void Collegamento::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit premuto();
}

void Collegamento::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    emit rilasciato();
    if (rect().contains(e->position().toPoint()))
        emit cliccato();
}

// The tooltip set here raises ToolTipChange, which gives the command its accessible name and
// description.
ImmagineComando *PulsanteGuida(QWidget *padre, const QRect &r)
{
    auto *g = new ImmagineComando(padre, QStringLiteral("imgGuida"), QStringLiteral(":/img/guida.svg"), r);
    g->setToolTip(QStringLiteral("Guida"));
    return g;
}
