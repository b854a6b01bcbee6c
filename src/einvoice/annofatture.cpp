// A year scanned for the invoice import: its keys, its cards with a category.
#include "einvoice/schedeanno.h"
#include "einvoice/importazione.h"

#include "import/anno.h"

#include <QByteArrayView>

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
    qint64 numero = 0;
    const auto carta = [&l, &numero](const RecordGrezzo &r) {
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
    };
    static_cast<importazione::AnnoScandito &>(l) = importazione::ScandisciAnno(cartella, anno, carta);
    return l;
}

} // namespace fatture
