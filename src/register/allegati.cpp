#include "register/allegati.h"

#include "base/testo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace allegati {

Messaggio DomandaSovrascrittura()
{
    return {TipoMessaggio::Conferma,
            QStringLiteral("Attenzione: nella cartella dei documenti allegati \u00E8 presente un file con lo stesso "
                           "nome.\r\n\r\nSi vuole sovrascrivere il file esistente?")};
}

QString NomeScelto(const QString &percorso)
{
    if (percorso.isEmpty())
        return {};
    return QFileInfo(percorso).fileName();
}

bool Apribile(const QString &nome) { return !testo::Trimmed(nome).isEmpty(); }

namespace {

// True when both paths name the same existing file.
bool StessoFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Copies through a temporary file beside the target that replaces it only once
// it is whole, so a failed copy leaves the file already there untouched.
bool Copia(const QString &sorgente, const QString &destinazione)
{
    QFile da(sorgente);
    if (!da.open(QIODevice::ReadOnly))
        return false;
    QSaveFile a(destinazione);
    a.setDirectWriteFallback(false);
    if (!a.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 kBlocco = 1 << 20;
    QByteArray blocco(kBlocco, Qt::Uninitialized);
    for (;;) {
        const qint64 letti = da.read(blocco.data(), kBlocco);
        if (letti < 0) {
            a.cancelWriting();
            return false;
        }
        if (letti == 0)
            break;
        if (a.write(blocco.constData(), letti) != letti) {
            a.cancelWriting();
            return false;
        }
    }
    return a.commit();
}

} // namespace

Esito Allega(const CartellaProgramma &cartella, const QString &sorgente, const QString &nome,
             const std::function<bool()> &sovrascrivere)
{
    const auto destinazione = cartella.Allegato(testo::Trimmed(nome));
    if (!destinazione || sorgente.isEmpty())
        return Esito::Fallito;
    if (!QDir().mkpath(cartella.Allegati()))
        return Esito::Fallito;
    // A file chosen from the folder itself is already where it belongs.
    if (StessoFile(sorgente, *destinazione))
        return Esito::Copiato;
    if (QFileInfo::exists(*destinazione) && sovrascrivere && !sovrascrivere())
        return Esito::Tenuto;
    return Copia(sorgente, *destinazione) ? Esito::Copiato : Esito::Fallito;
}

std::optional<QString> ComandoApertura(const CartellaProgramma &cartella, const QString &nome)
{
    const auto percorso = cartella.Allegato(testo::Trimmed(nome));
    if (!percorso)
        return std::nullopt;
    return QLatin1Char('"') + QDir::toNativeSeparators(QFileInfo(*percorso).absoluteFilePath()) + QLatin1Char('"');
}

} // namespace allegati
