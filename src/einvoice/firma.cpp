#include "einvoice/firma.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>

namespace firma {
namespace {

bool SpazioXml(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// XML as a file may start it: a byte-order mark of UTF-8 or UTF-16, or blanks
// before "<", or UTF-16 without a mark.
bool SembraXml(const QByteArray &d)
{
    if (d.startsWith("\xEF\xBB\xBF") || d.startsWith("\xFF\xFE") || d.startsWith("\xFE\xFF"))
        return true;
    if (d.size() >= 2 && ((d[0] == '<' && d[1] == '\0') || (d[0] == '\0' && d[1] == '<')))
        return true;
    for (char c : d) {
        if (SpazioXml(c))
            continue;
        return c == '<';
    }
    return false;
}

bool Base64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
           || c == '-' || c == '_';
}

// The bytes of a base64 text, line breaks and blanks skipped, the "="
// padding added when missing; empty when the text is not base64.
QByteArray DaBase64(const QByteArray &d)
{
    QByteArray s;
    s.reserve(d.size());
    qsizetype uguali = 0;
    for (char c : d) {
        if (SpazioXml(c))
            continue;
        if (c == '=') {
            ++uguali;
            continue;
        }
        if (uguali > 0 || !Base64Char(c))
            return {};
        s += c;
    }
    if (s.isEmpty() || uguali > 2 || s.size() % 4 == 1)
        return {};
    while (s.size() % 4 != 0)
        s += '=';
    auto r = QByteArray::fromBase64Encoding(s, QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        r = QByteArray::fromBase64Encoding(s, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

// The base64 body of a PEM text ("-----BEGIN ...-----" ... "-----END ...-----").
QByteArray DaPem(const QByteArray &d)
{
    const qsizetype inizio = d.indexOf("-----BEGIN");
    if (inizio < 0)
        return {};
    const qsizetype corpo = d.indexOf('\n', inizio);
    const qsizetype fine = d.indexOf("-----END", inizio);
    if (corpo < 0 || fine < corpo)
        return {};
    return DaBase64(d.mid(corpo + 1, fine - corpo - 1));
}

struct LiberaCms {
    void operator()(CMS_ContentInfo *c) const { CMS_ContentInfo_free(c); }
};
struct LiberaBio {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct LiberaStore {
    void operator()(X509_STORE *s) const { X509_STORE_free(s); }
};

// Opens a DER (or BER) CMS SignedData and checks that its content is what
// was signed. nullopt-like: `ok` false when it is no CMS at all.
Contenuto DaDer(const QByteArray &der, bool &eCms)
{
    Contenuto c;
    eCms = false;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    std::unique_ptr<CMS_ContentInfo, LiberaCms> cms(d2i_CMS_ContentInfo(nullptr, &p, der.size()));
    ERR_clear_error();
    if (!cms) {
        // The type of a signed envelope near its start, yet the whole cannot
        // be read: an envelope whose structure was damaged.
        static const QByteArray kFirmati("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 11);
        if (der.left(64).contains(kFirmati)) {
            eCms = true;
            c.tipo = Tipo::Errata;
            c.errore = QStringLiteral("il file firmato \u00E8 danneggiato e potrebbe essere stato alterato: "
                                      "chiederne una nuova copia a chi lo ha mandato");
        }
        return c;
    }
    eCms = true;
    c.tipo = Tipo::Errata;
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        c.errore = QStringLiteral("la busta firmata non contiene dati firmati");
        return c;
    }
    if (CMS_is_detached(cms.get()) == 1) {
        c.errore = QStringLiteral("il file contiene solo la firma, senza la fattura (firma separata)");
        return c;
    }
    std::unique_ptr<BIO, LiberaBio> out(BIO_new(BIO_s_mem()));
    // An empty store: the chain is not verified, only the signature over the content.
    std::unique_ptr<X509_STORE, LiberaStore> store(X509_STORE_new());
    const int ok = CMS_verify(cms.get(), nullptr, store.get(), nullptr, out.get(),
                              CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY);
    ERR_clear_error();
    if (ok != 1) {
        c.errore = QStringLiteral("la firma non corrisponde al contenuto: il file potrebbe essere stato alterato");
        return c;
    }
    char *dati = nullptr;
    const long n = BIO_get_mem_data(out.get(), &dati);
    c.xml = QByteArray(dati, static_cast<qsizetype>(n));
    c.tipo = Tipo::Integra;
    return c;
}

} // namespace

namespace {

Contenuto ApriBusta(const QByteArray &dati, int livello);

} // namespace

Contenuto Apri(const QByteArray &dati) { return ApriBusta(dati, 1); }

namespace {

// An envelope may hold another envelope (an invoice signed twice): each is
// opened in turn, down to kBusteMassime.
constexpr int kBusteMassime = 4;

Contenuto ApriBusta(const QByteArray &dati, int livello)
{
    Contenuto c;
    if (dati.isEmpty() || SembraXml(dati)) {
        c.xml = dati;
        return c;
    }
    // DER first; then each text wrapping, up to two layers of base64.
    QByteArray d = dati;
    for (int giro = 0; giro < 4; ++giro) {
        bool eCms = false;
        if (!d.isEmpty() && static_cast<unsigned char>(d[0]) == 0x30) {
            Contenuto r = DaDer(d, eCms);
            if (eCms && r.tipo == Tipo::Integra && !SembraXml(r.xml) && livello < kBusteMassime) {
                Contenuto dentro = ApriBusta(r.xml, livello + 1);
                if (dentro.tipo == Tipo::NonFirmato)
                    dentro.tipo = Tipo::Integra; // the outer signature was checked
                return dentro;
            }
            if (eCms)
                return r;
        }
        QByteArray dentro = d.contains("-----BEGIN") ? DaPem(d) : DaBase64(d);
        if (dentro.isEmpty())
            break;
        if (SembraXml(dentro)) {
            c.xml = dentro; // an XML merely wrapped in base64
            return c;
        }
        d = dentro;
    }
    c.tipo = Tipo::Errata;
    c.errore = QStringLiteral("il file non \u00E8 n\u00E9 un XML n\u00E9 un file firmato leggibile");
    return c;
}

} // namespace

} // namespace firma
