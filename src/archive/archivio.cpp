/*
 * Reads a year archive of fixed-size cards through an archivio::Presa held for reading: each
 * opening resets the position and the snapshot, and Conta, Posiziona, LeggiBlocco and Mappa then
 * work from the length the hold recorded. When the hold has no lock (SenzaBlocco), the whole file
 * is copied into m_istantanea at opening and reads are served from that copy instead of the
 * descriptor. m_posizione counts whole cards already read and advances only in LeggiBlocco.
 * LeggiTutteLeSchede streams a whole file through this class, 512 cards at a time.
 */
#include "archive/archivio.h"

#include "base/testo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cstring>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr qint64 kDim = TSchedaMovimento::kDimensione;

} // namespace

bool ArchivioAnnuale::Apri(const QString &percorso, int attesaMs)
{
    return ApriPer(percorso, true, attesaMs) == fileregolare::Apertura::Aperto;
}

bool ArchivioAnnuale::ApriInLettura(const QString &percorso, int attesaMs)
{
    return ApriPer(percorso, false, attesaMs) == fileregolare::Apertura::Aperto;
}

fileregolare::Apertura ArchivioAnnuale::ApriPer(const QString &percorso, bool crea, int attesaMs)
{
    m_posizione = 0;
    m_istantanea.clear();
    const auto a = m_presa.Prendi(percorso, archivio::Presa::Modo::Lettura, crea, attesaMs);
    // A lockless hold that cannot get a steady snapshot is closed and reported as Errore, so an
    // archive opened without a lock always has m_istantanea filled.
    if (a == fileregolare::Apertura::Aperto && m_presa.SenzaBlocco() && !LeggiSenzaBlocco()) {
        m_presa.Chiudi();
        return fileregolare::Apertura::Errore;
    }
    return a;
}

bool ArchivioAnnuale::LeggiSenzaBlocco()
{
    const int fd = m_presa.fd();
    // Up to 20 tries 50 ms apart, about a second in all, then errno is EAGAIN. Length and
    // modification time are taken before and after the read; only when both pairs match is the
    // copy kept, and its length becomes the hold's, so Conta counts exactly the snapshot's cards.
    for (int giro = 0; giro < 20; ++giro) {
        qint64 l1 = 0, m1 = 0, l2 = 0, m2 = 0;
        if (!fileregolare::StatoFresco(fd, l1, m1))
            return false;
        QByteArray dati(qsizetype(l1), Qt::Uninitialized);
        if (!fileregolare::LeggiEsattamenteDa(fd, dati.data(), l1, 0) || !fileregolare::StatoFresco(fd, l2, m2)) {
            QThread::msleep(50);
            continue;
        }
        if (l1 == l2 && m1 == m2) {
            m_istantanea = std::move(dati);
            m_presa.ImpostaLunghezza(l1);
            return true;
        }
        QThread::msleep(50); // changed while it was read: again
    }
    errno = EAGAIN;
    return false;
}

// A file of 3 whole cards plus 10 bytes gives Conta 3 and Avanzo 10.
qint64 ArchivioAnnuale::Avanzo() const { return m_presa.Aperta() ? m_presa.Lunghezza() % kDim : 0; }

bool ArchivioAnnuale::Riserva(int attesaMs) { return m_presa.Esclusiva(attesaMs); }

bool ArchivioAnnuale::Chiudi()
{
    m_posizione = 0;
    m_istantanea.clear();
    return m_presa.Chiudi();
}

qint64 ArchivioAnnuale::Conta() const
{
    // The length read once the year was held: a shared folder's cache of it
    // is never asked again.
    return m_presa.Aperta() ? m_presa.Lunghezza() / kDim : 0;
}

bool ArchivioAnnuale::Posiziona(qint64 n)
{
    // m_posizione is zero-based, so n = Conta() + 1 leaves it at Conta(), where FineFile is true
    // and reads return nothing.
    if (!m_presa.Aperta() || n < 1 || n > Conta() + 1)
        return false;
    m_posizione = n - 1;
    return true;
}

bool ArchivioAnnuale::Leggi(TSchedaMovimento &scheda)
{
    char buf[kDim];
    if (LeggiBlocco(buf, 1) != 1)
        return false;
    scheda = TSchedaMovimento::Decodifica(buf);
    return true;
}

fileregolare::Mappatura ArchivioAnnuale::Mappa(qint64 quante) const
{
    if (!m_presa.Aperta() || quante <= 0 || quante > Conta())
        return {};
    // The snapshot holds the whole year, so any `quante` up to Conta fits in it.
    if (m_presa.SenzaBlocco())
        return fileregolare::Mappatura(m_istantanea.constData());
    if (!m_presa.Mappabile())
        return {};
    return fileregolare::Mappatura(m_presa.fd(), quante * kDim);
}

void ArchivioAnnuale::LetturaSequenziale()
{
#ifdef POSIX_FADV_SEQUENTIAL
    if (m_presa.Aperta())
        ::posix_fadvise(m_presa.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

qint64 ArchivioAnnuale::LeggiBlocco(char *buf, qint64 quante)
{
    if (!m_presa.Aperta() || quante <= 0)
        return 0;
    // Clamped to the cards left: with Conta 1000 and position 990, asking for 512 reads 10 and
    // returns 10.
    quante = std::min(quante, Conta() - m_posizione);
    if (quante <= 0)
        return 0;
    if (m_presa.SenzaBlocco())
        std::memcpy(buf, m_istantanea.constData() + m_posizione * kDim, size_t(quante * kDim));
    else if (!fileregolare::LeggiEsattamenteDa(m_presa.fd(), buf, quante * kDim, m_posizione * kDim))
        return 0;
    m_posizione += quante;
    return quante;
}

bool LeggiTutteLeSchede(const QString &percorso,
                        const std::function<bool(const TSchedaMovimento &, qint64)> &fai,
                        bool creaSeManca)
{
    ArchivioAnnuale a;
    if (!(creaSeManca ? a.Apri(percorso) : a.ApriInLettura(percorso)))
        return false;
    // The count is taken once; a short block read ends the scan with false.
    const qint64 totale = a.Conta();
    constexpr qint64 kPerBlocco = 512;
    std::vector<char> buf(static_cast<size_t>(kPerBlocco * kDim));
    qint64 n = 0;
    while (n < totale) {
        const qint64 quante = std::min(kPerBlocco, totale - n);
        if (a.LeggiBlocco(buf.data(), quante) != quante)
            return false;
        for (qint64 i = 0; i < quante; ++i) {
            ++n;
            // Cards are numbered from 1; an early stop from the callback still returns the result
            // of closing.
            if (!fai(TSchedaMovimento::Decodifica(buf.data() + i * kDim), n))
                return a.Chiudi();
        }
    }
    return a.Chiudi();
}
