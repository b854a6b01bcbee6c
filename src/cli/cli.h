#pragma once
// What every command of finorda-cli shares: its context, the options after the
// positional arguments, the archive to read and the output of its lines.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace cli {

// The folder, the three standard streams, and whether writing the output failed.
struct Contesto {
    QString cartella;
    QTextStream &out;
    QTextStream &err;
    QTextStream &ingresso;
    bool uscitaFallita = false;
};

// Prints the usage text on standard error; returns 2.
int Uso(Contesto &c);

// "--name value" pairs after the positional arguments, each at most once,
// names from `ammesse`. False on anything else.
bool Opzioni(const QStringList &a, qsizetype da, const QStringList &ammesse, QMap<QString, QString> &valori);

// Where the archive of a year stands for reading. A missing archive counts as
// empty only in a folder that exists and can be searched; anything else that
// keeps it from being read is an error, told on standard error.
enum class Stato { Presente, Manca, Errore };
Stato ArchivioDaLeggere(Contesto &c, const QString &anno, QString &percorso);
void NonLeggibile(Contesto &c, const QString &percorso);

// A message of the program with its line breaks as plain "\n".
QString RigheSemplici(QString s);

// Lines out as UTF-8, control characters made visible, one per line, in
// blocks of about a megabyte straight to the output device. A block that
// cannot be written marks the context's output as failed.
class Uscita
{
public:
    explicit Uscita(Contesto &c);
    ~Uscita() { Svuota(); }
    Uscita(const Uscita &) = delete;
    Uscita &operator=(const Uscita &) = delete;

    void Riga(QByteArrayView cp1252);
    void Riga(const QString &s);
    void Svuota();

private:
    Contesto &m_c;
    QByteArray m_buf;
};

} // namespace cli
