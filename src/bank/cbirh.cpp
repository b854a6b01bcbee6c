// The CBI "rendicontazione movimenti" fixed-width file: records of 120
// characters, RH (header; EC in the statement's flow, the same records), 61 (opening balance and account), 62 (a movement),
// 63 (the movement's description, as many as follow it), 64 (closing
// balance), 65 (future availability), EF (end). Windows-1252, lines ending
// with CR LF or LF; some banks leave out the leading blank of each record.
#include "base/cp1252.h"
#include "bank/estratto.h"
#include "bank/testolibero.h"

namespace banca {

namespace {

// Characters `da` to `a` (from 1, both included) of a record.
QString Campo(const QString &r, int da, int a) { return r.mid(da - 1, a - da + 1).trimmed(); }

QDate DataGmA(const QString &t)
{
    if (t.size() != 6)
        return {};
    bool ok = false;
    t.toInt(&ok);
    if (!ok)
        return {};
    return QDate(2000 + t.mid(4, 2).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
}

std::optional<qint64> Importo(const QString &t, const QString &segno)
{
    std::optional<qint64> c;
    if (t.contains(u',')) {
        c = CentesimiDaTesto(t, true);
    } else {
        bool ok = !t.isEmpty();
        for (const QChar ch : t)
            ok = ok && ch >= u'0' && ch <= u'9';
        if (ok)
            c = t.toLongLong(); // two decimals implied
    }
    if (!c || (segno != QLatin1String("C") && segno != QLatin1String("D")))
        return std::nullopt;
    return segno == QLatin1String("D") ? -*c : *c;
}

// A 63 record: structured by the flag at 14-16 (the ordering party of a
// credit transfer, its IBAN, foreign transfers, the end-to-end id, the
// remittance information), free text otherwise.
void Descrizione63(const QString &r, Riga &m, QStringList &testo)
{
    const QString flag = r.mid(13, 3);
    if (flag == QLatin1String("YYY")) {
        // Order date 17-24, tax code 25-40, ordering party 41-80, place 81-120.
        if (m.controparte.isEmpty())
            m.controparte = Campo(r, 41, 80);
    } else if (flag == QLatin1String("YY2")) {
        // Address 17-66, the ordering party's IBAN 67-100.
        if (m.ibanControparte.isEmpty())
            m.ibanControparte = Iban(Campo(r, 67, 100));
    } else if (flag == QLatin1String("ZZ1") || flag == QLatin1String("KKK")) {
        // Foreign amounts and rates; the cash pooling account.
    } else if (flag == QLatin1String("ZZ2")) {
        // A foreign transfer's ordering party 17-66; what follows is its own
        // field, never part of the name.
        if (m.controparte.isEmpty())
            m.controparte = Campo(r, 17, 66);
        testo << Campo(r, 67, 120);
    } else if (flag == QLatin1String("ZZ3")) {
        // Beneficiary 17-66, reason of the payment 67-120.
        if (m.controparte.isEmpty() && m.centesimi < 0)
            m.controparte = Campo(r, 17, 66);
        testo << Campo(r, 67, 120);
    } else if (flag == QLatin1String("ID1")) {
        // Message id 17-51, end-to-end id 52-86.
        m.endToEnd = Campo(r, 52, 86);
    } else if (flag == QLatin1String("RI1") || flag == QLatin1String("RI2")) {
        testo << Campo(r, 17, 120);
    } else {
        testo << Campo(r, 14, 120);
    }
}

} // namespace

Lettura LeggiCbiRh(const QByteArray &dati)
{
    Lettura l;
    QString testo = cp1252::Decodifica(dati.startsWith("\xEF\xBB\xBF") ? dati.mid(3) : dati);
    const QStringList righe = testo.split(u'\n');
    Estratto *e = nullptr;
    Riga *movimento = nullptr;
    QStringList descrizione;
    QString paese, controllo, coordinate;
    const auto chiudiMovimento = [&] {
        if (!movimento)
            return;
        // Each record's text is a field of its own: a name read in the text
        // ends with its record (two blanks end it), never glued to the
        // remittance the next record holds.
        const QString campi = movimento->testo + QLatin1String("  ") + descrizione.join(QLatin1String("  "));
        if (movimento->controparte.isEmpty()) {
            movimento->controparte = ControparteNelTesto(campi);
            movimento->nomeDalTesto = true;
        }
        movimento->testo = campi.simplified();
        descrizione.clear();
        movimento = nullptr;
    };
    bool intestazione = false;
    QString flusso = QStringLiteral("RH");
    int numero = 0;
    for (QString r : righe) {
        ++numero;
        if (r.endsWith(u'\r'))
            r.chop(1);
        if (r.trimmed().isEmpty())
            continue;
        if (!r.startsWith(u' '))
            r.prepend(u' ');
        const QString tipo = r.mid(1, 2);
        if (tipo == QLatin1String("RH") || tipo == QLatin1String("EC")) {
            // The movements' flow (RH) and the statement's (EC) share their records.
            intestazione = true;
            flusso = tipo;
        } else if (tipo == QLatin1String("61")) {
            chiudiMovimento();
            l.estratti.push_back({});
            e = &l.estratti.back();
            e->formato = QStringLiteral("CBI ") + flusso;
            e->divisa = Campo(r, 75, 77);
            paese = Campo(r, 100, 101);
            controllo = Campo(r, 102, 103);
            coordinate = Campo(r, 52, 74).remove(u' ');
            if (!paese.isEmpty() && !controllo.isEmpty() && coordinate.size() == 23)
                e->iban = paese + controllo + coordinate;
            const auto saldo = Importo(Campo(r, 85, 99), Campo(r, 84, 84));
            if (saldo)
                e->iniziale = {true, *saldo, DataGmA(Campo(r, 78, 83))};
        } else if (tipo == QLatin1String("62")) {
            chiudiMovimento();
            if (!e) {
                l.errore = QStringLiteral("riga %1: movimento prima del record 61 del conto").arg(numero);
                return l;
            }
            Riga m;
            m.valuta = DataGmA(Campo(r, 14, 19));
            m.contabile = DataGmA(Campo(r, 20, 25));
            const auto c = Importo(Campo(r, 27, 41), Campo(r, 26, 26));
            if (!c)
                m.errore = QStringLiteral("riga %1: importo non valido: \"%2\"").arg(numero).arg(Campo(r, 26, 41));
            else
                m.centesimi = *c;
            if (!m.contabile.isValid() && m.errore.isEmpty())
                m.errore = QStringLiteral("riga %1: data contabile non valida").arg(numero);
            m.causaleCbi = Campo(r, 42, 43);
            m.riferimentoBanca = Campo(r, 62, 77);
            m.testo = Campo(r, 87, 120);
            e->righe.push_back(m);
            movimento = &e->righe.back();
        } else if (tipo == QLatin1String("63")) {
            if (movimento)
                Descrizione63(r, *movimento, descrizione);
        } else if (tipo == QLatin1String("64")) {
            chiudiMovimento();
            if (e) {
                const auto saldo = Importo(Campo(r, 21, 35), Campo(r, 20, 20));
                if (saldo)
                    e->finale = {true, *saldo, DataGmA(Campo(r, 14, 19))};
            }
        } else if (tipo == QLatin1String("65") || tipo == QLatin1String("EF")) {
            chiudiMovimento();
        } else {
            l.errore = QStringLiteral("riga %1: record \"%2\" sconosciuto").arg(numero).arg(tipo);
            return l;
        }
    }
    chiudiMovimento();
    if (!intestazione && l.estratti.empty())
        l.errore = QStringLiteral("non è un file CBI di rendicontazione movimenti");
    return l;
}

} // namespace banca
