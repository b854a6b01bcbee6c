/*
 * Builds the VAT registers from the program's card archives and keeps the note keys that feed
 * them. LeggiRegistri works in three passes: it scans each year's archive, grouping invoice cards
 * by invoice identity and turning cards with hand-given VAT keys straight into lines. It then
 * reads each distinct invoice file once, on two threads, into a table indexed like the list of
 * names. Finally it walks the grouped invoices in the order first met, finds the document in its
 * file, decides from the firm's identifiers which register it belongs to, and emits one line per
 * VAT summary line before sorting. The smaller functions parse and rewrite the "[IVA ...]" and
 * "[PAG ...]" note keys, and read or write the deductible percentage per category in the settings
 * file.
 */
#include "vat/registri.h"

#include "base/cp1252.h"
#include "archive/scansione.h"
#include "archive/valori.h"
#include "base/fileregolare.h"
#include "base/formato.h"
#include "base/ini.h"
#include "base/paralleli.h"
#include "einvoice/fattura.h"
#include "einvoice/importazione.h"
#include "einvoice/vista.h"
#include "import/chiavi.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace iva {

namespace {

// Section of the settings file holding, for each category, the deductible percentage; both the
// single reads and writes and the whole-section read in LeggiRegistri use it.
const QString kSezioneDetraibile = QStringLiteral("IVA detraibile");

const char *const kMesi[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                             "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};

QString Cent(qint64 c) { return valori::TestoCentesimi(c); }

// Turns every control character (below 32, tabs and line breaks included) into a space, so a name
// taken from a card or file stays on one line in the registers.
QString Visibile(QString s)
{
    for (QChar &c : s)
        if (c.unicode() < 32)
            c = u' ';
    return s;
}

} // namespace

QDate Periodo::Inizio() const
{
    if (mese >= 1)
        return QDate(anno, mese, 1);
    // A quarter starts at month 3q-2: quarter 2 starts on 1 April.
    if (trimestre >= 1)
        return QDate(anno, 3 * trimestre - 2, 1);
    return QDate(anno, 1, 1);
}

QDate Periodo::Fine() const
{
    if (mese >= 1)
        return QDate(anno, mese, 1).addMonths(1).addDays(-1);
    // The last day of month 3q: quarter 2 goes to 1 June, then 1 July, then back one day to 30
    // June.
    if (trimestre >= 1)
        return QDate(anno, 3 * trimestre, 1).addMonths(1).addDays(-1);
    return QDate(anno, 12, 31);
}

QString Periodo::Nome() const
{
    if (mese >= 1 && mese <= 12)
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(kMesi[mese - 1])).arg(anno);
    if (trimestre >= 1)
        return QStringLiteral("%1\u00B0 trimestre %2").arg(trimestre).arg(anno);
    return QStringLiteral("anno %1").arg(anno);
}

QString NomeRegistro(Registro r)
{
    return r == Registro::Vendite ? QStringLiteral("vendite") : QStringLiteral("acquisti");
}

QString AliquotaONatura(const QString &testo)
{
    const QString t = testo.trimmed().toUpper();
    // Natures N1 to N7, with an optional dot and one or two digits ("N2.2", "N6.10"), pass through
    // unchanged after upper-casing.
    static const QRegularExpression kNatura(QStringLiteral("^N[1-7](\\.[0-9]{1,2})?$"));
    if (kNatura.match(t).hasMatch())
        return t;
    const std::optional<qint64> c = fatture::Centesimi(t);
    // Only 0 to 10000 hundredths, that is 0 to 100 per cent, are taken. An explicit sign is
    // refused even when the number parses. Anything else gives an empty string, which callers read
    // as rejection.
    if (!c || *c < 0 || *c > 10000 || t.startsWith(u'+') || t.startsWith(u'-'))
        return {};
    return Cent(*c);
}

