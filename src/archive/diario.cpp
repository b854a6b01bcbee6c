#include "archive/diario.h"

#include "archive/scheda.h"
#include "base/fileregolare.h"
#include "base/impronte.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diario {

namespace {

constexpr qint64 kDim = TSchedaMovimento::kDimensione;
const QByteArray kFirma = QByteArrayLiteral("FINORDA-DIARIO 1\n");
constexpr char kSchede = 'S';
constexpr char kSostituzione = 'R';
constexpr char kTratti = 'T';
// A journal of cards holds at most this many: far beyond any change the
// program makes (a reconciliation writes over some thousands).
constexpr qint64 kMassimoSchede = 1 << 20;

QByteArray Locale(const QString &p) { return QFile::encodeName(p); }

void Numero(QByteArray &b, qint64 n)
{
    for (int i = 0; i < 8; ++i)
        b += char((quint64(n) >> (8 * i)) & 0xFF);
}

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
QByteArray Inizio(qsizetype dimensione)
{
    QByteArray b;
    b.reserve(kFirma.size() + dimensione + 32);
    b += kFirma;
    return b;
}

bool Scrivi(const QString &percorso, QByteArray &corpo)
{
    corpo += impronte::Sha256(corpo);
    const QString file = File(percorso);
    fileregolare::Descrittore d(fileregolare::CreaNuovo(file, 0600));
    if (!d.Valido() && errno == EEXIST) {
        // Left by an earlier change of this same holder that could not
        // remove it: the archive is held alone, so it is no live change's.
        ::unlink(Locale(file).constData());
        d.Imposta(fileregolare::CreaNuovo(file, 0600));
    }
    if (!d.Valido())
        return false;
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
    if (::unlink(Locale(file).constData()) != 0 && errno != ENOENT)
        return false;
    return fileregolare::SincronizzaCartella(cartella);
}

} // namespace

QString File(const QString &percorso) { return percorso + QStringLiteral(".diario"); }

QString Precedente(const QString &percorso)
{
    const QFileInfo i(percorso);
    return i.absolutePath() + QStringLiteral("/.") + i.fileName() + QStringLiteral(".precedente");
}

bool Presente(const QString &percorso)
{
    struct stat st;
    return ::lstat(Locale(File(percorso)).constData(), &st) == 0;
}

bool ScriviSchede(const QString &percorso, qint64 lunghezza, const std::vector<std::pair<qint64, QByteArray>> &vecchie)
{
    QByteArray corpo = Inizio(qsizetype(32 + vecchie.size() * (8 + kDim)));
    corpo += kSchede;
    Numero(corpo, lunghezza);
    Numero(corpo, qint64(vecchie.size()));
    for (const auto &[n, dati] : vecchie) {
        if (dati.size() != kDim)
            return false;
        Numero(corpo, n);
        corpo += dati;
    }
    return Scrivi(percorso, corpo);
}

bool ScriviTratti(const QString &percorso, qint64 lunghezza, const std::vector<Tratto> &tratti)
{
    qsizetype dimensione = 32;
    for (const Tratto &t : tratti)
        dimensione += 24 + t.vecchi.size();
    QByteArray corpo = Inizio(dimensione);
    corpo += kTratti;
    Numero(corpo, lunghezza);
    Numero(corpo, qint64(tratti.size()));
    for (const Tratto &t : tratti) {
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
    QByteArray corpo = Inizio(64);
    corpo += kSostituzione;
    Numero(corpo, esisteva ? 1 : 0);
    const QByteArray g = QFileInfo(gruppo).fileName().toUtf8();
    Numero(corpo, g.size());
    corpo += g;
    return Scrivi(percorso, corpo);
}

bool Concludi(const QString &percorso) { return Rimuovi(File(percorso), Cartella(percorso)); }

namespace {

// The archive back to the length it had before the change (what an append
// added goes).
bool Lunghezza(int fd, qint64 lunghezza)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    return qint64(st.st_size) == lunghezza || fileregolare::Tronca(fd, lunghezza);
}

} // namespace

