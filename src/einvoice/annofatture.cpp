// A year scanned for the invoice import: its keys, its cards with a category.
#include "einvoice/schedeanno.h"
#include "einvoice/importazione.h"

#include "archive/presa.h"


#include "archive/scansione.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <thread>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fatture {

// The year of a card's date ("GG/MM/AAAA").
QString AnnoDellaScheda(const TSchedaMovimento &s) { return s.Data.right(4); }

// The hash of a counterparty's identifier (FNV-1a), capitals and small
// letters alike: cheap enough for every card of a year.
size_t HashId(QByteArrayView id)
{
    quint64 h = 14695981039346656037ull;
    for (const char c : id) {
        h ^= quint8(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        h *= 1099511628211ull;
    }
    return size_t(h);
}

// One scan of a year: the keys of its imported cards and the category of the
// last card of each counterparty. A year without an archive is read empty.
AnnoLetto ScandisciAnno(const CartellaProgramma &cartella, const QString &anno)
{
    AnnoLetto l;
    const auto percorso = cartella.Archivio(anno);
    if (!percorso) {
        l.letto = false;
        l.motivo = QStringLiteral("anno non valido");
        return l;
    }
    l.esiste = QFileInfo::exists(*percorso);
    if (!l.esiste)
        return l;
    // The year's identity before and after the scan: the same both times,
    // the keys read stand for the year as it was then.
    const archivio::ChiaviLette prima = archivio::Identita(*percorso);
    qint64 schede = -1;
    qint64 numero = 0;
    l.conCategoria.reserve(size_t(std::max<qint64>(prima.lunghezza, 0) / TSchedaMovimento::kDimensione) * 2);
    l.letto = ScandisciArchivio(*percorso, [&l, &numero](const RecordGrezzo &r) {
        ++numero;
        const QByteArrayView k = ChiaveNellaNota(r.Valore(::Campo::Note));
        if (!k.isEmpty())
            l.chiavi.insert(k.toByteArray());
        if (!r.Valore(::Campo::Categoria).isEmpty()) {
            for (const ::Campo c : {::Campo::PartitaIva, ::Campo::CodFisc}) {
                const QByteArrayView id = r.Valore(c);
                if (!id.isEmpty())
                    l.conCategoria.emplace_back(HashId(id), numero);
            }
        }
        return true;
    }, false, &schede);
    if (!l.letto) {
        l.motivo = archivio::UltimoMotivo();
        l.occupato = archivio::UltimoOccupato();
        return l;
    }
    const archivio::ChiaviLette dopo = archivio::Identita(*percorso);
    if (prima.lunghezza == schede * TSchedaMovimento::kDimensione && archivio::StessaIdentita(prima, dopo))
        l.identita = dopo;
    return l;
}

} // namespace fatture
