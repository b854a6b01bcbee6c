// The charts screen opened on the generated year of a hundred thousand cards:
// from the request to the screen drawn, the best of several openings.
#include "trend/schermi/frmandamento.h"

#include "generatore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    generatore::Scrivi(cartella.filePath(QStringLiteral("2025.eur")), generatore::Archivio());
    Servizi servizi;
    servizi.cartella = cartella.path();
    qint64 migliore = -1;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        TfrmAndamento frm(servizi, nullptr, RichiestaAndamento{QStringLiteral("2025"), QString(), {}, {}, {}});
        frm.show();
        if (!QTest::qWaitForWindowExposed(&frm))
            return 1;
        frm.grab(); // drawn once, charts included
        const qint64 ms = t.elapsed();
        std::printf("apertura %d: %lld ms\n", i + 1, static_cast<long long>(ms));
        if (migliore < 0 || ms < migliore)
            migliore = ms;
    }
    std::printf("schermo Andamento e grafici, 100000 schede: %lld ms (obiettivo <= 500)\n",
                static_cast<long long>(migliore));
    return 0;
}
