/*
 * Generates a reproducible year of cards and provides the plain scan used as a timing baseline.
 * Scheda draws one card's fields from the generator it is given. Archivio concatenates the encoded
 * cards made from a single generator seeded with `seme`, so the same seed and card count give the
 * same bytes. Scrivi stores those bytes as a file. ScansioneSemplice reads such a file back as raw
 * fixed-size records at fixed byte offsets, without decoding them, and counts the cards whose
 * causale or payer contains a word.
 */
#pragma once
// A year of realistic cards for the benchmarks, always the same for the same
// seed: most fields filled, causali and names with capitals and accented
// letters, amounts in cents, dates across the year; half of the cards fall due
// around `oggi` (mostly unsettled), the others a month after their operation
// (mostly settled). And the plain scan that every list is measured against.
#include "archive/scheda.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace generatore {

// The date the generated year revolves around, and its year.
inline const QDate kOggi(2025, 6, 15);
// Default card count for Archivio, about a year of a busy archive.
inline constexpr int kSchede = 100000;
// Default seed; QRandomGenerator yields the same sequence for the same seed, which is what keeps
// every benchmark's input identical between runs.
inline constexpr quint32 kSeme = 20250615;

// Every field is drawn from `g` in a fixed order, so adding, removing or reordering a draw changes
// this card and every card generated after it.
inline TSchedaMovimento Scheda(QRandomGenerator &g, const QDate &oggi)
{
    static const QStringList causali = {
        "Affitto ufficio", "Affitto magazzino", "Canone di locazione", "Bolletta luce", "Bolletta gas",
        "Servizio idrico", "Telefono e internet", "Quota associativa", "Rimborso spese", "Stipendio",
        "Compenso professionale", "Fattura fornitore", "Acquisto cancelleria", "Manutenzione caldaia",
        "Assicurazione auto", "Tassa rifiuti (TARI)", "IMU seconda casa", "Contributi INPS", "Consulenza fiscale",
        "Donazione", "Vendita prodotti", "Noleggio attrezzature", "Pulizia locali", "Caff\u00E8 e bevande",
        "Pubblicit\u00E0", "Trasporto merci", "Formazione del personale", "Abbonamento riviste",
        "Spese condominiali", "Interessi bancari"};
    static const QStringList nomi = {"Mario", "Luigi", "Giovanna", "Nicol\u00F2", "Andrea", "Chiara", "Francesca",
                                     "Luca", "Giuseppe", "Elena", "Marco", "Sara", "Paolo", "Anna", "Davide"};
    static const QStringList cognomi = {"Rossi", "Bianchi", "Verdi", "Esposito", "Russo", "Ferrari", "Romano",
                                        "Colombo", "Ricci", "Marino", "Greco", "Bruno", "Gall\u00EC", "De Luca",
                                        "Fabbri", "Conti", "Costa", "Mancini", "Lombardi", "Moretti"};
    static const QStringList societa = {"Enel Energia S.p.A.", "Acqua Pubblica S.r.l.", "Studio Associato Neri",
                                        "Tipografia L'Aurora", "Assicurazioni Generali", "Comune di Bologna",
                                        "Associazione \"Il Ponte\"", "Ferramenta & Colori", "Banca Popolare"};
    static const QStringList citta = {"Milano", "Roma", "Torino", "Napoli", "Bologna", "Firenze", "Bari", "Forl\u00EC"};
    static const QStringList vie = {"Via Roma", "Corso Italia", "Piazza Garibaldi", "Via Dante", "Viale Mazzini"};
    static const QStringList categorie = {"Casa", "Ufficio", "Utenze", "Personale", "Tasse", "Fornitori", "Clienti",
                                          "Varie"};
    static const QStringList pagamenti = {"Bonifico bancario", "Contanti", "Carta di credito", "Assegno",
                                          "Addebito diretto SEPA", "PayPal"};
    static const QStringList note = {"", "", "Pagato in due rate", "Da verificare con il commercialista",
                                     "Sollecitato il 3/05", "Ricevuta consegnata a mano", "Urgente!",
                                     "Importo comprensivo di IVA al 22%", "Vedi anche la scheda precedente"};
    // `scegli` picks uniformly from a list; `persona` gives a company one time in four, otherwise
    // a first name plus a surname.
    const auto scegli = [&](const QStringList &l) { return l[g.bounded(int(l.size()))]; };
    const auto persona = [&] {
        return g.bounded(4) == 0 ? scegli(societa) : scegli(nomi) + QLatin1Char(' ') + scegli(cognomi);
    };
    const auto recapito = [&] {
        return scegli(vie) + QLatin1Char(' ') + QString::number(g.bounded(1, 200)) + QStringLiteral(", ")
            + scegli(citta);
    };

    TSchedaMovimento s;
    // One card in three is income; Entrata and Uscita are always set opposite to each other.
    const bool entrata = g.bounded(3) == 0;
    s.Entrata = entrata ? kSi : kNo;
    s.Uscita = entrata ? kNo : kSi;
    // The bound is the number of days in oggi's year, so the date falls from 1 January to 31
    // December, including 29 February in a leap year.
    const QDate data = QDate(oggi.year(), 1, 1).addDays(g.bounded(oggi.daysInYear()));
    s.Data = data.toString(QStringLiteral("dd/MM/yyyy"));
    QString causale = scegli(causali);
    if (g.bounded(3) == 0)
        causale += QStringLiteral(" - fattura n. ") + QString::number(g.bounded(1, 5000));
    s.Causale = causale;
    s.Promemoria = QStringLiteral("Riferimento pratica ") + QString::number(g.bounded(100000)) + QStringLiteral(" del ")
        + s.Data + (g.bounded(2) ? QStringLiteral(", da archiviare nella cartella ") + scegli(categorie) : QString());
    const bool vicina = g.bounded(2) == 0;
    // Near cards fall due between 45 days before and 45 days after oggi, because the upper bound
    // is exclusive. The others fall due 30 days after the operation, which can land in the next
    // year: 15/12 gives 14/01.
    const QDate scadenza = vicina ? oggi.addDays(g.bounded(-45, 46)) : data.addDays(30);
    s.DataSca = scadenza.toString(QStringLiteral("dd/MM/yyyy"));
    // Notice days range from 0 to 15.
    s.Preavviso = QString::number(g.bounded(0, 16));
    // The amount is 100 to 499999 cents, written with a comma and two decimals: 123405 gives
    // "1234,05", and 107 gives "1,07".
    const qint64 centesimi = g.bounded(100, 500000);
    s.Importo = QString::number(centesimi / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(centesimi % 100, 2, 10, QLatin1Char('0'));
    s.ImportoSegnato = (entrata ? QStringLiteral("+") : QStringLiteral("-")) + s.Importo;
    s.Pagatore = persona();
    s.RecapitoPag = recapito();
    s.CodFisc = QStringLiteral("RSSMRA%1A01H501U").arg(g.bounded(10, 99));
    s.PartitaIva = QStringLiteral("0%1").arg(g.bounded(1000000000, 2000000000));
    s.Categoria = scegli(categorie);
    s.Email = QStringLiteral("contatto") + QString::number(g.bounded(1000)) + QStringLiteral("@esempio.it");
    s.Pagamento = scegli(pagamenti);
    s.Beneficiario = persona();
    s.RecapitoBen = recapito();
    s.Ricevuta = QStringLiteral("CRO ") + QString::number(g.bounded(100000000, 999999999));
    s.Note = scegli(note);
    s.Tariffa = g.bounded(3) == 0 ? QStringLiteral("Tariffa ordinaria") : QString();
    // Cards due near oggi are settled 3 times in 10, the others 9 times in 10, which makes most of
    // the open cards near-due ones.
    s.Saldato = g.bounded(10) < (vicina ? 3 : 9) ? kSi : kNo;
    // One card in five gets an attachment together with its description.
    if (g.bounded(5) == 0) {
        s.File01 = QStringLiteral("fattura_") + QString::number(g.bounded(10000)) + QStringLiteral(".pdf");
        s.Desc01 = QStringLiteral("Copia della fattura");
    }
    return s;
}

// The buffer is reserved as kDimensione bytes per card, and the cards are appended one after
// another with no separator, so card i starts at byte i times kDimensione.
inline QByteArray Archivio(int schede = kSchede, quint32 seme = kSeme, const QDate &oggi = kOggi)
{
    QRandomGenerator g(seme);
    QByteArray tutto;
    tutto.reserve(qsizetype(schede) * TSchedaMovimento::kDimensione);
    for (int i = 0; i < schede; ++i)
        tutto += Scheda(g, oggi).Codifica();
    return tutto;
}

// Truncates any existing file. Returns false when opening fails, when fewer bytes than given are
// written, or when the flush fails.
inline bool Scrivi(const QString &percorso, const QByteArray &b)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size() && f.flush();
}

