#include "cli/estratto_cli.h"

#include "bank/riconciliazione.h"
#include "base/cartella.h"
#include "base/formato.h"
#include "cli/cli.h"
#include "lists/elenco.h"

#include <QDateTime>
#include <QFileInfo>

#include <string>

namespace estrattocli {

namespace {

// A field of the tab-separated output: one line, no tabs.
QString Campo(const QString &t)
{
    // Most texts are printable on one line already, with single blanks:
    // taken as they are, without a copy.
    bool semplice = !t.isEmpty() && t.front() != u' ' && t.back() != u' ';
    for (qsizetype i = 0; semplice && i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u' ')
            semplice = t[i - 1] != u' '; // not the first: the text does not begin with a blank
        else
            semplice = !(c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
                       && !c.isSpace();
    }
    if (semplice)
        return t;
    QString s = elenco::Visibile(t);
    s.replace(u'\t', u' ');
    s = s.simplified();
    return s.isEmpty() ? QStringLiteral("-") : s;
}

// The lines and cards of the last run, left for the end of the process to
// take back whole: freeing ten thousand lines and their cards one string at
// a time costs as much as printing them. A later run in the same process
// (the tests) lets the earlier one go first.
banca::Anteprima &Tenuta()
{
    static banca::Anteprima *tenuta = nullptr;
    delete tenuta;
    tenuta = new banca::Anteprima;
    return *tenuta;
}

QString Una(QString t) { return t.replace(QStringLiteral("\n\r"), QStringLiteral(" ")).simplified(); }

} // namespace

int Estratto(const QString &cartella, const QStringList &argomenti, QTextStream &out, QTextStream &err)
{
    QStringList percorsi;
    bool anteprima = false;
    QString profilo;
    bool conProfilo = false;
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        const QString &x = argomenti[i];
        if (x == QLatin1String("--anteprima")) {
            anteprima = true;
        } else if (x == QLatin1String("--profilo")) {
            if (conProfilo || i + 1 >= argomenti.size() || argomenti[i + 1].trimmed().isEmpty())
                return 2;
            conProfilo = true;
            profilo = argomenti[++i];
        } else if (x.startsWith(QLatin1String("--"))) {
            return 2;
        } else {
            percorsi << x;
        }
    }
    if (percorsi.isEmpty())
        return 2;
    const QFileInfo c(cartella);
    if (!c.exists() || !c.isDir()) {
        err << "finorda-cli: impossibile leggere la cartella " << cartella << "\n";
        return 1;
    }
    const CartellaProgramma cp(cartella);
    std::optional<banca::Profilo> p;
    if (conProfilo) {
        p = banca::LeggiProfilo(cp, profilo);
        if (!p) {
            err << "finorda-cli: il profilo di colonne \"" << profilo << "\" non esiste\n";
            return 2;
        }
    }
    banca::Anteprima &a = Tenuta();
    banca::EsitoRegistrazione e;
    // A card changed by someone else between the reading and the writing:
    // everything is read and matched again, a few times at most.
    for (int tentativo = 0; tentativo < 3; ++tentativo) {
        a = banca::Prepara(percorsi, cp, p ? &*p : nullptr);
        if (!a.archivioLetto) {
            err << "finorda-cli: " << Una(a.motivoArchivio) << "\n";
            return 1;
        }
        if (anteprima)
            break;
        e = banca::Registra(a, cp, QDateTime::currentDateTime());
        if (!e.cambiata)
            break;
    }
    bool tuttiLetti = true;
    for (const banca::FileLetto &f : a.file) {
        if (!f.errore.isEmpty()) {
            err << "finorda-cli: " << f.origine << ": " << Una(f.errore) << "\n";
            tuttiLetti = false;
        }
        for (const QString &avv : f.avvisi)
            err << "finorda-cli: " << f.origine << ": attenzione: " << Una(avv) << "\n";
    }
    if (a.file.empty()) {
        err << "finorda-cli: nessun estratto conto nei percorsi indicati\n";
        tuttiLetti = false;
    }
    // The lines gathered and written at once, each field written in place:
    // ten thousand lines of small strings made and joined one by one cost
    // more than all the rest of the printing.
    std::u16string righe;
    righe.reserve(a.voci.size() * 100);
    const auto testo = [&righe](QStringView t) { righe.append(reinterpret_cast<const char16_t *>(t.utf16()), size_t(t.size())); };
    const auto numero = [&righe](qint64 n) {
        char16_t cifre[20];
        int k = 0;
        do {
            cifre[k++] = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n > 0);
        while (k > 0)
            righe += cifre[--k];
    };
    const auto scheda = [&](const QString &anno, qint64 n, bool &prima) {
        if (!prima)
            righe += u'+';
        prima = false;
        testo(anno);
        righe += u'/';
        numero(n);
    };
    for (const banca::Voce &v : a.voci) {
        if (v.stato == banca::Stato::Rifiutata) {
            err << "finorda-cli: " << a.file[size_t(v.file)].origine << ": " << Una(v.motivo) << "\n";
            tuttiLetti = false;
            continue;
        }
        testo(banca::TestoStato(v.stato));
        righe += u'\t';
        if (v.riga.contabile.isValid())
            testo(formato::TestoData(v.riga.contabile));
        else
            righe += u'-';
        righe += u'\t';
        const qint64 c = v.riga.centesimi;
        righe += c < 0 ? u'-' : u'+';
        numero((c < 0 ? -c : c) / 100);
        righe += u',';
        righe += char16_t(u'0' + (c < 0 ? -c : c) % 100 / 10);
        righe += char16_t(u'0' + (c < 0 ? -c : c) % 10);
        righe += u'\t';
        testo(Campo(v.riga.controparte));
        righe += u'\t';
        // The cards settled or made by this run: none for a line already
        // imported (its card is in MOTIVO).
        bool prima = true;
        if (v.stato == banca::Stato::Saldata)
            for (int i : v.schede)
                scheda(a.aperte[size_t(i)].anno, a.aperte[size_t(i)].numero, prima);
        else if (v.stato == banca::Stato::Nuova && v.numeroNuova > 0)
            scheda(v.annoNuova, v.numeroNuova, prima);
        if (prima)
            righe += u'-';
        righe += u'\t';
        if (v.stato == banca::Stato::DaConfermare && !v.candidati.empty()) {
            QStringList c;
            for (int i : v.candidati)
                c << a.aperte[size_t(i)].anno + QLatin1Char('/') + QString::number(a.aperte[size_t(i)].numero);
            testo(Campo(v.motivo + QStringLiteral(" (candidate: ") + c.join(QStringLiteral(", ")) + QLatin1Char(')')));
        } else {
            testo(Campo(v.motivo));
        }
        righe += u'\n';
    }
    out << QStringView(righe.data(), qsizetype(righe.size()));
    out.flush();
    for (const QString &avv : e.avvisi)
        err << "finorda-cli: " << Una(avv) << "\n";
    if (!e.riuscito) {
        for (const QString &x : e.errori)
            err << "finorda-cli: registrazione non riuscita: " << Una(x) << "\n";
        return 1;
    }
    return tuttiLetti ? 0 : 1;
}

} // namespace estrattocli

namespace cli {

int Estratto(Contesto &c, const QStringList &a)
{
    const int esito = estrattocli::Estratto(c.cartella, a, c.out, c.err);
    return esito == 2 ? Uso(c) : esito;
}

} // namespace cli
