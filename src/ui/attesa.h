#pragma once
// Work on a year that may last, run beside the screen: the window never
// freezes without a sign. Under a tenth of a second the result comes with
// nothing shown; after that a window says what is being done, with
// "Annulla", the pointer busy. Annulla stops the work's scans at once (a
// scan on the helper's thread sees it within a few thousand cards).
#include "archive/scansione.h"
#include "base/paralleli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace attesa {

inline constexpr int kSubito = 100; // ms: answered within it, nothing is shown

// lavoro()'s result, or nullopt when the user chose Annulla.
template <class T, class F>
std::optional<T> Esegui(QWidget *padre, const QString &testo, F &&lavoro)
{
    auto fermo = std::make_shared<std::atomic<bool>>(false);
    paralleli::Futuro<T> f([fermo, fai = std::forward<F>(lavoro)]() mutable {
        const scansione::Fermabile fermabile(fermo.get());
        return fai();
    });
    if (f.Pronto(kSubito))
        return f.Prendi();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QProgressDialog d(testo, QStringLiteral("Annulla"), 0, 0, padre);
    d.setObjectName(QStringLiteral("dlgAttesa"));
    d.setWindowTitle(QStringLiteral(" Finorda"));
    d.setWindowModality(Qt::WindowModal);
    d.setMinimumDuration(0);
    d.show();
    while (!f.Pronto(20) && !d.wasCanceled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool annullata = d.wasCanceled();
    if (annullata)
        fermo->store(true);
    T r = f.Prendi();
    // The pointer stays busy while the caller lays out what was read (a
    // list of hundreds of thousands of lines): given back once the event
    // being handled is over.
    d.hide();
    QTimer::singleShot(0, [] { QGuiApplication::restoreOverrideCursor(); });
    if (annullata)
        return std::nullopt;
    return r;
}

} // namespace attesa
