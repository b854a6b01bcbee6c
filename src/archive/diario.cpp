/*
 * Keeps a journal "<archive>.diario" beside a year archive so that a change stopped midway can be
 * undone. Before the archive is touched, ScriviSchede, ScriviTratti or ScriviSostituzione write
 * the old contents (whole cards, byte ranges inside cards, or the note of a restore) after a
 * signature, the archive's name and its Identita, closing the file with a SHA-256 of everything
 * before it; Concludi removes the journal once the change is done. Ripara, given the archive's
 * descriptor, checks the hash, name, lengths and fingerprinted card, then puts the old bytes back,
 * returns the old archive after an unfinished restore, removes a journal never finished, or puts
 * aside one that does not fit.
 */
#include "archive/diario.h"
#include "base/cartella.h"

#include "archive/scheda.h"
#include "base/fileregolare.h"
#include "base/impronte.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diario {

namespace {

constexpr qint64 kDim = TSchedaMovimento::kDimensione;
// Journals of version 1 knew nothing of their archive; version 2 adds its
// identity after the signature.
const QByteArray kFirma1 = QByteArrayLiteral("FINORDA-DIARIO 1\n");
// Both signatures have the same length, so the header that follows starts at the same offset in
// either version.
const QByteArray kFirma = QByteArrayLiteral("FINORDA-DIARIO 2\n");
// The record type byte written after the header; Ripara puts aside a journal with any other value.
constexpr char kSchede = 'S';
constexpr char kSostituzione = 'R';
constexpr char kTratti = 'T';
// A journal of cards holds at most this many: far beyond any change the
// program makes (a reconciliation writes over some thousands).
constexpr qint64 kMassimoSchede = 1 << 20;

QByteArray Locale(const QString &p) { return QFile::encodeName(p); }

// Eight bytes, lowest first: 258 becomes 02 01 00 00 00 00 00 00. A negative number goes as its
// two's complement, so -1 is eight FF bytes and reads back as -1.
void Numero(QByteArray &b, qint64 n)
{
    for (int i = 0; i < 8; ++i)
        b += char((quint64(n) >> (8 * i)) & 0xFF);
}

// Fails without moving `pos` when fewer than 8 bytes are left.
bool LeggiNumero(const QByteArray &b, qsizetype &pos, qint64 &n)
{
    if (pos + 8 > b.size())
        return false;
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v |= quint64(static_cast<unsigned char>(b[pos + i])) << (8 * i);
    pos += 8;
    n = qint64(v);
    return true;
}

QString Cartella(const QString &percorso) { return QFileInfo(percorso).absolutePath(); }


// The journal is written whole under its own name and reaches the disk, with
// the folder's entry, before the archive is touched.
// `corpo` begins with kFirma (Inizio), so a journal of megabytes is not
// copied to put it in front.
QByteArray Inizio(const QString &percorso, const Identita &id, qsizetype dimensione)
{
    // Header: signature, name length, name, then prima, dopo and scheda as 8-byte numbers and a
    // 32-byte fingerprint.
    const QByteArray nome = QFileInfo(percorso).fileName().toUtf8();
    QByteArray b;
    b.reserve(kFirma.size() + nome.size() + 80 + dimensione + 32);
    b += kFirma;
    Numero(b, nome.size());
    b += nome;
    Numero(b, id.prima);
    Numero(b, id.dopo);
    Numero(b, id.scheda);
    // Padded with zero bytes or cut to 32, so an empty fingerprint (no card known) still fills its
    // place.
    b += id.impronta.leftJustified(32, '\0', true);
    return b;
}

bool Scrivi(const QString &percorso, QByteArray &corpo)
{
    // The hash covers every byte before it, signature included; Ripara treats a journal whose last
    // 32 bytes do not match as never finished.
    corpo += impronte::Sha256(corpo);
    const QString file = File(percorso);
    fileregolare::Descrittore d(fileregolare::CreaNuovo(file, 0600));
    // Only one retry after EEXIST; any other failure to create returns false with errno from the
    // creation.
    if (!d.Valido() && errno == EEXIST) {
        // Left by an earlier change of this same holder that could not
        // remove it: the archive is held alone, so it is no live change's.
        ::unlink(Locale(file).constData());
        d.Imposta(fileregolare::CreaNuovo(file, 0600));
    }
    if (!d.Valido())
        return false;
    // Data, then fsync, close and the folder's entry, in this order; on any failure the partial
    // journal is removed while errno keeps the first failure for the caller.
    const bool ok = fileregolare::ScriviTuttoDa(d.fd(), corpo.constData(), corpo.size(), 0) && ::fsync(d.fd()) == 0
                    && d.Chiudi() && fileregolare::SincronizzaCartella(Cartella(percorso));
    if (!ok) {
        const int e = errno;
        ::unlink(Locale(file).constData());
        errno = e;
    }
    return ok;
}

bool Rimuovi(const QString &file, const QString &cartella)
{
    // A journal already missing counts as removed; the folder is synced so the removal itself
    // reaches the disk.
    if (::unlink(Locale(file).constData()) != 0 && errno != ENOENT)
        return false;
    return fileregolare::SincronizzaCartella(cartella);
}

} // namespace

