#include "base/impronte.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace impronte {

namespace {

// libcrypto's sum, or Qt's (the same bytes) should libcrypto fail, which it
// does only without memory.
QByteArray Somma(QByteArrayView dati, const EVP_MD *tipo, QCryptographicHash::Algorithm riserva)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!EVP_Digest(dati.data(), size_t(dati.size()), md, &n, tipo, nullptr))
        return QCryptographicHash::hash(dati, riserva);
    return QByteArray(reinterpret_cast<const char *>(md), int(n));
}

} // namespace

QByteArray Sha256(QByteArrayView dati) { return Somma(dati, EVP_sha256(), QCryptographicHash::Sha256); }

QByteArray Sha1(QByteArrayView dati) { return Somma(dati, EVP_sha1(), QCryptographicHash::Sha1); }

Sha256Progressivo::Sha256Progressivo() : m_ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr); }

Sha256Progressivo::~Sha256Progressivo() { EVP_MD_CTX_free(m_ctx); }

void Sha256Progressivo::Aggiungi(const void *dati, size_t n) { EVP_DigestUpdate(m_ctx, dati, n); }

QByteArray Sha256Progressivo::Esadecimale()
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(m_ctx, md, &n);
    return QByteArray(reinterpret_cast<const char *>(md), int(n)).toHex();
}

} // namespace impronte
