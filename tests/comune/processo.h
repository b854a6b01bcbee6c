#pragma once
// The project's programs run by the tests as whole processes: what they
// printed and how they ended.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace processo {

struct Esito {
    int stato; // the exit status, -1 when the process did not end by itself
    QString out, err;
    QByteArray grezzo; // the standard output as written
};

struct Opzioni {
    QByteArray ingresso;              // written to the standard input, which is then closed
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    std::function<void()> nelFiglio;  // run in the child before the program starts
    int attesaMs = 60000;
};

inline Opzioni ConIngresso(const QByteArray &ingresso)
{
    Opzioni o;
    o.ingresso = ingresso;
    return o;
}

inline Opzioni InAmbiente(const QProcessEnvironment &ambiente)
{
    Opzioni o;
    o.ambiente = ambiente;
    return o;
}

inline Esito Esegui(const QString &programma, const QStringList &args, const Opzioni &o = {})
{
    QProcess p;
    p.setProcessEnvironment(o.ambiente);
    if (o.nelFiglio)
        p.setChildProcessModifier(o.nelFiglio);
    p.start(programma, args);
    p.write(o.ingresso);
    p.closeWriteChannel();
    p.waitForFinished(o.attesaMs);
    const QByteArray uscita = p.readAllStandardOutput();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(uscita),
            QString::fromUtf8(p.readAllStandardError()), uscita};
}

// The tests' environment without a display: a command-line tool must not need one.
inline QProcessEnvironment SenzaDisplay()
{
    QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
    a.remove(QStringLiteral("DISPLAY"));
    a.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return a;
}

} // namespace processo
