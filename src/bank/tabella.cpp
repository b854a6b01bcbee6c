// The downloads of Italian banks as tables (CSV, or a spreadsheet's first
// sheet): the header found below any preamble rows, each column's role told
// by its name (or by the user's profile), amounts in one signed column or in
// separate debit and credit columns, balance rows skipped, pending rows kept
// apart. Known layouts are named by their header.
#include "base/cp1252.h"
#include "bank/estratto.h"
#include "bank/iban.h"
#include "bank/intestazioni.h"
#include "bank/righe.h"
#include "search/esporta.h"
#include "bank/testolibero.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace banca {

namespace {

struct Colonne {
    int data = -1, valuta = -1, importo = -1, addebiti = -1, accrediti = -1, stato = -1, divisa = -1, iban = -1,
        riferimento = -1, controparte = -1, segno = -1;
    // The table has a line's amount in another currency beside the one in
    // euro (a card's list): its currency column is that amount's.
    bool estero = false;
    std::vector<int> descrizione;
    bool Valide() const { return data >= 0 && (importo >= 0 || addebiti >= 0 || accrediti >= 0); }
};

Colonne DaIntestazione(const QStringList &h)
{
    Colonne c;
    int lordo = -1;
    for (int i = 0; i < h.size(); ++i) {
        switch (RuoloDi(h[i])) {
        case Ruolo::Data: if (c.data < 0) c.data = i; break;
        case Ruolo::Valuta: if (c.valuta < 0) c.valuta = i; break;
        case Ruolo::ValutaAmbigua: if (c.valuta < 0) c.valuta = i; break;
        case Ruolo::Importo: if (c.importo < 0) c.importo = i; break;
        case Ruolo::ImportoLordo: if (lordo < 0) lordo = i; break;
        case Ruolo::ImportoEstero: c.estero = true; break;
        case Ruolo::Addebiti: if (c.addebiti < 0) c.addebiti = i; break;
        case Ruolo::Accrediti: if (c.accrediti < 0) c.accrediti = i; break;
        case Ruolo::Descrizione: c.descrizione.push_back(i); break;
        case Ruolo::Controparte: if (c.controparte < 0) c.controparte = i; break;
        case Ruolo::Stato: if (c.stato < 0) c.stato = i; break;
        case Ruolo::Divisa: if (c.divisa < 0) c.divisa = i; break;
        case Ruolo::Iban: if (c.iban < 0) c.iban = i; break;
        case Ruolo::Riferimento: if (c.riferimento < 0) c.riferimento = i; break;
        case Ruolo::Nessuno: break;
        }
    }
    // The gross before the fee only where nothing says what the account moved.
    if (c.importo < 0 && c.addebiti < 0 && c.accrediti < 0)
        c.importo = lordo;
    if (c.estero)
        c.divisa = -1;
    return c;
}

Colonne DaProfilo(const Profilo &p)
{
    Colonne c;
    c.data = p.data - 1;
    c.valuta = p.valuta - 1;
    c.importo = p.importo - 1;
    c.addebiti = p.addebiti - 1;
    c.accrediti = p.accrediti - 1;
    if (p.descrizione > 0)
        c.descrizione.push_back(p.descrizione - 1);
    c.controparte = p.controparte - 1;
    c.stato = p.stato - 1;
    c.segno = p.segno - 1;
    c.divisa = p.divisa - 1;
    return c;
}

// The bank whose layout the header shows.
QString Banca(const QStringList &h)
{
    QStringList f;
    for (const QString &x : h)
        f << PiegaIntestazione(x);
    const auto ha = [&](const char *n) { return f.contains(QLatin1String(n)); };
    if (ha("descrizione completa") && ha("entrate") && ha("uscite"))
        return QStringLiteral("Fineco");
    if (ha("contabilizzazione") && (ha("dettagli") || ha("conto o carta")))
        return QStringLiteral("Intesa Sanpaolo");
    if (ha("descrizione operazioni") && ha("addebiti") && ha("accrediti"))
        return QStringLiteral("BancoPosta");
    if (ha("data contabile") && ha("data valuta") && ha("accrediti") && ha("addebiti") && ha("descrizione estesa"))
        return QStringLiteral("Intesa Sanpaolo");
    if (ha("data contabile") && ha("data valuta") && ha("importo") && ha("divisa") && ha("causale"))
        return QStringLiteral("BPER");
    if (ha("data contabile") && ha("data valuta") && ha("importo") && ha("descrizione") && ha("causale"))
        return QStringLiteral("Credem");
    return {};
}

QString Cella(const QStringList &r, int i) { return i >= 0 && i < r.size() ? r[i].trimmed() : QString(); }

// A payment refused, failed or cancelled (a payment service's or an online
// account's list keeps them): no money moved.
// A text that names the euro: "EUR", "Euro", "€" as a word of its own
// ("Importo (EUR)", "Importo in euro", "Divisa: EUR").
bool NominaEuro(const QString &t)
{
    if (t.contains(QChar(0x20AC)))
        return true;
    const QString f = u' ' + PiegaIntestazione(t) + u' ';
    return f.contains(QLatin1String(" eur ")) || f.contains(QLatin1String(" euro "));
}

// The IBAN's country pays in euro (the euro area, and the states that use it
// by agreement or on their own).
bool IbanDellEuro(const QString &iban)
{
    static const QStringList kPaesi = {"AT", "BE", "BG", "CY", "DE", "EE", "ES", "FI", "FR", "GR", "HR", "IE", "IT", "LT",
                                       "LU", "LV", "MT", "NL", "PT", "SI", "SK", "MC", "SM", "VA", "AD", "ME", "XK"};
    return kPaesi.contains(iban.left(2).toUpper());
}

bool NonEseguita(const QString &t)
{
    if (t.isEmpty())
        return false;
    // Each word where a word begins.
    static const QStringList kParole = {QStringLiteral(" fallit"), QStringLiteral(" rifiutat"), QStringLiteral(" negat"),
        QStringLiteral(" annullat"), QStringLiteral(" non riuscit"), QStringLiteral(" non eseguit"), QStringLiteral(" failed"),
        QStringLiteral(" declined"), QStringLiteral(" cancelled"), QStringLiteral(" canceled"), QStringLiteral(" reverted"),
        QStringLiteral(" rejected")};
    const QString f = u' ' + PiegaIntestazione(t);
    for (const QString &p : kParole)
        if (f.contains(p))
            return true;
    return false;
}

bool Pendente(const QString &t)
{
    if (t.isEmpty())
        return false;
    const QString f = PiegaIntestazione(t);
    return f.contains(QLatin1String("non contabilizzat")) || f.contains(QLatin1String("autorizzat"))
           || f.contains(QLatin1String("in attesa")) || f.contains(QLatin1String("da contabilizzare"))
           || f.contains(QLatin1String("prenotat")) || f == QLatin1String("pending") || f.contains(QLatin1String("in sospeso"));
}

// True when the amounts of the column read a lone comma as the decimal
// separator (Italian), false when a point is (a spreadsheet's numbers).
bool Virgola(const Righe &righe, size_t da, const std::vector<int> &colonne)
{
    static const QRegularExpression kPunto(QStringLiteral("\\.\\d{1,2}$|,\\d{3}\\.\\d+$"));
    static const QRegularExpression kVirgola(QStringLiteral(",\\d{1,2}$|\\.\\d{3},\\d+$"));
    int punto = 0, virgola = 0;
    for (size_t i = da; i < righe.size(); ++i)
        for (int c : colonne) {
            const QString t = Cella(righe[i], c).remove(u' ').remove(u'-').remove(u')');
            punto += kPunto.match(t).hasMatch();
            virgola += kVirgola.match(t).hasMatch();
        }
    return virgola >= punto;
}

} // namespace

