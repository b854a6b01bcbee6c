#include "backup/ripristino.h"

#include "archive/scrittore.h"
#include "backup/filecopie.h"
#include "backup/registro.h"

#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <map>
#include <unistd.h>

namespace copie {

using namespace file;

EsitoRipristino Ripristina(const CartellaProgramma &cartella, const QString &copia, const QStringList &anni,
                           const QDateTime &adesso, const Avanzamento &avanzamento)
{
    EsitoRipristino esito;
    for (const QString &a : anni)
        if (!anno::Valido(a)) {
            esito.errore = QStringLiteral("Anno non valido: %1.").arg(a);
            return esito;
        }
    const QSet<QString> scelti(anni.cbegin(), anni.cend());
    // Every chosen year is unpacked into a temporary file beside its archive
    // while the whole copy is read and checked.
    struct Estratto {
        QString anno, temporaneo;
        int fd = -1;
        bool ok = true;
        QString errore;
    };
    std::map<QString, Estratto> estratti;
    const auto pulisci = [&]() {
        for (auto &[nome, e] : estratti) {
            if (e.fd >= 0)
                ::close(e.fd);
            e.fd = -1;
            ::unlink(Locale(e.temporaneo).constData());
        }
    };
    // The chosen years are unpacked while the copy is checked.
    class Estrattore : public Estrazione
    {
    public:
        Estrattore(const CartellaProgramma &cartella, const QSet<QString> &scelti,
                   std::map<QString, Estratto> &estratti, QString &errore)
            : m_cartella(cartella), m_scelti(scelti), m_estratti(estratti), m_errore(errore)
        {
        }
        void Inizio(const QString &nome, qint64) override
        {
            const auto a = AnnoDelMembro(nome);
            if (!a || (!m_scelti.isEmpty() && !m_scelti.contains(*a)))
                return;
            Estratto e;
            e.anno = *a;
            e.fd = NuovoTemporaneo(m_cartella.Radice(), nome, e.temporaneo);
            if (e.fd < 0) {
                e.ok = false;
                e.errore = Sistema();
            }
            m_estratti[nome] = e;
        }
        bool Dati(const QString &nome, const char *dati, size_t n) override
        {
            const auto i = m_estratti.find(nome);
            if (i == m_estratti.end())
                return true;
            Estratto &e = i->second;
            if (!e.ok)
                return false;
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
            const auto i = m_estratti.find(nome);
            if (i == m_estratti.end())
                return;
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
    Estrattore estrattore(cartella, scelti, estratti, erroreScrittura);
    const InfoCopia info = Esamina(copia, avanzamento, &estrattore);
    if (!info.controllata.isValid()) {
        pulisci();
        esito.errore = QStringLiteral("Ripristino interrotto. Nulla è stato sostituito.");
        return esito;
    }
    for (const auto &[nome, e] : estratti)
        if (!e.ok && erroreScrittura.isEmpty())
            erroreScrittura = QStringLiteral("%1: %2").arg(nome, e.errore);
    if (!erroreScrittura.isEmpty()) {
        pulisci();
        esito.errore = QStringLiteral("Impossibile scrivere nella cartella del programma (%1). Nulla è stato "
                                      "sostituito.")
                           .arg(erroreScrittura);
        return esito;
    }
    Registra(info);
    if (!info.integra) {
        pulisci();
        esito.errore =
            QStringLiteral("La copia è danneggiata: %1. Nulla è stato sostituito.").arg(info.difetto);
        return esito;
    }
    for (const QString &a : scelti) {
        if (!estratti.count(a + QStringLiteral(".eur"))) {
            pulisci();
            esito.errore = QStringLiteral("La copia non contiene l'anno %1. Nulla è stato sostituito.").arg(a);
            return esito;
        }
    }
    if (estratti.empty()) {
        esito.errore = QStringLiteral("La copia non contiene archivi annuali.");
        return esito;
    }
    for (const AnnoInCopia &a : info.anni) {
        if (estratti.count(a.anno + QStringLiteral(".eur")) && !a.Intero()) {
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
    attuali.allegati = false;
    for (const auto &[nome, e] : estratti)
        if (QFileInfo::exists(*cartella.Archivio(e.anno)))
            attuali.anni << e.anno;
    QString erroreCopia;
    const auto copiaPrima = [&](QString &errore) {
        const Esito prima = Crea(cartella, cartella.Copie(), Tipo::PrimaDelRipristino, adesso, attuali);
        if (!prima.riuscito) {
            errore = QStringLiteral("Impossibile copiare i file attuali prima del ripristino: %1").arg(prima.errore);
            erroreCopia = errore;
            return false;
        }
        esito.copiaPrecedente = prima.percorso;
        return true;
    };
    const archivio::Risultato r = archivio::SostituisciAnni(cartella, nuovi, copiaPrima);
    pulisci();
    if (!r.Riuscito()) {
        esito.copiaPrecedente.clear();
        esito.errore = erroreCopia.isEmpty()
                           ? QStringLiteral("Impossibile sostituire gli archivi: %1. Nulla \u00E8 stato sostituito.")
                                 .arg(r.motivo)
                           : erroreCopia + QStringLiteral(" Nulla \u00E8 stato sostituito.");
        return esito;
    }
    for (const auto &[nome, e] : estratti)
        esito.sostituiti << nome;
    esito.riuscito = true;
    return esito;
}

} // namespace copie
