/*
 * Opens a zip file with libarchive and returns the bytes of the first member whose path equals
 * `nome` exactly. The result is empty when the file cannot be opened, when it holds no such
 * member, or when that member is empty.
 */
#pragma once
// A member of a zip container (an .xlsx workbook), read with libarchive.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

namespace xlsx {

inline QByteArray Membro(const QString &file, const char *nome)
{
    QByteArray dati;
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(file).constData(), 65536) == ARCHIVE_OK) {
        archive_entry *e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            if (QByteArray(archive_entry_pathname(e)) != nome)
                continue;
            char buf[65536];
            la_ssize_t n;
            while ((n = archive_read_data(a, buf, sizeof buf)) > 0)
                dati.append(buf, n);
            // Stops at the first match, so a later member with the same path is never read.
            break;
        }
    }
    archive_read_free(a);
    return dati;
}

} // namespace xlsx
