#include "einvoice/importazione.h"
#include "archive/valori.h"

#include "archive/presa.h"
#include "archive/scrittore.h"

#include "backup/copie.h"

#include "base/cp1252.h"
#include "archive/scansione.h"
#include "base/fileregolare.h"
#include "base/formato.h"
#include "base/paralleli.h"
#include "archive/archivio.h"
#include "einvoice/firma.h"
#include "register/importo.h"
#include "register/schedalogica.h"
#include "register/schedearchivio.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <thread>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fatture {

QString NomeModalita(const QString &codice)
{
    static const QHash<QString, QString> kNomi = {
        {QStringLiteral("MP01"), QStringLiteral("Contanti")},
        {QStringLiteral("MP02"), QStringLiteral("Assegno")},
        {QStringLiteral("MP03"), QStringLiteral("Assegno circolare")},
        {QStringLiteral("MP04"), QStringLiteral("Contanti presso Tesoreria")},
        {QStringLiteral("MP05"), QStringLiteral("Bonifico")},
        {QStringLiteral("MP06"), QStringLiteral("Vaglia cambiario")},
        {QStringLiteral("MP07"), QStringLiteral("Bollettino bancario")},
        {QStringLiteral("MP08"), QStringLiteral("Carta di pagamento")},
        {QStringLiteral("MP09"), QStringLiteral("RID")},
        {QStringLiteral("MP10"), QStringLiteral("RID utenze")},
        {QStringLiteral("MP11"), QStringLiteral("RID veloce")},
        {QStringLiteral("MP12"), QStringLiteral("RIBA")},
        {QStringLiteral("MP13"), QStringLiteral("MAV")},
        {QStringLiteral("MP14"), QStringLiteral("Quietanza erario")},
        {QStringLiteral("MP15"), QStringLiteral("Giroconto su conti di contabilit\u00E0 speciale")},
        {QStringLiteral("MP16"), QStringLiteral("Domiciliazione bancaria")},
        {QStringLiteral("MP17"), QStringLiteral("Domiciliazione postale")},
        {QStringLiteral("MP18"), QStringLiteral("Bollettino di c/c postale")},
        {QStringLiteral("MP19"), QStringLiteral("SEPA Direct Debit")},
        {QStringLiteral("MP20"), QStringLiteral("SEPA Direct Debit CORE")},
        {QStringLiteral("MP21"), QStringLiteral("SEPA Direct Debit B2B")},
        {QStringLiteral("MP22"), QStringLiteral("Trattenuta su somme gi\u00E0 riscosse")},
        {QStringLiteral("MP23"), QStringLiteral("PagoPA")},
    };
    return kNomi.value(codice.trimmed().toUpper());
}

QString NomeDocumento(const QString &tipo)
{
    static const QHash<QString, QString> kNomi = {
        {QStringLiteral("TD01"), QStringLiteral("Fattura")},
        {QStringLiteral("TD02"), QStringLiteral("Acconto su fattura")},
        {QStringLiteral("TD03"), QStringLiteral("Acconto su parcella")},
        {QStringLiteral("TD04"), QStringLiteral("Nota di credito")},
        {QStringLiteral("TD05"), QStringLiteral("Nota di debito")},
        {QStringLiteral("TD06"), QStringLiteral("Parcella")},
        {QStringLiteral("TD07"), QStringLiteral("Fattura semplificata")},
        {QStringLiteral("TD08"), QStringLiteral("Nota di credito semplificata")},
        {QStringLiteral("TD09"), QStringLiteral("Nota di debito semplificata")},
        {QStringLiteral("TD24"), QStringLiteral("Fattura differita")},
        {QStringLiteral("TD25"), QStringLiteral("Fattura differita")},
        {QStringLiteral("TD26"), QStringLiteral("Fattura")},
    };
    return kNomi.value(tipo.trimmed().toUpper(), QStringLiteral("Fattura"));
}

bool SenzaPagamento(const QString &tipo)
{
    static const QSet<QString> kTipi = {QStringLiteral("TD16"), QStringLiteral("TD17"), QStringLiteral("TD18"),
                                        QStringLiteral("TD19"), QStringLiteral("TD20"), QStringLiteral("TD21"),
                                        QStringLiteral("TD22"), QStringLiteral("TD23"), QStringLiteral("TD27"),
                                        QStringLiteral("TD28")};
    return kTipi.contains(tipo.trimmed().toUpper());
}

bool DocumentoIva(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    return t == QLatin1String("TD16") || t == QLatin1String("TD17") || t == QLatin1String("TD18")
           || t == QLatin1String("TD19");
}

bool NotaDiCredito(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    return t == QLatin1String("TD04") || t == QLatin1String("TD08");
}

std::optional<qint64> Centesimi(const QString &testo)
{
    const QString t = testo.trimmed();
    qsizetype i = 0;
    bool meno = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        meno = t[i++] == u'-';
    qint64 interi = 0;
    int cifre = 0;
    for (; i < t.size() && t[i].isDigit() && t[i] <= u'9'; ++i) {
        if (++cifre > 13) // far beyond any amount a card holds; sums stay far from overflow
            return std::nullopt;
        interi = interi * 10 + (t[i].unicode() - u'0');
    }
    qint64 dec = 0;
    int decimali = 0;
    bool arrotonda = false;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        ++i;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++decimali) {
            if (decimali < 2)
                dec = dec * 10 + (t[i].unicode() - u'0');
            else if (decimali == 2)
                arrotonda = t[i] >= u'5';
        }
    }
    if (i != t.size() || (cifre == 0 && decimali == 0))
        return std::nullopt;
    if (decimali == 1)
        dec *= 10;
    qint64 c = interi * 100 + dec + (arrotonda ? 1 : 0);
    return meno ? -c : c;
}

