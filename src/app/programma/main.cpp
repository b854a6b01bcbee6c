// Finorda: bookkeeping for small firms, associations and families.
#include "base/memoria.h"
#include "archive/avanzi.h"
#include "archive/scrittore.h"
#include "base/salvataggio.h"
#include "backup/automatica.h"
#include "register/schedalogica.h"
#include "base/cartella.h"
#include "base/produttore.h"
#include "app/schermi/applicazione.h"
#include "backup/schermi/lavoroaccanto.h"
#include "planning/schermi/notifiche.h"
#include "base/sceltacartella.h"
#include "ui/convenzioni.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The usage, the version, or a wrong option: told on the terminal and the
// program ends, before it looks for a screen. -1: go on.
int OpzioniDaTerminale(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) {
            std::printf("Uso: finorda [--cartella CARTELLA]\n"
                        "  Finorda: contabilit\u00E0 di piccole ditte, associazioni e famiglie (il programma con le "
                        "finestre; per la riga di comando: finorda-cli --help).\n"
                        "Opzioni: --cartella CARTELLA (la cartella dei dati), -h/--help, -V/--version\n");
            return 0;
        }
        if (std::strcmp(a, "-V") == 0 || std::strcmp(a, "--version") == 0) {
            std::printf("finorda %s\n%s\n%s\n%s\n", FINORDA_VERSIONE, produttore::kCopyright.toUtf8().constData(),
                        produttore::kLicenza.toUtf8().constData(), produttore::kGaranzia.toUtf8().constData());
            return 0;
        }
        if (std::strcmp(a, "--cartella") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "finorda: l'opzione --cartella vuole un valore (CARTELLA)\n");
                return 2;
            }
            ++i;
            continue;
        }
        if (std::strncmp(a, "--cartella=", 11) == 0)
            continue;
        // Qt's own options (-platform, -style, ...) are single-dashed, and its.
        static const char *const kQt[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-style",
                                          "-stylesheet", "-session", "-display", "-geometry", "-qwindowgeometry",
                                          "-qwindowtitle", "-qwindowicon", "-name", "-title", "-reverse"};
        bool qt = false;
        for (const char *o : kQt)
            if (std::strcmp(a, o) == 0) {
                qt = true;
                if (std::strcmp(o, "-reverse") != 0)
                    ++i; // its value
            }
        if (qt)
            continue;
        if (a[0] == '-')
            std::fprintf(stderr, "finorda: opzione sconosciuta: %s (finorda --help)\n", a);
        else
            std::fprintf(stderr, "finorda: argomento non previsto: %s (finorda --help)\n", a);
        return 2;
    }
    return -1;
}

bool DisplayDisponibile()
{
    const auto vuota = [](const char *v) { const char *s = std::getenv(v); return !s || !*s; };
    return !(vuota("DISPLAY") && vuota("WAYLAND_DISPLAY") && vuota("QT_QPA_PLATFORM"));
}

} // namespace

int main(int argc, char *argv[])
{
    memoria::Prepara();
    if (const int uscita = OpzioniDaTerminale(argc, argv); uscita >= 0)
        return uscita;
    if (!DisplayDisponibile()) {
        std::fprintf(stderr,
                     "Finorda: nessuno schermo grafico disponibile (DISPLAY non impostato).\n"
                     "Avviare il programma da una sessione grafica del desktop, oppure su uno schermo\n"
                     "virtuale, per esempio: xvfb-run -a make run\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Finorda"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/img/icona.svg")));
    // The desktop entry it.finorda.Finorda.desktop: its icon and name on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("it.finorda.Finorda"));
    convenzioni::RegistraSostituti();
    QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtbase);

    DialoghiQt dialoghi;
    // The program folder: --cartella, FINORDA_CARTELLA, the executable's own
    // folder when it holds the password file, or the user's data folder.
    const QStringList argomenti = QApplication::arguments();
    const qsizetype iCartella = argomenti.indexOf(QStringLiteral("--cartella"));
    QString cartellaScelta = iCartella > 0 ? argomenti.value(iCartella + 1) : QString();
    for (const QString &a : argomenti)
        if (a.startsWith(QLatin1String("--cartella=")))
            cartellaScelta = a.mid(11);
    const sceltacartella::Scelta cartella =
        sceltacartella::DecidiPerQuestoProcesso(cartellaScelta, QApplication::applicationDirPath());
    QString errore;
    if (!sceltacartella::PreparaCartella(cartella, &errore)) {
        dialoghi.Errore(nullptr, errore);
        return 1;
    }
    // What a killed program left behind in the folder goes first.
    avanzi::Pulisci(CartellaProgramma(cartella.cartella));
    ShellDesktop shell;
    OrologioDiSistema orologio;
    StampaConDialogo stampa;
    ScegliFileDiSistema scegliFile;
    // The day's automatic copy runs beside the screens, under a small window.
    lavoroaccanto::CopiaAutomaticaConFinestra copiaAutomatica;
    // Every change of a year takes the day's copy and checks its cards at the writer's door.
    archivio::ImpostaCopiaDelGiorno(copie::CopiaPerLaPorta());
    // No file written for the user replaces one of the program's own.
    Salvataggio::ImpostaCartellaProgramma(cartella.cartella);
    archivio::ImpostaControlloSchede(schedalogica::ControlloPerLaPorta);
    NotificheDesktop notifiche;
    Applicazione finorda(Servizi{&dialoghi, &shell, &orologio, cartella.cartella, {},
                                 &stampa, &scegliFile, &notifiche,
                                 PercorsoGuida(QApplication::applicationDirPath(), cartella.cartella)});
    finorda.Avvia();
    return app.exec();
}
