#include "cli/fatture_cli.h"

#include "archive/presa.h"
#include "base/cartella.h"
#include "cli/cli.h"
#include "einvoice/importazione.h"
#include "einvoice/raccolta.h"
#include "lists/elenco.h"
#include "settings/impostazioni.h"

#include <QFileInfo>

namespace fatturecli {

namespace {

bool CartellaUsabile(const QString &cartella, QTextStream &err)
{
    const QFileInfo c(cartella);
    if (!c.exists() || !c.isDir()) {
        err << "finorda-cli: impossibile leggere la cartella " << cartella << "\n";
        return false;
    }
    return true;
}

} // namespace

int Ditta(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    if (a.size() > 2)
        return 2;
    if (!CartellaUsabile(cartella, err))
        return 1;
    const CartellaProgramma c(cartella);
    if (a.isEmpty()) {
        const impostazioni::Ditta d = impostazioni::LeggiDitta(c);
        if (!d.Impostata()) {
            err << "finorda-cli: i dati della ditta non sono impostati (finorda-cli ditta ID [DENOMINAZIONE])\n";
            return 1;
        }
        out << "Denominazione: " << elenco::Visibile(d.denominazione) << "\n"
            << "Partita IVA: " << d.partitaIva << "\n"
            << "Codice fiscale: " << d.codiceFiscale << "\n";
        return 0;
    }
    const QString id = a[0].trimmed();
    if (!impostazioni::IdentificativoAmmesso(id)) {
        err << "finorda-cli: l'identificativo deve essere composto da 1 a 28 lettere e cifre: " << a[0] << "\n";
        return 1;
    }
    const impostazioni::Ditta d = impostazioni::DaIdentificativo(id, a.value(1));
    for (const QString &avviso : impostazioni::Avvisi(d))
        err << "finorda-cli: attenzione: " << avviso << "\n";
    if (!impostazioni::ScriviDitta(c, d)) {
        err << "finorda-cli: impossibile scrivere " << c.FileImpostazioni() << "\n";
        return 1;
    }
    return 0;
}

int Importa(const QString &cartella, const QStringList &argomenti, QTextStream &out, QTextStream &err)
{
    QStringList a = argomenti;
    const bool anteprima = a.removeAll(QStringLiteral("--anteprima")) > 0;
    if (a.size() < 2 || !anno::Valido(a[0]))
        return 2;
    const QString anno = a.takeFirst();
    if (!CartellaUsabile(cartella, err))
        return 1;
    const CartellaProgramma c(cartella);
    const impostazioni::Ditta ditta = impostazioni::LeggiDitta(c);
    if (!ditta.Impostata()) {
        err << "finorda-cli: i dati della ditta non sono impostati (finorda-cli ditta ID [DENOMINAZIONE])\n";
        return 1;
    }
    fatture::Anteprima p = fatture::Prepara(raccolta::Raccogli(a), ditta, fatture::Scelta{}, c, anno);
    if (!p.archivioLetto) {
        err << "finorda-cli: " << archivio::PercheNonLetto(*c.Archivio(anno), p.motivoArchivio, p.archivioOccupato)
            << "\n";
        return 1;
    }
    if (p.file.empty())
        err << "finorda-cli: nessuna fattura elettronica nei percorsi indicati\n";
    // The lines are told once the writer has decided: a card another import
    // put into the year meanwhile is "già importata", not "nuova".
    fatture::EsitoImportazione e;
    if (!anteprima)
        e = fatture::Importa(p, c, anno);
    for (const fatture::Voce &v : p.voci) {
        switch (v.stato) {
        case fatture::Stato::Nuova:
            out << "nuova: " << elenco::Visibile(fatture::Descrizione(v.scheda)) << " [" << v.origine << "]\n";
            break;
        case fatture::Stato::GiaImportata:
            out << "gi\u00E0 importata: " << elenco::Visibile(fatture::Descrizione(v.scheda)) << " [" << v.origine
                << "]\n";
            break;
        case fatture::Stato::Nessuna:
            out << "nessuna scheda: " << v.origine << ": " << v.motivo << "\n";
            break;
        case fatture::Stato::Errore:
            err << "finorda-cli: " << v.origine << ": " << v.motivo << "\n";
            break;
        }
    }
    out.flush();
    if (!anteprima) {
        if (!e.avvisoBlocco.isEmpty())
            err << "finorda-cli: " << e.avvisoBlocco << "\n";
        if (!e.avvisoCopia.isEmpty())
            err << "finorda-cli: " << QString(e.avvisoCopia).replace(QStringLiteral("\n\r"), QStringLiteral(" ")).simplified() << "\n";
        if (!e.riuscito) {
            err << "finorda-cli: importazione non riuscita: " << QString(e.errore).replace(QStringLiteral("\n\r"), QStringLiteral(" ")).simplified() << "\n";
            return 1;
        }
        // Files refused beside those imported: what was done, in one line at the end.
        if (p.Rifiuti())
            out << "Schede nuove: " << e.aggiunte << ", gi\u00E0 importate: " << p.Conta(fatture::Stato::GiaImportata)
                << ", file rifiutati: " << p.Conta(fatture::Stato::Errore) << "\n";
    }
    return p.Rifiuti() ? 1 : 0;
}

} // namespace fatturecli

namespace cli {

int Ditta(Contesto &c, const QStringList &a)
{
    const int esito = fatturecli::Ditta(c.cartella, a, c.out, c.err);
    return esito == 2 ? Uso(c) : esito;
}

int Importa(Contesto &c, const QStringList &a)
{
    const int esito = fatturecli::Importa(c.cartella, a, c.out, c.err);
    return esito == 2 ? Uso(c) : esito;
}

} // namespace cli