QString File(const QString &percorso) { return percorso + QStringLiteral(".diario"); }

namespace {
const QString kPrecedente = QStringLiteral(".precedente");
const QString kScartato = QStringLiteral(".scartato-");
} // namespace

QString Precedente(const QString &percorso)
{
    const QFileInfo i(percorso);
    // "/d/x.eur" gives "/d/.x.eur.precedente", a hidden name in the same folder.
    return i.absolutePath() + QStringLiteral("/.") + i.fileName() + kPrecedente;
}

std::optional<QString> ArchivioDelPrecedente(const QString &nome)
{
    // The inverse of Precedente on a bare file name: ".x.eur.precedente" gives "x.eur";
    // ".precedente" alone, or a name without the leading dot, gives nullopt.
    if (!nome.startsWith(QLatin1Char('.')) || !nome.endsWith(kPrecedente) || nome.size() <= 1 + kPrecedente.size())
        return std::nullopt;
    return nome.mid(1).chopped(kPrecedente.size());
}

QString ModelloPrecedenti()
{
    return QStringLiteral(".*") + CartellaProgramma::EstensioneArchivio() + kPrecedente;
}

QString ModelloScartati()
{
    // Matches the journals Scarta put aside, whose names add kScartato and a time after ".diario".
    return File(QLatin1Char('*') + CartellaProgramma::EstensioneArchivio()) + kScartato + QLatin1Char('*');
}

bool Presente(const QString &percorso)
{
    struct stat st;
    // lstat, so a symbolic link under the journal's name counts as present too.
    return ::lstat(Locale(File(percorso)).constData(), &st) == 0;
}

Identita Identifica(int fd, qint64 prima, qint64 dopo, const std::vector<qint64> &toccate)
{
    Identita id;
    id.prima = prima;
    id.dopo = dopo;
    const std::set<qint64> toccata(toccate.begin(), toccate.end());
    // The last whole card before the change that the change does not touch: with prima of 5 cards
    // and cards 4 and 5 touched, card 3 is fingerprinted. When every earlier card is touched, or
    // the read fails, scheda stays 0 and no card is checked.
    qint64 n = prima / kDim;
    while (n > 0 && toccata.count(n))
        --n;
    QByteArray scheda(kDim, Qt::Uninitialized);
    if (n > 0 && fileregolare::LeggiEsattamenteDa(fd, scheda.data(), kDim, (n - 1) * kDim)) {
        id.scheda = n;
        id.impronta = impronte::Sha256(scheda);
    }
    return id;
}

bool ScriviSchede(const QString &percorso, const Identita &identita, const std::vector<std::pair<qint64, QByteArray>> &vecchie)
{
    // The size is only a reservation for the buffer; the real length follows from the cards
    // appended.
    QByteArray corpo = Inizio(percorso, identita, qsizetype(32 + vecchie.size() * (8 + kDim)));
    corpo += kSchede;
    Numero(corpo, identita.prima);
    Numero(corpo, qint64(vecchie.size()));
    for (const auto &[n, dati] : vecchie) {
        // A card of the wrong size stops everything before any file is created.
        if (dati.size() != kDim)
            return false;
        Numero(corpo, n);
        corpo += dati;
    }
    return Scrivi(percorso, corpo);
}

