// The commands on a year's archive as it is: conta, scheda, esporta.
#include "cli/comandi_gruppi.h"

#include "archive/archivio.h"
#include "base/testo.h"
#include "cli/stampapdf.h"
#include "lists/elenco.h"
#include "register/schedalogica.h"
#include "search/esporta.h"

#include <QFile>
#include <QSaveFile>

namespace cli {

int Conta(Contesto &c, const QStringList &a)
{
    QString percorso;
    const Stato s = ArchivioDaLeggere(c, a[0], percorso);
    if (s == Stato::Errore)
        return 1;
    if (s == Stato::Manca) {
        c.out << 0 << "\n";
        return 0;
    }
    ArchivioAnnuale arch;
    if (!arch.ApriInLettura(percorso)) {
        NonLeggibile(c, percorso);
        return 1;
    }
    c.out << arch.Conta() << "\n";
    return 0;
}

int Scheda(Contesto &c, const QStringList &a)
{
    bool numero = false;
    const qint64 n = a[1].toLongLong(&numero);
    QMap<QString, QString> opzioni;
    if (!numero || !Opzioni(a, 2, {QStringLiteral("--pdf")}, opzioni))
        return Uso(c);
    QString percorso;
    const Stato s = ArchivioDaLeggere(c, a[0], percorso);
    if (s == Stato::Errore)
        return 1;
    ArchivioAnnuale arch;
    if (s == Stato::Presente && !arch.ApriInLettura(percorso)) {
        NonLeggibile(c, percorso);
        return 1;
    }
    const qint64 schede = s == Stato::Manca ? 0 : arch.Conta();
    TSchedaMovimento r;
    if (n < 1 || n > schede) {
        c.err << "finorda-cli: l'archivio " << a[0] << " non contiene la scheda " << a[1] << " (schede: " << schede
              << ")\n";
        return 1;
    }
    if (!arch.Posiziona(n) || !arch.Leggi(r)) {
        c.err << "finorda-cli: impossibile leggere la scheda " << n << "\n";
        return 1;
    }
    arch.Chiudi();
    if (opzioni.contains(QStringLiteral("--pdf"))) {
        c.err.flush();
        return StampaSchedaPdf(schedalogica::PerLoSchermo(r), opzioni.value(QStringLiteral("--pdf")));
    }
    for (const CampoScheda &k : kCampiScheda)
        c.out << k.nome << ": " << elenco::Visibile(testo::Trimmed(r.*k.membro)) << "\n";
    return 0;
}

int Esporta(Contesto &c, const QStringList &a)
{
    QString percorso;
    if (ArchivioDaLeggere(c, a[0], percorso) == Stato::Errore)
        return 1;
    if (a[1] == QLatin1String("-")) {
        c.out.flush();
        QFile stdoutFile;
        QIODevice *d = c.out.device();
        if (!d) {
            if (!stdoutFile.open(stdout, QIODevice::WriteOnly))
                return 1;
            d = &stdoutFile;
        }
        if (!esporta::DaArchivio(percorso, *d, false)) {
            NonLeggibile(c, percorso);
            return 1;
        }
        return 0;
    }
    QSaveFile f(a[1]);
    if (!f.open(QIODevice::WriteOnly)) {
        c.err << "finorda-cli: impossibile scrivere " << a[1] << "\n";
        return 1;
    }
    if (!esporta::DaArchivio(percorso, f, false)) {
        f.cancelWriting();
        c.err << "finorda-cli: esportazione non riuscita (" << percorso << " -> " << a[1] << ")\n";
        return 1;
    }
    if (!f.commit()) {
        c.err << "finorda-cli: impossibile scrivere " << a[1] << "\n";
        return 1;
    }
    return 0;
}

} // namespace cli
