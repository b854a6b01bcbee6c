#include "base/impronte.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace impronte {

namespace {

// An algorithm looked up in libcrypto once: naming it again on every sum
// (as EVP_sha1() does) takes a lock shared by every thread, which costs
// more than the sum of a short text.
struct Algoritmo {
    EVP_MD *md;
    explicit Algoritmo(const char *nome) : md(EVP_MD_fetch(nullptr, nome, nullptr)) {}
    ~Algoritmo() { EVP_MD_free(md); }
};

const EVP_MD *Sha256Md()
{
    static const Algoritmo a("SHA2-256");
    return a.md;
}

const EVP_MD *Sha1Md()
{
    static const Algoritmo a("SHA1");
    return a.md;
}

// libcrypto's sum through one context per thread, or Qt's (the same bytes)
// should libcrypto fail, which it does only without memory.
QByteArray Somma(QByteArrayView dati, const EVP_MD *tipo, QCryptographicHash::Algorithm riserva)
{
    struct Contesto {
        EVP_MD_CTX *c = EVP_MD_CTX_new();
        ~Contesto() { EVP_MD_CTX_free(c); }
    };
    thread_local Contesto ctx;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!tipo || !ctx.c || !EVP_DigestInit_ex2(ctx.c, tipo, nullptr)
        || !EVP_DigestUpdate(ctx.c, dati.data(), size_t(dati.size())) || !EVP_DigestFinal_ex(ctx.c, md, &n))
        return QCryptographicHash::hash(dati, riserva);
    return QByteArray(reinterpret_cast<const char *>(md), int(n));
}

} // namespace

QByteArray Sha256(QByteArrayView dati) { return Somma(dati, Sha256Md(), QCryptographicHash::Sha256); }

QByteArray Sha1(QByteArrayView dati) { return Somma(dati, Sha1Md(), QCryptographicHash::Sha1); }

Sha256Progressivo::Sha256Progressivo() : m_ctx(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex2(m_ctx, Sha256Md() ? Sha256Md() : EVP_sha256(), nullptr);
}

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
