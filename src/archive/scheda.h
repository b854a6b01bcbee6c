#pragma once
// TSchedaMovimento: one card of the annual archive, 3414 bytes on disk, 28
// length-prefixed Windows-1252 texts. In memory every field is held decoded.
#include <QByteArray>
#include <QString>

#include <array>

struct TSchedaMovimento {
    QString Entrata, Uscita, Data, Causale, Promemoria, DataSca, Preavviso, Importo,
        ImportoSegnato, Pagatore, RecapitoPag, CodFisc, PartitaIva, Categoria, Email,
        Pagamento, Beneficiario, RecapitoBen, Ricevuta, Note, Tariffa, Saldato, File01,
        File02, File03, Desc01, Desc02, Desc03;

    static constexpr int kDimensione = 3414;

    // Encodes every field, each cut to its capacity; the bytes after a text are zeros.
    QByteArray Codifica() const;
    // The same into `dati`, kDimensione bytes.
    void CodificaIn(char *dati) const;
    // Decodes one record of kDimensione bytes. A length byte above the field's
    // capacity (a damaged record) reads as the capacity.
    static TSchedaMovimento Decodifica(const char *dati);

    bool operator==(const TSchedaMovimento &) const = default;
};

struct CampoScheda {
    const char *nome;         // record field name
    int capacita;             // characters the field holds
    int offset;               // byte offset in the record
    QString TSchedaMovimento::*membro;
};

// The 28 fields in record order.
extern const std::array<CampoScheda, 28> kCampiScheda;

// Flag texts.
inline const QString kSi = QStringLiteral("S\u00EC");
inline const QString kNo = QStringLiteral("No");
