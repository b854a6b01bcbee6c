/*
 * Pairs each of the 28 card fields with its name, capacity, byte offset and member, and uses that
 * table to turn a TSchedaMovimento into its 3414 bytes and back again. Encoding goes field by
 * field through ScriviCampo, and decoding reads each length byte and its text.
 */
#include "archive/scheda.h"

#include "base/cp1252.h"
#include "archive/scansione.h"

#include <cstring>

#define CAMPO(n, cap, off) CampoScheda{#n, cap, off, &TSchedaMovimento::n}

// Each offset is the previous offset plus its capacity plus the length byte: Uscita 0 + 2 + 1 = 3,
// Data 3 + 2 + 1 = 6. These must match scansione::kOffset, which the encoder writes with.
const std::array<CampoScheda, 28> kCampiScheda = {{
    CAMPO(Entrata, 2, 0),
    CAMPO(Uscita, 2, 3),
    CAMPO(Data, 10, 6),
    CAMPO(Causale, 250, 17),
    CAMPO(Promemoria, 250, 268),
    CAMPO(DataSca, 10, 519),
    CAMPO(Preavviso, 3, 530),
    CAMPO(Importo, 15, 534),
    CAMPO(ImportoSegnato, 15, 550),
    CAMPO(Pagatore, 50, 566),
    CAMPO(RecapitoPag, 50, 617),
    CAMPO(CodFisc, 16, 668),
    CAMPO(PartitaIva, 11, 685),
    CAMPO(Categoria, 50, 697),
    CAMPO(Email, 50, 748),
    CAMPO(Pagamento, 250, 799),
    CAMPO(Beneficiario, 50, 1050),
    CAMPO(RecapitoBen, 50, 1101),
    CAMPO(Ricevuta, 250, 1152),
    CAMPO(Note, 250, 1403),
    CAMPO(Tariffa, 250, 1654),
    CAMPO(Saldato, 2, 1905),
    CAMPO(File01, 250, 1908),
    CAMPO(File02, 250, 2159),
    CAMPO(File03, 250, 2410),
    CAMPO(Desc01, 250, 2661),
    CAMPO(Desc02, 250, 2912),
    CAMPO(Desc03, 250, 3163),
}};

#undef CAMPO

// Desc03 ends the record: 3163 + 250 + 1 = 3414.
static_assert(3163 + 251 == TSchedaMovimento::kDimensione);

QByteArray TSchedaMovimento::Codifica() const
{
    QByteArray r(kDimensione, Qt::Uninitialized);
    CodificaIn(r.data());
    return r;
}

void TSchedaMovimento::CodificaIn(char *d) const
{
    // The fields fill the record back to back, in the order of Campo.
    for (size_t i = 0; i < kCampiScheda.size(); ++i)
        ScriviCampo(d, static_cast<Campo>(i), this->*kCampiScheda[i].membro);
}

TSchedaMovimento TSchedaMovimento::Decodifica(const char *dati)
{
    TSchedaMovimento s;
    for (const CampoScheda &c : kCampiScheda) {
        // For example, a length byte of 200 on Preavviso (capacity 3) gives 3 characters.
        int len = static_cast<unsigned char>(dati[c.offset]);
        if (len > c.capacita)
            len = c.capacita;
        s.*c.membro = cp1252::Decodifica(dati + c.offset + 1, len);
    }
    return s;
}
