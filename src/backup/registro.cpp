/*
 * Reads and writes a folder's records file. The file is one header line followed by tab-separated
 * lines: "V" holds a checked copy's fingerprint and verdict, "D" a day, and "A" a learnt year.
 * Leggi fills three hashes keyed by file name and skips any line that does not parse. Verdetto
 * answers only while the copy's current stat fingerprint equals the recorded one. The setters
 * change the hashes and set a dirty flag, and Scrivi rewrites the whole file only when that flag
 * is set.
 */
#include "backup/registro.h"

#include "backup/filecopie.h"
#include "base/fileregolare.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace copie {

namespace {

const QByteArray kIntestazione = "Finorda-verifiche 1";
// 8 << 20 is 8388608 bytes, the most that Leggi asks LeggiTutto to read.
constexpr qint64 kMassimo = 8 << 20;
const QString kFormaOra = QStringLiteral("yyyyMMddHHmmss");
const QString kFormaGiorno = QStringLiteral("yyyyMMdd");

// A text on one field: no tab, no line break.
QByteArray Campo(const QString &s)
{
    // A tab would end the field and a line break would end the line, so both become spaces.
    QString t = s;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t.toUtf8();
}

// Takes out of `h` every copy not named in `tenere`; how many went.
template <class Tabella>
qsizetype TogliAltri(Tabella &h, const QSet<QString> &tenere)
{
    // removeIf returns how many entries it took out, which Limita adds up.
    return h.removeIf([&](typename Tabella::iterator i) { return !tenere.contains(i.key()); });
}

} // namespace

