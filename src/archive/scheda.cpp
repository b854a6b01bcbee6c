#include "archive/scheda.h"

#include "archive/cp1252.h"

#include <cstring>

#define CAMPO(n, cap, off, ctl) CampoScheda{#n, cap, off, &TSchedaMovimento::n, ctl}

const std::array<CampoScheda, 28> kCampiScheda = {{
    CAMPO(Entrata, 2, 0, "optEntrata"),
    CAMPO(Uscita, 2, 3, "optUscita"),
    CAMPO(Data, 10, 6, "txtData"),
    CAMPO(Causale, 250, 17, "txtCausale"),
    CAMPO(Promemoria, 250, 268, "txtPromemoria"),
    CAMPO(DataSca, 10, 519, "txtDataSca"),
    CAMPO(Preavviso, 3, 530, "txtPreavviso"),
    CAMPO(Importo, 15, 534, "txtImporto"),
    CAMPO(ImportoSegnato, 15, 550, nullptr),
    CAMPO(Pagatore, 50, 566, "txtPagatore"),
    CAMPO(RecapitoPag, 50, 617, "txtRecapitoPag"),
    CAMPO(CodFisc, 16, 668, "txtCodFisc"),
    CAMPO(PartitaIva, 11, 685, "txtPartitaIva"),
    CAMPO(Categoria, 50, 697, "txtCategoria"),
    CAMPO(Email, 50, 748, "txtEmail"),
    CAMPO(Pagamento, 250, 799, "txtPagamento"),
    CAMPO(Beneficiario, 50, 1050, "txtBeneficiario"),
    CAMPO(RecapitoBen, 50, 1101, "txtRecapitoBen"),
    CAMPO(Ricevuta, 250, 1152, "txtRicevuta"),
    CAMPO(Note, 250, 1403, "txtNote"),
    CAMPO(Tariffa, 250, 1654, "txtTariffa"),
    CAMPO(Saldato, 2, 1905, "chkSaldato"),
    CAMPO(File01, 250, 1908, "lblFile01"),
    CAMPO(File02, 250, 2159, "lblFile02"),
    CAMPO(File03, 250, 2410, "lblFile03"),
    CAMPO(Desc01, 250, 2661, "lblDesc01"),
    CAMPO(Desc02, 250, 2912, "lblDesc02"),
    CAMPO(Desc03, 250, 3163, "lblDesc03"),
}};

#undef CAMPO

static_assert(3163 + 251 == TSchedaMovimento::kDimensione);

QByteArray TSchedaMovimento::Codifica() const
{
    QByteArray r(kDimensione, '\0');
    for (const CampoScheda &c : kCampiScheda) {
        const QByteArray b = cp1252::Codifica((this->*c.membro).left(c.capacita));
        r[c.offset] = static_cast<char>(b.size());
        std::memcpy(r.data() + c.offset + 1, b.constData(), static_cast<size_t>(b.size()));
    }
    return r;
}

TSchedaMovimento TSchedaMovimento::Decodifica(const char *dati)
{
    TSchedaMovimento s;
    for (const CampoScheda &c : kCampiScheda) {
        int len = static_cast<unsigned char>(dati[c.offset]);
        if (len > c.capacita)
            len = c.capacita;
        s.*c.membro = cp1252::Decodifica(dati + c.offset + 1, len);
    }
    return s;
}
