#pragma once
// A file the user names (a printout, an export) written whole or not at all,
// and the reason when it is not.
//
// QSaveFile takes the bytes into a new file beside the target and gives it
// the target's name only when it is committed: the old file stays as it was
// until then. Where the file system has unnamed files (O_TMPFILE: ext4, xfs,
// btrfs, tmpfs) the new file has no name while it is written, so a process
// killed meanwhile leaves nothing; it is named "<target>.XXXXXX" (six letters
// and digits) only for the instant between its link and its rename, and for
// the whole write where unnamed files are not available. A file left by a
// killed process therefore has the target's full name followed by a dot and
// six letters or digits ("elenco.pdf.a1B2c3"); only a target whose own name
// holds a run of six or more X's sees that run replaced instead, as QSaveFile
// takes it for its placeholder.
//
// QSaveFile alone would not do: a write cut short by a full disk counts as a
// success when part of it was written, and its commit ignores a failed sync,
// so a cut file could replace a whole one. Here every byte goes to the new
// file's descriptor at once and the first failure is kept with its errno;
// Concludi checks that the file holds exactly what was written and makes it
// durable before the rename, and its folder's entry after it.
// Every file the user names goes through here, so this is where the
// program's own files are refused: a year archive (wherever it lies), its
// journal or lock file, the password file, the settings, the guide, the
// program itself, anything in the attachments' or the copies' folder.
#include <QIODevice>
#include <QSaveFile>
#include <QString>

class CartellaProgramma;

// True when `destinazione` (past every link) is one of the program's own
// files (above) of the program folder `cartella`: never written for the user.
bool FileDelProgramma(const CartellaProgramma &cartella, const QString &destinazione);

class Salvataggio : public QIODevice
{
public:
    // The program folder whose files no Salvataggio replaces: set once by
    // each program at its start (an archive and its journal or lock file are
    // refused wherever they lie, even without it).
    static void ImpostaCartellaProgramma(const QString &cartella);
    // Errore() of a target that is one of the program's own files.
    static constexpr int kFileDelProgramma = -1000;

    explicit Salvataggio(const QString &file);
    ~Salvataggio() override; // a file not concluded is discarded

    // Opens the new file for writing; false (with the reason) when it cannot
    // be made, or when the target is one of the program's own files.
    bool Apri();
    // Gives the new file the target's name once everything written is in it
    // and on the disk; on any failure the new file is removed, the old one
    // stays as it was and false is returned with the reason.
    bool Concludi();
    // Discards the new file; the old one stays as it was.
    void Annulla();

    // The bytes go to the file in the order written: no seeking back.
    bool isSequential() const override { return true; }

    // The errno of the first failure, 0 when none.
    int Errore() const { return m_errore; }
    // The first failure as the program tells it ("spazio su disco esaurito").
    QString Motivo() const;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dati, qint64 n) override;

private:
    bool Fallito(int errore);

    QSaveFile m_file;
    qint64 m_scritti = 0;
    int m_errore = 0;
};