std::optional<Impronta> ImprontaDi(const QString &percorso)
{
    struct stat st;
    // Anything that is not a regular file, or cannot be stat'ed, has no fingerprint. Verdetto and
    // Segna then do nothing for it.
    if (::stat(file::Locale(percorso).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    Impronta i;
    i.dimensione = qint64(st.st_size);
    // Seconds and nanoseconds fold into one number: 2 s and 500 ns become 2000000500.
    i.modifica = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    i.cambiamento = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return i;
}

Registro Registro::Leggi(const QString &cartella)
{
    Registro r;
    r.m_cartella = cartella;
    QByteArray testo;
    // A missing, unreadable or oversized file leaves the records empty, so every copy gets checked
    // again.
    if (fileregolare::LeggiTutto(file::Unisci(cartella, kFileRegistro), kMassimo, testo) != fileregolare::Lettura::Letta)
        return r;
    const QList<QByteArray> righe = testo.split('\n');
    // Any other header rejects the whole file rather than misreading its lines.
    if (righe.isEmpty() || righe.first() != kIntestazione)
        return r;
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QList<QByteArray> c = righe[i].split('\t');
        if (c.size() == 3 && c[0] == "D") {
            const QDate g = QDate::fromString(QString::fromLatin1(c[2]), kFormaGiorno);
            if (g.isValid())
                r.m_viste.insert(QString::fromUtf8(c[1]), g);
            continue;
        }
        if (c.size() == 3 && c[0] == "A") {
            const QString a = QString::fromLatin1(c[2]);
            if (anno::Valido(a))
                r.m_anni.insert(QString::fromUtf8(c[1]), a);
            continue;
        }
        // A "V" line has nine fields: V, name, size, modification, status change, check time,
        // verdict, years and defect.
        if (c.size() != 9 || c[0] != "V")
            continue;
        Voce v;
        bool ok1 = false, ok2 = false, ok3 = false;
        v.impronta.dimensione = c[2].toLongLong(&ok1);
        v.impronta.modifica = c[3].toLongLong(&ok2);
        v.impronta.cambiamento = c[4].toLongLong(&ok3);
        v.controllata = QDateTime::fromString(QString::fromLatin1(c[5]), kFormaOra);
        if (!ok1 || !ok2 || !ok3 || !v.controllata.isValid() || (c[6] != "integra" && c[6] != "danneggiata"))
            continue;
        v.integra = c[6] == "integra";
        bool buone = true;
        // The years field looks like "2025:1048576,2026:0". An empty field splits into one empty
        // piece, which is skipped, so the copy is recorded with no years.
        for (const QByteArray &a : c[7].split(',')) {
            if (a.isEmpty())
                continue;
            const QList<QByteArray> p = a.split(':');
            bool ok = false;
            const qint64 byte = p.size() == 2 ? p[1].toLongLong(&ok) : -1;
            // A piece without exactly one ':' gets byte -1 and fails. One bad piece drops the
            // whole line.
            if (!ok || byte < 0 || !anno::Valido(QString::fromLatin1(p[0]))) {
                buone = false;
                break;
            }
            v.anni.append({QString::fromLatin1(p[0]), byte});
        }
        if (!buone)
            continue;
        v.difetto = QString::fromUtf8(c[8]);
        // A later line with the same name replaces an earlier one.
        r.m_voci.insert(QString::fromUtf8(c[1]), v);
    }
    return r;
}

std::optional<InfoCopia> Registro::Verdetto(const QString &percorso) const
{
    // Lookups use the bare file name, so a copy moved to another folder is not found.
    const QString nome = QFileInfo(percorso).fileName();
    const auto v = m_voci.constFind(nome);
    if (v == m_voci.cend())
        return std::nullopt;
    const auto ora = ImprontaDi(percorso);
    // Any change of size or either time means the file is not the one that was checked. The caller
    // then reads it whole.
    if (!ora || !(*ora == v->impronta))
        return std::nullopt;
    InfoCopia info;
    info.percorso = percorso;
    info.nome = nome;
    // A name that does not parse leaves dati at its defaults.
    if (const auto n = LeggiNome(nome))
        info.dati = *n;
    info.dimensione = ora->dimensione;
    info.anni = v->anni;
    info.integra = v->integra;
    info.difetto = v->difetto;
    info.controllata = v->controllata;
    return info;
}

std::optional<QStringList> Registro::Anni(const QString &nome) const
{
    const auto v = m_voci.constFind(nome);
    // An intact record's years take precedence. An unknown or damaged copy falls back to the year
    // learnt from its first member, if any.
    if (v == m_voci.cend() || !v->integra) {
        const auto a = m_anni.constFind(nome);
        return a == m_anni.cend() ? std::nullopt : std::optional<QStringList>(QStringList{*a});
    }
    QStringList anni;
    for (const AnnoInCopia &a : v->anni)
        anni << a.anno;
    return anni;
}

void Registro::Segna(const InfoCopia &info)
{
    const auto impronta = ImprontaDi(info.percorso);
    // A check that was not completed (invalid time) or a file gone meanwhile leaves the records as
    // they were.
    if (!impronta || !info.controllata.isValid())
        return;
    Voce v;
    v.impronta = *impronta;
    v.controllata = info.controllata;
    v.integra = info.integra;
    v.difetto = info.difetto;
    v.anni = info.anni;
    m_voci.insert(info.nome, v);
    m_cambiato = true;
}

void Registro::SegnaAnno(const QString &nome, const QString &anno)
{
    m_anni.insert(nome, anno);
    m_cambiato = true;
}

void Registro::Togli(const QString &nome)
{
    // remove sits on the left of ||, so all three removals run even once m_cambiato is already
    // true.
    m_cambiato = m_voci.remove(nome) > 0 || m_cambiato;
    m_cambiato = m_viste.remove(nome) > 0 || m_cambiato;
    m_cambiato = m_anni.remove(nome) > 0 || m_cambiato;
}

std::optional<QDate> Registro::Vista(const QString &nome) const
{
    const auto v = m_viste.constFind(nome);
    return v == m_viste.cend() ? std::nullopt : std::optional<QDate>(*v);
}

void Registro::SegnaVista(const QString &nome, const QDate &giorno)
{
    m_viste.insert(nome, giorno);
    m_cambiato = true;
}

void Registro::Limita(const QStringList &nomi)
{
    const QSet<QString> tenere(nomi.cbegin(), nomi.cend());
    const qsizetype tolte = TogliAltri(m_voci, tenere) + TogliAltri(m_anni, tenere) + TogliAltri(m_viste, tenere);
    if (tolte > 0)
        m_cambiato = true;
}

bool Registro::Scrivi()
{
    // Unchanged records count as written.
    if (!m_cambiato)
        return true;
    QByteArray testo = kIntestazione + '\n';
    QStringList nomi = m_voci.keys();
    // Sorting the keys makes the same records produce the same file.
    nomi.sort();
    for (const QString &n : nomi) {
        const Voce &v = m_voci[n];
        QByteArrayList anni;
        for (const AnnoInCopia &a : v.anni)
            anni << a.anno.toLatin1() + ':' + QByteArray::number(a.byte);
        // Each "V" line holds the nine fields in the order Leggi expects them.
        testo += "V\t" + Campo(n) + '\t' + QByteArray::number(v.impronta.dimensione) + '\t'
                 + QByteArray::number(v.impronta.modifica) + '\t' + QByteArray::number(v.impronta.cambiamento) + '\t'
                 + v.controllata.toString(kFormaOra).toLatin1() + '\t'
                 + (v.integra ? QByteArray("integra") : QByteArray("danneggiata")) + '\t' + anni.join(',') + '\t'
                 + Campo(v.difetto) + '\n';
    }
    QStringList viste = m_viste.keys();
    viste.sort();
    for (const QString &n : viste)
        testo += "D\t" + Campo(n) + '\t' + m_viste[n].toString(kFormaGiorno).toLatin1() + '\n';
    QStringList anni = m_anni.keys();
    anni.sort();
    for (const QString &n : anni)
        testo += "A\t" + Campo(n) + '\t' + m_anni[n].toLatin1() + '\n';
    // A memory of work done: lost in a crash, it costs one more check.
    if (!fileregolare::ScriviIntero(file::Unisci(m_cartella, kFileRegistro), testo, 0600, false))
        return false;
    // The flag is cleared only after a successful write, so a later Scrivi tries again.
    m_cambiato = false;
    return true;
}

void Registra(const InfoCopia &info)
{
    // The copy's own folder holds the records.
    Registro r = Registro::Leggi(QFileInfo(info.percorso).absolutePath());
    r.Segna(info);
    // A failed write is ignored: the check is simply repeated next time.
    r.Scrivi();
}

} // namespace copie
