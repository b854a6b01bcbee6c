#include "archive/avanzi.h"
#include "archive/scrittore.h"
#include "base/salvataggio.h"
#include "backup/automatica.h"
#include "register/schedalogica.h"
#include "base/cartella.h"
#include "base/memoria.h"
#include "base/sceltacartella.h"
#include "cli/comandi.h"
#include "cli/manuale.h"
#include "cli/opzioni.h"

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
    memoria::Prepara();
    // Not in the usage: the build writes the manual pages and the completion with them.
    if (argc == 2 && (std::strcmp(argv[1], "--pagina-manuale") == 0 || std::strcmp(argv[1], "--pagina-manuale-en") == 0
                      || std::strcmp(argv[1], "--completamento-bash") == 0)) {
        const QString testo = std::strcmp(argv[1], "--completamento-bash") == 0
                                  ? CompletamentoBash()
                                  : PaginaManuale(TabellaComandi(), QStringLiteral(FINORDA_VERSIONE),
                                                  std::strcmp(argv[1], "--pagina-manuale-en") == 0);
        std::fputs(testo.toUtf8(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Arguments are taken as UTF-8. A name in another encoding would become
    // another name: the program folder is then entered as it is given and
    // used as "."; any other such argument is refused rather than changed.
    QStringList argomenti;
    for (int i = 1; i < argc; ++i) {
        const QByteArray grezzo(argv[i]);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString testo = utf8.decode(grezzo);
        if (utf8.hasError()) {
            const bool dopo = i > 1 && std::strcmp(argv[i - 1], "--cartella") == 0;
            const bool unito = grezzo.startsWith("--cartella=");
            if (dopo && ::chdir(argv[i]) == 0) {
                testo = QStringLiteral(".");
            } else if (unito && ::chdir(argv[i] + std::strlen("--cartella=")) == 0) {
                testo = QStringLiteral("--cartella=.");
            } else {
                std::fprintf(stderr, "finorda-cli: argomento non valido in UTF-8 (n. %d): non viene usato al posto "
                                     "di un altro nome\n", i);
                return 1;
            }
        }
        argomenti << testo;
    }
    const cli::Analisi analisi = cli::Analizza(argomenti, TabellaComandi());
    // Help, version and wrong usage touch no folder.
    const bool lavoro = analisi.errore.isEmpty() && !analisi.aiuto && !analisi.versione && analisi.comando;
    QString cartella;
    if (lavoro) {
        // The program folder, by the same rule as the desktop program's; the
        // tool never creates the user's data folder.
        cartella = sceltacartella::DecidiPerQuestoProcesso(analisi.conCartella ? analisi.cartella : QString(),
                                                           CartellaEseguibile()).cartella;
        // What a killed program left behind in the folder goes first.
        if (analisi.comando->cartella)
            avanzi::Pulisci(CartellaProgramma(cartella));
    }
    // Every change of a year takes the day's copy and checks its cards at the writer's door.
    archivio::ImpostaCopiaDelGiorno(copie::CopiaPerLaPorta());
    // No file written for the user replaces one of the program's own.
    Salvataggio::ImpostaCartellaProgramma(cartella);
    archivio::ImpostaControlloSchede(schedalogica::ControlloPerLaPorta);
    const QMap<QString, QString> opzioni = analisi.Opzioni();
    const bool pdf = lavoro && (opzioni.contains(QStringLiteral("--pdf")) || opzioni.contains(QStringLiteral("--png")));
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
        // The printing program, with the same arguments and the folder this
        // program has chosen: beside this one (a build or a program folder),
        // else where the package installs it.
        const std::string qui = CartellaEseguibile().toLocal8Bit().toStdString();
        std::string opzione = "--cartella";
        std::string valore = cartella.toLocal8Bit().toStdString();
        for (const std::string &stampa : {qui + "/finorda-cli-stampa", qui + "/" FINORDA_LIBEXEC "/finorda-cli-stampa"}) {
            std::unique_ptr<char *[]> argomenti(new char *[size_t(argc) + 3]);
            std::string programma = stampa;
            int k = 0;
            argomenti[k++] = programma.data();
            if (!analisi.conCartella) {
                argomenti[k++] = opzione.data();
                argomenti[k++] = valore.data();
            }
            for (int i = 1; i < argc; ++i)
                argomenti[k++] = argv[i];
            argomenti[k] = nullptr;
            ::execv(programma.c_str(), argomenti.get());
        }
        // Not started: the dispatcher reports printing as unavailable.
    }
#endif
    if (!app)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QTextStream out(stdout), err(stderr), in(stdin);
    for (QTextStream *s : {&out, &err, &in})
        s->setEncoding(QStringConverter::Utf8);
    return EseguiCli(argomenti, cartella, out, err, in);
}
