/*
 * Puts back years, and with tutto also the attached documents and the password and settings files,
 * from a copy. The copy is read and checked once through Esamina. An Estrazione unpacks the wanted
 * members as they stream past: years and documents into temporary files, the two small files into
 * memory. Every refusal after that (interrupted reading, write error, damaged copy, missing year
 * or password file, partial cards) removes the temporaries before returning.
 * archivio::SostituisciAnni then swaps the years, calling back to make the "prima del ripristino"
 * copy first. Documents are renamed into place and the small files written only after the years
 * succeeded.
 */
#include "backup/ripristino.h"

#include "archive/scrittore.h"
#include "backup/filecopie.h"
#include "backup/registro.h"
#include "base/fileregolare.h"

#include <QDir>

#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <map>
#include <unistd.h>

namespace copie {

using namespace file;

// An empty anni means every year archive the copy holds. A full restore accepts only that.
EsitoRipristino Ripristina(const CartellaProgramma &cartella, const QString &copia, const QStringList &anni,
                           const QDateTime &adesso, const Avanzamento &avanzamento, bool tutto)
{
    EsitoRipristino esito;
    if (tutto && !anni.isEmpty()) {
        esito.errore = QStringLiteral("Il ripristino completo rimette tutti gli anni della copia.");
        return esito;
    }
    for (const QString &a : anni)
        if (!anno::Valido(a)) {
            esito.errore = QStringLiteral("Anno non valido: %1.").arg(a);
            return esito;
        }
    // The set also drops repeated years.
    const QSet<QString> scelti(anni.cbegin(), anni.cend());
    // Every chosen year is unpacked into a temporary file beside its archive
    // while the whole copy is read and checked.
    struct Estratto {
        // For a document, anno holds its path relative to the attachments folder rather than a
        // year.
        QString anno, temporaneo;
        int fd = -1;
        bool ok = true;
        QString errore;
    };
    std::map<QString, Estratto> estratti;
    // With `tutto`: the attached documents, unpacked beside their names in
    // the attachments folder, and the two small files in memory.
    std::map<QString, Estratto> documenti;
    std::map<QString, QByteArray> piccoli;
    // On failure every temporary is closed and removed. With conDocumenti false the documents'
    // ones are kept, because they are renamed after the years are replaced.
    const auto pulisci = [&](bool conDocumenti = true) {
        for (auto *m : {&estratti, &documenti})
            for (auto &[nome, e] : *m) {
                if (m == &documenti && !conDocumenti)
                    continue;
                if (e.fd >= 0)
                    ::close(e.fd);
                e.fd = -1;
                if (!e.temporaneo.isEmpty())
                    ::unlink(Locale(e.temporaneo).constData());
            }
    };
    // Members are named relative to the program folder, so these names, and the attachments folder
    // name with its slash as a prefix, are compared with member names directly.
    const QString nomeAllegati = QFileInfo(cartella.Allegati()).fileName() + QLatin1Char('/');
    const QString nomePassword = QFileInfo(cartella.FilePassword()).fileName();
    const QString nomeImpostazioni = QFileInfo(cartella.FileImpostazioni()).fileName();
    // The chosen years are unpacked while the copy is checked.
    class Estrattore : public Estrazione
    {
    public:
        Estrattore(const CartellaProgramma &cartella, const QSet<QString> &scelti,
                   std::map<QString, Estratto> &estratti, QString &errore)
            : m_cartella(cartella), m_scelti(scelti), m_estratti(estratti), m_errore(errore)
        {
        }
        // With these set, the documents and the two small files too.
        std::map<QString, Estratto> *documenti = nullptr;
        std::map<QString, QByteArray> *piccoli = nullptr;
        QString allegati, password, impostazioni;
        void Inizio(const QString &nome, qint64 byte) override
        {
            if (documenti && (nome == password || nome == impostazioni)) {
                // 1 << 20 is 1048576 bytes. A larger small file is not kept, and the error set
                // here stops the restore before anything is replaced.
                if (byte > (1 << 20)) {
                    m_errore = QStringLiteral("%1: troppo grande").arg(nome);
                    return;
                }
                (*piccoli)[nome] = QByteArray();
                return;
            }
            if (documenti && nome.startsWith(allegati)) {
                // Names of the folder and its subfolders only: nothing of a copy leads outside the folder.
                const QString resto = nome.mid(allegati.size());
                const QStringList parti = resto.split(QLatin1Char('/'));
                // A member whose path has any part that NomeSemplice rejects is not unpacked at
                // all.
                for (const QString &p : parti)
                    if (!CartellaProgramma::NomeSemplice(p))
                        return;
                Estratto e;
                e.anno = resto;
                const QString cartellaDoc = QFileInfo(Unisci(m_cartella.Allegati(), resto)).path();
                // Subfolders are created before the temporary file is opened in them.
                QDir().mkpath(cartellaDoc);
                e.fd = NuovoTemporaneo(cartellaDoc, QStringLiteral("ripristino"), e.temporaneo);
                // The failure is only recorded here. Dati then returns false for this member,
                // which stops the reading.
                if (e.fd < 0) {
                    e.ok = false;
                    e.errore = Sistema();
                }
                (*documenti)[nome] = e;
                return;
            }
            const auto a = AnnoDelMembro(nome);
            // Members that are not year archives, and years not chosen, are skipped.
            if (!a || (!m_scelti.isEmpty() && !m_scelti.contains(*a)))
                return;
            Estratto e;
            e.anno = *a;
            // A year's temporary goes into the program folder root, beside the archive it will
            // replace.
            e.fd = NuovoTemporaneo(m_cartella.Radice(), nome, e.temporaneo);
            if (e.fd < 0) {
                e.ok = false;
                e.errore = Sistema();
            }
            m_estratti[nome] = e;
        }
        bool Dati(const QString &nome, const char *dati, size_t n) override
        {
            if (piccoli)
                if (const auto p = piccoli->find(nome); p != piccoli->end()) {
                    p->second.append(dati, qsizetype(n));
                    return true;
                }
            auto i = m_estratti.find(nome);
            if (i == m_estratti.end()) {
                // Members not being unpacked return true so the check of the rest continues.
                if (!documenti || (i = documenti->find(nome)) == documenti->end())
                    return true;
            }
            Estratto &e = i->second;
            if (!e.ok)
                return false;
            // Repeats until every byte is written, retrying when a signal interrupts and resuming
            // after partial writes.
            while (n > 0) {
                const ssize_t w = ::write(e.fd, dati, n);
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    e.ok = false;
                    m_errore = QStringLiteral("%1: %2").arg(nome, Sistema());
                    return false;
                }
                dati += w;
                n -= size_t(w);
            }
            return true;
        }
        void Fine(const QString &nome) override
        {
            auto i = m_estratti.find(nome);
            if (i == m_estratti.end()) {
                if (!documenti || (i = documenti->find(nome)) == documenti->end())
                    return;
            }
            Estratto &e = i->second;
            // Kept open, and so held, until the restore is over.
            if (e.ok && ::fsync(e.fd) != 0) {
                e.ok = false;
                m_errore = QStringLiteral("%1: %2").arg(nome, Sistema());
            }
        }

    private:
        const CartellaProgramma &m_cartella;
        const QSet<QString> &m_scelti;
        std::map<QString, Estratto> &m_estratti;
        QString &m_errore;
    };
    QString erroreScrittura;
    // The extractor writes its errors into erroreScrittura through a reference.
    Estrattore estrattore(cartella, scelti, estratti, erroreScrittura);
    if (tutto) {
        estrattore.documenti = &documenti;
        estrattore.piccoli = &piccoli;
        estrattore.allegati = nomeAllegati;
        estrattore.password = nomePassword;
        estrattore.impostazioni = nomeImpostazioni;
    }
    const InfoCopia info = Esamina(copia, avanzamento, &estrattore);
    // No check time means the copy was not read whole, whether progress or Dati stopped it.
    if (!info.controllata.isValid()) {
        pulisci();
        esito.errore = QStringLiteral("Ripristino interrotto. Nulla è stato sostituito.");
        return esito;
    }
    // The first failed extraction is reported when no error was set during reading.
    for (const auto *m : {&estratti, &documenti})
        for (const auto &[nome, e] : *m)
            if (!e.ok && erroreScrittura.isEmpty())
                erroreScrittura = QStringLiteral("%1: %2").arg(nome, e.errore);
    if (!erroreScrittura.isEmpty()) {
        pulisci();
        esito.errore = QStringLiteral("Impossibile scrivere nella cartella del programma (%1). Nulla è stato "
                                      "sostituito.")
                           .arg(erroreScrittura);
        return esito;
    }
    // The verdict is recorded before the damage test, so a damaged copy is listed as such without
    // another reading.
    Registra(info);
    if (!info.integra) {
        pulisci();
        esito.errore =
            QStringLiteral("La copia è danneggiata: %1. Nulla è stato sostituito.").arg(info.difetto);
        return esito;
    }
    for (const QString &a : scelti) {
        // Extracted years are keyed by member name, so each chosen year is looked up through its
        // archive name.
        if (!estratti.count(anno::NomeArchivio(a))) {
            pulisci();
            esito.errore = QStringLiteral("La copia non contiene l'anno %1. Nulla è stato sostituito.").arg(a);
            return esito;
        }
    }
    // This covers a copy holding no year archive when every year was wanted.
    if (estratti.empty()) {
        pulisci();
        esito.errore = QStringLiteral("La copia non contiene archivi annuali.");
        return esito;
    }
    // The password file marks a full copy. Documents alone are not enough.
    if (tutto && !piccoli.count(nomePassword)) {
        pulisci();
        esito.errore = QStringLiteral("La copia non contiene il file delle password: non \u00E8 una copia completa. "
                                      "Nulla \u00E8 stato sostituito.");
        return esito;
    }
    for (const AnnoInCopia &a : info.anni) {
        // Only the years being restored must hold whole cards. Others in the copy are not checked.
        if (estratti.count(anno::NomeArchivio(a.anno)) && !a.Intero()) {
            pulisci();
            esito.errore = QStringLiteral("L'archivio %1 della copia non è un numero intero di schede (%2 byte). "
                                          "Nulla è stato sostituito.")
                               .arg(a.anno)
                               .arg(a.byte);
            return esito;
        }
    }
    // Every year is replaced through the year's writer, all of them or none:
    // each held alone while the files as they are now are copied into a
    // "prima del ripristino" copy, and then replaced.
    std::vector<archivio::AnnoNuovo> nuovi;
    for (const auto &[nome, e] : estratti)
        nuovi.push_back({e.anno, e.temporaneo, e.fd});
    // The years that are there now: the writer holds a missing one as an
    // empty archive, which the copy of the files before needs not hold.
    Contenuto attuali;
    // Only years already on disk go into the safety copy. The attachments go in only for a full
    // restore.
    attuali.allegati = tutto;
    for (const auto &[nome, e] : estratti)
        if (QFileInfo::exists(*cartella.Archivio(e.anno)))
            attuali.anni << e.anno;
    QString erroreCopia;
    // Called by SostituisciAnni before it replaces anything. The failure text is also kept in
    // erroreCopia so the message below can tell it apart from a failed replacement.
    const auto copiaPrima = [&](QString &errore) {
        const EsitoCopia prima = Crea(cartella, cartella.Copie(), Tipo::PrimaDelRipristino, adesso, attuali);
        if (!prima.riuscito) {
            errore = QStringLiteral("Impossibile copiare i file attuali prima del ripristino: %1").arg(prima.errore);
            erroreCopia = errore;
            return false;
        }
        esito.copiaPrecedente = prima.percorso;
        return true;
    };
    const archivio::Risultato r = archivio::SostituisciAnni(cartella, nuovi, copiaPrima);
    // The documents' files stay until they take their names below.
    pulisci(!r.Riuscito());
    if (!r.Riuscito()) {
        // After a failure no safety copy path is reported.
        esito.copiaPrecedente.clear();
        esito.errore = erroreCopia.isEmpty()
                           ? QStringLiteral("Impossibile sostituire gli archivi: %1. Nulla \u00E8 stato sostituito.")
                                 .arg(r.motivo)
                           : erroreCopia + QStringLiteral(" Nulla \u00E8 stato sostituito.");
        return esito;
    }
    for (const auto &[nome, e] : estratti)
        esito.sostituiti << nome;
    if (tutto) {
        // The documents take their names (replacing one of the same name), then the two files, each whole.
        QStringList falliti;
        // Each document is closed and renamed over any file of the same name. A failed rename
        // removes the temporary and is reported, while the rest continue.
        for (auto &[nome, e] : documenti) {
            const QString destinazione = Unisci(cartella.Allegati(), e.anno);
            if (e.fd >= 0)
                ::close(e.fd);
            e.fd = -1;
            if (::rename(Locale(e.temporaneo).constData(), Locale(destinazione).constData()) != 0) {
                falliti << QStringLiteral("%1 (%2)").arg(nome, Sistema());
                ::unlink(Locale(e.temporaneo).constData());
            } else {
                esito.sostituiti << nome;
            }
            e.temporaneo.clear();
        }
        // Each folder that received documents is synced once, however many documents landed in it.
        QSet<QString> cartelle;
        for (const auto &[nome, e] : documenti)
            cartelle.insert(QFileInfo(Unisci(cartella.Allegati(), e.anno)).path());
        for (const QString &d : std::as_const(cartelle))
            fileregolare::SincronizzaCartella(d);
        for (const auto &[nome, percorso] : {std::pair{nomeImpostazioni, cartella.FileImpostazioni()},
                                             std::pair{nomePassword, cartella.FilePassword()}}) {
            const auto p = piccoli.find(nome);
            // A copy without a settings file leaves the current one in place. The password file's
            // presence was checked above.
            if (p == piccoli.end())
                continue;
            if (fileregolare::ScriviIntero(percorso, p->second, 0600))
                esito.sostituiti << nome;
            else
                falliti << QStringLiteral("%1 (%2)").arg(nome, fileregolare::Motivo());
        }
        // The years are already replaced at this point, so a partial failure is reported together
        // with the safety copy that holds the earlier files.
        if (!falliti.isEmpty()) {
            esito.errore = QStringLiteral("Gli archivi sono stati ripristinati, ma non: %1. I file di prima sono nella "
                                          "copia %2.")
                               .arg(falliti.join(QStringLiteral(", ")), esito.copiaPrecedente);
            return esito;
        }
    }
    esito.riuscito = true;
    return esito;
}

} // namespace copie
