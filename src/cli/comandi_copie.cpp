// copie --csv: the copies of the copies folder for other programs.
#include "cli/comandi_gruppi.h"

#include "backup/copie.h"
#include "base/cartella.h"
#include "search/csv.h"

namespace cli {

int CopieCsv(Contesto &c)
{
    QByteArray testo = csv::Riga({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Anni"),
                                  QStringLiteral("Dimensione"), QStringLiteral("Stato"), QStringLiteral("Difetto")});
    for (const copie::InfoCopia &i : copie::Elenco(CartellaProgramma(c.cartella).Copie())) {
        QStringList anni;
        for (const copie::AnnoInCopia &x : i.anni)
            anni << QStringLiteral("%1:%2").arg(x.anno).arg(x.Schede());
        testo += csv::Riga({i.nome, copie::Suffisso(i.dati.tipo), anni.join(QLatin1Char(' ')),
                            QString::number(i.dimensione),
                            i.integra ? QStringLiteral("integra") : QStringLiteral("danneggiata"), i.difetto});
    }
    c.out << QString::fromUtf8(testo);
    return 0;
}

} // namespace cli