bool ScriviTratti(const QString &percorso, const Identita &identita, const std::vector<Tratto> &tratti)
{
    qsizetype dimensione = 32;
    for (const Tratto &t : tratti)
        dimensione += 24 + t.vecchi.size();
    QByteArray corpo = Inizio(percorso, identita, dimensione);
    corpo += kTratti;
    Numero(corpo, identita.prima);
    Numero(corpo, qint64(tratti.size()));
    for (const Tratto &t : tratti) {
        // Each range must be non-empty and lie inside one card; one that is not stops before any
        // file is created.
        if (t.numero < 1 || t.inizio < 0 || t.vecchi.isEmpty() || t.inizio + t.vecchi.size() > kDim)
            return false;
        Numero(corpo, t.numero);
        Numero(corpo, t.inizio);
        Numero(corpo, t.vecchi.size());
        corpo += t.vecchi;
    }
    return Scrivi(percorso, corpo);
}

bool ScriviSostituzione(const QString &percorso, bool esisteva, const QString &gruppo)
{
    // prima and dopo at -1 tell Ripara there are no length bounds to check for a restore.
    QByteArray corpo = Inizio(percorso, Identita{-1, -1, 0, {}}, 64);
    corpo += kSostituzione;
    Numero(corpo, esisteva ? 1 : 0);
    // Only the group file's name is kept; Ripara looks for it in the archive's folder.
    const QByteArray g = QFileInfo(gruppo).fileName().toUtf8();
    Numero(corpo, g.size());
    corpo += g;
    return Scrivi(percorso, corpo);
}

bool Concludi(const QString &percorso) { return Rimuovi(File(percorso), Cartella(percorso)); }