Riparazione Ripara(const QString &percorso, int fd)
{
    const QString file = File(percorso);
    const QString cartella = Cartella(percorso);
    QByteArray b;
    switch (fileregolare::LeggiTutto(file, kFirma.size() + 64 + kMassimoSchede * (24 + kDim), b)) {
    case fileregolare::Lettura::Manca:
        return Riparazione::Nulla;
    case fileregolare::Lettura::Letta:
        break;
    case fileregolare::Lettura::Illeggibile:
    case fileregolare::Lettura::TroppoGrande:
        return Riparazione::Errore;
    }
    // Cut short or damaged: written before the archive was touched.
    const qsizetype hash = 32;
    if (b.size() < kFirma.size() + 1 + hash || !b.startsWith(kFirma)
        || impronte::Sha256(QByteArrayView(b).first(b.size() - hash)) != b.right(hash))
        return Rimuovi(file, cartella) ? Riparazione::Fatta : Riparazione::Errore;
    b.chop(hash);
    qsizetype pos = kFirma.size();
    const char tipo = b[pos++];
    if (tipo == kSchede) {
        qint64 lunghezza = 0, quante = 0;
        if (!LeggiNumero(b, pos, lunghezza) || !LeggiNumero(b, pos, quante) || lunghezza < 0 || quante < 0
            || b.size() - pos != quante * (8 + kDim))
            return Riparazione::Errore;
        if (!Lunghezza(fd, lunghezza))
            return Riparazione::Errore;
        for (qint64 i = 0; i < quante; ++i) {
            qint64 n = 0;
            LeggiNumero(b, pos, n);
            if (n < 1 || n * kDim > lunghezza
                || !fileregolare::ScriviTuttoDa(fd, b.constData() + pos, kDim, (n - 1) * kDim))
                return Riparazione::Errore;
            pos += kDim;
        }
        if (::fdatasync(fd) != 0)
            return Riparazione::Errore;
        return Rimuovi(file, cartella) ? Riparazione::Fatta : Riparazione::Errore;
    }
    if (tipo == kTratti) {
        qint64 lunghezza = 0, quante = 0;
        if (!LeggiNumero(b, pos, lunghezza) || !LeggiNumero(b, pos, quante) || lunghezza < 0 || quante < 0
            || quante > kMassimoSchede)
            return Riparazione::Errore;
        // Every part read and checked before the archive is touched.
        struct Parte {
            qint64 dove = 0, quanti = 0;
            qsizetype da = 0;
        };
        std::vector<Parte> parti;
        parti.reserve(size_t(quante));
        for (qint64 i = 0; i < quante; ++i) {
            qint64 n = 0, inizio = 0, quanti = 0;
            if (!LeggiNumero(b, pos, n) || !LeggiNumero(b, pos, inizio) || !LeggiNumero(b, pos, quanti) || n < 1
                || n * kDim > lunghezza || inizio < 0 || quanti < 1 || inizio + quanti > kDim || b.size() - pos < quanti)
                return Riparazione::Errore;
            parti.push_back({(n - 1) * kDim + inizio, quanti, pos});
            pos += quanti;
        }
        if (pos != b.size())
            return Riparazione::Errore;
        if (!Lunghezza(fd, lunghezza))
            return Riparazione::Errore;
        for (const Parte &x : parti)
            if (!fileregolare::ScriviTuttoDa(fd, b.constData() + x.da, x.quanti, x.dove))
                return Riparazione::Errore;
        if (::fdatasync(fd) != 0)
            return Riparazione::Errore;
        return Rimuovi(file, cartella) ? Riparazione::Fatta : Riparazione::Errore;
    }
    if (tipo != kSostituzione)
        return Riparazione::Errore;
    qint64 esisteva = 0, lung = 0;
    if (!LeggiNumero(b, pos, esisteva) || !LeggiNumero(b, pos, lung) || lung <= 0 || b.size() - pos != lung)
        return Riparazione::Errore;
    const QString nomeGruppo = QString::fromUtf8(b.mid(pos));
    if (nomeGruppo.contains(QLatin1Char('/')) || !nomeGruppo.startsWith(QLatin1Char('.')))
        return Riparazione::Errore;
    const QString gruppo = cartella + QLatin1Char('/') + nomeGruppo;
    const QString precedente = Precedente(percorso);
    struct stat st;
    if (::lstat(Locale(gruppo).constData(), &st) != 0) {
        // The restore took effect: only its leftovers go.
        if (::unlink(Locale(precedente).constData()) != 0 && errno != ENOENT)
            return Riparazione::Errore;
        return Rimuovi(file, cartella) ? Riparazione::Fatta : Riparazione::Errore;
    }
    // Not yet in effect: the old archive goes back in its place.
    bool nuovoFile = false;
    if (::lstat(Locale(precedente).constData(), &st) == 0) {
        if (::rename(Locale(precedente).constData(), Locale(percorso).constData()) != 0)
            return Riparazione::Errore;
        nuovoFile = true;
    } else if (esisteva == 0) {
        // There was no archive: an empty one stands for it.
        if (!fileregolare::Tronca(fd, 0) || ::fdatasync(fd) != 0)
            return Riparazione::Errore;
    }
    if (!fileregolare::SincronizzaCartella(cartella) || !Rimuovi(file, cartella))
        return Riparazione::Errore;
    return nuovoFile ? Riparazione::NuovoFile : Riparazione::Fatta;
}

} // namespace diario
