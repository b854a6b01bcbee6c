#pragma once
// The program folder: everything Finorda stores lies in it. Every path of the
// folder is named here, and nowhere else.
#include <QString>
#include <QStringList>

#include <optional>

namespace anno {

// A year as the program takes it: exactly four digits "0".."9", nothing around.
bool Valido(const QString &testo);
// The name of a year's archive, "2025.eur"; and the year of such a name
// (nullopt for any other name).
QString NomeArchivio(const QString &anno);
std::optional<QString> DelNome(const QString &nome);

} // namespace anno

// The user guide, wherever the program is installed: beside the executable
// (a program folder laid out by make run, a USB stick), else where the package
// puts it (../share/finorda/ from the executable's folder: /usr/share/finorda/),
// else in the data folder. The first that exists; when none does, the one the
// executable's place calls for, so that the user is told where it was looked for.
QString PercorsoGuida(const QString &cartellaEseguibile, const QString &cartellaDati);

class CartellaProgramma
{
public:
    CartellaProgramma() = default;
    // Implicit on purpose: a folder path is a program folder.
    CartellaProgramma(const QString &radice) : m_radice(radice) {}

    QString Radice() const { return m_radice; }

    // The annual archive "<anno>.eur" of a year; nullopt unless the year is
    // four digits, so a year text can never lead outside the folder.
    std::optional<QString> Archivio(const QString &anno) const;
    // The years whose archive "<anno>.eur" lies in the folder, oldest first.
    QStringList Anni() const;
    // The password file.
    QString FilePassword() const;
    // The folder of attached documents.
    QString Allegati() const;
    // An attached document by its name; nullopt unless the name is a bare file
    // name (no "/" or "\", not "." or "..", not empty).
    std::optional<QString> Allegato(const QString &nome) const;
    // The spreadsheet export, and the same as a workbook.
    QString Esportazione() const;
    QString EsportazioneXlsx() const;
    // The user guide.
    QString Guida() const;
    // The program's settings file.
    QString FileImpostazioni() const;
    // The folder of the copies of the data.
    QString Copie() const;

    static bool NomeSemplice(const QString &nome);
    // The guide's file name, wherever it lies.
    static QString NomeGuida();
    // The names of the password file, the attachments' folder and the
    // archives' extension (".eur"), wherever they lie.
    static QString NomeFilePassword();
    static QString NomeAllegati();
    static QString EstensioneArchivio();

private:
    QString File(const QString &nome) const;
    QString m_radice;
};
