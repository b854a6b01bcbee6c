// The commands on texts alone: importo, cf, piva.
#include "cli/comandi_gruppi.h"

#include "base/messaggi.h"
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"
#include "register/importo.h"

namespace cli {

int Importo(Contesto &c, const QStringList &a)
{
    if (a.isEmpty()) {
        QString riga;
        while (c.ingresso.readLineInto(&riga))
            c.out << importo::Normalizza(riga) << "\n";
    } else {
        for (const QString &t : a)
            c.out << importo::Normalizza(t) << "\n";
    }
    return 0;
}

int CodiceFiscale(Contesto &c, const QStringList &a)
{
    const Messaggio m = codicefiscale::Verdetto(a[0]);
    c.out << RigheSemplici(m.testo) << "\n";
    return m.tipo == TipoMessaggio::Informazione ? 0 : 1;
}

int PartitaIva(Contesto &c, const QStringList &a)
{
    bool valida = false;
    const Messaggio m = partitaiva::Verdetto(a[0], &valida);
    c.out << RigheSemplici(m.testo) << "\n";
    return valida ? 0 : 1;
}

} // namespace cli
