#pragma once
// The cryptographic sums the program keeps (a journal's SHA-256, a copy's
// SHA-256, a bank line's key), all through libcrypto: the processor's own
// instructions where it has them.
#include <QByteArray>
#include <QByteArrayView>

struct evp_md_ctx_st;

namespace impronte {

// The 32 bytes of the SHA-256 of `dati`.
QByteArray Sha256(QByteArrayView dati);
// The 20 bytes of the SHA-1 of `dati`.
QByteArray Sha1(QByteArrayView dati);

// A SHA-256 taken a piece at a time.
class Sha256Progressivo
{
public:
    Sha256Progressivo();
    ~Sha256Progressivo();
    Sha256Progressivo(const Sha256Progressivo &) = delete;
    Sha256Progressivo &operator=(const Sha256Progressivo &) = delete;
    void Aggiungi(const void *dati, size_t n);
    // The sum in hexadecimal digits; the object is spent.
    QByteArray Esadecimale();

private:
    evp_md_ctx_st *m_ctx;
};

} // namespace impronte
