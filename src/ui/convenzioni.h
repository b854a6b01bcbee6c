#pragma once
// What every screen shares: picture commands, highlight rectangles, key
// filters, the hint line, gradient backgrounds, fixed centred panels and the
// fonts named by the screens.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

class QLineEdit;
class QPushButton;
class QKeyEvent;
class QSvgRenderer;

class QAbstractItemModel;
class QTableView;

namespace convenzioni {

// Fonts by the names the screens give, in pixels as the screens measure them.
QFont Carattere(const QString &famiglia, int pixel, bool grassetto = false, bool sottolineato = false);
// Substitutes for the fonts the screens name (Verdana, Tahoma, Arial, Courier New).
void RegistraSostituti();

// A window background shading from one colour at the top to another at the bottom.
void SfondoSfumato(QWidget *w, const QColor &alto, const QColor &basso);
void SfondoPieno(QWidget *w, const QColor &colore);
// A control of type T on `padre`, named and placed.
template <class T>
T *Nuovo(QWidget *padre, const QString &nome, const QRect &r)
{
    auto *c = new T(padre);
    c->setObjectName(nome);
    c->setGeometry(r);
    return c;
}
// A fixed window in the light grey of the program's forms, named and titled.
void FinestraGrigia(QWidget *w, const QString &nome, const QString &titolo, int larghezza, int altezza);
// A plain box of one colour on `padre`, named and placed.
QWidget *Riquadro(QWidget *padre, const QString &nome, const QRect &r, const QColor &colore);
// A read-only grid of the program's look on `modello`: alternating rows of
// fixed height, no row headers, one line per cell, one stop of the Tab key.
QTableView *Griglia(QWidget *padre, const QString &nome, const QRect &r, QAbstractItemModel *modello);
// A list of rows on a dialog: a Griglia whose whole row is chosen, one at a
// time, in Verdana of `pixel` pixels (its headings bold), rows twice as high.
QTableView *ElencoDiRighe(QWidget *padre, const QString &nome, const QRect &r, QAbstractItemModel *modello,
                          int pixel = 12);
// No button of the list takes a Return meant for the field or the list it is
// pressed in (a dialog's buttons default to taking it).
void NessunPredefinito(std::initializer_list<QPushButton *> pulsanti);
void NessunPredefinito(QWidget *finestra);
// The colour of a label's (or any widget's) text.
void ColoreTesto(QWidget *w, const QColor &colore);

// For maximised screens: a panel of fixed size kept centred in the window,
// scrolling when the window is smaller than the panel.
QWidget *PannelloCentrato(QWidget *finestra, int larghezza, int altezza, const QString &nome = QStringLiteral("panContenitore"));

// Window of fixed size with a border and a caption but no title-bar buttons:
// the window manager draws the border alone (on X11 it is told so, and that
// the window can only be moved) and the program draws the caption above a
// client area of `larghezza` × `altezza` (see ui/cornice.h). A close from
// outside (Alt+F4) runs the screen's own close, as its way out does.
void FinestraFissa(QWidget *w, int larghezza, int altezza);
// The Motif window-manager hints (flags, functions, decorations, input mode,
// status) that ask for what the window flags ask: a title, a border, the
// buttons and menu the flags name, and the functions behind those buttons.
std::array<quint32, 5> SuggerimentiMotif(Qt::WindowFlags flag);
// Moves a window to the centre of its screen.
void CentraSulloSchermo(QWidget *w);

// A push button with an objectName, text and place.
QPushButton *Pulsante(QWidget *padre, const QString &nome, const QString &testo, const QRect &r);
// A label with an objectName, text, font and place.
QLabel *Etichetta(QWidget *padre, const QString &nome, const QString &testo, const QRect &r,
                  const QFont &font, Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);

// A hidden label that carries state between screens.
QLabel *EtichettaNascosta(QWidget *padre, const QString &nome, const QString &testo = {});

// The yellow highlight rectangle behind an input control, 4 units larger on
// every side, visible exactly while the control has the focus. Its name is
// "eff" followed by the control's name without "txt".
QWidget *Evidenziazione(QWidget *controllo);

// The handlers below belong to the screen that holds w when they are
// installed, and run only while w and that screen are whole: never on a screen
// or a control that is being destroyed.

// Calls `gestore` for every key pressed in w; when it returns true the key is
// swallowed and does not reach w.
void SuTastoPremuto(QWidget *w, std::function<bool(QKeyEvent *)> gestore);
// Calls `gestore` for every key released in w.
void SuTastoRilasciato(QWidget *w, std::function<void(QKeyEvent *)> gestore);
// Calls `gestore` when w gains (true) or loses (false) the focus.
void SuFuoco(QWidget *w, std::function<void(bool)> gestore);

// What a field takes from the user, however the text arrives: typed, pasted
// (context menu, Ctrl+V, Shift+Ins), dropped or composed by an input method.
// Every rule of a field sees the whole new text; a change that one of them
// refuses is undone and the field keeps what it held. Text the program puts
// in the field itself is not checked.
void AmmettiSolo(QLineEdit *campo, std::function<bool(const QString &)> regola);
// Only characters that the annual archive can hold (Windows-1252).
void SoloCaratteriArchivio(QLineEdit *campo);

// Enter and Return.
bool TastoInvio(const QKeyEvent *e);
// The digits-only filter: Enter moves the focus to `prossimo`; Backspace,
// Delete, Left and Right pass; "0".."9" and the characters of `ammessi` pass;
// Tab and Shift+Tab move the focus as everywhere else; every other key (Home,
// End, shortcuts included) is swallowed. Returns true when the key must be
// swallowed.
bool FiltroSoloCifre(QKeyEvent *e, QWidget *prossimo, const QString &ammessi = {});
// Installs the digits-only filter on a field; on an edit field it also refuses
// pasted, dropped or composed text holding anything but digits and `ammessi`.
void SoloCifre(QWidget *campo, QWidget *prossimo, const QString &ammessi = {});
// Enter moves the focus from `da` to `a`; other keys go on as usual.
void InvioVerso(QWidget *da, QWidget *a);

// Replaces a field's text while the user types, keeping the cursor where it
// was in what is left.
void RiscriviMentreSiDigita(QLineEdit *campo, const QString &nuovo);

// The hint line: controls write their hint on it when the mouse moves over
// them, the background clears it.
// The colour of every hint line: the card's blue.
inline constexpr QRgb kColoreRigaSuggerimenti = 0xFF3030DD;
// The hint line at the foot of a dialog: white text on the hint lines' blue,
// where RigaSuggerimenti writes what the control under the pointer does.
QLabel *RigaInformazioni(QWidget *finestra, const QString &testo, const QRect &r);

class RigaSuggerimenti : public QObject
{
public:
    explicit RigaSuggerimenti(QLabel *panInfo);
    void Suggerimento(QWidget *controllo, const QString &testo);
    void Sfondo(QWidget *w);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPointer<QLabel> m_pan;
};

} // namespace convenzioni

