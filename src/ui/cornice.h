#pragma once
// The caption of the fixed windows, drawn by the program itself. Window
// managers differ in what they draw for a window that asks for a title and no
// buttons (openbox, among others, draws the minimise, maximise and close
// buttons all the same), so these windows ask the window manager for a border
// alone and carry their own caption strip: the window's title, the colours of
// an active or inactive window, and a drag that moves the window. The strip
// sits above the client area, which keeps its size and its coordinates: the
// window's own controls are placed as if the strip were not there and are
// moved down by its height as they are placed.
#include <QRect>
#include <QSize>

class QWidget;

namespace cornice {

// Height of the caption strip, in pixels.
inline constexpr int kAltezzaDidascalia = 24;

// Gives `w` (a top-level window, before its controls are made) the caption
// strip and a fixed size of `larghezza` × `altezza` below it.
void ConDidascalia(QWidget *w, int larghezza, int altezza);

// The room the desktop gives a window (its available geometry, less a
// border); invalid when there is no real desktop (the offscreen platform).
// A fixed window larger than it scrolls when it is first shown.
QSize SpazioDisponibile(const QWidget *w);
// For tests: the room every window finds from now on (invalid: the real one).
void SimulaSchermo(QSize disponibile);

// Places `c`, a control of a window, at `r` in the window's own coordinates
// (below the strip already, where the window has one): the strip does not
// move it down again. For what is placed after another control that the
// strip has moved, such as a field's focus frame.
void Colloca(QWidget *c, const QRect &r);

// The caption strip of a window that has one, else nullptr.
QWidget *Didascalia(const QWidget *w);
// The size of a window's client area: below its caption strip, if it has one.
QSize AreaCliente(const QWidget *w);

} // namespace cornice
