#include "cli/andamento_cli.h"

#include "archive/presa.h"
#include "base/cartella.h"
#include "base/formato.h"
#include "cli/comandi.h"

#include <QFileInfo>
#include <QMap>

namespace {

int Uso(QTextStream &err)
{
    err << TestoUso();
    err.flush();
    return 2;
}

} // namespace

int EseguiAndamento(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    static const QStringList ammesse = {QStringLiteral("--dal"), QStringLiteral("--al"), QStringLiteral("--causale"),
                                        QStringLiteral("--png"), QStringLiteral("--pdf")};
    QMap<QString, QString> opzioni;
    for (qsizetype i = 1; i < a.size(); i += 2) {
        if (!ammesse.contains(a[i]) || i + 1 >= a.size() || opzioni.contains(a[i]))
            return Uso(err);
        opzioni[a[i]] = a[i + 1];
    }
    if (opzioni.contains(QStringLiteral("--png")) && opzioni.contains(QStringLiteral("--pdf")))
        return Uso(err);
    const QString anno = a.value(0);
    const int numeroAnno = anno.toInt();
    QDate dal(numeroAnno, 1, 1), al(numeroAnno, 12, 31);
    for (const auto &[nome, data] : {std::pair{QStringLiteral("--dal"), &dal}, std::pair{QStringLiteral("--al"), &al}}) {
        if (!opzioni.contains(nome))
            continue;
        const std::optional<QDate> d = formato::LeggiData(opzioni.value(nome));
        if (!d) {
            err << "finorda-cli: data non valida: " << opzioni.value(nome) << "\n";
            return Uso(err);
        }
        // One archive holds one year: both dates lie in it.
        if (d->year() != numeroAnno) {
            err << "finorda-cli: la data di " << nome << " non cade nell'anno " << anno << "\n";
            err.flush();
            return 1;
        }
        *data = *d;
    }
    if (al < dal) {
        err << "finorda-cli: la data di --al precede quella di --dal\n";
        err.flush();
        return 1;
    }

    const QFileInfo c(cartella);
    if (!c.exists() || !c.isDir() || !c.isReadable() || !c.isExecutable()) {
        err << "finorda-cli: impossibile leggere la cartella " << cartella << "\n";
        err.flush();
        return 1;
    }
    const QString percorso = *CartellaProgramma(cartella).Archivio(anno);
    // The causale field holds at most 250 characters.
    const QString causale = opzioni.value(QStringLiteral("--causale")).left(250);
    const andamento::Figure f = andamento::Calcola(percorso, dal, al, causale, false);
    if (!f.letto) {
        err << "finorda-cli: " << archivio::NonLetto(percorso) << "\n";
        err.flush();
        return 1;
    }
    err << "Schede escluse (data o importo non leggibili): " << f.escluse << "\n";
    err.flush();
    if (opzioni.contains(QStringLiteral("--png")))
        return DisegnaAndamento(f, causale, opzioni.value(QStringLiteral("--png")), true);
    if (opzioni.contains(QStringLiteral("--pdf")))
        return DisegnaAndamento(f, causale, opzioni.value(QStringLiteral("--pdf")), false);
    for (const QString &riga : andamento::Righe(f))
        out << riga << "\n";
    return 0;
}
