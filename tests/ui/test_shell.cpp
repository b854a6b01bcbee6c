// Opening a document through the desktop: a failure of xdg-open, or no
// program for the file's kind, is told with what to install, never taken for
// a success. Fake xdg-open and xdg-mime on PATH play the system.
#include "ui/servizi.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void Script(const QString &percorso, const QByteArray &corpo)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + corpo + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT
    QByteArray m_path;

private slots:
    void initTestCase() { m_path = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", m_path); }

    void apertura_data()
    {
        QTest::addColumn<QByteArray>("xdgOpen");   // the fake's body; empty: no xdg-open at all
        QTest::addColumn<QByteArray>("xdgMime");   // the fake's body; empty: no xdg-mime
        QTest::addColumn<bool>("aperto");
        QTest::addColumn<QString>("motivo");       // a part of the reason told
        QTest::newRow("aperto") << QByteArray("exit 0") << QByteArray("echo evince.desktop") << true << "";
        QTest::newRow("xdg-open fallisce: stato 4") << QByteArray("exit 4") << QByteArray() << false
                                                    << "un lettore di PDF (per esempio: sudo apt install evince)";
        QTest::newRow("nessun programma per i PDF") << QByteArray("exit 0") << QByteArray("exit 0") << false
                                                    << "Nessun programma del sistema apre i file di questo tipo (application/pdf)";
        QTest::newRow("senza xdg-open") << QByteArray() << QByteArray() << false << "installare xdg-utils";
        QTest::newRow("il programma resta aperto") << QByteArray("exec /bin/sleep 3") << QByteArray("echo okular.desktop") << true << "";
    }
    void apertura()
    {
        QFETCH(QByteArray, xdgOpen);
        QFETCH(QByteArray, xdgMime);
        QFETCH(bool, aperto);
        QFETCH(QString, motivo);
        QTemporaryDir d;
        QDir().mkpath(d.filePath("bin"));
        if (!xdgOpen.isEmpty())
            Script(d.filePath("bin/xdg-open"), xdgOpen);
        if (!xdgMime.isEmpty())
            Script(d.filePath("bin/xdg-mime"), xdgMime);
        qputenv("PATH", QFile::encodeName(d.filePath("bin")));
        const QString guida = d.filePath("Guida.pdf");
        QFile f(guida);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        f.close();
        ShellDesktop shell;
        QCOMPARE(shell.Apri(guida), aperto);
        QVERIFY2(shell.Motivo().contains(motivo), qPrintable(shell.Motivo()));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
