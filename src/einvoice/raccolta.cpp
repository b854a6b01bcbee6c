/*
 * Fits the shared gatherer to invoice files. Fatture builds one Formato from NomeDiFattura, the
 * per-file size limit, kFattureMassime and the caller's extraction budget, and RaccogliFatture and
 * DaZip each hand that Formato to the matching importazione function.
 */
#include "einvoice/raccolta.h"

#include "einvoice/fattura.h"

namespace raccolta {

bool NomeDiFattura(const QString &nome)
{
    // Only the suffix is checked, in any case, so "a.XML" and "b.xml.P7M" both pass; the content
    // is not looked at here.
    return nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
           || nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive);
}

importazione::Formato Fatture(qint64 estrattiMassimi)
{
    importazione::Formato f;
    f.accettato = NomeDiFattura;
    f.dimensioneMassima = fatturapa::kDimensioneMassima;
    f.membriMassimi = kFattureMassime;
    f.membri = QStringLiteral("fatture");
    f.estrattiMassimi = estrattiMassimi;
    return f;
}

std::vector<FileRicevuto> RaccogliFatture(const QStringList &percorsi, qint64 estrattiMassimi)
{
    return importazione::RaccogliFile(percorsi, Fatture(estrattiMassimi));
}

std::vector<FileRicevuto> DaZip(const QByteArray &zip, const QString &origine, qint64 estrattiMassimi)
{
    return importazione::DaZip(zip, origine, Fatture(estrattiMassimi));
}

} // namespace raccolta
