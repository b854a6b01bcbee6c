#include "einvoice/raccolta.h"

#include "base/fileregolare.h"
#include "einvoice/fattura.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

namespace raccolta {

bool NomeDiFattura(const QString &nome)
{
    return nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
           || nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive);
}

bool NomeDiRaccolta(const QString &nome) { return nome.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive); }

namespace {

// Bundles are read whole into memory, so one is bounded too: far above 5,000
// invoices of ordinary size.
constexpr qint64 kRaccoltaMassima = 1024LL * 1024 * 1024;

FileRicevuto Errore(const QString &origine, const QString &errore)
{
    FileRicevuto f;
    f.origine = origine;
    f.nome = QFileInfo(origine).fileName();
    f.errore = errore;
    return f;
}

struct LiberaArchivio {
    void operator()(archive *a) const { archive_read_free(a); }
};

void AggiungiFile(const QString &percorso, std::vector<FileRicevuto> &r)
{
    const bool zip = NomeDiRaccolta(percorso);
    QByteArray dati;
    switch (fileregolare::LeggiTutto(percorso, zip ? kRaccoltaMassima : fatturapa::kDimensioneMassima, dati)) {
    case fileregolare::Lettura::Letta:
        break;
    case fileregolare::Lettura::Manca:
        r.push_back(Errore(percorso, QStringLiteral("il file non esiste")));
        return;
    case fileregolare::Lettura::Illeggibile:
        r.push_back(Errore(percorso, QStringLiteral("il file non si pu\u00F2 leggere")));
        return;
    case fileregolare::Lettura::TroppoGrande:
        r.push_back(Errore(percorso, zip ? QStringLiteral("la raccolta \u00E8 troppo grande")
                                         : QStringLiteral("il file supera i 20 MB")));
        return;
    }
    if (zip) {
        auto dentro = DaZip(dati, percorso);
        std::move(dentro.begin(), dentro.end(), std::back_inserter(r));
        return;
    }
    FileRicevuto f;
    f.origine = percorso;
    f.nome = QFileInfo(percorso).fileName();
    f.dati = std::move(dati);
    r.push_back(std::move(f));
}

} // namespace

std::vector<FileRicevuto> DaZip(const QByteArray &zip, const QString &origine)
{
    std::vector<FileRicevuto> r;
    std::unique_ptr<archive, LiberaArchivio> a(archive_read_new());
    archive_read_support_format_zip(a.get());
    if (archive_read_open_memory(a.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK) {
        r.push_back(Errore(origine, QStringLiteral("la raccolta zip non si pu\u00F2 aprire")));
        return r;
    }
    archive_entry *voce = nullptr;
    int esito = ARCHIVE_OK;
    while ((esito = archive_read_next_header(a.get(), &voce)) == ARCHIVE_OK) {
        if (archive_entry_filetype(voce) != AE_IFREG)
            continue;
        const char *grezzo = archive_entry_pathname_utf8(voce);
        if (!grezzo)
            grezzo = archive_entry_pathname(voce);
        const QString percorso = grezzo ? QString::fromUtf8(grezzo) : QString();
        const QString nome = percorso.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        if (!NomeDiFattura(nome) || nome.startsWith(QLatin1Char('.')))
            continue;
        if (r.size() >= static_cast<size_t>(kFattureMassime)) {
            r.clear();
            r.push_back(Errore(origine, QStringLiteral("la raccolta contiene pi\u00F9 di %1 fatture").arg(kFattureMassime)));
            return r;
        }
        FileRicevuto f;
        f.origine = origine + QLatin1Char(':') + percorso;
        f.nome = nome;
        if (archive_entry_size_is_set(voce))
            f.dati.reserve(static_cast<qsizetype>(std::min<la_int64_t>(archive_entry_size(voce), fatturapa::kDimensioneMassima)));
        // Read in blocks, never beyond the limit, whatever size the member claims.
        char blocco[65536];
        bool troppo = false, rotto = false;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), blocco, sizeof blocco);
            if (n < 0) {
                rotto = true;
                break;
            }
            if (n == 0)
                break;
            if (f.dati.size() + n > fatturapa::kDimensioneMassima) {
                troppo = true;
                break;
            }
            f.dati.append(blocco, n);
        }
        if (troppo || rotto) {
            f.dati.clear();
            f.errore = troppo ? QStringLiteral("il file supera i 20 MB")
                              : QStringLiteral("il file non si pu\u00F2 estrarre dalla raccolta (%1)")
                                    .arg(QString::fromUtf8(archive_error_string(a.get())));
            r.push_back(std::move(f));
            if (rotto)
                return r;
            continue;
        }
        r.push_back(std::move(f));
    }
    if (esito != ARCHIVE_EOF)
        r.push_back(Errore(origine, QStringLiteral("la raccolta zip \u00E8 danneggiata (%1)")
                                        .arg(QString::fromUtf8(archive_error_string(a.get())))));
    return r;
}

std::vector<FileRicevuto> Raccogli(const QStringList &percorsi)
{
    std::vector<FileRicevuto> r;
    for (const QString &p : percorsi) {
        const QFileInfo info(p);
        if (!info.isDir()) {
            AggiungiFile(p, r);
            continue;
        }
        QStringList trovati;
        QDirIterator it(p, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QString nome = QFileInfo(f).fileName();
            if (NomeDiFattura(nome) || NomeDiRaccolta(nome))
                trovati << f;
        }
        std::sort(trovati.begin(), trovati.end());
        for (const QString &f : trovati)
            AggiungiFile(f, r);
    }
    return r;
}

} // namespace raccolta
