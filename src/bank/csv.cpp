// CSV downloads: their text (UTF-8, UTF-16 or Windows-1252), their
// separator, and their rows split one at a time for the table reader.
#include "base/cp1252.h"
#include "bank/estratto.h"
#include "bank/righe.h"

#include <QStringDecoder>

#include <algorithm>
#include <map>

namespace banca {

std::optional<QStringDecoder::Encoding> CodificaUtf16(const QByteArray &dati)
{
    if (dati.startsWith("\xFF\xFE"))
        return QStringDecoder::Utf16LE;
    if (dati.startsWith("\xFE\xFF"))
        return QStringDecoder::Utf16BE;
    const qsizetype n = std::min<qsizetype>(dati.size(), 512) & ~qsizetype(1);
    if (n < 4)
        return std::nullopt;
    qsizetype pari = 0, dispari = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        pari += dati[i] == '\0';
        dispari += dati[i + 1] == '\0';
    }
    const qsizetype coppie = n / 2;
    if (dispari * 10 >= coppie * 9 && pari * 10 < coppie)
        return QStringDecoder::Utf16LE;
    if (pari * 10 >= coppie * 9 && dispari * 10 < coppie)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

namespace {

// The text of a table. NUL characters, which some downloads leave as
// padding at the end or between the lines, are dropped.
QString TestoCsv(const QByteArray &dati)
{
    QString t;
    if (const auto codifica = CodificaUtf16(dati)) {
        QStringDecoder utf16(*codifica, QStringDecoder::Flag::Stateless);
        t = utf16.decode(dati);
        if (t.startsWith(QChar(0xFEFF)))
            t.remove(0, 1);
    } else {
        const QByteArray d = dati.startsWith("\xEF\xBB\xBF") ? dati.mid(3) : dati;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        t = utf8.decode(d);
        if (utf8.hasError())
            t = cp1252::Decodifica(d);
    }
    t.remove(QChar(0));
    return t;
}

// One row of a CSV text from `i`: its cells into `riga` (when given), the
// place after its end into `dopo`. False when no row is left (only an opened
// quote at the end). A quote opens a cell only at its start (blanks before
// it aside); "" inside quotes is one quote; CR, LF and CR LF end a row.
template <bool kCelle>
bool UnaRiga(const QString &t, qsizetype i, QChar sep, QStringList *riga, QString &campo, qsizetype &dopo)
{
    bool vuoto = true;     // the cell holds nothing so far
    bool soloSpazi = true; // what it holds is blanks only
    bool celle = false;    // a cell of the row was closed
    const auto aggiungi = [&](QChar c) {
        if constexpr (kCelle)
            campo += c;
        vuoto = false;
        soloSpazi = soloSpazi && c.isSpace();
    };
    const auto svuota = [&] {
        campo.resize(0);
        vuoto = soloSpazi = true;
    };
    const auto chiudiCampo = [&] {
        if constexpr (kCelle)
            *riga << QString(campo.constData(), campo.size());
        svuota();
        celle = true;
    };
    bool virgolette = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (virgolette) {
            if (c == u'"') {
                if (i + 1 < t.size() && t[i + 1] == u'"') {
                    aggiungi(u'"');
                    ++i;
                } else {
                    virgolette = false;
                }
            } else {
                aggiungi(c);
            }
        } else if (c == u'"' && soloSpazi) {
            svuota();
            virgolette = true;
        } else if (c == sep) {
            chiudiCampo();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
            chiudiCampo();
            dopo = i + 1;
            return true;
        } else {
            aggiungi(c);
        }
    }
    dopo = t.size();
    // The end of the text: a row only if it holds something.
    if (vuoto && !celle)
        return false;
    chiudiCampo();
    return true;
}

std::vector<QStringList> Dividi(const QString &t, QChar sep)
{
    // Each cell gathered in one buffer kept between cells and copied out at
    // its exact size: a large file's million cells hold no room to spare.
    std::vector<QStringList> righe;
    QString campo;
    qsizetype larghezza = 0;
    for (qsizetype i = 0; i < t.size();) {
        QStringList riga;
        riga.reserve(larghezza);
        if (!UnaRiga<true>(t, i, sep, &riga, campo, i))
            break;
        larghezza = std::max(larghezza, riga.size());
        righe.push_back(std::move(riga));
    }
    return righe;
}

} // namespace

Righe::Righe(const QString &testo, QChar separatore) : m_testo(&testo), m_separatore(separatore)
{
    QString campo;
    for (qsizetype i = 0; i < testo.size();) {
        const qsizetype inizio = i;
        if (!UnaRiga<false>(testo, i, separatore, nullptr, campo, i))
            break;
        m_inizi.push_back(inizio);
    }
}

QStringList Righe::operator[](size_t i) const
{
    if (m_tenute)
        return (*m_tenute)[i];
    QStringList riga;
    qsizetype dopo = 0;
    UnaRiga<true>(*m_testo, m_inizi[i], m_separatore, &riga, m_campo, dopo);
    return riga;
}

Lettura LeggiCsv(QByteArray dati, const Profilo *profilo)
{
    QString t = TestoCsv(dati);
    dati = QByteArray(); // the text holds it now
    // The separator that gives the most rows of one width of three fields or
    // more, judged on the file's first lines (a few hundred say it as well
    // as all): the whole text is then split once.
    qsizetype campione = std::min<qsizetype>(t.size(), 256 * 1024);
    if (campione < t.size()) {
        const qsizetype fine = t.lastIndexOf(u'\n', campione);
        if (fine > 0)
            campione = fine + 1;
    }
    const QString inizio = t.left(campione);
    QChar separatore = u';';
    int punteggio = -1;
    for (const QChar sep : {u';', u'\t', u','}) {
        const std::vector<QStringList> r = Dividi(inizio, sep);
        std::map<qsizetype, int> larghezze;
        for (const QStringList &x : r)
            if (x.size() >= 3)
                ++larghezze[x.size()];
        int meglio = 0;
        for (const auto &[w, n] : larghezze)
            meglio = std::max(meglio, n);
        if (meglio > punteggio) {
            punteggio = meglio;
            separatore = sep;
        }
    }
    // The rows split out of the text as they are read: the text is held
    // until the lines are made, the cells of one row at a time.
    const Righe righe(t, separatore);
    Lettura l = DaRighe(righe, QStringLiteral("CSV"), profilo);
    if (!l.Letta() && punteggio <= 0)
        l.errore = QStringLiteral("formato del file non riconosciuto");
    return l;
}

} // namespace banca
