// The statement review opened on the reconciliation benchmark's files (run
// bench_estratto DIR first): from the window shown, the statement chosen, to
// its 10000 lines listed against the year of 100000 cards and drawn; the best
// of several openings. Nothing is written.
//   bench_schermo_estratto DIR
#include "bank/schermi/frmestrattoconto.h"
#include "bank/schermi/modelloestratto.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTest>

#include <cstdio>

namespace {

// Chooses the benchmark's statement, as a person would in the file dialog.
class Scelta : public IScegliEstratti
{
public:
    explicit Scelta(QString file) : m_file(std::move(file)) {}
    QStringList File(QWidget *) override { return {m_file}; }
    QString Cartella(QWidget *) override { return {}; }

private:
    QString m_file;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("Uso: bench_schermo_estratto DIR (preparata da bench_estratto DIR)\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    Servizi servizi;
    servizi.cartella = dir.path();
    Scelta scelta(dir.filePath(QStringLiteral("estratto.xml")));
    qint64 migliore = -1;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        TfrmEstrattoConto frm(servizi, nullptr, &scelta);
        frm.show();
        if (!QTest::qWaitForWindowExposed(&frm))
            return 1;
        const int righe = frm.grdEstratto->model()->rowCount();
        frm.grab(); // drawn once, list included
        const qint64 ms = t.elapsed();
        std::printf("apertura %d: %d righe, %lld ms\n", i + 1, righe, static_cast<long long>(ms));
        if (righe != 10000)
            return 1;
        if (migliore < 0 || ms < migliore)
            migliore = ms;
    }
    std::printf("schermo Estratto conto, 10000 righe contro 100000 schede: %lld ms (obiettivo < 1000)\n",
                static_cast<long long>(migliore));
    return 0;
}
