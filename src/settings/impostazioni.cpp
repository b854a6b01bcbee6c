#include "settings/impostazioni.h"

#include "access/inifile.h"
#include "base/fileregolare.h"
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace impostazioni {
namespace {

using ini::Posto;
using ini::Riga;
using ini::Righe;

const QByteArray kBom("\xEF\xBB\xBF");

QString Testo(const QByteArray &b) { return QString::fromUtf8(b).trimmed(); }

// A value is kept on its one line: line ends and other control characters become blanks.
QByteArray UnaRiga(const QString &v)
{
    QString s = v;
    for (QChar &c : s)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    return s.trimmed().toUtf8();
}

} // namespace

QString Leggi(const QString &percorso, const QString &sezione, const QString &chiave)
{
    QByteArray dati;
    if (fileregolare::LeggiTutto(percorso, kDimensioneMassima, dati) != fileregolare::Lettura::Letta)
        return {};
    if (dati.startsWith(kBom))
        dati.remove(0, kBom.size());
    const auto righe = Righe(dati);
    const Posto p = ini::Trova(righe, sezione, chiave, Testo);
    if (p.chiave < 0)
        return {};
    const QString t = Testo(righe[static_cast<size_t>(p.chiave)].testo);
    return t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool Scrivi(const QString &percorso, const QString &sezione, const QList<QPair<QString, QString>> &valori)
{
    QByteArray dati;
    switch (fileregolare::LeggiTutto(percorso, kDimensioneMassima, dati)) {
    case fileregolare::Lettura::Letta:
    case fileregolare::Lettura::Manca:
        break;
    case fileregolare::Lettura::Illeggibile:
    case fileregolare::Lettura::TroppoGrande:
        return false;
    }
    QByteArray bom;
    if (dati.startsWith(kBom)) {
        bom = kBom;
        dati.remove(0, kBom.size());
    }
    auto righe = Righe(dati);
    const QByteArray eol = dati.contains("\r\n") || !dati.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    for (const auto &[chiave, valore] : valori) {
        const Posto p = ini::Trova(righe, sezione, chiave, Testo);
        const QByteArray nuova = chiave.toUtf8() + '=' + UnaRiga(valore);
        if (p.chiave >= 0) {
            Riga &r = righe[static_cast<size_t>(p.chiave)];
            r.testo = r.testo.left(r.testo.indexOf('=') + 1) + UnaRiga(valore);
        } else if (p.sezione >= 0) {
            Riga &ultima = righe[static_cast<size_t>(p.ultima)];
            if (ultima.fine.isEmpty())
                ultima.fine = eol;
            righe.insert(righe.begin() + p.ultima + 1, Riga{nuova, eol});
        } else {
            if (!righe.empty() && righe.back().fine.isEmpty())
                righe.back().fine = eol;
            righe.push_back(Riga{'[' + sezione.toUtf8() + ']', eol});
            righe.push_back(Riga{nuova, eol});
        }
    }
    QByteArray out = bom;
    for (const Riga &r : righe)
        out += r.testo + r.fine;
    if (out.size() > kDimensioneMassima)
        return false;
    // Private to its owner, past any link to where the file really lies.
    const QString vero = QFileInfo(percorso).canonicalFilePath();
    return fileregolare::ScriviIntero(vero.isEmpty() ? percorso : vero, out, 0600);
}

namespace {
const QString kSezioneDitta = QStringLiteral("Ditta");
const QString kSezioneImportazione = QStringLiteral("ImportazioneFatture");

bool AlfaNumerico(const QString &s)
{
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}
} // namespace

bool Ditta::HaIdentificativo(const QString &id) const
{
    const QString t = id.trimmed();
    if (t.isEmpty())
        return false;
    return t.compare(partitaIva, Qt::CaseInsensitive) == 0 || t.compare(codiceFiscale, Qt::CaseInsensitive) == 0;
}

Ditta LeggiDitta(const CartellaProgramma &cartella)
{
    const QString f = cartella.FileImpostazioni();
    return {Leggi(f, kSezioneDitta, QStringLiteral("Denominazione")),
            Leggi(f, kSezioneDitta, QStringLiteral("PartitaIva")).toUpper(),
            Leggi(f, kSezioneDitta, QStringLiteral("CodiceFiscale")).toUpper()};
}

bool ScriviDitta(const CartellaProgramma &cartella, const Ditta &d)
{
    return Scrivi(cartella.FileImpostazioni(), kSezioneDitta,
                  {{QStringLiteral("Denominazione"), d.denominazione.trimmed()},
                   {QStringLiteral("PartitaIva"), d.partitaIva.trimmed().toUpper()},
                   {QStringLiteral("CodiceFiscale"), d.codiceFiscale.trimmed().toUpper()}});
}

bool IdentificativoAmmesso(const QString &id)
{
    return !id.isEmpty() && id.size() <= 28 && AlfaNumerico(id);
}

Ditta DaIdentificativo(const QString &id, const QString &denominazione)
{
    const QString t = id.trimmed().toUpper();
    Ditta d;
    d.denominazione = denominazione.trimmed();
    bool lettera = false;
    for (const QChar c : t)
        lettera = lettera || c.isLetter();
    if (t.size() == 16 && lettera)
        d.codiceFiscale = t;
    else
        d.partitaIva = t;
    return d;
}

QStringList Errori(const Ditta &d)
{
    QStringList e;
    if (!d.Impostata())
        e << QStringLiteral("Indicare la partita IVA o il codice fiscale della ditta.");
    if (!d.partitaIva.isEmpty() && !IdentificativoAmmesso(d.partitaIva))
        e << QStringLiteral("La partita IVA deve essere composta da 1 a 28 lettere e cifre.");
    if (!d.codiceFiscale.isEmpty() && !IdentificativoAmmesso(d.codiceFiscale))
        e << QStringLiteral("Il codice fiscale deve essere composto da 1 a 28 lettere e cifre.");
    return e;
}

QStringList Avvisi(const Ditta &d)
{
    QStringList a;
    const QString piva = d.partitaIva;
    if (!piva.isEmpty() && IdentificativoAmmesso(piva)) {
        if (codicefiscale::SoloCifre(piva) && piva.size() == 11) {
            if (!partitaiva::Valida(piva))
                a << QStringLiteral("La cifra di controllo della partita IVA %1 non \u00E8 corretta.").arg(piva);
        } else {
            a << QStringLiteral("La partita IVA %1 non \u00E8 una partita IVA italiana di 11 cifre.").arg(piva);
        }
    }
    const QString cf = d.codiceFiscale;
    if (!cf.isEmpty() && IdentificativoAmmesso(cf)) {
        if (cf.size() == 11 && codicefiscale::SoloCifre(cf)) {
            if (!partitaiva::Valida(cf))
                a << QStringLiteral("La cifra di controllo del codice fiscale numerico %1 non \u00E8 corretta.").arg(cf);
        } else if (cf.size() == 16) {
            if (!codicefiscale::Valido(cf))
                a << QStringLiteral("Il carattere di controllo del codice fiscale %1 non \u00E8 corretto.").arg(cf);
        } else {
            a << QStringLiteral("Il codice fiscale %1 non ha la lunghezza di un codice fiscale italiano (16 caratteri, o 11 cifre).").arg(cf);
        }
    }
    return a;
}

SceltaImportazione LeggiScelta(const CartellaProgramma &cartella)
{
    const QString f = cartella.FileImpostazioni();
    SceltaImportazione s;
    s.categoria = Leggi(f, kSezioneImportazione, QStringLiteral("Categoria"));
    const QString p = Leggi(f, kSezioneImportazione, QStringLiteral("Preavviso"));
    bool numero = false;
    const int n = p.toInt(&numero);
    if (numero && n >= 0 && n <= 999)
        s.preavviso = QString::number(n);
    return s;
}

bool ScriviScelta(const CartellaProgramma &cartella, const SceltaImportazione &s)
{
    return Scrivi(cartella.FileImpostazioni(), kSezioneImportazione,
                  {{QStringLiteral("Categoria"), s.categoria}, {QStringLiteral("Preavviso"), s.preavviso}});
}

} // namespace impostazioni
