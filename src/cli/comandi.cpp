#include "cli/comandi.h"

#include "base/cartella.h"

#include "archive/archivio.h"
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"
#include "register/importo.h"
#include "base/testo.h"

#include <QFileInfo>
#include <QRegularExpression>

const char *const kUsoCli =
    "Uso:\n"
    "  finorda-cli [--cartella DIR] conta ANNO      numero di schede dell'archivio ANNO.eur\n"
    "  finorda-cli [--cartella DIR] scheda ANNO N   la scheda N, un campo per riga\n"
    "  finorda-cli importo [TESTO...]               importi normalizzati (senza testo: da standard input)\n"
    "  finorda-cli cf CODICE                        controllo del codice fiscale\n"
    "  finorda-cli piva NUMERO                      controllo della partita IVA\n"
    "La cartella predefinita e' quella del programma.\n";

namespace {

int Uso(QTextStream &err)
{
    err << kUsoCli;
    err.flush();
    return 2;
}

// Opens the archive of a year for reading; a missing one counts as empty and
// is not created. Returns false, with a message, when it cannot be read.
bool ApriAnno(ArchivioAnnuale &a, const QString &cartella, const QString &anno, bool *manca,
              QTextStream &err)
{
    const QString percorso = *CartellaProgramma(cartella).Archivio(anno);
    *manca = !QFileInfo::exists(percorso);
    if (*manca)
        return true;
    if (!a.ApriInLettura(percorso) || !QFileInfo(percorso).isFile()) {
        err << "finorda-cli: impossibile leggere l'archivio " << percorso << "\n";
        return false;
    }
    return true;
}

QString RigheSemplici(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

int EseguiCli(const QStringList &argomenti, const QString &cartellaPredefinita, QTextStream &out,
              QTextStream &err, QTextStream &ingresso)
{
    QStringList a = argomenti;
    QString cartella = cartellaPredefinita;
    if (!a.isEmpty() && a.first() == QLatin1String("--cartella")) {
        if (a.size() < 2)
            return Uso(err);
        cartella = a.at(1);
        a = a.mid(2);
    }
    if (a.isEmpty())
        return Uso(err);
    const QString comando = a.takeFirst();
    int esito = 0;

    if (comando == QLatin1String("conta") && a.size() == 1 && anno::Valido(a[0])) {
        ArchivioAnnuale arch;
        bool manca = false;
        if (!ApriAnno(arch, cartella, a[0], &manca, err))
            esito = 1;
        else
            out << (manca ? 0 : arch.Conta()) << "\n";
    } else if (comando == QLatin1String("scheda") && a.size() == 2 && anno::Valido(a[0])) {
        bool numero = false;
        const qint64 n = a[1].toLongLong(&numero);
        if (!numero)
            return Uso(err);
        ArchivioAnnuale arch;
        bool manca = false;
        TSchedaMovimento s;
        if (!ApriAnno(arch, cartella, a[0], &manca, err)) {
            esito = 1;
        } else if (manca || n < 1 || n > arch.Conta()) {
            err << "finorda-cli: l'archivio " << a[0] << " non contiene la scheda " << a[1]
                << " (schede: " << (manca ? 0 : arch.Conta()) << ")\n";
            esito = 1;
        } else if (!arch.Posiziona(n) || !arch.Leggi(s)) {
            err << "finorda-cli: impossibile leggere la scheda " << n << "\n";
            esito = 1;
        } else {
            for (const CampoScheda &c : kCampiScheda)
                out << c.nome << ": " << testo::Trimmed(s.*c.membro) << "\n";
        }
    } else if (comando == QLatin1String("importo")) {
        if (a.isEmpty()) {
            QString riga;
            while (ingresso.readLineInto(&riga))
                out << importo::Normalizza(riga) << "\n";
        } else {
            for (const QString &t : a)
                out << importo::Normalizza(t) << "\n";
        }
    } else if (comando == QLatin1String("cf") && a.size() == 1) {
        const Messaggio m = codicefiscale::Verdetto(a[0]);
        out << RigheSemplici(m.testo) << "\n";
        esito = m.tipo == TipoMessaggio::Informazione ? 0 : 1;
    } else if (comando == QLatin1String("piva") && a.size() == 1) {
        bool valida = false;
        const Messaggio m = partitaiva::Verdetto(a[0], &valida);
        out << RigheSemplici(m.testo) << "\n";
        esito = valida ? 0 : 1;
    } else {
        return Uso(err);
    }
    out.flush();
    err.flush();
    return esito;
}
