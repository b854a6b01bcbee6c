#pragma once
// What every command of finorda-cli shares: its context, the options after the
// positional arguments, the archive to read and the output of its lines.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace cli {

// The second line of every wrong usage.
inline const QString kVediAiuto = QStringLiteral("Usare 'finorda-cli --help'.");

// The folder, the three standard streams, and whether writing the output failed.
struct Contesto {
    QString cartella;
    QTextStream &out;
    QTextStream &err;
    QTextStream &ingresso;
    bool uscitaFallita = false;
    QString comando;                 // the command's name
    QMap<QString, QString> opzioni;  // the options given, by name (without value: empty)
    bool avvisato = false;           // a warning was told: the command exits 1 even when done
};

// A wrong usage in one line ("finorda-cli: opzione sconosciuta: --pippo")
// and where the usage is, on standard error; returns 2.
int Uso(Contesto &c, const QString &motivo);
// The same when the command only knows its arguments are wrong: names the
// command's synopsis.
int Uso(Contesto &c);

// "--name value" pairs after the positional arguments, each at most once,
// names from `ammesse`. False on anything else.
bool Opzioni(const QStringList &a, qsizetype da, const QStringList &ammesse, QMap<QString, QString> &valori);

// Why a folder cannot be worked in, as the system says it ("non esiste",
// "permesso negato", "non è una cartella"); empty when it can.
QString MotivoCartella(const QString &cartella);
// Tells "impossibile leggere la cartella X: motivo" when the folder cannot be
// worked in; false then.
bool CartellaUsabile(Contesto &c);

// Tells on standard error, once per archive, an archive whose length is not a
// whole number of cards: its whole cards are used, and the command exits 1.
void AvvisaSeTroncato(Contesto &c, const QString &percorso);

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
