#pragma once
// The test bench of the copies: a program folder with two years, the
// password and settings files and two attached documents, one of them in a
// subfolder; the files of a folder; the moment the copies are made.
#include "backup/copie.h"

#include "archivi.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace bancocopie {

constexpr quint32 kSeme = 20251;

struct Cartella {
    QTemporaryDir dir;
    CartellaProgramma cartella{dir.path()};
    QByteArray anno2025, anno2026, password, impostazioni, allegato, allegatoInterno;

    explicit Cartella(int schede2025 = 40, int schede2026 = 7)
    {
        QRandomGenerator g(kSeme);
        for (int i = 0; i < schede2025; ++i)
            anno2025 += archivi::RecordCasuale(g, QDate(2025, 6, 15));
        for (int i = 0; i < schede2026; ++i)
            anno2026 += archivi::RecordCasuale(g, QDate(2026, 3, 1));
        password = "[Accesso]\r\nChiave=xyz\r\n";
        impostazioni = "[Ditta]\nNome=Prova s.r.l.\n";
        allegato = "%PDF-1.4 fattura";
        for (int i = 0; i < 5000; ++i)
            allegatoInterno += char(g.bounded(256));
        archivi::ScriviFile(*cartella.Archivio("2025"), anno2025);
        archivi::ScriviFile(*cartella.Archivio("2026"), anno2026);
        archivi::ScriviFile(cartella.FilePassword(), password);
        archivi::ScriviFile(cartella.FileImpostazioni(), impostazioni);
        QDir().mkpath(cartella.Allegati() + "/2025");
        archivi::ScriviFile(cartella.Allegati() + "/fattura 12.pdf", allegato);
        archivi::ScriviFile(cartella.Allegati() + "/2025/ricevuta.bin", allegatoInterno);
    }
};

// Every file of a folder, hidden ones too.
inline QStringList FileDi(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The files of a folder without the records of the copies' verdicts.
inline QStringList FileSenzaRegistro(const QString &cartella)
{
    QStringList f = FileDi(cartella);
    f.removeAll(copie::kFileRegistro);
    return f;
}

inline const QDateTime kAdesso(QDate(2026, 12, 13), QTime(10, 20, 30));

} // namespace bancocopie
