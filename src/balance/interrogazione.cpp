/*
 * Holds the query's logic with no widgets: the fixed month, day and quick-period lists, and the
 * turning of a quick period into field values. Verifica checks the fields in order and composes
 * the two dates as "dd/mm/yyyy". It reads the year labels for the dates but checks only the length
 * of txtAnno, and it reports only the first failure.
 */
#include "balance/interrogazione.h"

#include <QDate>

#include <algorithm>

#include "base/formato.h"
#include "base/testo.h"

namespace interrogazione {

const QStringList kMesi = {
    QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),     QStringLiteral("Aprile"),
    QStringLiteral("Maggio"),  QStringLiteral("Giugno"),   QStringLiteral("Luglio"),    QStringLiteral("Agosto"),
    QStringLiteral("Settembre"), QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};

const QStringList kGiorni = [] {
    QStringList g;
    for (int i = 1; i <= 31; ++i)
        g << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return g;
}();

// Items 0 and 1 are the two years and items 2 to 13 are the months, so a month's index is its
// number plus one.
const QStringList kPeriodi = [] {
    QStringList p{QStringLiteral("Quest'anno"), QStringLiteral("L'anno scorso")};
    return p + kMesi;
}();

std::optional<Periodo> PeriodoRapido(int scelta, int annoCorrente, const QString &annoDigitato)
{
    if (scelta < 0 || scelta >= kPeriodi.size())
        return std::nullopt;
    const auto quattro = [](int a) { return QStringLiteral("%1").arg(a, 4, 10, QLatin1Char('0')); };
    if (scelta < 2)
        return Periodo{quattro(annoCorrente - scelta), kGiorni.first(), kMesi.first(), kGiorni.last(), kMesi.last()};
    const QString digitato = annoDigitato.trimmed();
    // After trimming, only four ASCII digits count as a typed year; anything else falls back to
    // the current year.
    const bool valido = digitato.size() == 4
                        && std::all_of(digitato.cbegin(), digitato.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    const int anno = valido ? digitato.toInt() : annoCorrente;
    const int mese = scelta - 1;
    // QDate has no year 0, so "0000" measures the month in 2000. For scelta 3 and "2024", mese is
    // 2 and ultimo is 29, giving 01 Febbraio to 29 Febbraio.
    const int ultimo = QDate(anno == 0 ? 2000 : anno, mese, 1).daysInMonth();
    return Periodo{quattro(anno), kGiorni.first(), kMesi[mese - 1], kGiorni[ultimo - 1], kMesi[mese - 1]};
}

std::optional<int> NumeroMese(const QString &testo)
{
    // Matching ignores surrounding spaces and the case of A..Z only, so " MARZO " gives 3.
    const QString t = testo::LowerAscii(testo::Trimmed(testo));
    for (int i = 0; i < kMesi.size(); ++i)
        if (t == testo::LowerAscii(kMesi[i]))
            return i + 1;
    return std::nullopt;
}

bool GiornoValido(const QString &testo)
{
    return kGiorni.contains(testo::Trimmed(testo));
}

namespace {

const QString kSeparatore = QStringLiteral("\n\r\n\r");

// Warnings from the empty-field checks leave both dates empty, because those checks run before any
// date is composed.
EsitoIntervallo Avviso(EsitoIntervallo e, const QString &testo, const QString &campo)
{
    e.messaggio = Messaggio{TipoMessaggio::Avviso, testo};
    e.campo = campo;
    return e;
}

QString Componi(const QString &giorno, const QString &mese, const QString &anno)
{
    const std::optional<int> m = NumeroMese(mese);
    if (!m)
        return QString();
    return testo::Trimmed(giorno) + QLatin1Char('/') + QStringLiteral("%1").arg(*m, 2, 10, QLatin1Char('0'))
        + QLatin1Char('/') + testo::Trimmed(anno);
}

// `quale` completes the sentence after the trimmed date; the separator and the request for a valid
// date follow.
QString NonEsiste(const QString &data, const char *quale)
{
    return QStringLiteral("Attenzione: la data ") + testo::Trimmed(data) + QLatin1String(quale) + kSeparatore
        + QStringLiteral("Per poter visualizzare il riepilogo \u00E8 necessario indicare una data valida.");
}

} // namespace

EsitoIntervallo Verifica(const Campi &c)
{
    EsitoIntervallo e;
    // The year is measured untrimmed, so " 2024" fails this check.
    if (c.anno.size() != 4)
        return Avviso(e, QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."),
                      QStringLiteral("txtAnno"));
    if (testo::Trimmed(c.giornoInizio).isEmpty())
        return Avviso(e,
                      QStringLiteral("Attenzione: indicare il giorno di inizio intervallo selezionandolo "
                                     "dall'elenco a cascata."),
                      QStringLiteral("txtGiornoInizio"));
    if (testo::Trimmed(c.meseInizio).isEmpty())
        return Avviso(e,
                      QStringLiteral("Attenzione: indicare il mese di inizio intervallo selezionandolo "
                                     "dall'elenco a cascata."),
                      QStringLiteral("txtMeseInizio"));
    if (testo::Trimmed(c.giornoFine).isEmpty())
        return Avviso(e,
                      QStringLiteral("Attenzione: indicare il giorno di fine intervallo selezionandolo "
                                     "dall'elenco a cascata."),
                      QStringLiteral("txtGiornoFine"));
    if (testo::Trimmed(c.meseFine).isEmpty())
        return Avviso(e,
                      QStringLiteral("Attenzione: indicare il mese di fine intervallo selezionandolo "
                                     "dall'elenco a cascata."),
                      QStringLiteral("txtMeseFine"));

    // The start date takes its year from the lblAnnoInizio text, not from txtAnno.
    e.dataInizio = Componi(c.giornoInizio, c.meseInizio, c.annoInizio);
    const std::optional<QDate> inizio = formato::LeggiData(e.dataInizio);
    if (!inizio) {
        e.messaggio = Messaggio{TipoMessaggio::Semplice, NonEsiste(e.dataInizio, " di inizio intervallo non esiste.")};
        e.campo = QStringLiteral("txtGiornoInizio");
        return e;
    }
    e.dataFine = Componi(c.giornoFine, c.meseFine, c.annoFine);
    const std::optional<QDate> fine = formato::LeggiData(e.dataFine);
    if (!fine) {
        e.messaggio = Messaggio{TipoMessaggio::Semplice, NonEsiste(e.dataFine, " di fine intervallo non esiste.")};
        e.campo = QStringLiteral("txtGiornoFine");
        return e;
    }
    // A reversed interval sets the message but no field, so the focus stays where it is and both
    // composed dates are kept for the labels.
    if (*inizio > *fine) {
        e.messaggio = Messaggio{
            TipoMessaggio::Semplice,
            QStringLiteral("Attenzione: la data di fine intervallo (") + testo::Trimmed(e.dataFine)
                + QStringLiteral(") non pu\u00F2 essere anteriore a quella di inizio intervallo (")
                + testo::Trimmed(e.dataInizio) + QStringLiteral(").") + kSeparatore
                + QStringLiteral("Per poter visualizzare il riepilogo \u00E8 necessario indicare un intervallo di "
                                 "tempo valido.")};
    }
    return e;
}

} // namespace interrogazione