namespace {

std::optional<QDate> DataIso(const QString &t)
{
    const QDate d = QDate::fromString(t.trimmed().left(10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// As the card holds it: Windows-1252 (what it cannot hold becomes "?"), trimmed, cut to the field.
QString Campo(const QString &t, int capacita)
{
    bool semplice = true;
    for (const QChar c : t)
        semplice = semplice && c.unicode() >= 32;
    QString s = semplice ? t.trimmed() : t.simplified();
    if (!cp1252::Rappresentabile(s))
        s = cp1252::Decodifica(cp1252::Codifica(s));
    if (s.size() > capacita)
        s = s.left(capacita).trimmed();
    return s;
}

QByteArray Chiave(const fatturapa::Fattura &f, const fatturapa::Documento &d, int rata, qint64 centesimi)
{
    QString numero = d.numero;
    numero.replace(QLatin1Char(']'), QLatin1Char(')'));
    const QString k = QStringLiteral("[FE %1|%2|%3|%4|%5]")
                          .arg(f.cedente.Identificativo(), numero, d.data.left(10), QString::number(rata),
                               QString::number(centesimi));
    return cp1252::Codifica(k);
}

} // namespace

QByteArrayView ChiaveNellaNota(QByteArrayView nota)
{
    if (!nota.endsWith(']'))
        return {};
    const qsizetype inizio = nota.lastIndexOf("[FE ");
    return inizio < 0 ? QByteArrayView() : nota.sliced(inizio);
}

std::optional<FatturaDellaChiave> LeggiChiave(QByteArrayView chiave)
{
    if (!chiave.startsWith("[FE ") || !chiave.endsWith(']'))
        return std::nullopt;
    const QByteArrayView dentro = chiave.sliced(4).chopped(1);
    const QStringList p = cp1252::Decodifica(dentro.data(), dentro.size()).split(QLatin1Char('|'));
    const auto data = [&](qsizetype i) {
        return i >= 2 && QDate::fromString(p[i], Qt::ISODate).isValid() && p[i].size() == 10;
    };
    // "[FE seller|number|date|installment|cents]", or before the amount was kept "[FE seller|number|date|installment]";
    // a number may itself hold "|".
    qsizetype i = p.size() - 3;
    if (!(p.size() >= 5 && data(i)))
        i = p.size() - 2;
    if (!data(i))
        return std::nullopt;
    return FatturaDellaChiave{p[0], p.mid(1, i - 1).join(QLatin1Char('|')), p[i]};
}

QByteArray ChiaveSenzaImporto(QByteArrayView chiave)
{
    const qsizetype ultima = chiave.lastIndexOf('|');
    return chiave.first(ultima).toByteArray() + ']';
}

namespace {

// "[FE seller|number|date|" of a key "[FE seller|number|date|rata|cents]"
// (or of an older one without the amount): the invoice, whatever its amount.
QByteArray ChiaveDellaFattura(QByteArrayView chiave)
{
    qsizetype fine = chiave.lastIndexOf('|');
    if (fine > 0 && chiave.count('|') >= 4)
        fine = chiave.first(fine).lastIndexOf('|');
    return fine > 0 ? chiave.first(fine + 1).toByteArray() : QByteArray();
}

// The invoices of a year, whatever their amounts: made from its keys once.
const QSet<QByteArray> &FattureDellAnno(AnnoLetto &a)
{
    if (a.fatture.isEmpty())
        for (const QByteArray &k : std::as_const(a.chiavi))
            if (const QByteArray f = ChiaveDellaFattura(k); !f.isEmpty())
                a.fatture.insert(f);
    return a.fatture;
}

} // namespace

SchedeFattura DaFattura(const fatturapa::Fattura &f, const impostazioni::Ditta &ditta, const Scelta &scelta,
                        const QString &nomeFile, const QString &allegato)
{
    SchedeFattura r;
    const auto eDitta = [&](const fatturapa::Soggetto &s) {
        return ditta.HaIdentificativo(s.idCodice) || ditta.HaIdentificativo(s.idPaese + s.idCodice)
               || ditta.HaIdentificativo(s.codiceFiscale);
    };
    const bool cedente = eDitta(f.cedente);
    const bool cessionario = eDitta(f.cessionario);
    if (!cedente && !cessionario) {
        r.errore = kNonRiguarda;
        return r;
    }
    if (cedente && cessionario) {
        r.note << QStringLiteral("la ditta \u00E8 sia cedente sia cessionario: nessuna scheda");
        return r;
    }
    const fatturapa::Soggetto &altro = cedente ? f.cessionario : f.cedente;
    QString note = QStringLiteral("Fattura elettronica ") + nomeFile;
    for (const auto *s : {&f.cedente, &f.cessionario})
        if (!s->idPaese.isEmpty() && s->idPaese != QLatin1String("IT"))
            note += (s == &f.cedente ? QStringLiteral("; cedente ") : QStringLiteral("; cessionario "))
                    + s->idPaese + s->idCodice;

    for (const fatturapa::Documento &d : f.documenti) {
        const QString tipo = NomeDocumento(d.tipo);
        const auto data = DataIso(d.data);
        if (!data) {
            r.errore = QStringLiteral("la data del documento %1 non \u00E8 valida").arg(d.data);
            return r;
        }
        const QString titolo = QStringLiteral("%1 n. %2 del %3").arg(tipo, d.numero, formato::TestoData(*data));
        if (DocumentoIva(d.tipo) && cessionario) {
            // Nothing to pay: a card of 0,00, settled, that keeps the file where the VAT registers find it.
            TSchedaMovimento s;
            s.Data = s.DataSca = formato::TestoData(*data);
            s.Preavviso = QStringLiteral("0");
            s.Importo = valori::TestoSenzaSegno(0);
            s.Causale = Campo(QStringLiteral("Integrazione IVA (%1) n. %2 del %3: nulla da pagare")
                                  .arg(d.tipo.trimmed().toUpper(), d.numero, formato::TestoData(*data)), 250);
            s.Promemoria = Campo(d.causali.isEmpty() ? d.primaDescrizione : d.causali.join(QLatin1Char(' ')), 250);
            const QString n = f.cedente.Nominativo().isEmpty() ? f.cedente.Identificativo() : f.cedente.Nominativo();
            s.Pagatore = Campo(f.cessionario.Nominativo().isEmpty() ? f.cessionario.Identificativo()
                                                                     : f.cessionario.Nominativo(), 50);
            s.RecapitoPag = Campo(f.cessionario.Recapito(), 50);
            s.Beneficiario = Campo(n, 50);
            s.RecapitoBen = Campo(f.cedente.Recapito(), 50);
            if (f.cedente.idPaese == QLatin1String("IT"))
                s.PartitaIva = Campo(f.cedente.idCodice, 11);
            s.CodFisc = Campo(f.cedente.codiceFiscale, 16);
            s.Categoria = Campo(scelta.categoria, 50);
            const QByteArray chiave = Chiave(f, d, 1, 0);
            const QString testoChiave = cp1252::Decodifica(chiave);
            s.Note = Campo(note, 250 - 1 - static_cast<int>(testoChiave.size())) + QLatin1Char(' ') + testoChiave;
            s.File01 = allegato;
            s.Desc01 = QStringLiteral("Fattura elettronica");
            r.schede.push_back(schedalogica::PerLArchivio(s, false, true, true));
            r.chiavi.push_back(chiave);
            continue;
        }
        if (SenzaPagamento(d.tipo)) {
            r.note << titolo + QStringLiteral(" (") + d.tipo
                          + QStringLiteral("): nessuna scheda, il pagamento \u00E8 sulla fattura del fornitore");
            continue;
        }
        struct Pagamento {
            qint64 centesimi;
            QDate scadenza;
            QString modalita;
        };
        std::vector<Pagamento> pagamenti;
        if (d.rate.empty()) {
            std::optional<qint64> totale;
            if (!d.importoTotale.isEmpty()) {
                totale = Centesimi(d.importoTotale);
            } else if (f.semplificata) {
                totale = 0;
                for (const QString &i : d.importiSemplificati) {
                    const auto c = Centesimi(i);
                    totale = c ? std::optional<qint64>(*totale + *c) : std::nullopt;
                    if (!totale)
                        break;
                }
            } else {
                totale = 0;
                for (const auto &[imponibile, imposta] : d.riepiloghi) {
                    const auto a = Centesimi(imponibile), b = Centesimi(imposta);
                    totale = a && b ? std::optional<qint64>(*totale + *a + *b) : std::nullopt;
                    if (!totale)
                        break;
                }
            }
            if (!totale) {
                r.errore = QStringLiteral("l'importo del documento %1 non \u00E8 un numero").arg(d.numero);
                return r;
            }
            // Split payment: the buyer pays the seller the taxable amount, the tax goes to the state.
            if (!d.importoTotale.isEmpty())
                for (const fatturapa::RiepilogoIva &ri : d.iva)
                    if (ri.esigibilita.trimmed().toUpper() == QLatin1String("S"))
                        if (const auto imposta = Centesimi(ri.imposta))
                            *totale -= *totale < 0 ? -*imposta : *imposta;
            pagamenti.push_back({*totale, *data, {}});
        } else {
            for (const fatturapa::Rata &rata : d.rate) {
                const auto c = Centesimi(rata.importo);
                if (!c) {
                    r.errore = QStringLiteral("l'importo di pagamento %1 non \u00E8 un numero").arg(rata.importo);
                    return r;
                }
                QDate sca = *data;
                if (const auto s = DataIso(rata.dataScadenza)) {
                    sca = *s;
                } else if (const auto rif = DataIso(rata.dataRiferimento)) {
                    sca = rif->addDays(rata.giorni.trimmed().toInt());
                } else if (!rata.dataScadenza.isEmpty()) {
                    r.errore = QStringLiteral("la data di scadenza %1 non \u00E8 valida").arg(rata.dataScadenza);
                    return r;
                }
                QString modalita = NomeModalita(rata.modalita);
                if (modalita.isEmpty())
                    modalita = rata.modalita;
                if (!rata.iban.isEmpty())
                    modalita += QStringLiteral(" - IBAN ") + rata.iban;
                pagamenti.push_back({*c, sca, modalita});
            }
        }
        const int quante = static_cast<int>(pagamenti.size());
        for (int k = 0; k < quante; ++k) {
            const Pagamento &p = pagamenti[static_cast<size_t>(k)];
            if (p.centesimi == 0) {
                r.note << titolo + (quante > 1 ? QStringLiteral(" - rata %1 di %2").arg(k + 1).arg(quante) : QString())
                              + QStringLiteral(": importo 0,00, nessuna scheda");
                continue;
            }
            // Who pays whom: the buyer the seller, the other way for a credit
            // note or a negative amount.
            const bool inverso = NotaDiCredito(d.tipo) || p.centesimi < 0;
            const fatturapa::Soggetto &pagatore = inverso ? f.cedente : f.cessionario;
            const fatturapa::Soggetto &beneficiario = inverso ? f.cessionario : f.cedente;
            const bool entrata = cedente != inverso;
            TSchedaMovimento s;
            s.Data = formato::TestoData(*data);
            s.DataSca = formato::TestoData(p.scadenza);
            s.Preavviso = scelta.preavviso.trimmed().isEmpty() ? QStringLiteral("0") : scelta.preavviso.trimmed();
            s.Importo = valori::TestoSenzaSegno(p.centesimi);
            s.Causale = Campo(titolo + (quante > 1 ? QStringLiteral(" - rata %1 di %2").arg(k + 1).arg(quante) : QString()), 250);
            s.Promemoria = Campo(d.causali.isEmpty() ? d.primaDescrizione : d.causali.join(QLatin1Char(' ')), 250);
            // A party named by its identifier alone (a simplified invoice's buyer may be) is named so.
            const auto nome = [](const fatturapa::Soggetto &x) {
                const QString n = x.Nominativo();
                return n.isEmpty() ? x.Identificativo() : n;
            };
            s.Pagatore = Campo(nome(pagatore), 50);
            s.RecapitoPag = Campo(pagatore.Recapito(), 50);
            s.Beneficiario = Campo(nome(beneficiario), 50);
            s.RecapitoBen = Campo(beneficiario.Recapito(), 50);
            if (altro.idPaese == QLatin1String("IT"))
                s.PartitaIva = Campo(altro.idCodice, 11);
            s.CodFisc = Campo(altro.codiceFiscale, 16);
            s.Email = Campo(altro.email, 50);
            s.Pagamento = Campo(p.modalita, 250);
            s.Categoria = Campo(scelta.categoria, 50);
            const QByteArray chiave = Chiave(f, d, k + 1, p.centesimi);
            // Where the card came from, then the key that tells it is already
            // imported: kept whole at the end, the text before it cut to make room.
            const QString testoChiave = cp1252::Decodifica(chiave);
            s.Note = Campo(note, 250 - 1 - static_cast<int>(testoChiave.size())) + QLatin1Char(' ') + testoChiave;
            s.File01 = allegato;
            s.Desc01 = QStringLiteral("Fattura elettronica");
            s = schedalogica::PerLArchivio(s, entrata, !entrata, false);
            if (const auto no = schedalogica::Controlla(s)) {
                QString m = no->messaggio.testo;
                m.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
                m.replace(QStringLiteral("Attenzione: "), QString());
                m.replace(QStringLiteral("per salvare la scheda \u00E8 necessario indicare"), QStringLiteral("manca"));
                r.errore = titolo + QStringLiteral(": ") + m.simplified();
                return r;
            }
            r.schede.push_back(s);
            r.chiavi.push_back(chiave);
        }
    }
    return r;
}

int Anteprima::Conta(Stato s) const
{
    int n = 0;
    for (const RigaAnteprima &v : voci)
        n += v.stato == s;
    return n;
}

namespace {

// A bare name the card and the folder can hold: characters of the code page,
// no separators, cut to the field keeping the extension.
QString NomeAllegabile(const QString &nome)
{
    QString n = cp1252::Decodifica(cp1252::Codifica(nome));
    for (QChar &c : n)
        if (c == u'/' || c == u'\\' || c == u'?' || c.unicode() < 32 || c == u':' || c == u'*' || c == u'"'
            || c == u'<' || c == u'>' || c == u'|')
            c = u'_';
    n = n.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        n = QStringLiteral("fattura.xml");
    if (n.size() > 200)
        n = n.left(100) + n.right(100);
    return n;
}

// "IT01_A.xml.p7m" -> {"IT01_A", ".xml.p7m"}
std::pair<QString, QString> Estensione(const QString &nome)
{
    qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    if (nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive)) {
        const qsizetype prima = nome.lastIndexOf(QLatin1Char('.'), punto - 1);
        if (prima > 0)
            punto = prima;
    }
    if (punto <= 0)
        return {nome, QString()};
    return {nome.left(punto), nome.mid(punto)};
}

bool StessiByte(const QString &percorso, const QByteArray &dati)
{
    QByteArray c;
    return fileregolare::LeggiTutto(percorso, dati.size(), c) == fileregolare::Lettura::Letta && c == dati;
}

// Names for the attached files: the name as received, unless the folder (or
// this import) already holds other bytes under it; the same bytes are reused.
void AssegnaNomi(Anteprima &a, const CartellaProgramma &cartella, const std::vector<char> &serve)
{
    QHash<QString, int> presi; // lower-case name -> file that takes it in this import
    a.allegato.assign(a.file.size(), QString());
    for (size_t i = 0; i < a.file.size(); ++i) {
        if (!serve[i])
            continue;
        const auto [base, ext] = Estensione(NomeAllegabile(a.file[i].nome));
        for (int k = 1;; ++k) {
            const QString nome = k == 1 ? base + ext : QStringLiteral("%1_%2%3").arg(base).arg(k).arg(ext);
            const QString chiave = nome.toLower();
            if (presi.contains(chiave)) {
                if (a.file[static_cast<size_t>(presi.value(chiave))].dati == a.file[i].dati) {
                    a.allegato[i] = nome;
                    break;
                }
                continue;
            }
            const QString percorso = *cartella.Allegato(nome);
            if (!QFileInfo::exists(percorso) || StessiByte(percorso, a.file[i].dati)) {
                presi.insert(chiave, static_cast<int>(i));
                a.allegato[i] = nome;
                break;
            }
        }
    }
}

} // namespace

QStringList Anteprima::AnniNonLetti() const
{
    QStringList r;
    for (const auto &[anno, l] : anni)
        if (!l.letto)
            r << anno;
    return r;
}

namespace {

// The year of a card's date ("GG/MM/AAAA").
QString AnnoDellaScheda(const TSchedaMovimento &s) { return s.Data.right(4); }

// The hash of a counterparty's identifier (FNV-1a), capitals and small
// letters alike: cheap enough for every card of a year.
size_t HashId(QByteArrayView id)
{
    quint64 h = 14695981039346656037ull;
    for (const char c : id) {
        h ^= quint8(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        h *= 1099511628211ull;
    }
    return size_t(h);
}

// One scan of a year: the keys of its imported cards and the category of the
// last card of each counterparty. A year without an archive is read empty.
AnnoLetto ScandisciAnno(const CartellaProgramma &cartella, const QString &anno)
{
    AnnoLetto l;
    const auto percorso = cartella.Archivio(anno);
    if (!percorso) {
        l.letto = false;
        l.motivo = QStringLiteral("anno non valido");
        return l;
    }
    l.esiste = QFileInfo::exists(*percorso);
    if (!l.esiste)
        return l;
    // The year's identity before and after the scan: the same both times,
    // the keys read stand for the year as it was then.
    const archivio::ChiaviLette prima = archivio::Identita(*percorso);
    qint64 schede = -1;
    qint64 numero = 0;
    l.conCategoria.reserve(size_t(std::max<qint64>(prima.lunghezza, 0) / TSchedaMovimento::kDimensione) * 2);
    l.letto = ScandisciArchivio(*percorso, [&l, &numero](const RecordGrezzo &r) {
        ++numero;
        const QByteArrayView k = ChiaveNellaNota(r.Valore(::Campo::Note));
        if (!k.isEmpty())
            l.chiavi.insert(k.toByteArray());
        if (!r.Valore(::Campo::Categoria).isEmpty()) {
            for (const ::Campo c : {::Campo::PartitaIva, ::Campo::CodFisc}) {
                const QByteArrayView id = r.Valore(c);
                if (!id.isEmpty())
                    l.conCategoria.emplace_back(HashId(id), numero);
            }
        }
        return true;
    }, false, &schede);
    if (!l.letto) {
        l.motivo = archivio::UltimoMotivo();
        l.occupato = archivio::UltimoOccupato();
        return l;
    }
    const archivio::ChiaviLette dopo = archivio::Identita(*percorso);
    if (prima.lunghezza == schede * TSchedaMovimento::kDimensione && archivio::StessaIdentita(prima, dopo))
        l.identita = dopo;
    return l;
}

// The category of a counterparty's last card, from the cards the scans
// named: each card read once, only for the counterparties asked for.
class CategorieDalleSchede
{
public:
    // `ids`: the counterparties that may be asked for.
    CategorieDalleSchede(const std::map<QString, AnnoLetto> &anni, const CartellaProgramma &c, const QSet<QString> &ids)
        : m_c(c)
    {
        std::unordered_set<size_t> cercati;
        for (const QString &id : ids)
            cercati.insert(HashId(cp1252::Codifica(id.toUpper())));
        // For each year, latest first, the last card of each hash asked for.
        for (auto it = anni.rbegin(); it != anni.rend(); ++it) {
            std::unordered_map<size_t, qint64> &ultime = m_ultime.emplace_back(it->first, std::unordered_map<size_t, qint64>{}).second;
            for (const auto &[h, n] : it->second.conCategoria)
                if (cercati.count(h))
                    ultime[h] = n;
        }
    }

    std::optional<QString> Di(const QString &id)
    {
        if (id.isEmpty())
            return std::nullopt;
        const QString chiave = id.toUpper();
        if (const auto it = m_trovate.constFind(chiave); it != m_trovate.constEnd())
            return *it;
        std::optional<QString> r;
        const size_t h = HashId(cp1252::Codifica(chiave));
        for (auto it = m_ultime.begin(); it != m_ultime.end() && !r; ++it) {
            const auto n = it->second.find(h);
            if (n == it->second.end())
                continue;
            const auto s = Scheda(it->first, n->second);
            // The same hash for another identifier is not taken.
            if (s && (s->PartitaIva.toUpper() == chiave || s->CodFisc.toUpper() == chiave))
                r = s->Categoria;
        }
        m_trovate.insert(chiave, r);
        return r;
    }

private:
    // Card n of a year, each year opened once for all its cards.
    std::optional<TSchedaMovimento> Scheda(const QString &anno, qint64 n)
    {
        auto &a = m_aperti[anno];
        if (!a) {
            a = std::make_unique<ArchivioAnnuale>();
            const auto percorso = m_c.Archivio(anno);
            if (!percorso || !a->ApriInLettura(*percorso))
                return std::nullopt;
        }
        TSchedaMovimento s;
        if (!a->Aperto() || !a->Posiziona(n) || !a->Leggi(s))
            return std::nullopt;
        return s;
    }

    const CartellaProgramma &m_c;
    std::vector<std::pair<QString, std::unordered_map<size_t, qint64>>> m_ultime;
    QHash<QString, std::optional<QString>> m_trovate;
    std::map<QString, std::unique_ptr<ArchivioAnnuale>> m_aperti;
};

// The years to scan, handed from the threads that read the files to the one
// that scans, as each is first met.
class AnniDaLeggere
{
public:
    void Aggiungi(const QString &anno)
    {
        std::lock_guard g(m_m);
        if (!m_visti.insert(anno).second)
            return;
        m_coda.push_back(anno);
        m_cv.notify_one();
    }
    void Fine()
    {
        std::lock_guard g(m_m);
        m_fine = true;
        m_cv.notify_one();
    }
    // The next year, or nothing once every year is handed and the reading is over.
    std::optional<QString> Prossimo()
    {
        std::unique_lock g(m_m);
        m_cv.wait(g, [this] { return m_fine || !m_coda.empty(); });
        if (m_coda.empty())
            return std::nullopt;
        QString a = m_coda.front();
        m_coda.pop_front();
        return a;
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    std::deque<QString> m_coda;
    std::set<QString> m_visti;
    bool m_fine = false;
};

} // namespace

Anteprima PreparaFatture(std::vector<raccolta::FileRicevuto> file, const impostazioni::Ditta &ditta, const Scelta &scelta,
                  const CartellaProgramma &cartella, const QString &soloAnno,
                  const std::function<bool(int, int)> &avanzamento)
{
    Anteprima a;
    a.file = std::move(file);
    a.soloAnno = soloAnno;
    const int totale = static_cast<int>(a.file.size());
    std::vector<SchedeFattura> fatte(a.file.size());
    std::vector<QString> firme(a.file.size());
    std::vector<char> serve(a.file.size(), 0); // not vector<bool>: written by two threads

    // Each year the cards fall in is scanned once, beside the reading of the
    // files, from the moment its first card is read.
    AnniDaLeggere daLeggere;
    std::map<QString, AnnoLetto> letti;
    std::optional<paralleli::Accanto> scansione;
    if (totale > 0) {
        if (!soloAnno.isEmpty())
            daLeggere.Aggiungi(soloAnno);
        scansione.emplace([&] {
            while (const auto anno = daLeggere.Prossimo())
                letti[*anno] = ScandisciAnno(cartella, *anno);
        });
    }
    // Each file is read on its own, so two threads share them: this one (which
    // tells the progress) and a helper.
    const auto leggi = [&](size_t i) {
        raccolta::FileRicevuto &f = a.file[i];
        SchedeFattura &s = fatte[i];
        if (!f.errore.isEmpty()) {
            s.errore = f.errore;
            return;
        }
        const firma::Contenuto c = firma::Apri(f.dati);
        if (c.tipo == firma::Tipo::Errata) {
            s.errore = c.errore;
            return;
        }
        if (c.tipo == firma::Tipo::Integra)
            firme[i] = firma::kFirmaIntegra;
        const fatturapa::EsitoLettura l = fatturapa::LeggiXml(c.xml);
        if (!l.servizio.isEmpty()) {
            s.note << QStringLiteral("%1 del Sistema di Interscambio, non una fattura").arg(l.servizio);
            return;
        }
        if (!l.fattura) {
            s.errore = l.errore;
            return;
        }
        s = DaFattura(*l.fattura, ditta, scelta, f.nome, QString());
        serve[i] = s.errore.isEmpty() && !s.schede.empty();
        if (soloAnno.isEmpty())
            for (const TSchedaMovimento &m : s.schede)
                daLeggere.Aggiungi(AnnoDellaScheda(m));
    };
    std::vector<std::atomic<bool>> fatto(a.file.size());
    std::atomic<int> prossimo{0}, contati{0};
    std::atomic<bool> basta{false};
    const auto lavora = [&] {
        for (int i; !basta && (i = prossimo++) < totale;) {
            leggi(static_cast<size_t>(i));
            fatto[static_cast<size_t>(i)] = true;
            ++contati;
        }
    };
    std::optional<paralleli::Accanto> aiuto;
    if (totale > 1)
        aiuto.emplace(lavora);
    for (int i; (i = prossimo++) < totale;) {
        if (avanzamento && !avanzamento(contati, totale)) {
            basta = true;
            break;
        }
        leggi(static_cast<size_t>(i));
        fatto[static_cast<size_t>(i)] = true;
        ++contati;
    }
    if (aiuto)
        aiuto->Attendi();
    daLeggere.Fine();
    if (basta) {
        // Stopped by the user: the files read without a gap before them are kept.
        size_t k = 0;
        while (k < a.file.size() && fatto[k])
            ++k;
        a.file.resize(k);
        fatte.resize(k);
    }
    if (avanzamento)
        avanzamento(static_cast<int>(a.file.size()), totale);

    if (scansione)
        scansione->Attendi();
    a.anni = std::move(letti);

    AssegnaNomi(a, cartella, serve);
    QSet<QString> controparti;
    for (const SchedeFattura &s : fatte)
        for (const TSchedaMovimento &m : s.schede)
            controparti.insert(m.PartitaIva.isEmpty() ? m.CodFisc : m.PartitaIva);
    CategorieDalleSchede categorie(a.anni, cartella, controparti);
    QSet<QByteArray> inQuesta; // the same invoice twice in one choice is made once
    for (size_t i = 0; i < a.file.size(); ++i) {
        const SchedeFattura &s = fatte[i];
        RigaAnteprima base;
        base.origine = a.file[i].origine;
        base.file = static_cast<int>(i);
        if (!s.errore.isEmpty()) {
            base.stato = Stato::Errore;
            base.motivo = s.errore;
            a.voci.push_back(base);
            continue;
        }
        for (const QString &n : s.note) {
            RigaAnteprima v = base;
            v.stato = Stato::Nessuna;
            v.motivo = n;
            a.voci.push_back(v);
        }
        for (size_t k = 0; k < s.schede.size(); ++k) {
            RigaAnteprima v = base;
            v.scheda = s.schede[k];
            v.scheda.File01 = a.allegato[i];
            v.chiave = s.chiavi[k];
            v.motivo = firme[i];
            v.anno = AnnoDellaScheda(v.scheda);
            const auto anno = a.anni.find(v.anno);
            if (!soloAnno.isEmpty() && v.anno != soloAnno) {
                v.stato = Stato::AltroAnno;
            } else if (anno == a.anni.end() || !anno->second.letto) {
                // A year that could not be read: nobody can tell whether its
                // cards are there already.
                v.stato = Stato::Errore;
                v.motivo = anno == a.anni.end()
                               ? QStringLiteral("l'anno %1 non è stato letto").arg(v.anno)
                               : archivio::PercheNonLetto(v.anno, anno->second.motivo, anno->second.occupato);
            } else if ((anno->second.chiavi.contains(v.chiave)
                           || anno->second.chiavi.contains(ChiaveSenzaImporto(v.chiave)))) {
                v.stato = Stato::GiaImportata;
            } else if (FattureDellAnno(anno->second).contains(ChiaveDellaFattura(v.chiave))) {
                v.stato = Stato::ImportoDiverso;
                v.motivo = QStringLiteral("fattura gi\u00E0 importata con importo diverso");
            } else if (inQuesta.contains(v.chiave)) {
                v.stato = Stato::Doppione;
            } else {
                v.stato = Stato::Nuova;
            }
            inQuesta.insert(v.chiave);
            // The category of the counterparty's last card, latest year first.
            if (v.stato == Stato::Nuova) {
                if (const auto c = categorie.Di(v.scheda.PartitaIva.isEmpty() ? v.scheda.CodFisc : v.scheda.PartitaIva)) {
                    v.scheda.Categoria = Campo(*c, 50);
                    v.categoriaPropria = true;
                }
            }
            a.voci.push_back(v);
        }
    }
    return a;
}

EsitoImportazione Importa(Anteprima &a, const CartellaProgramma &cartella, const Passo &passo)
{
    EsitoImportazione e;
    // The new cards of each year, in the preview's order.
    struct DaScrivere {
        std::vector<TSchedaMovimento> schede;
        std::vector<QByteArray> chiavi;
        std::vector<size_t> voci;
    };
    std::map<QString, DaScrivere> perAnno;
    std::vector<bool> scrivere(a.file.size(), false);
    for (size_t i = 0; i < a.voci.size(); ++i) {
        const RigaAnteprima &v = a.voci[i];
        if (v.stato != Stato::Nuova)
            continue;
        DaScrivere &d = perAnno[v.anno];
        d.schede.push_back(v.scheda);
        d.chiavi.push_back(v.chiave);
        d.voci.push_back(i);
        scrivere[static_cast<size_t>(v.file)] = true;
    }
    if (perAnno.empty()) {
        e.riuscito = true;
        return e;
    }
    if (!QDir().mkpath(cartella.Allegati())) {
        e.errore = QStringLiteral("impossibile creare la cartella dei documenti allegati: %1").arg(fileregolare::Motivo());
        return e;
    }
    if (passo)
        passo(QStringLiteral("Scrittura dei documenti allegati..."));
    // Every attached file first, then one sync for all of them, then the cards that name them.
    for (size_t i = 0; i < a.file.size(); ++i) {
        if (!scrivere[i])
            continue;
        const QString destinazione = *cartella.Allegato(a.allegato[i]);
        // Looked for once: the same bytes (another import of the same
        // invoices at once put them there) are taken as they are.
        QByteArray presenti;
        const fileregolare::Lettura c = fileregolare::LeggiTutto(destinazione, a.file[i].dati.size(), presenti);
        if (c == fileregolare::Lettura::Letta && presenti == a.file[i].dati)
            continue;
        if (c != fileregolare::Lettura::Manca) {
            e.errore = QStringLiteral("nella cartella dei documenti allegati \u00E8 comparso un altro file %1").arg(a.allegato[i]);
            return e;
        }
        // Made durable together with the others, below.
        if (!fileregolare::ScriviIntero(destinazione, a.file[i].dati, -1, false)) {
            e.errore = QStringLiteral("impossibile scrivere il documento allegato %1: %2")
                           .arg(a.allegato[i], fileregolare::Motivo());
            return e;
        }
    }
    if (!fileregolare::SincronizzaFileSystem(cartella.Allegati())) {
        e.errore = QStringLiteral("impossibile rendere durevoli i documenti allegati: %1").arg(fileregolare::Motivo());
        return e;
    }
    QStringList errori;
    for (auto &[anno, d] : perAnno) {
        const auto percorso = cartella.Archivio(anno);
        if (!percorso) {
            errori << QStringLiteral("anno %1 non valido").arg(anno);
            continue;
        }
        // The day's copy is taken by the writer's door.
        if (passo)
            passo(QStringLiteral("Importazione nell'anno %1...").arg(anno));
        // The keys already in the year are looked for again by the writer,
        // under the year's lock: another import of the same invoices at the
        // same time adds each card once.
        const auto letto = a.anni.find(anno);
        archivio::ChiaviLette lette = letto != a.anni.end() ? letto->second.identita : archivio::ChiaviLette{};
        lette.chiavi = letto != a.anni.end() ? &letto->second.chiavi : nullptr;
        const archivio::Risultato r = archivio::Aggiungi(
            *percorso, d.schede, d.chiavi, [](const RecordGrezzo &g) { return ChiaveNellaNota(g.Valore(::Campo::Note)); },
            archivio::kAttesa, lette);
        if (!r.avviso.isEmpty() && e.avvisoBlocco.isEmpty())
            e.avvisoBlocco = r.avviso;
        if (!r.avvisoCopia.isEmpty() && e.avvisoCopia.isEmpty())
            e.avvisoCopia = r.avvisoCopia;
        switch (r.esito) {
        case archivio::Esito::Riuscito:
            break;
        case archivio::Esito::Occupato:
        case archivio::Esito::Cambiata:
        case archivio::Esito::Errore: {
            e.occupato = e.occupato || r.esito == archivio::Esito::Occupato;
            const QString perche =
                r.esito == archivio::Esito::Occupato
                    ? (r.motivo.isEmpty() ? schedalogica::kMessaggioOccupato : r.motivo)
                    : (r.motivo.isEmpty() ? schedalogica::kMessaggioAccesso
                                          : QStringLiteral("impossibile scrivere l'archivio %1: %2").arg(anno, r.motivo));
            errori << perche;
            // The cards of this year were not written: their lines say why.
            for (size_t k : d.voci) {
                a.voci[k].stato = Stato::Errore;
                a.voci[k].motivo = perche;
            }
            continue;
        }
        }
        for (size_t k : r.giaPresenti)
            a.voci[d.voci[k]].stato = Stato::GiaImportata;
        if (r.aggiunte > 0)
            e.prime[anno] = r.primo;
        e.anniScritti << anno;
        e.aggiunte += static_cast<int>(r.aggiunte);
        e.giaPresenti += static_cast<int>(r.giaPresenti.size());
    }
    e.errore = errori.join(QLatin1Char('\n'));
    e.riuscito = errori.isEmpty();
    return e;
}

bool ApplicaScelta(Anteprima &a, const Scelta &scelta)
{
    const QString p = scelta.preavviso.trimmed().isEmpty() ? QStringLiteral("0") : scelta.preavviso.trimmed();
    bool numero = false;
    const int giorni = p.toInt(&numero);
    if (!numero || giorni < 0 || giorni > 999 || p.size() > 3)
        return false;
    const QString categoria = Campo(scelta.categoria, 50);
    for (RigaAnteprima &v : a.voci) {
        if (v.stato == Stato::Errore || v.stato == Stato::Nessuna)
            continue;
        if (!v.categoriaPropria)
            v.scheda.Categoria = categoria;
        v.scheda.Preavviso = p;
    }
    return true;
}

bool ScegliCategoria(RigaAnteprima &v, const QString &categoria)
{
    if (v.stato == Stato::Errore || v.stato == Stato::Nessuna)
        return false;
    v.scheda.Categoria = Campo(categoria, 50);
    v.categoriaPropria = true;
    return true;
}

int Anteprima::ImportaAncheImportiDiversi()
{
    int n = 0;
    for (RigaAnteprima &v : voci)
        if (v.stato == Stato::ImportoDiverso) {
            v.stato = Stato::Nuova;
            v.motivo = QStringLiteral("importata per scelta: gi\u00E0 importata con importo diverso");
            ++n;
        }
    return n;
}

QString TestoStato(const RigaAnteprima &v)
{
    switch (v.stato) {
    case Stato::ImportoDiverso:
        return QStringLiteral("fattura gi\u00E0 importata con importo diverso");
    case Stato::Nuova:
        return QStringLiteral("nuova");
    case Stato::GiaImportata:
        return QStringLiteral("già importata");
    case Stato::Doppione:
        return QStringLiteral("doppione nella selezione");
    case Stato::AltroAnno:
        return QStringLiteral("altro anno");
    case Stato::Nessuna:
        return QStringLiteral("nessuna scheda: ") + v.motivo;
    case Stato::Errore:
        break;
    }
    return QStringLiteral("errore: ") + v.motivo;
}

QString Controparte(const TSchedaMovimento &s) { return s.Entrata == kSi ? s.Pagatore : s.Beneficiario; }

QString Descrizione(const TSchedaMovimento &s)
{
    const bool entrata = s.Entrata == kSi;
    return QStringLiteral("%1 %2 scad. %3 %4 %5 %6 - %7")
        .arg(entrata ? QStringLiteral("Entrata") : QStringLiteral("Uscita"), s.Data, s.DataSca,
             entrata ? QStringLiteral("da") : QStringLiteral("a"), entrata ? s.Pagatore : s.Beneficiario, s.Importo,
             s.Causale);
}

} // namespace fatture
