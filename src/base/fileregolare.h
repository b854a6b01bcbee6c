#pragma once
// The program's files are regular files and nothing else. A FIFO, a device, a
// socket or a folder found in place of one is refused without blocking: the
// type is checked before opening, the file is opened without waiting for a
// writer, and the type is checked again on the open descriptor, so a FIFO put
// in place between the two checks is refused too.
#include <QByteArray>
#include <QString>

namespace fileregolare {

// Opens the existing regular file with the flags of open(2) (O_RDONLY or
// O_RDWR, O_CREAT | O_EXCL to create a new one with mode 0666 less the umask).
// Returns the descriptor, in blocking mode and closed on exec, or -1 with
// errno set: ENOENT when missing, EINVAL when it is not a regular file.
int Apri(const QString &percorso, int flags);

enum class Lettura {
    Letta,       // the whole file is in `dati`
    Manca,       // there is no such file
    Illeggibile, // not a regular file, or it cannot be opened or read
    TroppoGrande // longer than the bound: not the file the program expects
};

// Reads a whole regular file of at most `limite` bytes; never reads more than
// `limite` + 1 bytes, whatever the file is.
Lettura LeggiTutto(const QString &percorso, qint64 limite, QByteArray &dati);

// Makes a change of the folder's entries (a file created or renamed) durable.
bool SincronizzaCartella(const QString &cartella);

} // namespace fileregolare
