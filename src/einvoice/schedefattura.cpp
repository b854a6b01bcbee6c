// The cards an invoice makes, and the keys they carry.
#include "einvoice/schedeanno.h"
#include "einvoice/importazione.h"
#include "archive/valori.h"



#include "base/cp1252.h"
#include "base/formato.h"
#include "register/schedalogica.h"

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

namespace {

// Only the first ten characters after trimming are read, so "2014-12-18T10:00:00" gives 18
// December 2014; a text that is not a valid ISO date there gives nullopt rather than an invalid
// QDate.
std::optional<QDate> DataIso(const QString &t)
{
    const QDate d = QDate::fromString(t.trimmed().left(10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Builds "[FE seller|number|date|installment|cents]" in Windows-1252, with a "]" in the number
// turned into ")" so that the key's only "]" is its last character; a "|" in the number is kept,
// and LeggiChiave finds the date by counting fields from the end.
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

// As the card holds it: Windows-1252 (what it cannot hold becomes "?"), trimmed, cut to the field.
QString Campo(const QString &t, int capacita)
{
    // A control character (below 32) switches from trimmed to simplified, which also folds
    // newlines, tabs and runs of spaces into single spaces; plain text keeps its inner spacing.
    bool semplice = true;
    for (const QChar c : t)
        semplice = semplice && c.unicode() >= 32;
    QString s = semplice ? t.trimmed() : t.simplified();
    // Text the code page cannot hold is sent through Codifica and back, so each such character
    // becomes what the card would store for it.
    if (!cp1252::Rappresentabile(s))
        s = cp1252::Decodifica(cp1252::Codifica(s));
    // Cutting can leave a space at the end, hence the second trim: 60 characters into a field of
    // 50 keep the first 50, minus any trailing blanks.
    if (s.size() > capacita)
        s = s.left(capacita).trimmed();
    return s;
}


QByteArrayView ChiaveNellaNota(QByteArrayView nota)
{
    // A note that does not end in "]" holds no key; otherwise the key starts at the last "[FE ",
    // so any earlier "[FE " in the note's text is passed over.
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
        // A field counts as the date only from index 2 on, with exactly ten characters and a valid
        // ISO date.
        return i >= 2 && QDate::fromString(p[i], Qt::ISODate).isValid() && p[i].size() == 10;
    };
    // "[FE seller|number|date|installment|cents]", or before the amount was kept "[FE seller|number|date|installment]";
    // a number may itself hold "|".
    qsizetype i = p.size() - 3;
    // For "[FE IT1|A|B|2014-12-18|1|3608]", p has 6 fields and p[3] is the date, so the number is
    // "A|B"; for an older "[FE IT1|7|2014-12-18|1]", p has 4 fields, the first test fails and i
    // becomes 2.
    if (!(p.size() >= 5 && data(i)))
        i = p.size() - 2;
    if (!data(i))
        return std::nullopt;
    // The number is every field between the seller and the date, joined again with the "|" it
    // held.
    return FatturaDellaChiave{p[0], p.mid(1, i - 1).join(QLatin1Char('|')), p[i]};
}

QByteArray ChiaveSenzaImporto(QByteArrayView chiave)
{
    // Drops everything from the last "|" on: "[FE a|7|2014-12-18|1|3608]" gives "[FE
    // a|7|2014-12-18|1]".
    const qsizetype ultima = chiave.lastIndexOf('|');
    return chiave.first(ultima).toByteArray() + ']';
}


// "[FE seller|number|date|" of a key "[FE seller|number|date|rata|cents]"
// (or of an older one without the amount): the invoice, whatever its amount.
QByteArray ChiaveDellaFattura(QByteArrayView chiave)
{
    // A key with at least four bars holds its amount, so the cut steps back over one more field.
    // "[FE a|7|2014-12-18|1|3608]" and the older "[FE a|7|2014-12-18|1]" both give "[FE
    // a|7|2014-12-18|".
    qsizetype fine = chiave.lastIndexOf('|');
    if (fine > 0 && chiave.count('|') >= 4)
        fine = chiave.first(fine).lastIndexOf('|');
    return fine > 0 ? chiave.first(fine + 1).toByteArray() : QByteArray();
}

// The invoices of a year, whatever their amounts: made from its keys once.
const QSet<QByteArray> &FattureDellAnno(AnnoLetto &a)
{
    // Filled only while the set is empty, so a set the scan already filled is returned as it is.
    // Keys that yield an empty prefix are left out.
    if (a.fatture.isEmpty())
        for (const QByteArray &k : std::as_const(a.chiavi))
            if (const QByteArray f = ChiaveDellaFattura(k); !f.isEmpty())
                a.fatture.insert(f);
    return a.fatture;
}


SchedeFattura DaFattura(const fatturapa::Fattura &f, const impostazioni::Ditta &ditta, const Scelta &scelta,
                        const QString &nomeFile, const QString &allegato)
{
    SchedeFattura r;
    // A party is the firm when its code alone, its country followed by its code, or its codice
    // fiscale is one of the firm's identifiers.
    const auto eDitta = [&](const fatturapa::Soggetto &s) {
        return ditta.HaIdentificativo(s.idCodice) || ditta.HaIdentificativo(s.idPaese + s.idCodice)
               || ditta.HaIdentificativo(s.codiceFiscale);
    };
    const bool cedente = eDitta(f.cedente);
    const bool cessionario = eDitta(f.cessionario);
    // A file naming the firm on neither side is refused whole. One naming it on both sides gives
    // only a note, having no counterparty.
    if (!cedente && !cessionario) {
        r.errore = kNonRiguarda;
        return r;
    }
    if (cedente && cessionario) {
        r.note << QStringLiteral("la ditta \u00E8 sia cedente sia cessionario: nessuna scheda");
        return r;
    }
    // The counterparty, whose partita IVA, codice fiscale and e-mail go onto the payment cards.
    const fatturapa::Soggetto &altro = cedente ? f.cessionario : f.cedente;
    QString note = QStringLiteral("Fattura elettronica ") + nomeFile;
    // Each party with a country other than IT adds its country and code to the note, e.g. ";
    // cedente DE123".
    for (const auto *s : {&f.cedente, &f.cessionario})
        if (!s->idPaese.isEmpty() && s->idPaese != QLatin1String("IT"))
            note += (s == &f.cedente ? QStringLiteral("; cedente ") : QStringLiteral("; cessionario "))
                    + s->idPaese + s->idCodice;

    for (const fatturapa::Documento &d : f.documenti) {
        const QString tipo = NomeDocumento(d.tipo);
        const auto data = DataIso(d.data);
        // Any body with an invalid date stops the whole file here, with errore set.
        if (!data) {
            r.errore = QStringLiteral("la data del documento %1 non \u00E8 valida").arg(d.data);
            return r;
        }
        const QString titolo = QStringLiteral("%1 n. %2 del %3").arg(tipo, d.numero, formato::TestoData(*data));
        // Only when the firm is the buyer; a firm that is the seller of such a document goes on to
        // the checks below.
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
            // Installment 1 with 0 cents, matching the card's amount.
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
        // Without installments the total comes from ImportoTotaleDocumento when given, else from
        // the simplified invoice's amounts, else from taxable plus tax of each summary: (100.00,
        // 22.00) and (50.00, 0.00) give 17200 cents. Any unreadable amount makes the total
        // nullopt.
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
            // One payment, due on the document's date, with no method.
            pagamenti.push_back({*totale, *data, {}});
        } else {
            for (const fatturapa::Rata &rata : d.rate) {
                const auto c = Centesimi(rata.importo);
                if (!c) {
                    r.errore = QStringLiteral("l'importo di pagamento %1 non \u00E8 un numero").arg(rata.importo);
                    return r;
                }
                QDate sca = *data;
                // The due date is DataScadenza when valid, else DataRiferimento plus GiorniTermini
                // (toInt gives 0 for a non-number), else the document's date. 2014-12-18 plus "30"
                // gives 2015-01-17. A DataScadenza that is given but invalid is an error only when
                // there is no valid reference date.
                if (const auto s = DataIso(rata.dataScadenza)) {
                    sca = *s;
                } else if (const auto rif = DataIso(rata.dataRiferimento)) {
                    sca = rif->addDays(rata.giorni.trimmed().toInt());
                } else if (!rata.dataScadenza.isEmpty()) {
                    r.errore = QStringLiteral("la data di scadenza %1 non \u00E8 valida").arg(rata.dataScadenza);
                    return r;
                }
                // A code NomeModalita does not know is shown as the code itself; an IBAN, when
                // present, is appended.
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
            // A payment of zero gives only a note. The installment label appears only when there
            // are several, e.g. " - rata 2 di 3".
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
            // Income when the firm is the seller and nothing inverts. An inverted card is income
            // for the buyer. A credit note with a negative amount inverts once only, since the two
            // tests are joined by "or".
            const bool entrata = cedente != inverso;
            TSchedaMovimento s;
            s.Data = formato::TestoData(*data);
            s.DataSca = formato::TestoData(p.scadenza);
            // A blank notice becomes "0".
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
            // The partita IVA is set only for an Italian counterparty, cut to 11 characters.
            if (altro.idPaese == QLatin1String("IT"))
                s.PartitaIva = Campo(altro.idCodice, 11);
            s.CodFisc = Campo(altro.codiceFiscale, 16);
            s.Email = Campo(altro.email, 50);
            s.Pagamento = Campo(p.modalita, 250);
            s.Categoria = Campo(scelta.categoria, 50);
            // The installment counts from 1, and the key keeps the cents with their sign, which
            // the card's amount does not.
            const QByteArray chiave = Chiave(f, d, k + 1, p.centesimi);
            // Where the card came from, then the key that tells it is already
            // imported: kept whole at the end, the text before it cut to make room.
            const QString testoChiave = cp1252::Decodifica(chiave);
            // The note is cut to leave room for one space and the whole key within 250: a key of
            // 40 characters leaves the note 209.
            s.Note = Campo(note, 250 - 1 - static_cast<int>(testoChiave.size())) + QLatin1Char(' ') + testoChiave;
            s.File01 = allegato;
            s.Desc01 = QStringLiteral("Fattura elettronica");
            s = schedalogica::PerLArchivio(s, entrata, !entrata, false);
            // The first card that fails the check refuses the file. Its message is made one line:
            // line breaks go, "Attenzione: " is dropped and the long phrase is shortened to
            // "manca".
            if (const auto no = schedalogica::Controlla(s)) {
                QString m = no->messaggio.testo;
                m.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
                m.replace(QStringLiteral("Attenzione: "), QString());
                m.replace(QStringLiteral("per salvare la scheda \u00E8 necessario indicare"), QStringLiteral("manca"));
                r.errore = titolo + QStringLiteral(": ") + m.simplified();
                return r;
            }
            // The cards and keys are pushed together, so each key has the index of its card.
            r.schede.push_back(s);
            r.chiavi.push_back(chiave);
        }
    }
    return r;
}

} // namespace fatture
