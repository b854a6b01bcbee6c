#include "import/raccolta.h"

#include "base/fileregolare.h"

#include <QDir>
#include <QSet>
#include <QFileInfo>

#include <functional>
#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>

namespace importazione {

bool NomeZip(const QString &nome) { return nome.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive); }

namespace {

constexpr qint64 kMB = 1024 * 1024;

FileRaccolto Errore(const QString &origine, const QString &errore)
{
    FileRaccolto f;
    f.origine = origine;
    f.nome = QFileInfo(origine).fileName();
    f.errore = errore;
    return f;
}

QString Misura(qint64 byte)
{
    return byte % kMB == 0 ? QStringLiteral("%1 MB").arg(byte / kMB) : QStringLiteral("%1 byte").arg(byte);
}

QString Supera(const Formato &f) { return QStringLiteral("il file supera i %1").arg(Misura(f.dimensioneMassima)); }

struct LiberaArchivio {
    void operator()(archive *a) const { archive_read_free(a); }
};

using Archivio = std::unique_ptr<archive, LiberaArchivio>;

Archivio NuovoArchivio()
{
    Archivio a(archive_read_new());
    archive_read_support_format_zip(a.get());
    return a;
}

// A reader that finds each member through the bundle's central directory:
// one member's damaged data does not hide the members after it.
Archivio ArchivioConIndice()
{
    Archivio a(archive_read_new());
    archive_read_support_format_zip_seekable(a.get());
    return a;
}

// Opens the same bundle again with ArchivioConIndice, or nothing.
using Riapri = std::function<Archivio()>;

// What the bundles of one gathering may still take out into memory, and the
// format they are read for.
struct Scorta {
    const Formato &formato;
    qint64 residuo;
    bool esaurita = false; // a member went beyond it: every member of the format after it is refused
};

// The format's file, or a bundle to open.
bool Preso(const Formato &f, const QString &nome) { return NomeZip(nome) || (f.accettato && f.accettato(nome)); }

enum class Estrazione { Letto, Rotto, Troppo, Esaurita, Anomalo };

// Reads the current member into `dati`, a block at a time, never beyond the
// format's size nor beyond what the gathering may still hold, whatever size
// it claims, and stops as soon as it has inflated beyond reason.
Estrazione Estrai(archive *a, archive_entry *voce, const Scorta &scorta, QByteArray &dati)
{
    const qint64 tetto = std::min(scorta.formato.dimensioneMassima, scorta.residuo);
    if (archive_entry_size_is_set(voce))
        dati.reserve(static_cast<qsizetype>(std::clamp<qint64>(archive_entry_size(voce), 0, tetto)));
    const la_int64_t inizio = archive_filter_bytes(a, 0);
    for (;;) {
        const void *blocco = nullptr;
        size_t n = 0;
        la_int64_t dove = 0;
        const int esito = archive_read_data_block(a, &blocco, &n, &dove);
        // The compressed bytes the member has taken are those the format has
        // consumed of the bundle since its data began. The reader takes a
        // block from the bundle at the latest when it is asked for the next
        // one, so by now they cover all that `dati` holds.
        const qint64 compressi = std::max<qint64>(archive_filter_bytes(a, 0) - inizio, 1);
        if (dati.size() > kSogliaRapporto && dati.size() > kRapportoMassimo * compressi)
            return Estrazione::Anomalo;
        if (esito == ARCHIVE_EOF)
            return Estrazione::Letto;
        if (esito != ARCHIVE_OK)
            return Estrazione::Rotto;
        const qint64 estratti = dati.size() + qint64(n);
        if (estratti > scorta.formato.dimensioneMassima)
            return Estrazione::Troppo;
        if (estratti > scorta.residuo)
            return Estrazione::Esaurita;
        dati.append(static_cast<const char *>(blocco), static_cast<qsizetype>(n));
    }
}

void LeggiRaccolta(archive *a, const QString &origine, Scorta &scorta, std::vector<FileRaccolto> &r, int livello,
                   const Riapri &riapri);

// A bundle inside a bundle, read from memory.
void LeggiRaccoltaInMemoria(const QByteArray &zip, const QString &origine, Scorta &scorta,
                            std::vector<FileRaccolto> &r, int livello)
{
    Archivio a = NuovoArchivio();
    if (archive_read_open_memory(a.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK) {
        r.push_back(Errore(origine, QStringLiteral("la raccolta zip non si pu\u00F2 aprire")));
        return;
    }
    LeggiRaccolta(a.get(), origine, scorta, r, livello, [&zip]() -> Archivio {
        Archivio b = ArchivioConIndice();
        if (archive_read_open_memory(b.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK)
            return {};
        return b;
    });
}

// The members of the format in an open bundle, appended to `r`; what they
// hold is taken from `scorta`. Bundles inside it are opened in turn, down to
// kLivelliRaccolte levels.
void LeggiRaccolta(archive *a, const QString &origine, Scorta &scorta, std::vector<FileRaccolto> &r, int livello,
                   const Riapri &riapri)
{
    std::vector<FileRaccolto> dentro;
    const Scorta prima = scorta;
    archive_entry *voce = nullptr;
    int esito = ARCHIVE_OK;
    Archivio riaperto;   // the bundle opened again by its index, after a damaged member
    qint64 letti = 0;    // the members met so far, each counted once
    qint64 daSaltare = 0; // in the bundle opened again: the members already met
    while ((esito = archive_read_next_header(a, &voce)) == ARCHIVE_OK) {
        if (daSaltare > 0) {
            --daSaltare;
            continue;
        }
        ++letti;
        if (archive_entry_filetype(voce) != AE_IFREG)
            continue;
        const char *grezzo = archive_entry_pathname_utf8(voce);
        if (!grezzo)
            grezzo = archive_entry_pathname(voce);
        const QString percorso = grezzo ? QString::fromUtf8(grezzo) : QString();
        const QString nome = percorso.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        const bool raccolta = NomeZip(nome);
        if (!Preso(scorta.formato, nome) || nome.startsWith(QLatin1Char('.'))
            || percorso.startsWith(QLatin1String("__MACOSX/")))
            continue;
        if (dentro.size() >= static_cast<size_t>(scorta.formato.membriMassimi)) {
            scorta.residuo = prima.residuo; // nothing of this bundle is kept
            scorta.esaurita = prima.esaurita;
            r.push_back(Errore(origine, QStringLiteral("la raccolta contiene pi\u00F9 di %1 %2")
                                            .arg(scorta.formato.membriMassimi)
                                            .arg(scorta.formato.membri)));
            return;
        }
        FileRaccolto f;
        f.origine = origine + QLatin1Char(':') + percorso;
        f.nome = nome;
        const auto esaurita = [&] {
            return QStringLiteral("il file %1 non \u00E8 stato letto: i file estratti dalle raccolte superano in tutto "
                                  "i %2 (importarlo a parte)")
                .arg(nome, Misura(scorta.formato.estrattiMassimi));
        };
        if (scorta.esaurita) {
            f.errore = esaurita();
            dentro.push_back(std::move(f));
            continue;
        }
        if (raccolta && livello >= kLivelliRaccolte) {
            f.errore = QStringLiteral("raccolta zip dentro altre %1 raccolte: non letta").arg(kLivelliRaccolte);
            dentro.push_back(std::move(f));
            continue;
        }
        const Estrazione e = Estrai(a, voce, scorta, f.dati);
        if (e == Estrazione::Letto && raccolta) {
            // Its bytes are held only while it is read.
            scorta.residuo -= f.dati.size();
            LeggiRaccoltaInMemoria(f.dati, f.origine, scorta, dentro, livello + 1);
            scorta.residuo += f.dati.size();
            continue;
        }
        if (e == Estrazione::Letto) {
            scorta.residuo -= f.dati.size();
            dentro.push_back(std::move(f));
            continue;
        }
        f.dati = QByteArray();
        switch (e) {
        case Estrazione::Letto:
            break;
        case Estrazione::Troppo:
            f.errore = Supera(scorta.formato);
            break;
        case Estrazione::Esaurita:
            scorta.esaurita = true;
            f.errore = esaurita();
            break;
        case Estrazione::Anomalo:
            f.errore = QStringLiteral("il file %1 si espande a oltre %2 volte la sua dimensione compressa: "
                                      "rifiutato come anomalo")
                           .arg(nome)
                           .arg(kRapportoMassimo);
            break;
        case Estrazione::Rotto:
            f.errore = QStringLiteral("il file non si pu\u00F2 estrarre dalla raccolta: dati compressi danneggiati "
                                      "o metodo di compressione non supportato");
            dentro.push_back(std::move(f));
            // The members after it are read through the bundle's index: a
            // damaged member is named, every other one still read.
            if (!riaperto && riapri) {
                riaperto = riapri();
                if (riaperto) {
                    a = riaperto.get();
                    daSaltare = letti;
                    continue;
                }
            }
            std::move(dentro.begin(), dentro.end(), std::back_inserter(r));
            if (letti > 0)
                r.push_back(Errore(origine, QStringLiteral("la raccolta zip \u00E8 danneggiata: i file che seguono %1 "
                                                           "non si possono leggere").arg(nome)));
            return;
        }
        dentro.push_back(std::move(f));
    }
    std::move(dentro.begin(), dentro.end(), std::back_inserter(r));
    if (esito != ARCHIVE_EOF)
        r.push_back(Errore(origine, QStringLiteral("la raccolta zip \u00E8 danneggiata o incompleta: "
                                                   "i file che seguono non si possono leggere")));
}

void AggiungiRaccolta(const QString &percorso, Scorta &scorta, std::vector<FileRaccolto> &r)
{
    // Read from the file as the members go, never whole into memory.
    fileregolare::Descrittore d(fileregolare::Apri(percorso, O_RDONLY));
    if (!d.Valido()) {
        r.push_back(Errore(percorso, errno == ENOENT ? QStringLiteral("il file non esiste")
                                                     : QStringLiteral("il file non si pu\u00F2 leggere")));
        return;
    }
    Archivio a = NuovoArchivio();
    if (archive_read_open_fd(a.get(), d.fd(), 65536) != ARCHIVE_OK) {
        r.push_back(Errore(percorso, QStringLiteral("la raccolta zip non si pu\u00F2 aprire")));
        return;
    }
    const int fd = d.fd();
    LeggiRaccolta(a.get(), percorso, scorta, r, 1, [fd]() -> Archivio {
        Archivio b = ArchivioConIndice();
        if (::lseek(fd, 0, SEEK_SET) != 0 || archive_read_open_fd(b.get(), fd, 65536) != ARCHIVE_OK)
            return {};
        return b;
    });
}

void AggiungiFile(const QString &percorso, Scorta &scorta, std::vector<FileRaccolto> &r)
{
    if (NomeZip(percorso)) {
        AggiungiRaccolta(percorso, scorta, r);
        return;
    }
    QByteArray dati;
    switch (fileregolare::LeggiTutto(percorso, scorta.formato.dimensioneMassima, dati)) {
    case fileregolare::Lettura::Letta:
        break;
    case fileregolare::Lettura::Manca:
        r.push_back(Errore(percorso, QStringLiteral("il file non esiste")));
        return;
    case fileregolare::Lettura::Illeggibile:
        r.push_back(Errore(percorso, QStringLiteral("il file non si pu\u00F2 leggere")));
        return;
    case fileregolare::Lettura::TroppoGrande:
        r.push_back(Errore(percorso, Supera(scorta.formato)));
        return;
    }
    FileRaccolto f;
    f.origine = percorso;
    f.nome = QFileInfo(percorso).fileName();
    f.dati = std::move(dati);
    r.push_back(std::move(f));
}

} // namespace

std::vector<FileRaccolto> DaZip(const QByteArray &zip, const QString &origine, const Formato &formato)
{
    std::vector<FileRaccolto> r;
    Archivio a = NuovoArchivio();
    if (archive_read_open_memory(a.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK) {
        r.push_back(Errore(origine, QStringLiteral("la raccolta zip non si pu\u00F2 aprire")));
        return r;
    }
    Scorta scorta{formato, formato.estrattiMassimi};
    LeggiRaccolta(a.get(), origine, scorta, r, 1, [&zip]() -> Archivio {
        Archivio b = ArchivioConIndice();
        if (archive_read_open_memory(b.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK)
            return {};
        return b;
    });
    return r;
}

namespace {

// The format's files and the bundles of a folder at any depth, in name order;
// an unreadable folder and a link to nothing are named with their reason.
void Cerca(const Formato &formato, const QString &cartella, QSet<QString> &cartelleViste, QStringList &trovati,
           std::vector<FileRaccolto> &r)
{
    const QFileInfo info(cartella);
    if (!info.isReadable() || !info.isExecutable()) {
        r.push_back(Errore(cartella, QStringLiteral("la cartella non si pu\u00F2 leggere: permesso negato")));
        return;
    }
    const QString vera = info.canonicalFilePath();
    if (cartelleViste.contains(vera))
        return; // reached again through a link
    cartelleViste.insert(vera);
    const QFileInfoList voci = QDir(cartella).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
    for (const QFileInfo &v : voci) {
        if (v.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (v.isSymLink() && !v.exists()) {
            if (Preso(formato, v.fileName()))
                r.push_back(Errore(v.filePath(), QStringLiteral("il collegamento porta a un file che non esiste")));
            continue;
        }
        if (v.isDir())
            Cerca(formato, v.filePath(), cartelleViste, trovati, r);
        else if (Preso(formato, v.fileName()))
            trovati << v.filePath();
    }
}

} // namespace

std::vector<FileRaccolto> RaccogliFile(const QStringList &percorsi, const Formato &formato)
{
    std::vector<FileRaccolto> r;
    Scorta scorta{formato, formato.estrattiMassimi};
    QSet<QString> letti; // a file named twice, or met again in a folder, is read once
    QSet<QString> cartelleViste;
    const auto una = [&](const QString &f) {
        const QFileInfo info(f);
        const QString vero = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (letti.contains(vero))
            return;
        letti.insert(vero);
        AggiungiFile(f, scorta, r);
    };
    for (const QString &p : percorsi) {
        const QFileInfo info(p);
        if (!info.isDir()) {
            una(p);
            continue;
        }
        QStringList trovati;
        Cerca(formato, p, cartelleViste, trovati, r);
        std::sort(trovati.begin(), trovati.end());
        for (const QString &f : trovati)
            una(f);
    }
    return r;
}

std::vector<FileRaccolto> RaccogliFile(const QStringList &percorsi, const NomeAccettato &accettato)
{
    Formato f;
    f.accettato = accettato;
    return RaccogliFile(percorsi, f);
}

} // namespace importazione