class Immagine;

namespace convenzioni {

// The white band across the top of a dialog (`panIcone`, 76 pixels high)
// with the screen's title picture at its left; the screen adds its commands.
struct Testata {
    QWidget *banda;
    Immagine *logo;
};
Testata BandaConTitolo(QWidget *finestra, int larghezza, const QString &svg, int larghezzaTitolo);

} // namespace convenzioni

// A picture that acts as a button: drawn from SVG, hand-shaped pointer,
// reacts to a click. The Tab key reaches it (a click does not move the focus
// there), Space, Enter and Return press it, and a dotted frame shows it has
// the focus. For screen readers it is a button named by its tooltip, or else
// by its hint, and described by its hint; a name the screen gives it is kept.
class ImmagineComando : public QAbstractButton
{
    Q_OBJECT
public:
    ImmagineComando(QWidget *padre, const QString &nome, const QString &svg, const QRect &r);
    void ImpostaImmagine(const QString &svg);

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;

private:
    void AggiornaAccessibilita();
    QSvgRenderer *m_svg;
    QString m_nomeDato, m_descrizioneData; // what this class set, to tell it from the screen's own
};

// The guide's button of a screen: "imgGuida", its picture and its tooltip.
ImmagineComando *PulsanteGuida(QWidget *padre, const QRect &r);

// Each button's click calls its handler on the screen, in the order given
// (the handlers take no argument; a dialog's accept or reject serve as well).
template <class Schermo>
void AlClic(Schermo *schermo, std::initializer_list<std::pair<QAbstractButton *, void (Schermo::*)()>> voci)
{
    for (const auto &[pulsante, gestore] : voci)
        QObject::connect(pulsante, &QAbstractButton::clicked, schermo, gestore);
}

// A picture that decorates and does not react.
class Immagine : public QWidget
{
    Q_OBJECT
public:
    Immagine(QWidget *padre, const QString &nome, const QString &svg, const QRect &r);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QSvgRenderer *m_svg;
};

// A link text: dark blue at rest, orange while the mouse button is held on it.
class Collegamento : public QLabel
{
    Q_OBJECT
public:
    static const QColor kBlu;
    static const QColor kArancio;
    Collegamento(QWidget *padre, const QString &nome, const QString &testo, const QRect &r);
    void ImpostaColore(const QColor &c);
    QColor Colore() const { return m_colore; }

signals:
    void premuto();
    void rilasciato();
    void cliccato();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QColor m_colore;
};
