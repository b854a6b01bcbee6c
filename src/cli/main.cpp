#include "cli/comandi.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStringConverter>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // Printing to a PDF file lays text out with fonts, which needs the GUI
    // side of Qt, but never a display.
    bool pdf = false;
    for (int i = 1; i < argc; ++i)
        pdf = pdf || QByteArray(argv[i]) == "--pdf";
    std::unique_ptr<QCoreApplication> app;
    if (pdf) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // A private runtime folder, so that Qt has nothing to warn about.
            const QByteArray cartella = QDir::tempPath().toLocal8Bit() + "/finorda-cli-" + QByteArray::number(::getuid());
            ::mkdir(cartella.constData(), 0700);
            qputenv("XDG_RUNTIME_DIR", cartella);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout), err(stderr), in(stdin);
    for (QTextStream *s : {&out, &err, &in})
        s->setEncoding(QStringConverter::Utf8);
    return EseguiCli(QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath(), out, err, in);
}
