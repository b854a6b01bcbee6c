#include "import/raccolta.h"

#include "base/fileregolare.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

namespace importazione {

bool NomeZip(const QString &nome) { return nome.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive); }

namespace {

void DaZip(const QByteArray &zip, const QString &origine, const NomeAccettato &accettato, int profondita,
           std::vector<FileRaccolto> &r)
{
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_memory(a, zip.constData(), size_t(zip.size())) != ARCHIVE_OK) {
        r.push_back({origine, QFileInfo(origine).fileName(), {}, QStringLiteral("archivio zip danneggiato")});
        archive_read_free(a);
        return;
    }
    archive_entry *e = nullptr;
    int esito;
    while ((esito = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
        if (archive_entry_filetype(e) != AE_IFREG)
            continue;
        const QString percorso = QString::fromUtf8(archive_entry_pathname(e));
        const QString nome = percorso.section(u'/', -1);
        const bool zipInterno = NomeZip(nome);
        if (nome.startsWith(u'.') || percorso.startsWith(QLatin1String("__MACOSX/"))
            || (!zipInterno && !accettato(nome)))
            continue;
        const QString o = origine + QLatin1Char(':') + percorso;
        QByteArray dati;
        char buf[65536];
        la_ssize_t n;
        bool troppo = false;
        while ((n = archive_read_data(a, buf, sizeof buf)) > 0) {
            if (dati.size() + n > kFileMassimo) {
                troppo = true;
                break;
            }
            dati.append(buf, n);
        }
        if (troppo) {
            r.push_back({o, nome, {}, QStringLiteral("file troppo grande")});
            continue;
        }
        if (n < 0) {
            r.push_back({o, nome, {}, QStringLiteral("archivio zip danneggiato: %1")
                                          .arg(QString::fromUtf8(archive_error_string(a)))});
            break;
        }
        if (zipInterno) {
            if (profondita >= kProfonditaMassima)
                r.push_back({o, nome, {}, QStringLiteral("troppi archivi zip uno dentro l'altro")});
            else
                DaZip(dati, o, accettato, profondita + 1, r);
        } else {
            r.push_back({o, nome, dati, {}});
        }
    }
    if (esito != ARCHIVE_EOF && esito != ARCHIVE_OK)
        r.push_back({origine, QFileInfo(origine).fileName(), {},
                     QStringLiteral("archivio zip danneggiato: %1").arg(QString::fromUtf8(archive_error_string(a)))});
    archive_read_free(a);
}

void DaFile(const QString &percorso, const NomeAccettato &accettato, std::vector<FileRaccolto> &r)
{
    const QString nome = QFileInfo(percorso).fileName();
    QByteArray dati;
    const auto l = fileregolare::LeggiTutto(percorso, kFileMassimo, dati);
    if (l != fileregolare::Lettura::Letta) {
        r.push_back({percorso, nome, {},
                     l == fileregolare::Lettura::TroppoGrande ? QStringLiteral("file troppo grande")
                                                               : fileregolare::Motivo()});
        return;
    }
    if (NomeZip(nome))
        DaZip(dati, percorso, accettato, 1, r);
    else
        r.push_back({percorso, nome, dati, {}});
}

} // namespace

std::vector<FileRaccolto> Raccogli(const QStringList &percorsi, const NomeAccettato &accettato)
{
    std::vector<FileRaccolto> r;
    for (const QString &p : percorsi) {
        const QFileInfo i(p);
        if (i.isDir()) {
            QStringList trovati;
            QDirIterator it(p, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                const QString nome = QFileInfo(f).fileName();
                if (NomeZip(nome) || accettato(nome))
                    trovati << f;
            }
            std::sort(trovati.begin(), trovati.end());
            for (const QString &f : trovati)
                DaFile(f, accettato, r);
        } else if (!i.exists()) {
            r.push_back({p, i.fileName(), {}, QStringLiteral("file inesistente")});
        } else {
            DaFile(p, accettato, r);
        }
    }
    return r;
}

} // namespace importazione
