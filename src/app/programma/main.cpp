// Finorda: bookkeeping for small firms, associations and families.
#include "base/memoria.h"
#include "archive/avanzi.h"
#include "archive/scrittore.h"
#include "base/salvataggio.h"
#include "backup/automatica.h"
#include "register/schedalogica.h"
#include "base/cartella.h"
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

namespace {

bool DisplayDisponibile()
{
    const auto vuota = [](const char *v) { const char *s = std::getenv(v); return !s || !*s; };
    return !(vuota("DISPLAY") && vuota("WAYLAND_DISPLAY") && vuota("QT_QPA_PLATFORM"));
}

} // namespace

int main(int argc, char *argv[])
{
    memoria::Prepara();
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
    const sceltacartella::Scelta cartella = sceltacartella::DecidiPerQuestoProcesso(
        iCartella > 0 ? argomenti.value(iCartella + 1) : QString(), QApplication::applicationDirPath());
    QString errore;
    if (!sceltacartella::Prepara(cartella, &errore)) {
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
