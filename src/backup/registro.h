#pragma once
// The records of a folder of copies: a small file of that folder,
// ".Finorda-verifiche", with one line for each copy checked, holding its name,
// its size and times of change as they were when it was checked, when that
// was, the verdict and the years with their bytes. A copy whose file is still
// the one that was checked needs no reading to be listed; a copy written
// again, cut, replaced or touched since (another size or time) is checked
// anew. The records also keep the day from which a copy named with a date in
// the future counts as made, and the year of an automatic copy named before
// the year went into names, once learnt.
//
// The file is only a memory of work done: a missing or unreadable one means
// checking again, one that cannot be written (a read-only stick) means the
// same next time.
#include "backup/motore.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

namespace copie {

inline const QString kFileRegistro = QStringLiteral(".Finorda-verifiche");

// A file as the records know it: size and the times of its last change.
struct Impronta {
    qint64 dimensione = -1;
    qint64 modifica = 0;   // modification time, in nanoseconds
    qint64 cambiamento = 0; // status change time, in nanoseconds
    bool operator==(const Impronta &) const = default;
};
std::optional<Impronta> ImprontaDi(const QString &percorso);

class Registro
{
public:
    // The records of `cartella`; empty when there are none.
    static Registro Leggi(const QString &cartella);

    // The verdict recorded for the copy, when its file is the one checked.
    std::optional<InfoCopia> Verdetto(const QString &percorso) const;
    // The years recorded for a copy by name, whatever became of its file:
    // those of its check, or the year learnt from its first member.
    std::optional<QStringList> Anni(const QString &nome) const;
    void SegnaAnno(const QString &nome, const QString &anno);
    // Records the verdict of a copy just checked (or just written and read back).
    void Segna(const InfoCopia &info);
    void Togli(const QString &nome);
    // The day from which a copy named in the future counts as made.
    std::optional<QDate> Vista(const QString &nome) const;
    void SegnaVista(const QString &nome, const QDate &giorno);
    // Keeps the records of these names only.
    void Limita(const QStringList &nomi);

    // Writes the records back whole, when they changed; false when the file
    // cannot be written.
    bool Scrivi();

private:
    struct Voce {
        Impronta impronta;
        QDateTime controllata;
        bool integra = false;
        QString difetto;
        QList<AnnoInCopia> anni;
    };
    QString m_cartella;
    QHash<QString, Voce> m_voci;
    QHash<QString, QDate> m_viste;
    QHash<QString, QString> m_anni;
    bool m_cambiato = false;
};

// Reads, changes and writes back the records of the copy's folder in one go.
void Registra(const InfoCopia &info);

} // namespace copie