qint64 ImpostaDaLordo(qint64 lordo, const QString &aliquota)
{
    const std::optional<qint64> a = aliquota.startsWith(u'N') ? std::nullopt : fatture::Centesimi(aliquota);
    // A nature, an unreadable rate or a zero rate holds no tax. Example: lordo 122000 at "22,00"
    // (a = 2200) gives (536800000 + 12200) / 24400 = 22000, that is 220,00.
    if (!a || *a <= 0)
        return 0;
    // In hundredths of a per cent: lordo * a / (10000 + a), half up.
    return (2 * lordo * *a + (10000 + *a)) / (2 * (10000 + *a));
}

std::vector<IvaAMano> IvaNellaNota(QByteArrayView nota)
{
    std::vector<IvaAMano> r;
    importazione::ChiaviNellaNota(nota, "IVA", [&](QByteArrayView k) {
        // Drops the five characters "[IVA " and the closing bracket, leaving "rate|tax" or
        // "rate|tax|taxable".
        const QByteArrayView dentro = k.sliced(5).chopped(1);
        const QStringList p = cp1252::Decodifica(dentro.data(), dentro.size()).split(QLatin1Char('|'));
        // A key with the wrong number of parts, a bad rate, a bad tax or a bad taxable amount is
        // skipped on its own, so the other keys of the note still count.
        if (p.size() < 2 || p.size() > 3)
            return;
        IvaAMano v;
        v.aliquota = AliquotaONatura(p[0]);
        const std::optional<qint64> imposta = fatture::Centesimi(p[1]);
        if (v.aliquota.isEmpty() || !imposta)
            return;
        v.imposta = *imposta;
        if (p.size() == 3) {
            v.imponibile = fatture::Centesimi(p[2]);
            if (!v.imponibile)
                return;
        }
        r.push_back(v);
    });
    return r;
}

std::optional<QDate> PagamentoNellaNota(QByteArrayView nota)
{
    // A "[PAG ...]" key whose date does not parse is ignored here, and the bank-statement sentence
    // is tried next.
    if (const QByteArrayView k = importazione::PrimaChiave(nota, "PAG"); !k.isEmpty())
        if (const std::optional<QDate> d = valori::Data(scansione::Rifila(k.sliced(5).chopped(1))))
            return d;
    // A card settled by a bank statement: "Saldata con l'estratto conto del GG/MM/AAAA [EC ...]".
    static const QByteArray kSaldata = QByteArrayLiteral("Saldata con l'estratto conto del ");
    // The last occurrence of the sentence wins; the date runs up to the first space after it, or
    // to the end of the note.
    const qsizetype i = nota.lastIndexOf(QByteArrayView(kSaldata));
    if (i >= 0) {
        const QByteArrayView resto = nota.sliced(i + kSaldata.size());
        const qsizetype fine = resto.indexOf(' ');
        return valori::Data(fine < 0 ? resto : resto.first(fine));
    }
    return std::nullopt;
}

QString NotaConIva(const QString &nota, const std::vector<IvaAMano> &voci)
{
    static const QRegularExpression kChiave(QStringLiteral("\\s*\\[IVA [^\\[\\]]*\\]"));
    QString n = nota;
    // Each old IVA key goes together with the whitespace before it, so rewriting a note repeatedly
    // does not pile up blanks.
    n.remove(kChiave);
    QString chiavi;
    for (const IvaAMano &v : voci)
        chiavi += QStringLiteral("[IVA %1|%2%3]")
                      .arg(v.aliquota, Cent(v.imposta), v.imponibile ? QLatin1Char('|') + Cent(*v.imponibile) : QString());
    // With no entries the keys are only removed and the user's text is trimmed;
    // importazione::NotaConChiave is not called.
    if (chiavi.isEmpty())
        return n.trimmed();
    return importazione::NotaConChiave(n, chiavi);
}

