#include "cli/estratto_cli.h"
#include "archive/valori.h"

#include "bank/riconciliazione.h"
#include "base/cartella.h"
#include "base/formato.h"
#include "base/paralleli.h"
#include "cli/cli.h"
#include "lists/elenco.h"

#include <algorithm>
#include <QDateTime>
#include <QFileInfo>

#include <string>
#include <thread>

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

QString Una(QString t) { return t.replace(QStringLiteral("\n\r"), QStringLiteral(" ")).simplified(); }

// Appends to a line being written.
void Testo(std::u16string &r, QStringView t) { r.append(reinterpret_cast<const char16_t *>(t.utf16()), size_t(t.size())); }

void Numero(std::u16string &r, qint64 n)
{
    char16_t cifre[20];
    int k = 0;
    do {
        cifre[k++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0)
        r += cifre[--k];
}

// The fields of each line that the registration does not change (DATA,
// IMPORTO, CONTROPARTE and their tabs), written one after the other: line k's
// from inizio[k] to inizio[k + 1]. Made while the writer writes: they read
// the bank line alone, which nothing changes meanwhile.
struct CampiFissi {
    std::u16string testo;
    std::vector<size_t> inizio;
};

CampiFissi Fissi(const std::vector<banca::VoceRevisione> &voci)
{
    CampiFissi f;
    f.testo.reserve(voci.size() * 48);
    f.inizio.reserve(voci.size() + 1);
    for (const banca::VoceRevisione &v : voci) {
        f.inizio.push_back(f.testo.size());
        if (v.riga.contabile.isValid())
            Testo(f.testo, formato::TestoData(v.riga.contabile));
        else
            f.testo += u'-';
        f.testo += u'\t';
        Testo(f.testo, valori::TestoConSegno(v.riga.centesimi));
        f.testo += u'\t';
        Testo(f.testo, Campo(v.riga.controparte));
        f.testo += u'\t';
    }
    f.inizio.push_back(f.testo.size());
    return f;
}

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
    banca::Anteprima a;
    banca::EsitoRegistrazione e;
    // A card changed by someone else between the reading and the writing:
    // everything is read and matched again, a few times at most.
    CampiFissi fissi;
    for (int tentativo = 0; tentativo < 3; ++tentativo) {
        a = banca::PreparaEstratti(percorsi, cp, p ? &*p : nullptr);
        if (!a.archivioLetto) {
            err << "finorda-cli: " << Una(a.motivoArchivio) << "\n";
            return 1;
        }
        if (anteprima) {
            fissi = Fissi(a.voci);
            break;
        }
        paralleli::Accanto scrittura([&] { fissi = Fissi(a.voci); });
        e = banca::Registra(a, cp, QDateTime::currentDateTime());
        scrittura.Attendi();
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
        // A statement left out is lines not read: a failure, the rest of the file registered all the same.
        for (const QString &s : f.scartati) {
            err << "finorda-cli: " << f.origine << ": " << Una(s) << "\n";
            tuttiLetti = false;
        }
    }
    if (a.file.empty()) {
        err << "finorda-cli: nessun estratto conto nei percorsi indicati\n";
        tuttiLetti = false;
    }
    // The cards of the matching are given back beside the printing, which
    // needs of them only the year and number of those it names.
    std::vector<std::pair<QString, qint64>> numeri;
    numeri.reserve(a.aperte.size());
    for (const banca::SchedaAperta &s : a.aperte)
        numeri.emplace_back(s.anno, s.numero);
    paralleli::Accanto liberaAperte = paralleli::LiberaAccanto(std::move(a.aperte));
    paralleli::Accanto liberaSaldate = paralleli::LiberaAccanto(std::move(a.saldate));
    // The lines gathered and written a megabyte at a time, each field written
    // in place: ten thousand lines of small strings made and joined one by one
    // cost more than all the rest of the printing, and the whole output held
    // at once costs its size twice over.
    constexpr size_t kBlocco = size_t(1) << 20;
    std::u16string righe;
    righe.reserve(std::min(kBlocco + 4096, fissi.testo.size() + a.voci.size() * 60));
    const auto scrivi = [&] {
        out << QStringView(righe.data(), qsizetype(righe.size()));
        out.flush();
        righe.clear();
    };
    const auto scheda = [&](const QString &anno, qint64 n, bool &prima) {
        if (!prima)
            righe += u'+';
        prima = false;
        Testo(righe, anno);
        righe += u'/';
        Numero(righe, n);
    };
    for (size_t k = 0; k < a.voci.size(); ++k) {
        const banca::VoceRevisione &v = a.voci[k];
        if (v.stato == banca::Stato::Rifiutata) {
            err << "finorda-cli: " << a.file[size_t(v.file)].origine << ": " << Una(v.motivo) << "\n";
            tuttiLetti = false;
            continue;
        }
        Testo(righe, banca::TestoStato(v.stato));
        righe += u'\t';
        righe.append(fissi.testo, fissi.inizio[k], fissi.inizio[k + 1] - fissi.inizio[k]);
        // The cards settled or made by this run: none for a line already
        // imported (its card is in MOTIVO).
        bool prima = true;
        if (v.stato == banca::Stato::Saldata)
            for (int i : v.schede)
                scheda(numeri[size_t(i)].first, numeri[size_t(i)].second, prima);
        else if (v.stato == banca::Stato::Nuova && v.numeroNuova > 0)
            scheda(v.annoNuova, v.numeroNuova, prima);
        if (prima)
            righe += u'-';
        righe += u'\t';
        if (v.stato == banca::Stato::DaConfermare && !v.candidati.empty()) {
            QStringList c;
            for (int i : v.candidati)
                c << numeri[size_t(i)].first + QLatin1Char('/') + QString::number(numeri[size_t(i)].second);
            Testo(righe, Campo(v.motivo + QStringLiteral(" (candidate: ") + c.join(QStringLiteral(", ")) + QLatin1Char(')')));
        } else {
            Testo(righe, Campo(v.motivo));
        }
        righe += u'\n';
        if (righe.size() >= kBlocco)
            scrivi();
    }
    // The lines given back while their text goes out.
    paralleli::Accanto liberaVoci = paralleli::LiberaAccanto(std::move(a.voci));
    scrivi();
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

namespace {

struct ColonnaCli {
    const char *opzione;
    int banca::Profilo::*colonna;
};
constexpr ColonnaCli kColonneCli[] = {
    {"--data", &banca::Profilo::data},           {"--valuta", &banca::Profilo::valuta},
    {"--importo", &banca::Profilo::importo},     {"--addebiti", &banca::Profilo::addebiti},
    {"--accrediti", &banca::Profilo::accrediti}, {"--descrizione", &banca::Profilo::descrizione},
    {"--controparte", &banca::Profilo::controparte}, {"--stato", &banca::Profilo::stato},
    {"--segno", &banca::Profilo::segno}, {"--divisa", &banca::Profilo::divisa}};

} // namespace

int ProfiloColonne(Contesto &c, const QStringList &a)
{
    const QString nome = a.value(0).trimmed();
    if (!banca::NomeProfiloValido(nome))
        return Uso(c, QStringLiteral("nome di profilo non valido: %1").arg(a.value(0)));
    const CartellaProgramma cartella(c.cartella);
    bool scrivi = false;
    banca::Profilo p;
    p.nome = nome;
    for (const ColonnaCli &k : kColonneCli) {
        const QString opzione = QString::fromLatin1(k.opzione);
        if (!c.opzioni.contains(opzione))
            continue;
        bool ok = false;
        const int n = c.opzioni.value(opzione).toInt(&ok);
        if (!ok || n < 1 || n > 1000)
            return Uso(c, QStringLiteral("colonna non valida per %1: %2 (un numero da 1)").arg(opzione, c.opzioni.value(opzione)));
        p.*k.colonna = n;
        scrivi = true;
    }
    if (!scrivi) {
        const std::optional<banca::Profilo> letto = banca::LeggiProfilo(cartella, nome);
        if (!letto) {
            c.err << "finorda-cli: nessun profilo di colonne " << nome << " in " << cartella.FileImpostazioni() << "\n";
            return 1;
        }
        for (const ColonnaCli &k : kColonneCli)
            if ((*letto).*k.colonna > 0)
                c.out << QString::fromLatin1(k.opzione).mid(2) << '\t' << (*letto).*k.colonna << '\n';
        return 0;
    }
    if (!p.Valido())
        return Uso(c, QStringLiteral("un profilo vuole --data e --importo, oppure --data con --addebiti e --accrediti"));
    if (!p.ColonneDistinte())
        return Uso(c, QStringLiteral("la stessa colonna \u00E8 indicata per due dati tra data, valuta, importi, segno e "
                                     "divisa"));
    if (!banca::ScriviProfilo(cartella, p)) {
        c.err << "finorda-cli: impossibile scrivere il profilo in " << cartella.FileImpostazioni() << "\n";
        return 1;
    }
    return 0;
}

} // namespace cli