namespace {

// The journal put aside under a name of its own, never applied; the reason
// told in `scartato`.
Riparazione Scarta(const QString &percorso, const QString &perche, QString *scartato)
{
    const QString file = File(percorso);
    QString altro = file + kScartato
                    + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // On a clash the name gets "~2", "~3" and so on; the part after '~' is cut first so suffixes
    // do not pile up.
    for (int i = 2; QFileInfo(altro).exists() || QFileInfo(altro).isSymLink(); ++i)
        altro = altro.section(QLatin1Char('~'), 0, 0) + QLatin1Char('~') + QString::number(i);
    // When renaming fails the journal stays where it is and Errore is returned.
    if (::rename(Locale(file).constData(), Locale(altro).constData()) != 0
        || !fileregolare::SincronizzaCartella(Cartella(percorso)))
        return Riparazione::Errore;
    if (scartato)
        *scartato = QStringLiteral("Il diario trovato accanto all'archivio %1 non \u00E8 suo (%2): non \u00E8 stato "
                                   "applicato, l'archivio \u00E8 rimasto com'era e il diario \u00E8 stato messo da "
                                   "parte come %3.")
                        .arg(QFileInfo(percorso).completeBaseName(), perche, QFileInfo(altro).fileName());
    return Riparazione::Fatta;
}

qint64 LunghezzaDi(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

} // namespace

Riparazione Ripara(const QString &percorso, int fd, QString *scartato)
{
    const QString file = File(percorso);
    const QString cartella = Cartella(percorso);
    struct stat st;
    // No journal: nothing to repair.
    if (::lstat(Locale(file).constData(), &st) != 0)
        return errno == ENOENT ? Riparazione::Nulla : Riparazione::Errore;
    // A directory or link in the journal's place is put aside rather than read or followed.
    if (!S_ISREG(st.st_mode))
        return Scarta(percorso, QStringLiteral("non \u00E8 un file regolare"), scartato);
    QByteArray b;
    // The cap allows the signature, 4096 bytes for the name and header, and the largest number of
    // entries at up to 24 bytes plus a card each.
    switch (fileregolare::LeggiTutto(file, kFirma.size() + 4096 + kMassimoSchede * (24 + kDim), b)) {
    case fileregolare::Lettura::Manca:
        return Riparazione::Nulla;
    case fileregolare::Lettura::Letta:
        break;
    case fileregolare::Lettura::Illeggibile:
        return Riparazione::Errore;
    case fileregolare::Lettura::TroppoGrande:
        return Scarta(percorso, QStringLiteral("troppo grande"), scartato);
    }
    // Cut short or damaged: written before the archive was touched.
    const qsizetype hash = 32;
    const bool v2 = b.startsWith(kFirma);
    // Smallest valid journal: signature, one type byte, hash. A journal failing these checks was
    // cut short before the archive was touched, so removing it is the whole repair.
    if (b.size() < kFirma.size() + 1 + hash || !(v2 || b.startsWith(kFirma1))
        || impronte::Sha256(QByteArrayView(b).first(b.size() - hash)) != b.right(hash))
        return Rimuovi(file, cartella) ? Riparazione::Fatta : Riparazione::Errore;
    b.chop(hash);
    // Same offset for either signature.
    qsizetype pos = kFirma.size();
    const qint64 ora = LunghezzaDi(fd);
    if (ora < 0)
        return Riparazione::Errore;
    // What the journal knows of its archive, checked before anything is done.
    Identita id{-1, -1, 0, {}};
    // Version 1 journals carry no header and go straight to the record type.
    if (v2) {
        qint64 lungNome = 0;
        if (!LeggiNumero(b, pos, lungNome) || lungNome < 0 || lungNome > 4096 || b.size() - pos < lungNome)
            return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
        const QString nome = QString::fromUtf8(b.mid(pos, lungNome));
        pos += lungNome;
        if (!LeggiNumero(b, pos, id.prima) || !LeggiNumero(b, pos, id.dopo) || !LeggiNumero(b, pos, id.scheda)
            || b.size() - pos < 32)
            return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
        id.impronta = b.mid(pos, 32);
        pos += 32;
        if (nome != QFileInfo(percorso).fileName())
            return Scarta(percorso, QStringLiteral("\u00E8 dell'archivio %1").arg(nome), scartato);
        // A restore's journal has both bounds at -1 and skips the length and card checks.
        if (id.prima >= 0 || id.dopo >= 0) {
            // The change may have stopped anywhere between its lengths: with prima of 10 cards and
            // dopo of 12, an archive of 11 cards is accepted, one of 9 is put aside.
            if (id.prima < 0 || id.dopo < id.prima || ora < id.prima || ora > id.dopo)
                return Scarta(percorso, QStringLiteral("l'archivio ha %1 byte, la modifica del diario ne lascia tra %2 "
                                                       "e %3").arg(ora).arg(id.prima).arg(id.dopo),
                              scartato);
            // The fingerprinted card must lie inside the archive as it was before the change.
            if (id.scheda < 0 || id.scheda > id.prima / kDim)
                return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
            if (id.scheda > 0) {
                QByteArray scheda(kDim, Qt::Uninitialized);
                if (!fileregolare::LeggiEsattamenteDa(fd, scheda.data(), kDim, (id.scheda - 1) * kDim))
                    return Riparazione::Errore;
                // A different card means the archive is no longer the one the journal was written
                // for, so nothing is put back.
                if (impronte::Sha256(scheda) != id.impronta)
                    return Scarta(percorso, QStringLiteral("la scheda %1 dell'archivio non \u00E8 quella che il "
                                                           "diario conosce").arg(id.scheda),
                                  scartato);
            }
        }
    }
    if (pos >= b.size())
        return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
    const char tipo = b[pos++];
    if (tipo == kSchede || tipo == kTratti) {
        qint64 lunghezza = 0, quante = 0;
        // lunghezza is the archive's length before the change and must be whole cards.
        if (!LeggiNumero(b, pos, lunghezza) || !LeggiNumero(b, pos, quante) || lunghezza < 0 || quante < 0
            || quante > kMassimoSchede || lunghezza % kDim != 0)
            return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
        // A journal never makes its archive longer than it is: what it puts
        // back was all inside the archive before the change.
        if (lunghezza > ora || (v2 && lunghezza != id.prima))
            return Scarta(percorso, QStringLiteral("nomina %1 byte, l'archivio ne ha %2").arg(lunghezza).arg(ora),
                          scartato);
        // Every part read and checked before the archive is touched.
        struct Parte {
            qint64 dove = 0, quanti = 0;
            qsizetype da = 0;
        };
        std::vector<Parte> parti;
        parti.reserve(size_t(quante));
        const qint64 schede = lunghezza / kDim;
        for (qint64 i = 0; i < quante; ++i) {
            // A record of whole cards carries only the card number: inizio 0 and quanti kDim.
            qint64 n = 0, inizio = 0, quanti = kDim;
            if (!LeggiNumero(b, pos, n))
                return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
            if (tipo == kTratti && (!LeggiNumero(b, pos, inizio) || !LeggiNumero(b, pos, quanti)))
                return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
            // Every range must lie inside a card that existed before the change and have its bytes
            // present in the journal.
            if (n < 1 || n > schede || inizio < 0 || inizio >= kDim || quanti < 1 || quanti > kDim - inizio
                || b.size() - pos < quanti)
                return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
            // Absolute offset: card 3 with inizio 10 is written at 2 * kDim + 10.
            parti.push_back({(n - 1) * kDim + inizio, quanti, pos});
            pos += quanti;
        }
        // Bytes left over after the last entry mean the count and the contents disagree.
        if (pos != b.size())
            return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
        // Cards the change appended are cut off first, then the old bytes are written; the journal
        // goes only after the archive is synced, so a stop before that leaves it to be applied
        // again with the same result.
        if (ora != lunghezza && !fileregolare::Tronca(fd, lunghezza))
            return Riparazione::Errore;
        for (const Parte &x : parti)
            if (!fileregolare::ScriviTuttoDa(fd, b.constData() + x.da, x.quanti, x.dove))
                return Riparazione::Errore;
        if (!fileregolare::Sincronizza(fd))
            return Riparazione::Errore;
        return Rimuovi(file, cartella) ? Riparazione::Fatta : Riparazione::Errore;
    }
    if (tipo != kSostituzione)
        return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
    qint64 esisteva = 0, lung = 0;
    // The rest of the body must be exactly the group file's name.
    if (!LeggiNumero(b, pos, esisteva) || !LeggiNumero(b, pos, lung) || lung <= 0 || lung > 4096 || b.size() - pos != lung)
        return Scarta(percorso, QStringLiteral("illeggibile"), scartato);
    const QString nomeGruppo = QString::fromUtf8(b.mid(pos));
    static const QRegularExpression gruppoValido(QStringLiteral("^\\.ripristino-[0-9a-f]{16}\\.diario$"));
    if (!gruppoValido.match(nomeGruppo).hasMatch())
        return Scarta(percorso, QStringLiteral("nomina un ripristino che non esiste"), scartato);
    const QString gruppo = cartella + QLatin1Char('/') + nomeGruppo;
    const QString precedente = Precedente(percorso);
    // The group file gone means the restore completed; the archive in place is the new one.
    if (::lstat(Locale(gruppo).constData(), &st) != 0) {
        // The restore took effect: only its leftovers go.
        if (::unlink(Locale(precedente).constData()) != 0 && errno != ENOENT)
            return Riparazione::Errore;
        return Rimuovi(file, cartella) ? Riparazione::Fatta : Riparazione::Errore;
    }
    // Not yet in effect: the old archive goes back in its place.
    bool nuovoFile = false;
    // After the rename the descriptor still refers to the file that was replaced, so NuovoFile
    // tells the caller the archive at `percorso` is now another file.
    if (::lstat(Locale(precedente).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (::rename(Locale(precedente).constData(), Locale(percorso).constData()) != 0)
            return Riparazione::Errore;
        nuovoFile = true;
    } else if (esisteva == 0) {
        // There was no archive: an empty one stands for it.
        if (!fileregolare::Tronca(fd, 0) || !fileregolare::Sincronizza(fd))
            return Riparazione::Errore;
    }
    // The folder is synced so the rename reaches the disk before the journal that describes it is
    // removed.
    if (!fileregolare::SincronizzaCartella(cartella) || !Rimuovi(file, cartella))
        return Riparazione::Errore;
    return nuovoFile ? Riparazione::NuovoFile : Riparazione::Fatta;
}

} // namespace diario
