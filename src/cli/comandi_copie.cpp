// copie --csv: the copies of the copies folder for other programs.
#include "cli/comandi_gruppi.h"

#include "backup/copie.h"
#include "base/cartella.h"
#include "search/csv.h"

#include <QFileInfo>

namespace cli {

int CopieCsv(Contesto &c)
{
    // The same copies as the lines give: of --in CARTELLA when named, each
    // checked anew with --verifica (a damaged one then a warning's exit).
    const bool altrove = c.opzioni.contains(QStringLiteral("--in"));
    const QString cartella = altrove ? c.opzioni.value(QStringLiteral("--in")) : CartellaProgramma(c.cartella).Copie();
    const bool verifica = c.opzioni.contains(QStringLiteral("--verifica"));
    if (altrove && !QFileInfo(cartella).isDir()) {
        c.err << "finorda-cli: la cartella " << cartella << " non esiste\n";
        return 1;
    }
    QByteArray testo = csv::Riga({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Anni"),
                                  QStringLiteral("Dimensione"), QStringLiteral("Stato"), QStringLiteral("Difetto")});
    int danneggiate = 0;
    for (const copie::InfoCopia &i :
         copie::Elenco(cartella, {}, verifica ? copie::Controllo::Tutte : copie::Controllo::Nuove)) {
        danneggiate += i.integra ? 0 : 1;
        QStringList anni;
        for (const copie::AnnoInCopia &x : i.anni)
            anni << QStringLiteral("%1:%2").arg(x.anno).arg(x.Schede());
        testo += csv::Riga({i.nome, copie::Suffisso(i.dati.tipo), anni.join(QLatin1Char(' ')),
                            QString::number(i.dimensione),
                            i.integra ? QStringLiteral("integra") : QStringLiteral("danneggiata"), i.difetto});
    }
    c.out << QString::fromUtf8(testo);
    if (verifica && danneggiate > 0) {
        c.out.flush();
        c.err << "finorda-cli: copie danneggiate: " << danneggiate << "\n";
        return 1;
    }
    return 0;
}

} // namespace cli
