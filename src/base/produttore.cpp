/*
 * Builds the quoted mailto text, with subject and body, for writing to the maker.
 */
#include "base/produttore.h"

QString produttore::ComandoEmail()
{
    return QLatin1Char('"') + QStringLiteral("mailto:") + kEmail + QStringLiteral("?subject=")
           + QStringLiteral("Software Finorda") + QStringLiteral("&body=")
           + QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:")
           + QLatin1Char('"');
}