QString NotaConPagamento(const QString &nota, const QDate &giorno)
{
    static const QRegularExpression kChiave(QStringLiteral("\\s*\\[PAG [^\\[\\]]*\\]"));
    QString n = nota;
    n.remove(kChiave);
    if (!giorno.isValid())
        return n.trimmed();
    return importazione::NotaConChiave(n, QStringLiteral("[PAG %1]").arg(formato::TestoData(giorno)));
}

int PercentualeDetraibile(const CartellaProgramma &cartella, const QString &categoria)
{
    // A card with no category is fully deductible without reading the settings.
    if (categoria.trimmed().isEmpty())
        return 100;
    bool ok = false;
    const int p = ini::Leggi(cartella.FileImpostazioni(), kSezioneDetraibile, categoria.trimmed(), ini::kFileImpostazioni)
                      .value_or(QString())
                      .toInt(&ok);
    // A missing entry, a non-number or a value outside 0 to 100 all count as 100.
    return ok && p >= 0 && p <= 100 ? p : 100;
}

bool ImpostaPercentualeDetraibile(const CartellaProgramma &cartella, const QString &categoria, int percento)
{
    const QString c = categoria.trimmed();
    // Refuses categories containing '=', '[', ']', ';' or a line break, characters that would
    // break the key/section layout of the settings file, as well as percentages outside 0 to 100.
    if (c.isEmpty() || percento < 0 || percento > 100 || c.contains(u'=') || c.contains(u'[') || c.contains(u']')
        || c.contains(u';') || c.contains(u'\n'))
        return false;
    return ini::Scrivi(cartella.FileImpostazioni(), kSezioneDetraibile, {{c, QString::number(percento)}},
                       ini::kFileImpostazioni);
}

namespace {

// A card of an imported invoice, as the registers need it.
struct Carta {
    // The year of the archive and the card's number, used in messages and as RigaIva::origine.
    QString origine;      // "2026/14"
    // The absolute value of the card's signed amount, or 0 when it cannot be read; summed into
    // centesimiCarte for deferred VAT.
    qint64 centesimi = 0; // its amount, unsigned
    bool saldata = false;
    std::optional<QDate> pagata;
    QString categoria;
    QString file;
};

// An invoice named by the keys of its cards: its cards in the order met.
struct Fattura {
    fatture::FatturaDellaChiave chiave;
    std::vector<Carta> carte;
};

QString Testo(QByteArrayView v) { return cp1252::Decodifica(v.data(), v.size()); }

// The invoice's file among the card's attachments: the one described as such, else the first.
QString FileDellaScheda(const RecordGrezzo &r)
{
    // The three attachment slots, paired by index with their descriptions.
    const Campo file[] = {Campo::File01, Campo::File02, Campo::File03};
    const Campo desc[] = {Campo::Desc01, Campo::Desc02, Campo::Desc03};
    for (int i = 0; i < 3; ++i)
        if (r.Valore(desc[i]) == QByteArrayView("Fattura elettronica") && !r.Valore(file[i]).isEmpty())
            return Testo(r.Valore(file[i]));
    // Falls back to the first slot even if it is empty; an empty name later yields the "nessun
    // file" error.
    return Testo(r.Valore(Campo::File01));
}

// "22.00" -> "22,00"; a nature as it is.
QString AliquotaDelFile(const fatturapa::RiepilogoIva &r)
{
    if (!r.natura.trimmed().isEmpty())
        return r.natura.trimmed().toUpper();
    const std::optional<qint64> c = fatture::Centesimi(r.aliquota);
    return c ? Cent(*c) : r.aliquota.trimmed();
}

QString Identificativo(const fatturapa::Soggetto &s)
{
    // An Italian VAT number is shown bare, a foreign one with its country code in front; the
    // codice fiscale is used only when there is no VAT code.
    if (!s.idCodice.isEmpty())
        return s.idPaese == QLatin1String("IT") ? s.idCodice : s.idPaese + s.idCodice;
    return s.codiceFiscale;
}

struct FileLetto {
    std::optional<fatturapa::Fattura> fattura;
    QString errore;
};

// The taxable amount a line given by hand implies: its tax over its rate, to the cent; 0 for a nature.
qint64 ImponibileDaImposta(const IvaAMano &v)
{
    const qint64 aliquota = v.aliquota.startsWith(u'N') ? 0 : fatture::Centesimi(v.aliquota).value_or(0);
    // The taxable amount is the tax times 10000 over the rate, rounded half up. Example: tax 22000
    // at rate 2200 gives (440000000 + 2200) / 4400 = 100000, that is 1000,00.
    return aliquota > 0 ? (v.imposta * 10000 * 2 + aliquota) / (2 * aliquota) : 0;
}

} // namespace