Lettura DaRighe(const Righe &righe, const QString &formato, const Profilo *profilo)
{
    Lettura l;
    const bool seriali = formato.startsWith(QLatin1String("XLS"));
    Colonne col;
    size_t inizio = 0;
    QString banca;
    QString iban;
    // The file says in which currency it is (a header, a column, the preamble).
    bool divisaDetta = false;
    static const QRegularExpression kIban(QStringLiteral("\\b([A-Z]{2}\\d{2}(?:\\s?[A-Z0-9]){11,30})\\b"));
    // A cell before the lines: the account's IBAN, words that name the euro.
    const auto preambolo = [&](const QString &c) {
        const QRegularExpressionMatch m = kIban.match(c.toUpper());
        if (m.hasMatch() && iban.isEmpty())
            iban = Iban(m.captured(1));
        divisaDetta = divisaDetta || NominaEuro(c);
    };
    // A year exported by the program (its Movimenti.xls, .xlsx, .csv) holds
    // cards already in the archive: read as a statement, every card would be
    // made again.
    for (size_t i = 0; i < righe.size() && i < 200; ++i)
        if (esporta::IntestazioneDellEsportazione(righe[i])) {
            l.errore = QStringLiteral("il file è un riepilogo dei movimenti esportato da Finorda, non un estratto "
                                      "conto della banca");
            return l;
        }
    if (profilo && profilo->Valido()) {
        col = DaProfilo(*profilo);
        banca = profilo->nome;
        // The data start at the first row whose date column holds a date.
        for (inizio = 0; inizio < righe.size(); ++inizio)
            if (DataDaTesto(Cella(righe[inizio], col.data), seriali).isValid())
                break;
        // The rows before the lines may name the account and its currency.
        for (size_t i = 0; i < inizio && i < 200; ++i)
            for (const QString &c : righe[i])
                preambolo(c);
    } else {
        bool trovata = false;
        for (size_t i = 0; i < righe.size() && i < 200 && !trovata; ++i) {
            col = DaIntestazione(righe[i]);
            if (col.Valide()) {
                trovata = true;
                banca = Banca(righe[i]);
                inizio = i + 1;
            } else {
                // The preamble may name the account, and its currency.
                for (const QString &c : righe[i])
                    preambolo(c);
            }
        }
        if (!trovata) {
            l.errore = QStringLiteral("intestazione delle colonne non riconosciuta: indicare quale colonna contiene "
                                      "la data e quale l'importo (profilo di colonne)");
            return l;
        }
    }
    Estratto e;
    e.righe.reserve(righe.size() > inizio ? righe.size() - inizio : 0);
    e.formato = formato + (banca.isEmpty() ? QString() : QLatin1Char(' ') + banca);
    e.iban = iban;
    e.divisa = QStringLiteral("EUR");
    // An amount's heading that names another currency ("Importo (CHF)", "Amount USD"): the statement is in it.
    if (!profilo && inizio > 0) {
        static const QRegularExpression kDivisa(QStringLiteral("(?:^|[\\s(\\[])([A-Z]{3})(?:$|[\\s)\\]])"));
        static const QStringList kDivise = {"CHF", "USD", "GBP", "JPY", "SEK", "NOK", "DKK", "PLN", "CZK", "HUF",
                                            "RON", "BGN", "TRY", "CAD", "AUD", "NZD", "CNY", "HKD", "SGD", "RUB",
                                            "INR", "BRL", "MXN", "ZAR", "ILS", "AED", "RSD", "ISK"};
        for (int c : {col.importo, col.addebiti, col.accrediti}) {
            if (c < 0)
                continue;
            divisaDetta = divisaDetta || NominaEuro(Cella(righe[inizio - 1], c));
            QRegularExpressionMatchIterator it = kDivisa.globalMatch(Cella(righe[inizio - 1], c).toUpper());
            while (it.hasNext()) {
                const QString codice = it.next().captured(1);
                if (kDivise.contains(codice)) {
                    e.divisa = codice;
                    divisaDetta = true;
                }
            }
        }
    }
    std::vector<int> importi;
    for (int c : {col.importo, col.addebiti, col.accrediti})
        if (c >= 0)
            importi.push_back(c);
    // A spreadsheet's numbers are written with a point and no thousands.
    const bool virgola = !seriali && Virgola(righe, inizio, importi);
    // "Valuta" is a value date in some downloads and the currency in others.
    if (col.valuta >= 0 && col.divisa < 0 && !col.estero) {
        for (size_t i = inizio; i < righe.size(); ++i) {
            const QString v = Cella(righe[i], col.valuta);
            if (v.isEmpty())
                continue;
            if (!DataDaTesto(v, seriali).isValid() && v.size() == 3) {
                col.divisa = col.valuta;
                col.valuta = -1;
            }
            break;
        }
    }
    // A column of one direction alone (credits, or debits): +1 or -1, and
    // whether most of its amounts are written with a minus.
    const int direzione = col.importo >= 0 || (col.addebiti >= 0) == (col.accrediti >= 0) ? 0
                          : col.accrediti >= 0                                          ? 1
                                                                                        : -1;
    bool negativi = false;
    if (direzione) {
        const int c = direzione > 0 ? col.accrediti : col.addebiti;
        qsizetype meno = 0, piu = 0;
        for (size_t i = inizio; i < righe.size(); ++i)
            if (const auto v = CentesimiDaTesto(Cella(righe[i], c), virgola); v && *v != 0)
                ++(*v < 0 ? meno : piu);
        negativi = meno > piu;
    }
    bool sezioneInAttesa = false;
    QString estera; // the first other currency a line is in
    size_t inEuro = 0;
    for (size_t i = inizio; i < righe.size(); ++i) {
        const QStringList &r = righe[i];
        int piene = 0;
        QString unica;
        for (const QString &c : r)
            if (!c.trimmed().isEmpty()) {
                ++piene;
                unica = c;
            }
        if (piene == 0)
            continue;
        const QString dataTesto = Cella(r, col.data);
        // The descriptions of the row, each once: one that another holds
        // ("Bonifico" and "BONIFICO SEPA DA ...") is left out.
        QStringList descr;
        for (int d : col.descrizione) {
            const QString c = Cella(r, d);
            bool dentro = c.isEmpty();
            for (int altra : col.descrizione)
                dentro = dentro
                         || (altra != d && Cella(r, altra).size() > c.size()
                             && Cella(r, altra).contains(c, Qt::CaseInsensitive))
                         || (altra < d && Cella(r, altra).compare(c, Qt::CaseInsensitive) == 0);
            if (!dentro)
                descr << c;
        }
        const QString testo = descr.join(QLatin1Char(' ')).simplified();
        // A section of movements not yet booked, or back to the booked ones.
        if (piene == 1 || (piene <= 2 && !DataDaTesto(dataTesto, seriali).isValid())) {
            const QString f = PiegaIntestazione(unica);
            if (Pendente(f) || f.contains(QLatin1String("movimenti in attesa"))) {
                sezioneInAttesa = true;
                continue;
            }
            if (f.contains(QLatin1String("contabilizzat")) && !f.contains(QLatin1String("saldo"))) {
                sezioneInAttesa = false;
                continue;
            }
        }
        // Balance rows.
        // Balance rows: a cell that begins with the words, never a movement's
        // description that only holds them ("BONIFICO SALDO FINALE LAVORI").
        // The cells folded once, only those that may begin with one of the
        // words looked for below ("saldo", "totale").
        QStringList candidate;
        for (const QString &c : r) {
            const auto prima = std::find_if(c.cbegin(), c.cend(), [](QChar x) { return x.isLetterOrNumber(); });
            if (prima != c.cend() && (prima->toLower() == u's' || prima->toLower() == u't'))
                candidate << PiegaIntestazione(c);
        }
        const auto cellaInizia = [&](std::initializer_list<const char *> parole) {
            for (const QString &f : candidate)
                for (const char *p : parole)
                    if (f.startsWith(QLatin1String(p)))
                        return true;
            return false;
        };
        const bool iniziale = cellaInizia({"saldo iniziale", "saldo contabile iniziale", "saldo di apertura"});
        const bool finale = cellaInizia({"saldo finale", "saldo contabile finale", "saldo di chiusura"});
        std::optional<qint64> importo;
        QString errore;
        if (col.importo >= 0 && !Cella(r, col.importo).isEmpty()) {
            importo = CentesimiDaTesto(Cella(r, col.importo), virgola);
            if (!importo)
                errore = QStringLiteral("importo non valido: \"%1\"").arg(Cella(r, col.importo));
            // The sign in a column of its own: the amount's own sign gives way to it; a word it does not know is
            // an error, never a guess.
            if (importo && col.segno >= 0) {
                const QString s = Cella(r, col.segno).trimmed().toLower();
                static const QStringList kDare = {"af", "d", "db", "deb", "debit", "debito", "dare", "addebito", "-", "uscita", "out"};
                static const QStringList kAvere = {"bij", "c", "cr", "cred", "credit", "credito", "avere", "accredito", "+", "entrata", "in"};
                const qint64 assoluto = *importo < 0 ? -*importo : *importo;
                if (kDare.contains(s))
                    importo = -assoluto;
                else if (kAvere.contains(s))
                    importo = assoluto;
                else {
                    errore = QStringLiteral("segno non riconosciuto: \"%1\"").arg(Cella(r, col.segno));
                    importo.reset();
                }
            }
        } else {
            const QString dare = Cella(r, col.addebiti), avere = Cella(r, col.accrediti);
            if (!dare.isEmpty() || !avere.isEmpty()) {
                const auto d = dare.isEmpty() ? std::optional<qint64>(0) : CentesimiDaTesto(dare, virgola);
                const auto a = avere.isEmpty() ? std::optional<qint64>(0) : CentesimiDaTesto(avere, virgola);
                if (!d || !a)
                    errore = QStringLiteral("importo non valido: \"%1\"").arg(!d ? dare : avere);
                else if (direzione)
                    // The one column of a direction: its lines of the sign most of
                    // them have go that way, the others (a refund, a payment taken
                    // back) the other way.
                    importo = direzione * (((*a + *d < 0) == negativi) ? 1 : -1) * (*a + *d < 0 ? -(*a + *d) : *a + *d);
                else
                    importo = (*a < 0 ? -*a : *a) - (*d < 0 ? -*d : *d);
            }
        }
        if (iniziale || finale) {
            if (importo) {
                Saldo &s = iniziale ? e.iniziale : e.finale;
                s = {true, *importo, DataDaTesto(dataTesto, seriali)};
            }
            continue;
        }
        const QDate data = DataDaTesto(dataTesto, seriali);
        // Totals and other balances, without a date of their own.
        if (!data.isValid() && cellaInizia({"totale", "saldo"}))
            continue;
        if (NonEseguita(Cella(r, col.stato))) {
            l.avvisi << QStringLiteral("riga %1: operazione non eseguita (\"%2\"), non è letta").arg(i + 1).arg(Cella(r, col.stato));
            continue;
        }
        const bool pendente = sezioneInAttesa || Pendente(Cella(r, col.stato));
        // A line not yet booked may have no booking date: it writes nothing anyway.
        if (!data.isValid() && !(pendente && dataTesto.isEmpty() && importo)) {
            if (!importo && errore.isEmpty())
                continue; // a note or a footer
            if (dataTesto.isEmpty() && !importo)
                continue;
            errore = errore.isEmpty() ? QStringLiteral("data non valida: \"%1\"").arg(dataTesto) : errore;
        }
        if (!importo && errore.isEmpty()) {
            // A dated row with no amount is no movement, but it is told, never
            // dropped without a word.
            if (data.isValid())
                l.avvisi << QStringLiteral("riga %1: ha la data ma nessun importo, non è letta").arg(i + 1);
            continue;
        }
        Riga riga;
        riga.contabile = data;
        riga.valuta = DataDaTesto(Cella(r, col.valuta), seriali);
        riga.centesimi = importo.value_or(0);
        riga.errore = errore.isEmpty() ? QString() : QStringLiteral("riga %1: ").arg(i + 1) + errore;
        riga.testo = testo;
        riga.controparte = Cella(r, col.controparte);
        if (riga.controparte.isEmpty()) {
            riga.controparte = ControparteNelTesto(testo);
            riga.nomeDalTesto = true;
        }
        riga.ibanControparte = Iban(Cella(r, col.iban));
        riga.riferimentoBanca = Cella(r, col.riferimento);
        riga.inAttesa = pendente;
        const QString divisa = Cella(r, col.divisa).toUpper();
        divisaDetta = divisaDetta || !divisa.isEmpty();
        if (!divisa.isEmpty() && divisa != QLatin1String("EUR") && divisa != QStringLiteral("\u20AC")
            && divisa != QLatin1String("EURO")) {
            if (estera.isEmpty())
                estera = divisa;
            if (riga.errore.isEmpty())
                riga.errore = QStringLiteral("riga %1: movimento in %2: sono accettati solo movimenti in euro")
                                  .arg(i + 1)
                                  .arg(divisa);
        } else if (!divisa.isEmpty()) {
            ++inEuro;
        }
        e.righe.push_back(riga);
    }
    // Lines in another currency: the statement is in it when no line is in
    // euro; else (a payment service's account that converts) each of them is
    // refused alone, the lines in euro read.
    if (!estera.isEmpty() && inEuro == 0)
        e.divisa = estera;
    // An account of a country outside the euro, and nothing in the file that
    // says in which currency its amounts are: never taken as euro.
    if (!divisaDetta && IbanValido(iban) && !IbanDellEuro(iban))
        e.divisaIgnota = true;
    l.estratti.push_back(std::move(e));
    return l;
}

Lettura DaTabella(const std::vector<QStringList> &righe, const QString &formato, const Profilo *profilo)
{
    return DaRighe(Righe(righe), formato, profilo);
}

Lettura DaFoglio(std::vector<QStringList> (*righe)(const QByteArray &, QString &), const QByteArray &dati,
                 const QString &formato, const Profilo *profilo)
{
    Lettura l;
    const std::vector<QStringList> r = righe(dati, l.errore);
    if (!l.errore.isEmpty())
        return l;
    return DaTabella(r, formato, profilo);
}

} // namespace banca
