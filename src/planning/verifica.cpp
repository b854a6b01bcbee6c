/*
 * Checks a program folder's data without writing to it and gathers every problem found into one
 * list. Journals that were set aside come first. Then, for each year from pianificazione::Anni,
 * the check notes a change left half done, opens the archive to report a failed opening, a warning
 * or an incomplete last card, closes it, and scans every card for rule failures, an unreadable
 * settled flag and missing attachments. The copies folder, when it exists, is read whole last, and
 * each damaged copy is one problem.
 */
#include "planning/verifica.h"

#include "archive/archivio.h"
#include "archive/diario.h"
#include "archive/scheda.h"
#include "archive/valori.h"
#include "backup/elenco.h"
#include "planning/anni.h"
#include "register/schedalogica.h"

#include <QDir>
#include <QFileInfo>

namespace verifica {

EsitoVerifica Verifica(const CartellaProgramma &cartella)
{
    EsitoVerifica e;
    const QDir radice(cartella.Radice());
    // Findings are appended in the order they are met, so the list follows the years, then each
    // year's cards, then the copies.
    const auto problema = [&](const QString &dove, const QString &cosa) { e.problemi.push_back({dove, cosa}); };
    // Journals put aside by an opening that found them foreign to their year.
    for (const QString &f : radice.entryList({diario::ModelloScartati()}, QDir::Files | QDir::System))
        problema(f, QStringLiteral("diario messo da parte perch\u00E9 non corrispondeva al suo archivio: da esaminare"));
    // A year is counted as looked at even when its archive then fails to open.
    for (const QString &anno : pianificazione::Anni(cartella)) {
        ++e.anni;
        const QString percorso = *cartella.Archivio(anno);
        const QString nome = QFileInfo(percorso).fileName();
        if (diario::Presente(percorso))
            problema(QFileInfo(diario::File(percorso)).fileName(),
                     QStringLiteral("una modifica lasciata a met\u00E0 da un programma interrotto: annullata ora, "
                                    "come ogni lettura dell'anno la annulla"));
        ArchivioAnnuale a;
        // A year that does not open gives one problem, with the archive's reason or a generic one
        // when it gives none, and its cards are not scanned.
        if (a.ApriPer(percorso, false) != fileregolare::Apertura::Aperto) {
            problema(nome, a.Motivo().isEmpty() ? QStringLiteral("non si pu\u00F2 leggere") : a.Motivo());
            continue;
        }
        // A warning is not reported when the archive says it is read-only.
        if (!a.Avviso().isEmpty() && !a.SolaLettura())
            problema(nome, a.Avviso());
        // Avanzo is the number of bytes left after the last whole card, and any nonzero amount is
        // reported with Conta, for example 37 bytes after 12 whole cards.
        if (const qint64 avanzo = a.Avanzo())
            problema(nome, QStringLiteral("finisce con una scheda incompleta (%1 byte dopo %2 schede intere)")
                               .arg(avanzo)
                               .arg(a.Conta()));
        // The archive is closed before the scan, which is given the path and not this open
        // archive.
        a.Chiudi();
        const bool letto = ScandisciArchivio(
            percorso,
            [&](const RecordGrezzo &r) {
                // Every card the scan hands over is counted, whatever it turns out to hold, and
                // problems are placed as year/number, for example 2025/17.
                ++e.schede;
                const QString dove = anno + QLatin1Char('/') + QString::number(r.numero);
                const TSchedaMovimento s = r.Scheda();
                if (const QString perche = schedalogica::ControlloPerLaPorta(s); !perche.isEmpty())
                    problema(dove, perche);
                if (valori::SaldoDi(r) == valori::Saldo::Illeggibile)
                    problema(dove, QStringLiteral("Saldato non \u00E8 n\u00E9 \u00ABS\u00EC\u00BB n\u00E9 \u00ABNo\u00BB"));
                // All three attachment slots are checked alike. A blank name means no attachment,
                // and a name is reported as missing when the folder gives no path for it or the
                // path is not a regular file.
                for (const QString *allegato : {&s.File01, &s.File02, &s.File03}) {
                    const QString n = allegato->trimmed();
                    if (n.isEmpty())
                        continue;
                    const std::optional<QString> file = cartella.Allegato(n);
                    if (!file || !QFileInfo(*file).isFile())
                        problema(dove, QStringLiteral("l'allegato %1 manca nella cartella dei documenti allegati").arg(n));
                }
                return true;
            },
            false);
        // A scan that did not get through the file adds one problem for the year, after whatever
        // its cards already gave.
        if (!letto)
            problema(nome, archivio::NonLetto(percorso));
    }
    // Every copy of the copies folder read whole again.
    if (QFileInfo(cartella.Copie()).isDir())
        for (const copie::InfoCopia &c : copie::Elenco(cartella.Copie(), {}, copie::Controllo::Tutte)) {
            ++e.copie;
            if (!c.integra)
                problema(QStringLiteral("Copie/") + c.nome, QStringLiteral("copia danneggiata: ") + c.difetto);
        }
    return e;
}

} // namespace verifica
