#pragma once
// Signed invoices (".xml.p7m"): a CMS SignedData holding the XML. The
// envelope may come as DER, as base64 (with or without line breaks, CRLF too,
// with or without its "=" padding, even applied twice) or as PEM. The content
// is taken out and checked against its signature: it must be what was signed.
// The signer's certificate chain is not checked, since there is no trust
// list offline.
#include <QByteArray>
#include <QString>

namespace firma {

enum class Tipo {
    NonFirmato, // plain XML: nothing to take out
    Integra,    // a signature whose content matches what was signed
    Errata,     // a signature that does not match, or a damaged envelope
};

struct Contenuto {
    Tipo tipo = Tipo::NonFirmato;
    QByteArray xml;   // the invoice's XML (the bytes themselves when not signed)
    QString errore;   // why an envelope was refused
};

// What the preview says of a good signature.
inline const QString kFirmaIntegra = QStringLiteral("firma integra, certificato non verificato");

// Looks at the bytes of a file and takes its XML out.
Contenuto Apri(const QByteArray &dati);

} // namespace firma
