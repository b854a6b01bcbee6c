#include "archive/avanzi.h"
#include "base/cartella.h"
#include "base/sceltacartella.h"
#include "cli/comandi.h"
#include "cli/manuale.h"

#include <QCoreApplication>
#include <QStringConverter>
#include <QStringDecoder>

#ifdef FINORDA_CLI_STAMPA
#include <QDir>
#include <QApplication>
#include <sys/stat.h>
#endif

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The folder of this program's executable file.
QString CartellaEseguibile()
{
    char percorso[4096];
    const ssize_t n = ::readlink("/proc/self/exe", percorso, sizeof percorso - 1);
    if (n <= 0)
        return {};
    const QString file = QString::fromLocal8Bit(percorso, n);
    return file.left(file.lastIndexOf(QLatin1Char('/')));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
        std::fputs(std::strcmp(argv[1], "--help") == 0 ? TestoUso().toUtf8().constData()
                                                       : "finorda-cli " FINORDA_VERSIONE "\n",
                   stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--pagina-manuale") == 0) {
        // Not in the usage: the build writes the manual page with it.
        std::fputs(PaginaManuale(TabellaComandi(), QStringLiteral(FINORDA_VERSIONE)).toUtf8(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // The program folder, by the same rule as the desktop program's; the
    // tool only reads it, so the user's data folder is never created here.
    const bool conOpzione = argc > 2 && std::strcmp(argv[1], "--cartella") == 0;
    const QString cartella =
        sceltacartella::DecidiPerQuestoProcesso(conOpzione ? QString::fromLocal8Bit(argv[2]) : QString(),
                                                CartellaEseguibile()).cartella;
    // What a killed program left behind in the folder goes first.
    avanzi::Pulisci(CartellaProgramma(cartella));
    bool pdf = false;
    for (int i = 1; i < argc; ++i)
        pdf = pdf || std::strcmp(argv[i], "--pdf") == 0 || std::strcmp(argv[i], "--png") == 0;
    std::unique_ptr<QCoreApplication> app;
#ifdef FINORDA_CLI_STAMPA
    // Printing lays text out with fonts, which needs the GUI side of Qt, but
    // never a display.
    if (pdf) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // A private runtime folder, so that Qt has nothing to warn about.
            const QByteArray cartella =
                QDir::tempPath().toLocal8Bit() + "/finorda-cli-" + QByteArray::number(::getuid());
            ::mkdir(cartella.constData(), 0700);
            qputenv("XDG_RUNTIME_DIR", cartella);
        }
        app = std::make_unique<QApplication>(argc, argv); // the charts lie on a graphics scene
    }
#else
    if (pdf) {
        // The printing program beside this one, with the same arguments and
        // the folder this program has chosen.
        char percorso[4096];
        const ssize_t n = ::readlink("/proc/self/exe", percorso, sizeof percorso - 1);
        if (n > 0) {
            percorso[n] = '\0';
            std::string stampa(percorso);
            stampa = stampa.substr(0, stampa.rfind('/')) + "/finorda-cli-stampa";
            std::string opzione = "--cartella";
            std::string valore = cartella.toLocal8Bit().toStdString();
            std::unique_ptr<char *[]> argomenti(new char *[size_t(argc) + 3]);
            int k = 0;
            argomenti[k++] = stampa.data();
            if (argc > 1 && std::strcmp(argv[1], "--cartella") != 0) {
                argomenti[k++] = opzione.data();
                argomenti[k++] = valore.data();
            }
            for (int i = 1; i < argc; ++i)
                argomenti[k++] = argv[i];
            argomenti[k] = nullptr;
            ::execv(stampa.c_str(), argomenti.get());
        }
        // Not started: the dispatcher reports printing as unavailable.
    }
#endif
    if (!app)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QTextStream out(stdout), err(stderr), in(stdin);
    for (QTextStream *s : {&out, &err, &in})
        s->setEncoding(QStringConverter::Utf8);
    // Arguments are taken as UTF-8. A name in another encoding would become
    // another name: the program folder is then entered as it is given and
    // used as "."; any other such argument is refused rather than changed.
    QStringList argomenti;
    for (int i = 1; i < argc; ++i) {
        const QByteArray grezzo(argv[i]);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString testo = utf8.decode(grezzo);
        if (utf8.hasError()) {
            if (i == 2 && std::strcmp(argv[1], "--cartella") == 0 && ::chdir(argv[i]) == 0) {
                testo = QStringLiteral(".");
            } else {
                err << "finorda-cli: argomento non valido in UTF-8 (n. " << i << "): non viene usato al posto di un altro nome\n";
                return 1;
            }
        }
        argomenti << testo;
    }
    return EseguiCli(argomenti, cartella, out, err, in);
}