// The plain scan: the file read a megabyte at a time, the causale and the
// payer of every card folded to small letters and searched for a word.
// Returns the cards that hold it, or -1 when the file cannot be read.
inline qint64 ScansioneSemplice(const char *percorso, const char *parola)
{
    const int fd = ::open(percorso, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    constexpr int kDim = TSchedaMovimento::kDimensione;
    // The number of whole cards that fit in one mebibyte; the buffer holds exactly that many
    // cards, so no card is split between two reads.
    constexpr int kPerLettura = (1 << 20) / kDim;
    const std::unique_ptr<char[]> buf(new char[size_t(kPerLettura) * kDim]);
    const size_t lung = std::strlen(parola);
    qint64 trovate = 0;
    for (;;) {
        ssize_t letti = 0;
        // A read can return fewer bytes than asked, so this loop keeps reading until the buffer is
        // full; a result of zero or below stops the filling.
        while (letti < kPerLettura * kDim) {
            const ssize_t r = ::read(fd, buf.get() + letti, size_t(kPerLettura * kDim - letti));
            if (r <= 0)
                break;
            letti += r;
        }
        // Any trailing bytes that do not make a whole card are ignored.
        const int schede = int(letti / kDim);
        for (int i = 0; i < schede; ++i) {
            const char *rec = buf.get() + size_t(i) * kDim;
            // Each field is stored as a length byte followed by that many characters, so n is at
            // most 255 and fits in `piegato`.
            for (const int offset : {17, 566}) { // Causale, Pagatore
                const int n = static_cast<unsigned char>(rec[offset]);
                char piegato[256];
                for (int k = 0; k < n; ++k) {
                    const char c = rec[offset + 1 + k];
                    // Only the ASCII letters A to Z are folded to lower case; accented bytes are
                    // compared unchanged.
                    piegato[k] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
                }
                // The break counts a card once, even when both its causale and its payer hold the
                // word.
                if (memmem(piegato, size_t(n), parola, lung)) {
                    ++trovate;
                    break;
                }
            }
        }
        // A batch shorter than a full buffer means the end of the file was reached.
        if (schede < kPerLettura)
            break;
    }
    ::close(fd);
    // The number of matching cards; a file that cannot be opened gives -1 instead.
    return trovate;
}

} // namespace generatore
