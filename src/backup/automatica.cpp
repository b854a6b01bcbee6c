/*
 * Makes the day's automatic copy of one year before that year is first changed, and remembers
 * which days and years have been seen to. PrimaDellaModifica checks an in-process set and a small
 * file in the copies folder. It then runs the copy through the runner given to ImpostaEsecutore,
 * or directly when there is none, rotates the copies after a success, and rewrites the file with
 * today's lines. CopiaPerLaPorta wraps it in the callback form the writer takes, deriving the
 * folder and the year from the archive's path.
 */
#include "backup/automatica.h"
#include "base/gancio.h"

#include "backup/filecopie.h"
#include "backup/rotazione.h"
#include "base/fileregolare.h"

#include <QFileInfo>
#include <QSet>

#include <mutex>
#include <unistd.h>

namespace copie {

using namespace file;

namespace {

// The days and years whose automatic copy has been seen to, in a small file
// of the copies folder: one line "AAAAMMGG ANNO" each. A copy that could not
// be made is remembered in this process too, where the file itself cannot be
// written.
QString FileDelGiorno(const CartellaProgramma &cartella)
{
    return Unisci(cartella.Copie(), QStringLiteral(".automatiche"));
}

// Keyed by root folder and day line, so two program folders used in one process are tracked apart;
// it also holds failures the file may not record.
QSet<QString> &GiaTentate()
{
    static QSet<QString> tentate;
    return tentate;
}

Gancio<Esecutore> &GancioEsecutore()
{
    static Gancio<Esecutore> g;
    return g;
}

} // namespace

Esecutore ImpostaEsecutore(Esecutore esecutore)
{
    return GancioEsecutore().Imposta(std::move(esecutore));
}

// For an archive path such as ".../2025.eur", the folder is its absolute directory and the year
// its name without the suffix. Only a copy that failed yields text; every other outcome gives an
// empty string.
archivio::CopiaDelGiorno CopiaPerLaPorta(std::function<QDateTime()> adesso)
{
    return [adesso](const QString &percorso, bool forza) {
        const QFileInfo i(percorso);
        const EsitoAutomatica e = PrimaDellaModifica(CartellaProgramma(i.absolutePath()), i.completeBaseName(),
                                                     adesso ? adesso() : QDateTime::currentDateTime(), forza);
        return e.avvisare ? e.messaggio : QString();
    };
}

EsitoAutomatica PrimaDellaModifica(const CartellaProgramma &cartella, const QString &anno, const QDateTime &adesso,
                                   bool forza)
{
    EsitoAutomatica esito;
    const std::optional<QString> archivio = cartella.Archivio(anno);
    if (!archivio)
        return esito;
    // riga is the file's line for this day and year; chiave adds the root folder for the
    // in-process set.
    const QByteArray giorno = adesso.date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray riga = giorno + ' ' + anno.toLatin1();
    const QString chiave = cartella.Radice() + QLatin1Char('\n') + QString::fromLatin1(riga);
    // With forza, both the in-process mark and the file's line are ignored.
    if (GiaTentate().contains(chiave) && !forza)
        return esito;
    QByteArray segnate;
    // The file is read even with forza, because LeggiTutto runs before the test of forza, so the
    // rewrite below still keeps today's other years.
    if (fileregolare::LeggiTutto(FileDelGiorno(cartella), 1 << 16, segnate) == fileregolare::Lettura::Letta && !forza) {
        for (const QByteArray &r : segnate.split('\n'))
            if (r == riga)
                return esito;
    }
    // Marked before copying, so a failed copy is not tried again this day in this process, even
    // when the file below cannot be written.
    GiaTentate().insert(chiave);
    // A year without an archive file gets no copy, but its line is still written.
    if (QFileInfo::exists(*archivio)) {
        Contenuto c;
        c.anni = {anno};
        c.allegati = false;
        EsitoCopia e;
        const auto lavoro = [&](const Avanzamento &avanzamento) {
            e = Crea(cartella, cartella.Copie(), Tipo::Automatica, adesso, c, avanzamento);
            if (e.riuscito)
                Ruota(cartella.Copie(), adesso.date());
        };
        const Esecutore esecutore = GancioEsecutore().Attuale();
        if (esecutore)
            esecutore(QStringLiteral("Copia di sicurezza dell'anno %1...").arg(anno), lavoro);
        else
            lavoro({});
        if (e.riuscito) {
            esito.fatta = true;
            esito.percorso = e.percorso;
        } else {
            esito.avvisare = true;
            esito.messaggio = QStringLiteral("Non è stato possibile fare la copia automatica dell'archivio %1 "
                                             "prima della modifica.\n%2\nLa modifica viene salvata comunque.")
                                  .arg(anno, e.errore);
        }
    }
    // Today's lines only, this one added.
    QByteArray nuovo;
    // Lines of earlier days are dropped, so the file holds at most today's years, well inside the
    // 64 KiB read limit above.
    for (const QByteArray &r : segnate.split('\n'))
        if (r.startsWith(giorno + ' ') && r != riga)
            nuovo += r + '\n';
    nuovo += riga + '\n';
    CreaCartella(cartella, cartella.Copie());
    QString temporaneo;
    // Written to a new file and then renamed over the old one, so a reader sees either the old
    // content or the new content whole. Any failure only removes the temporary.
    const int fd = NuovoTemporaneo(cartella.Copie(), QStringLiteral("automatiche"), temporaneo);
    if (fd >= 0) {
        const bool ok = ::write(fd, nuovo.constData(), size_t(nuovo.size())) == nuovo.size();
        ::close(fd);
        if (!ok || ::rename(Locale(temporaneo).constData(), Locale(FileDelGiorno(cartella)).constData()) != 0)
            ::unlink(Locale(temporaneo).constData());
    }
    return esito;
}

} // namespace copie
