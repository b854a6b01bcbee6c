#include "ui/accessibilita.h"

#include "ui/convenzioni.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <limits>

namespace accessibilita {

namespace {

// How far a label may stand from what it names, in pixels.
constexpr int kAccanto = 40;  // to its left, on the same row
constexpr int kSopra = 30;    // above it, sharing its left part
constexpr int kSotto = 24;    // below a picture command, as its caption
constexpr int kDestra = 12;   // right beside a picture command, as its caption

QRect Posto(const QWidget *w, const QWidget *schermo)
{
    return QRect(w->mapTo(schermo, QPoint(0, 0)), w->size());
}

// A control that belongs to another control (the edit part of a drop-down or
// of a spin box, the viewport of a list) is named through its owner.
bool DentroUnCampo(const QWidget *w, const QWidget *schermo)
{
    for (const QWidget *p = w->parentWidget(); p && p != schermo; p = p->parentWidget())
        if (ECampo(p))
            return true;
    return false;
}

QString TestoEtichetta(const QLabel *l)
{
    if (!l->pixmap().isNull() || l->text().trimmed().isEmpty())
        return {};
    return NomeDaEtichetta(l->text());
}

// How far `etichetta` stands from `campo` as its label; max when it is not one.
int DistanzaEtichetta(const QRect &etichetta, const QRect &campo, bool elenco)
{
    const int nessuna = std::numeric_limits<int>::max();
    // To the left, on the same row.
    const int centro = etichetta.center().y() - campo.center().y();
    if (etichetta.right() <= campo.left() + 4 && campo.left() - etichetta.right() <= kAccanto
        && std::abs(centro) <= std::max(campo.height(), etichetta.height()) / 2)
        return campo.left() - etichetta.right();
    // Above, starting near its left edge (lists and tables have their title there).
    const int sopra = elenco ? kSopra + 20 : kSopra;
    if (etichetta.bottom() <= campo.top() + 4 && campo.top() - etichetta.bottom() <= sopra
        && etichetta.left() >= campo.left() - 20 && etichetta.left() <= campo.right() - campo.width() / 2)
        return campo.top() - etichetta.bottom() + 10;
    return nessuna;
}

// How far `didascalia` stands below a picture command, or just to its right,
// as its caption.
int DistanzaDidascalia(const QRect &didascalia, const QRect &comando)
{
    const int nessuna = std::numeric_limits<int>::max();
    if (didascalia.top() >= comando.bottom() - 4 && didascalia.top() - comando.bottom() <= kSotto
        && std::abs(didascalia.center().x() - comando.center().x()) <= std::max(comando.width(), 40) / 2)
        return didascalia.top() - comando.bottom();
    if (didascalia.left() >= comando.right() - 4 && didascalia.left() - comando.right() <= kDestra
        && std::abs(didascalia.center().y() - comando.center().y()) <= comando.height() / 2)
        return didascalia.left() - comando.right();
    return nessuna;
}

// A label that tells what to do rather than what a field holds: a sentence
// ("Immettere il codice fiscale e premere il pulsante di controllo.").
bool Istruzione(const QLabel *l)
{
    const QStringList parole = l->text().simplified().split(QLatin1Char(' '));
    if (parole.size() > 6)
        return true;
    // A full stop ends a sentence, not an abbreviation ("CRO / Ricevuta n.").
    const QString ultima = parole.last();
    return ultima.endsWith(QLatin1Char('.')) && !(ultima.size() <= 3 && ultima.at(0).isLower());
}

// A window's title without the program's name before it.
QString NomeDaTitolo(const QString &titolo)
{
    QString t = titolo.trimmed();
    const QString programma = QStringLiteral("Finorda - ");
    if (t.startsWith(programma))
        t = t.mid(programma.size());
    return NomeDaEtichetta(t);
}

} // namespace

QString NomeDaEtichetta(const QString &testo)
{
    QString t = Qt::mightBeRichText(testo) ? QTextDocumentFragment::fromHtml(testo).toPlainText() : testo;
    // "&&" stands for one ampersand, a single "&" marks the mnemonic.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')) || t.endsWith(QChar(0x2026)))
        t = t.chopped(1).trimmed();
    return t;
}

bool ECampo(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

void Nomina(QWidget *controllo, const QString &nome, const QString &descrizione)
{
    controllo->setAccessibleName(nome);
    if (!descrizione.isEmpty())
        controllo->setAccessibleDescription(descrizione);
}

void UnaFermata(QAbstractItemView *vista)
{
    vista->setTabKeyNavigation(false);
}

void Prepara(QWidget *schermo)
{
    QList<QLabel *> etichette;
    for (QLabel *l : schermo->findChildren<QLabel *>())
        if (l->isVisibleTo(schermo) && !l->buddy() && !TestoEtichetta(l).isEmpty())
            etichette << l;
    QList<QLabel *> usate;

    for (QWidget *w : schermo->findChildren<QWidget *>()) {
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && !DentroUnCampo(v, schermo))
            UnaFermata(v);
        if (!ECampo(w) || !w->isVisibleTo(schermo) || DentroUnCampo(w, schermo))
            continue;
        const QRect posto = Posto(w, schermo);
        const bool elenco = qobject_cast<QAbstractItemView *>(w) != nullptr;
        QLabel *migliore = nullptr;
        int distanza = std::numeric_limits<int>::max();
        for (QLabel *l : etichette) {
            if (usate.contains(l) || l == w)
                continue;
            const int d = DistanzaEtichetta(Posto(l, schermo), posto, elenco);
            if (d < distanza) {
                distanza = d;
                migliore = l;
            }
        }
        if (migliore && Istruzione(migliore) && !migliore->text().contains(QLatin1Char('('))) {
            // An instruction describes the field; its name comes from the screen.
            usate << migliore;
            if (w->accessibleDescription().isEmpty())
                w->setAccessibleDescription(TestoEtichetta(migliore));
            migliore = nullptr;
        }
        if (!migliore) {
            // A list without a label of its own is what its window shows.
            if (elenco && w->accessibleName().isEmpty())
                w->setAccessibleName(NomeDaTitolo(schermo->windowTitle()));
            continue;
        }
        usate << migliore;
        migliore->setBuddy(w);
        QString nome = TestoEtichetta(migliore);
        // "Data operazione (gg/mm/aaaa)": the words in brackets describe.
        if (const qsizetype aperta = nome.indexOf(QLatin1String(" (")); aperta > 0 && nome.endsWith(QLatin1Char(')'))) {
            if (w->accessibleDescription().isEmpty())
                w->setAccessibleDescription(nome.mid(aperta + 2).chopped(1));
            nome = nome.left(aperta);
        }
        if (w->accessibleName().isEmpty())
            w->setAccessibleName(nome);
        // A drop-down is read by its label (on Linux its own name is its
        // value): the label then says what the field is named.
        migliore->setAccessibleName(w->accessibleName());
    }

    // The month buttons of a calendar show only an arrow.
    for (QCalendarWidget *c : schermo->findChildren<QCalendarWidget *>()) {
        if (auto *b = c->findChild<QWidget *>(QStringLiteral("qt_calendar_prevmonth")); b && b->accessibleName().isEmpty())
            b->setAccessibleName(QStringLiteral("Mese precedente"));
        if (auto *b = c->findChild<QWidget *>(QStringLiteral("qt_calendar_nextmonth")); b && b->accessibleName().isEmpty())
            b->setAccessibleName(QStringLiteral("Mese successivo"));
    }

    // The arrows of a row of tabs too narrow for them.
    for (QTabBar *t : schermo->findChildren<QTabBar *>()) {
        if (auto *b = t->findChild<QWidget *>(QStringLiteral("ScrollLeftButton")))
            b->setAccessibleName(QStringLiteral("Scorri a sinistra"));
        if (auto *b = t->findChild<QWidget *>(QStringLiteral("ScrollRightButton")))
            b->setAccessibleName(QStringLiteral("Scorri a destra"));
    }

    // Picture commands with a caption under them are named by it; what they
    // said before (their hint or tooltip) stays as their description.
    for (ImmagineComando *c : schermo->findChildren<ImmagineComando *>()) {
        if (!c->isVisibleTo(schermo))
            continue;
        const QRect posto = Posto(c, schermo);
        QLabel *migliore = nullptr;
        int distanza = std::numeric_limits<int>::max();
        for (QLabel *l : etichette) {
            if (usate.contains(l) || l->text().trimmed().endsWith(QLatin1Char(':')))
                continue;
            const int d = DistanzaDidascalia(Posto(l, schermo), posto);
            if (d < distanza) {
                distanza = d;
                migliore = l;
            }
        }
        if (!migliore)
            continue;
        usate << migliore;
        const QString didascalia = TestoEtichetta(migliore);
        const QString prima = c->accessibleName();
        if (c->accessibleDescription().isEmpty() && !prima.isEmpty() && prima != didascalia)
            c->setAccessibleDescription(prima);
        c->setAccessibleName(didascalia);
    }
}

} // namespace accessibilita