Registri LeggiRegistri(const CartellaProgramma &cartella, const impostazioni::Ditta &ditta, int daAnno, int aAnno,
                       const QDate &finoAl)
{
    Registri reg;
    std::vector<Fattura> fatture;
    // Invoice identity mapped to its index in fatture; this is how installment cards of one
    // invoice end up in one entry.
    QHash<QString, size_t> perChiave;
    const QHash<QString, QString> percentuali =
        ini::LeggiSezione(cartella.FileImpostazioni(), kSezioneDetraibile, ini::kFileImpostazioni);
    const auto detraibile = [&](const QString &categoria) {
        bool ok = false;
        // Looks up the lower-cased, trimmed category. An unknown or out-of-range value gives 100,
        // as in PercentualeDetraibile.
        const int p = percentuali.value(categoria.trimmed().toLower()).toInt(&ok);
        return ok && p >= 0 && p <= 100 ? p : 100;
    };

    for (int anno = daAnno; anno <= aAnno; ++anno) {
        const QString a = QString::number(anno);
        const std::optional<QString> percorso = cartella.Archivio(a);
        // A year with no archive is passed over without an error.
        if (!percorso)
            continue;
        const bool letto = ScandisciArchivio(*percorso, [&](const RecordGrezzo &r) {
            const QByteArrayView nota = r.Valore(Campo::Note);
            const QString origine = QStringLiteral("%1/%2").arg(a).arg(r.numero);
            // A card carrying an invoice key only contributes to the grouping here; its VAT comes
            // later from the invoice file.
            if (const QByteArrayView k = fatture::ChiaveNellaNota(nota); !k.isEmpty()) {
                const std::optional<fatture::FatturaDellaChiave> f = fatture::LeggiChiave(k);
                // An unreadable key, or an invoice dated after finoAl, leaves the card out
                // entirely.
                if (!f || (finoAl.isValid() && QDate::fromString(f->data, Qt::ISODate) > finoAl))
                    return true;
                Carta c;
                c.origine = origine;
                const std::optional<qint64> cent = valori::CentesimiSegnati(r.Valore(Campo::ImportoSegnato));
                c.centesimi = cent ? (*cent < 0 ? -*cent : *cent) : 0;
                c.saldata = valori::SaldoDi(r) == valori::Saldo::Saldata;
                c.pagata = PagamentoNellaNota(nota);
                c.categoria = Testo(r.Valore(Campo::Categoria));
                c.file = FileDellaScheda(r);
                const QString id = f->Identita();
                auto it = perChiave.constFind(id);
                if (it == perChiave.constEnd()) {
                    // The first card of an invoice fixes its position in fatture, and so the order
                    // in which its lines are emitted.
                    it = perChiave.insert(id, fatture.size());
                    fatture.push_back(Fattura{*f, {}});
                }
                fatture[it.value()].carte.push_back(std::move(c));
                return true;
            }
            const std::vector<IvaAMano> aMano = IvaNellaNota(nota);
            // A card with neither an invoice key nor IVA keys is not part of the registers.
            if (aMano.empty())
                return true;
            const std::optional<QDate> data = valori::Data(r.Valore(Campo::Data));
            // A date after finoAl skips the card quietly; a missing date falls through to the
            // error below instead.
            if (data && finoAl.isValid() && *data > finoAl)
                return true;
            const std::optional<qint64> segnato = valori::CentesimiSegnati(r.Valore(Campo::ImportoSegnato));
            if (!data || !segnato) {
                reg.errori << QStringLiteral("scheda %1: IVA indicata a mano, ma la data o l'importo con segno non si leggono")
                                  .arg(origine);
                return true;
            }
            // Whether a hand-given card counts as a sale or a purchase comes from valori::Entrata,
            // not from the firm's identifiers.
            const bool vendita = valori::Entrata(r);
            const qint64 totale = *segnato < 0 ? -*segnato : *segnato;
            qint64 imposte = 0;
            for (const IvaAMano &v : aMano)
                imposte += v.imposta;
            // Each IVA key becomes its own line; all share the card's date, number, counterpart
            // and category.
            for (const IvaAMano &v : aMano) {
                RigaIva x;
                x.registro = vendita ? Registro::Vendite : Registro::Acquisti;
                x.data = *data;
                x.numero = Testo(r.Valore(Campo::Ricevuta));
                if (x.numero.isEmpty())
                    x.numero = QStringLiteral("scheda ") + origine;
                x.controparte = Visibile(Testo(valori::Controparte(r)));
                x.identificativo = Testo(r.Valore(Campo::PartitaIva));
                if (x.identificativo.isEmpty())
                    x.identificativo = Testo(r.Valore(Campo::CodFisc));
                x.aliquota = v.aliquota;
                x.imposta = v.imposta;
                if (v.imponibile) {
                    x.imponibile = *v.imponibile;
                } else if (aMano.size() == 1) {
                    x.imponibile = totale - v.imposta;
                } else if (!v.aliquota.startsWith(u'N')) {
                    x.imponibile = ImponibileDaImposta(v);
                } else {
                    // A nature's line: what the card's amount holds beyond the taxed lines and their tax.
                    qint64 altri = 0;
                    for (const IvaAMano &w : aMano)
                        altri += ImponibileDaImposta(w);
                    // Example: a card of 1500,00 with "[IVA 22,00|220,00][IVA N2.2|0,00]" gives
                    // taxes 220,00 and taxed amounts 1000,00 (a nature adds 0), so the nature's
                    // line is 1500,00 - 220,00 - 1000,00 = 280,00.
                    x.imponibile = totale - imposte - altri;
                }
                x.aMano = true;
                x.categoria = Testo(r.Valore(Campo::Categoria));
                x.detraibile = detraibile(x.categoria);
                x.origine = origine;
                reg.righe.push_back(std::move(x));
            }
            return true;
        }, false);
        // A failed scan is reported, yet whatever lines it already produced stay, and later years
        // are still read.
        if (!letto)
            reg.errori << QStringLiteral("impossibile leggere l'archivio %1").arg(*percorso);
    }

    // Each file read once, beside this thread.
    QHash<QString, size_t> perFile;
    std::vector<QString> nomi;
    for (const Fattura &f : fatture) {
        // Only the first card's file is read for each invoice; empty names are left out here and
        // reported below.
        const QString &nome = f.carte.front().file;
        if (!nome.isEmpty() && !perFile.contains(nome)) {
            perFile.insert(nome, nomi.size());
            nomi.push_back(nome);
        }
    }
    // One slot per distinct name; each worker writes only the indices of its own range, so the
    // slots need no lock.
    std::vector<FileLetto> letti(nomi.size());
    paralleli::InDueMeta(nomi.size(), [&](size_t da, size_t a) {
        for (size_t i = da; i < a; ++i) {
            const std::optional<QString> percorso = cartella.Allegato(nomi[i]);
            QByteArray dati;
            if (!percorso
                || fileregolare::LeggiTutto(*percorso, fatturapa::kDimensioneMassima, dati) != fileregolare::Lettura::Letta) {
                letti[i].errore = QStringLiteral("il file %1 manca o non si legge").arg(nomi[i]);
                continue;
            }
            fatturapa::EsitoLettura e = vistafattura::LeggiFile(dati);
            if (e.fattura)
                letti[i].fattura = std::move(e.fattura);
            else
                letti[i].errore = QStringLiteral("il file %1 non \u00E8 una fattura leggibile: %2").arg(nomi[i], e.errore);
        }
    });

    for (const Fattura &f : fatture) {
        const Carta &prima = f.carte.front();
        const QString titolo = QStringLiteral("fattura n. %1 del %2 (scheda %3)")
                                   .arg(f.chiave.numero, vistafattura::Data(f.chiave.data), prima.origine);
        if (prima.file.isEmpty()) {
            reg.errori << titolo + QStringLiteral(": nessun file della fattura nella scheda");
            continue;
        }
        // perFile holds every non-empty first-card file, so this index always exists once the
        // empty case above has been handled.
        const FileLetto &l = letti[perFile.value(prima.file)];
        if (!l.fattura) {
            reg.errori << titolo + QStringLiteral(": ") + l.errore;
            continue;
        }
        const fatturapa::Fattura &fa = *l.fattura;
        const fatturapa::Documento *doc = nullptr;
        for (const fatturapa::Documento &d : fa.documenti) {
            QString numero = d.numero;
            numero.replace(QLatin1Char(']'), QLatin1Char(')'));
            // A file may hold several documents. The one wanted has the key's number, with any ']'
            // compared as ')', and a date whose first ten characters equal the key's date.
            if (numero == f.chiave.numero && d.data.left(10) == f.chiave.data) {
                doc = &d;
                break;
            }
        }
        if (!doc) {
            reg.errori << titolo + QStringLiteral(": il file %1 non contiene il documento").arg(prima.file);
            continue;
        }
        const auto eDitta = [&](const fatturapa::Soggetto &s) {
            // The firm is recognised by the bare code, by country plus code, or by codice fiscale,
            // on either side of the invoice.
            return ditta.HaIdentificativo(s.idCodice) || ditta.HaIdentificativo(s.idPaese + s.idCodice)
                   || ditta.HaIdentificativo(s.codiceFiscale);
        };
        const bool cedente = eDitta(fa.cedente), cessionario = eDitta(fa.cessionario);
        // Exactly one side must be the firm: both sides or neither drop the invoice with an error.
        if (cedente == cessionario) {
            reg.errori << titolo + (cedente ? QStringLiteral(": la ditta \u00E8 sia cedente sia cessionario")
                                            : QStringLiteral(": la fattura non riguarda la ditta"));
            continue;
        }
        const bool integrazione = fatture::DocumentoIva(doc->tipo);
        const bool nota = fatture::NotaDiCredito(doc->tipo);
        const QDate data = QDate::fromString(doc->data.left(10), Qt::ISODate);
        const fatturapa::Soggetto &altro = cedente ? fa.cessionario : fa.cedente;
        qint64 riepilogo = 0;
        std::vector<RigaIva> righe;
        bool errato = false;
        for (const fatturapa::RiepilogoIva &ri : doc->iva) {
            const std::optional<qint64> imponibile = fatture::Centesimi(ri.imponibile);
            // An empty tax is read as 0 (as for lines with a nature); any other unreadable amount
            // rejects the whole invoice, not just that line.
            const std::optional<qint64> imposta = ri.imposta.trimmed().isEmpty() ? std::optional<qint64>(0)
                                                                                  : fatture::Centesimi(ri.imposta);
            if (!imponibile || !imposta) {
                errato = true;
                break;
            }
            // Adds the unsigned-as-written amounts, to be compared with the document's total
            // below.
            riepilogo += *imponibile + *imposta;
            RigaIva x;
            x.registro = cedente ? Registro::Vendite : Registro::Acquisti;
            x.data = data;
            x.numero = doc->numero;
            x.tipo = doc->tipo.trimmed().toUpper();
            x.controparte = Visibile(altro.Nominativo().isEmpty() ? Identificativo(altro) : altro.Nominativo());
            x.identificativo = Identificativo(altro);
            x.aliquota = AliquotaDelFile(ri);
            // A credit note subtracts, whether its file writes its amounts positive (as the rules ask) or negative.
            x.imponibile = nota ? -qAbs(*imponibile) : *imponibile;
            x.imposta = nota ? -qAbs(*imposta) : *imposta;
            const QString e = ri.esigibilita.trimmed().toUpper();
            // Any value other than "D" or "S" counts as immediate.
            x.esigibilita = e == QLatin1String("D") ? u'D' : e == QLatin1String("S") ? u'S' : u'I';
            x.integrazione = integrazione;
            x.categoria = prima.categoria;
            x.detraibile = detraibile(prima.categoria);
            x.origine = prima.origine;
            x.file = prima.file;
            if (x.esigibilita == u'D') {
                // Only deferred lines get the cards' amounts and payments; a card that is not
                // settled adds to centesimiCarte but brings no payment, so that share stays
                // unpaid.
                for (const Carta &c : f.carte) {
                    x.centesimiCarte += c.centesimi;
                    if (c.saldata)
                        // Settled without a day: a year after the invoice, when the tax is due in any case.
                        x.incassi.push_back({c.pagata.value_or(data.addYears(1)), c.centesimi});
                }
            }
            righe.push_back(std::move(x));
        }
        if (errato) {
            reg.errori << titolo + QStringLiteral(": il riepilogo IVA ha importi che non sono numeri");
            continue;
        }
        if (righe.empty()) {
            reg.avvisi << titolo + QStringLiteral(": la fattura non ha riepilogo IVA");
            continue;
        }
        // A mismatch only warns: the lines are still added. The total is accepted with either
        // sign, to match credit notes written negative.
        if (const std::optional<qint64> totale = fatture::Centesimi(doc->importoTotale);
            totale && !doc->importoTotale.trimmed().isEmpty() && *totale != riepilogo && -*totale != riepilogo)
            reg.avvisi << titolo
                              + QStringLiteral(": il riepilogo IVA (%1) non corrisponde al totale del documento (%2)")
                                    .arg(Cent(riepilogo), Cent(*totale));
        for (RigaIva &x : righe) {
            if (integrazione) {
                // Reverse charge: the firm owes the tax as the seller would, and deducts it as the buyer.
                RigaIva vendita = x;
                vendita.registro = Registro::Vendite;
                reg.righe.push_back(std::move(vendita));
                x.registro = Registro::Acquisti;
            }
            reg.righe.push_back(std::move(x));
        }
    }
    // Sales before purchases, each by date. The stable sort keeps the emission order (hand lines
    // by scan order, then invoices by first card, then summary order) for equal dates.
    std::stable_sort(reg.righe.begin(), reg.righe.end(), [](const RigaIva &a, const RigaIva &b) {
        if (a.registro != b.registro)
            return a.registro == Registro::Vendite;
        return a.data < b.data;
    });
    return reg;
}

std::vector<RigaIva> DelPeriodo(const Registri &r, const Periodo &p)
{
    std::vector<RigaIva> v;
    // Keeps the order of r.righe, so the result stays in register then date order.
    for (const RigaIva &x : r.righe)
        if (p.Contiene(x.data))
            v.push_back(x);
    return v;
}

QString Riga(const RigaIva &r)
{
    // Tabs inside the free-text fields become spaces, so every row keeps exactly eight
    // tab-separated columns.
    const auto campo = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')); };
    return QStringList{NomeRegistro(r.registro), formato::TestoData(r.data), campo(r.numero), campo(r.controparte),
                       campo(r.identificativo), r.aliquota, Cent(r.imponibile), Cent(r.imposta)}
        .join(QLatin1Char('\t'));
}

} // namespace iva
