#include "cli/comandi.h"

#include <QCoreApplication>
#include <QStringConverter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr), in(stdin);
    for (QTextStream *s : {&out, &err, &in})
        s->setEncoding(QStringConverter::Utf8);
    return EseguiCli(app.arguments().mid(1), QCoreApplication::applicationDirPath(), out, err, in);
}
