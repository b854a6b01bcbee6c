#pragma once
// An electronic invoice (FatturaPA: ordinary FPR12 and FPA12, simplified
// FSM10) read into a neutral form: its two parties and, for each body of the
// file, the document, its summaries and its installments. Texts are held as
// the file gives them, trimmed; nothing here knows the archive.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace fatturapa {

// Beyond this a file is not read at all.
inline constexpr qint64 kDimensioneMassima = 20 * 1024 * 1024;

struct Soggetto {
    QString idPaese, idCodice; // IdFiscaleIVA
    QString codiceFiscale;
    QString denominazione, nome, cognome;
    QString indirizzo, numeroCivico, cap, comune, provincia, nazione;
    QString email;

    // Denominazione, or Nome and Cognome.
    QString Nominativo() const;
    // "Indirizzo NumeroCivico, CAP Comune (Provincia)", the parts that are given.
    QString Recapito() const;
    // IdPaese and IdCodice together ("IT01234567890"), else the codice fiscale.
    QString Identificativo() const;
};

// One line of the goods and services (DettaglioLinee; for a simplified
// invoice each DatiBeniServizi). Numbers as the file writes them ("2.00").
struct Linea {
    QString numero;              // NumeroLinea
    QString descrizione;
    QString quantita, unitaMisura;
    QString prezzoUnitario;
    QString prezzoTotale;        // PrezzoTotale, or Importo of a simplified invoice
    QString aliquota;            // AliquotaIVA ("22.00"); a simplified invoice's Aliquota, or its Imposta
    QString natura;              // Natura of an exempt line ("N2.2")
    QStringList sconti;          // each ScontoMaggiorazione: "SC 10.00%", "MG 5.00"
};

// The amounts a document adds or takes besides its lines (withholding tax,
// pension fund, stamp duty, discounts, rounding), as the file writes them.
struct Ritenuta {
    QString tipo, importo, aliquota, causale; // TipoRitenuta RT01..RT06, ImportoRitenuta, AliquotaRitenuta, CausalePagamento
};
struct Cassa {
    QString tipo, aliquota, importo, imponibile, aliquotaIva, ritenuta, natura; // DatiCassaPrevidenziale
};

// One line of the VAT summary (DatiRiepilogo).
struct RiepilogoIva {
    QString aliquota, natura;
    QString imponibile, imposta;
    QString esigibilita;         // EsigibilitaIVA: I, D, S
    QString riferimento;         // RiferimentoNormativo
};

// A file carried inside the invoice (Allegati), often its PDF copy.
struct Allegato {
    QString nome, formato, descrizione;
    QByteArray base64;           // Attachment, as the file holds it
    // The file's bytes; empty when its text is not base64.
    QByteArray Dati() const;
};

struct Rata {
    QString modalita;            // ModalitaPagamento, "MP05"
    QString dataRiferimento;     // DataRiferimentoTerminiPagamento, "AAAA-MM-GG"
    QString giorni;              // GiorniTerminiPagamento
    QString dataScadenza;        // DataScadenzaPagamento
    QString importo;             // ImportoPagamento, "36.08"
    QString iban;
    QString beneficiario;        // Beneficiario
    QString istituto;            // IstitutoFinanziario
    QString condizioni;          // CondizioniPagamento of its DatiPagamento: TP01, TP02, TP03
};

struct Documento {
    QString tipo;                // TipoDocumento, "TD01"
    QString data;                // "AAAA-MM-GG"
    QString numero;
    QString importoTotale;       // ImportoTotaleDocumento, may be empty
    QStringList causali;         // Causale, in order
    QString primaDescrizione;    // Descrizione of the first line
    std::vector<std::pair<QString, QString>> riepiloghi; // ImponibileImporto, Imposta
    QStringList importiSemplificati; // Importo of each line of a simplified invoice
    std::vector<Rata> rate;      // every DettaglioPagamento of every DatiPagamento
    QString divisa;              // Divisa, "EUR"
    std::vector<Linea> linee;
    std::vector<RiepilogoIva> iva;
    std::vector<Allegato> allegati;
    std::vector<Ritenuta> ritenute;
    std::vector<Cassa> casse;
    QString bollo;               // ImportoBollo (DatiBollo), empty when none
    QStringList sconti;          // the document's ScontoMaggiorazione, as for a line
    QString arrotondamento;      // Arrotondamento
};

struct Fattura {
    QString formato;             // FormatoTrasmissione, or the root's versione attribute
    bool semplificata = false;
    Soggetto cedente, cessionario;
    std::vector<Documento> documenti;
};

struct EsitoLettura {
    std::optional<Fattura> fattura;
    QString errore;              // why the file was refused, in Italian
    // A file that the exchange system hands out beside invoices (metadata,
    // receipts, notifications): what it is ("ricevuta di consegna"). Neither
    // an invoice nor an error.
    QString servizio;
};

// Reads the XML bytes of an invoice in whatever encoding their declaration or
// byte-order mark names. A DOCTYPE is refused at once (no DTD, entity or
// external reference is ever expanded), as is a file over kDimensioneMassima,
// XML that is not an invoice, or an invoice missing a required element (named
// in the error).
EsitoLettura LeggiXml(const QByteArray &dati);

} // namespace fatturapa
