/*
 * Reads an electronic invoice from XML bytes into a fatturapa::Fattura and gives its parties their
 * display texts. LeggiXml checks size and emptiness, parses into an xml::Albero, and sets aside
 * the service files it recognizes by root element. It then reads the header's two parties and
 * every body. The ordinary and simplified layouts keep a party's identifiers, name and Sede under
 * different nodes, and SoggettoDa joins both. Required elements are fetched through helpers that
 * throw Mancante, caught once in LeggiXml, so a missing element anywhere stops the whole read with
 * one error text.
 */
#include "einvoice/fattura.h"

#include "base/xml.h"

#include <QHash>

namespace fatturapa {

QString Soggetto::Nominativo() const
{
    if (!denominazione.isEmpty())
        return denominazione;
    // Without a company name, the given name and surname are joined; trimming leaves no stray
    // space when one is missing, and both missing gives "".
    return (nome + QLatin1Char(' ') + cognome).trimmed();
}

QString Soggetto::Recapito() const
{
    QString via = (indirizzo + QLatin1Char(' ') + numeroCivico).trimmed();
    QString luogo = (cap + QLatin1Char(' ') + comune).trimmed();
    if (!provincia.isEmpty())
        luogo = (luogo + QStringLiteral(" (") + provincia + QLatin1Char(')')).trimmed();
    // Street and place are joined by ", " only when both are present; otherwise the one present is
    // returned alone.
    if (via.isEmpty() || luogo.isEmpty())
        return via + luogo;
    return via + QStringLiteral(", ") + luogo;
}

QString Soggetto::Identificativo() const
{
    // A VAT code, prefixed by its country code, wins over the fiscal code. A country code without
    // a code does not count.
    if (!idCodice.isEmpty())
        return idPaese + idCodice;
    return codiceFiscale;
}

QByteArray Allegato::Dati() const
{
    // Whitespace and line breaks are stripped before strict decoding. Any decoding error gives an
    // empty array, which looks the same as an empty attachment.
    const auto r = QByteArray::fromBase64Encoding(QByteArray(base64).replace('\n', "").replace('\r', "").replace(' ', "").replace('\t', ""),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

namespace {

using xml::Albero;

struct Mancante {
    QString elemento;
    QString messaggio; // when the element's name alone would not say what is missing
};

Mancante SenzaIdentificativo(const QString &soggetto)
{
    return Mancante{soggetto, QStringLiteral("manca l'identificativo fiscale di %1 (partita IVA o codice fiscale)").arg(soggetto)};
}

// Empty text counts as missing, just like an absent element; the error names only the path's last
// segment, such as "Numero".
QString Richiesto(const Albero &a, int n, const QString &percorso)
{
    const QString t = a.Testo(n, percorso);
    if (t.isEmpty())
        throw Mancante{percorso.section(QLatin1Char('/'), -1), {}};
    return t;
}

// A negative index from Percorso means the path is absent.
int NodoRichiesto(const Albero &a, int n, const QString &percorso)
{
    const int x = a.Percorso(n, percorso);
    if (x < 0)
        throw Mancante{percorso.section(QLatin1Char('/'), -1), {}};
    return x;
}

void Sede(const Albero &a, int sede, Soggetto &s)
{
    s.indirizzo = a.Testo(sede, u"Indirizzo");
    s.numeroCivico = a.Testo(sede, u"NumeroCivico");
    s.cap = a.Testo(sede, u"CAP");
    s.comune = a.Testo(sede, u"Comune");
    s.provincia = a.Testo(sede, u"Provincia");
    s.nazione = a.Testo(sede, u"Nazione");
}

void Anagrafica(const Albero &a, int anag, Soggetto &s)
{
    s.denominazione = a.Testo(anag, u"Denominazione");
    s.nome = a.Testo(anag, u"Nome");
    s.cognome = a.Testo(anag, u"Cognome");
}

void IdFiscale(const Albero &a, int id, Soggetto &s)
{
    // Upper-cased, so Identificativo yields one spelling whatever the file's case.
    s.idPaese = a.Testo(id, u"IdPaese").toUpper();
    s.idCodice = a.Testo(id, u"IdCodice").toUpper();
}

// A party from the node of its identifiers (`ids`: IdFiscaleIVA,
// CodiceFiscale), the node of its name's fields and the node holding its
// Sede; `ruolo` names it when it has no identifier.
Soggetto SoggettoDa(const Albero &a, int ids, int anagrafica, int sede, const QString &ruolo, Soggetto s = {})
{
    // `s` may already carry fields, such as SoggettoOrdinario's email. Identifiers, name and Sede
    // are filled in, and a party with neither a VAT code nor a fiscal code throws a message naming
    // `ruolo`.
    IdFiscale(a, a.Figlio(ids, u"IdFiscaleIVA"), s);
    s.codiceFiscale = a.Testo(ids, u"CodiceFiscale").toUpper();
    Anagrafica(a, anagrafica, s);
    Sede(a, a.Figlio(sede, u"Sede"), s);
    if (s.Identificativo().isEmpty())
        throw SenzaIdentificativo(ruolo);
    return s;
}

// An ordinary invoice's party: its own identifying data, never those of a
// fiscal representative.
Soggetto SoggettoOrdinario(const Albero &a, int soggetto, const QString &nome)
{
    Soggetto s;
    s.email = a.Testo(soggetto, u"Contatti/Email");
    // Ordinary layout: DatiAnagrafici is required and holds the identifiers and Anagrafica, while
    // Sede sits directly under the party node.
    const int dati = NodoRichiesto(a, soggetto, QStringLiteral("DatiAnagrafici"));
    return SoggettoDa(a, dati, a.Figlio(dati, u"Anagrafica"), soggetto, nome, std::move(s));
}

Soggetto CedenteSemplificato(const Albero &a, int c)
{
    // Simplified seller: identifiers, name fields and Sede are all read from the one node.
    return SoggettoDa(a, c, c, c, QStringLiteral("CedentePrestatore"));
}

Soggetto CessionarioSemplificato(const Albero &a, int c)
{
    // Simplified buyer: identifiers sit under IdentificativiFiscali, while name and Sede sit under
    // AltriDatiIdentificativi.
    const int altri = a.Figlio(c, u"AltriDatiIdentificativi");
    return SoggettoDa(a, a.Figlio(c, u"IdentificativiFiscali"), altri, altri, QStringLiteral("CessionarioCommittente"));
}

// Each ScontoMaggiorazione of an element: "SC 10.00%" or "MG 5.00" (its per cent, else its amount).
QStringList Sconti(const Albero &a, int n)
{
    QStringList s;
    for (int x : a.Figli(n, u"ScontoMaggiorazione")) {
        const QString percentuale = a.Testo(x, u"Percentuale");
        // For example, Tipo "sc" with Percentuale "10.00" gives "SC 10.00%"; without a per cent,
        // the Importo follows as written.
        s << a.Testo(x, u"Tipo").toUpper() + u' '
                 + (percentuale.isEmpty() ? a.Testo(x, u"Importo") : percentuale + QLatin1Char('%'));
    }
    return s;
}

Documento LeggiCorpo(const Albero &a, int corpo, bool semplificata)
{
    Documento d;
    // Only TipoDocumento, Data and Numero are required here; optional fields are left as their
    // text or empty.
    const int gen = NodoRichiesto(a, corpo, QStringLiteral("DatiGenerali/DatiGeneraliDocumento"));
    d.tipo = Richiesto(a, gen, QStringLiteral("TipoDocumento")).toUpper();
    d.data = Richiesto(a, gen, QStringLiteral("Data"));
    d.numero = Richiesto(a, gen, QStringLiteral("Numero"));
    d.importoTotale = a.Testo(gen, u"ImportoTotaleDocumento");
    // Causali that are blank after trimming are skipped.
    for (int c : a.Figli(gen, u"Causale"))
        if (const QString t = a.nodi[static_cast<size_t>(c)].testo.trimmed(); !t.isEmpty())
            d.causali << t;
    d.divisa = a.Testo(gen, u"Divisa");
    for (int r : a.Figli(gen, u"DatiRitenuta"))
        d.ritenute.push_back({a.Testo(r, u"TipoRitenuta"), a.Testo(r, u"ImportoRitenuta"), a.Testo(r, u"AliquotaRitenuta"),
                              a.Testo(r, u"CausalePagamento")});
    for (int k : a.Figli(gen, u"DatiCassaPrevidenziale"))
        d.casse.push_back({a.Testo(k, u"TipoCassa"), a.Testo(k, u"AlCassa"), a.Testo(k, u"ImportoContributoCassa"),
                           a.Testo(k, u"ImponibileCassa"), a.Testo(k, u"AliquotaIVA"), a.Testo(k, u"Ritenuta"),
                           a.Testo(k, u"Natura")});
    d.bollo = a.Testo(gen, u"DatiBollo/ImportoBollo");
    if (d.bollo.isEmpty() && a.Figlio(gen, u"DatiBollo") >= 0)
        d.bollo = QStringLiteral("0.00"); // BolloVirtuale without its amount
    d.sconti = Sconti(a, gen);
    d.arrotondamento = a.Testo(gen, u"Arrotondamento");
    for (int al : a.Figli(corpo, u"Allegati")) {
        Allegato x;
        x.nome = a.Testo(al, u"NomeAttachment");
        x.formato = a.Testo(al, u"FormatoAttachment");
        x.descrizione = a.Testo(al, u"DescrizioneAttachment");
        const int dati = a.Figlio(al, u"Attachment");
        // The base64 text is stored as written and decoded only when Allegato::Dati is called.
        if (dati >= 0)
            x.base64 = a[dati].testo.toLatin1();
        d.allegati.push_back(std::move(x));
    }
    // Simplified body: each DatiBeniServizi becomes a line numbered from 1 in file order, with a
    // required Importo. primaDescrizione comes from the first block whose description is not
    // empty.
    if (semplificata) {
        int n = 0;
        for (int b : a.Figli(corpo, u"DatiBeniServizi")) {
            if (d.primaDescrizione.isEmpty())
                d.primaDescrizione = a.Testo(b, u"Descrizione");
            d.importiSemplificati << Richiesto(a, b, QStringLiteral("Importo"));
            Linea l;
            l.numero = QString::number(++n);
            l.descrizione = a.Testo(b, u"Descrizione");
            l.prezzoTotale = a.Testo(b, u"Importo");
            l.aliquota = a.Testo(b, u"DatiIVA/Aliquota");
            // When DatiIVA has no Aliquota but does have an Imposta, the Imposta text goes into
            // `aliquota`.
            if (l.aliquota.isEmpty() && !a.Testo(b, u"DatiIVA/Imposta").isEmpty())
                l.aliquota = a.Testo(b, u"DatiIVA/Imposta");
            l.natura = a.Testo(b, u"Natura");
            d.linee.push_back(std::move(l));
        }
        return d;
    }
    const int beni = a.Figlio(corpo, u"DatiBeniServizi");
    // Ordinary body: primaDescrizione is the first DettaglioLinee's description, even when that
    // description is empty.
    d.primaDescrizione = a.Testo(a.Figlio(beni, u"DettaglioLinee"), u"Descrizione");
    for (int x : a.Figli(beni, u"DettaglioLinee")) {
        Linea l;
        l.numero = a.Testo(x, u"NumeroLinea");
        l.descrizione = a.Testo(x, u"Descrizione");
        l.quantita = a.Testo(x, u"Quantita");
        l.unitaMisura = a.Testo(x, u"UnitaMisura");
        l.prezzoUnitario = a.Testo(x, u"PrezzoUnitario");
        l.prezzoTotale = a.Testo(x, u"PrezzoTotale");
        l.aliquota = a.Testo(x, u"AliquotaIVA");
        l.natura = a.Testo(x, u"Natura");
        l.sconti = Sconti(a, x);
        d.linee.push_back(std::move(l));
    }
    for (int r : a.Figli(beni, u"DatiRiepilogo")) {
        // Each summary requires ImponibileImporto and Imposta. The pair goes to `riepiloghi`, and
        // the full record goes to `iva`.
        d.riepiloghi.emplace_back(Richiesto(a, r, QStringLiteral("ImponibileImporto")),
                                  Richiesto(a, r, QStringLiteral("Imposta")));
        RiepilogoIva iva;
        iva.aliquota = a.Testo(r, u"AliquotaIVA");
        iva.natura = a.Testo(r, u"Natura");
        iva.imponibile = a.Testo(r, u"ImponibileImporto");
        iva.imposta = a.Testo(r, u"Imposta");
        iva.esigibilita = a.Testo(r, u"EsigibilitaIVA");
        iva.riferimento = a.Testo(r, u"RiferimentoNormativo");
        d.iva.push_back(std::move(iva));
    }
    for (int p : a.Figli(corpo, u"DatiPagamento")) {
        const QString condizioni = a.Testo(p, u"CondizioniPagamento");
        // Each DettaglioPagamento becomes one Rata carrying its block's CondizioniPagamento, and
        // each requires a method and an amount.
        for (int det : a.Figli(p, u"DettaglioPagamento")) {
            Rata r;
            r.condizioni = condizioni;
            r.beneficiario = a.Testo(det, u"Beneficiario");
            r.istituto = a.Testo(det, u"IstitutoFinanziario");
            r.modalita = Richiesto(a, det, QStringLiteral("ModalitaPagamento")).toUpper();
            r.importo = Richiesto(a, det, QStringLiteral("ImportoPagamento"));
            r.dataRiferimento = a.Testo(det, u"DataRiferimentoTerminiPagamento");
            r.giorni = a.Testo(det, u"GiorniTerminiPagamento");
            r.dataScadenza = a.Testo(det, u"DataScadenzaPagamento");
            r.iban = a.Testo(det, u"IBAN");
            d.rate.push_back(r);
        }
    }
    return d;
}

} // namespace

EsitoLettura LeggiXml(const QByteArray &dati)
{
    EsitoLettura e;
    // The size is checked before any parsing.
    if (dati.size() > kDimensioneMassima) {
        e.errore = QStringLiteral("il file supera i 20 MB");
        return e;
    }
    // A file of whitespace only counts as empty.
    if (dati.trimmed().isEmpty()) {
        e.errore = QStringLiteral("il file \u00E8 vuoto");
        return e;
    }
    Albero a;
    e.errore = xml::Leggi(dati, a);
    if (!e.errore.isEmpty())
        return e;
    const QString radice = a.nodi[0].nome;
    static const QHash<QString, QString> kServizio = {
        {QStringLiteral("MetadatiInvioFile"), QStringLiteral("file dei metadati")},
        {QStringLiteral("FileMetadati"), QStringLiteral("file dei metadati")},
        {QStringLiteral("RicevutaConsegna"), QStringLiteral("ricevuta di consegna")},
        {QStringLiteral("NotificaMancataConsegna"), QStringLiteral("notifica di mancata consegna")},
        {QStringLiteral("RicevutaImpossibilitaRecapito"), QStringLiteral("ricevuta di impossibilit\u00E0 di recapito")},
        {QStringLiteral("NotificaScarto"), QStringLiteral("notifica di scarto")},
        {QStringLiteral("RicevutaScarto"), QStringLiteral("ricevuta di scarto")},
        {QStringLiteral("NotificaEsito"), QStringLiteral("notifica di esito")},
        {QStringLiteral("NotificaEsitoCommittente"), QStringLiteral("notifica di esito del committente")},
        {QStringLiteral("ScartoEsitoCommittente"), QStringLiteral("scarto dell'esito del committente")},
        {QStringLiteral("NotificaDecorrenzaTermini"), QStringLiteral("notifica di decorrenza dei termini")},
        {QStringLiteral("AttestazioneTrasmissioneFattura"), QStringLiteral("attestazione di avvenuta trasmissione")},
    };
    // A recognized service file returns with `servizio` set, no error and no invoice.
    if (const auto s = kServizio.constFind(radice); s != kServizio.constEnd()) {
        e.servizio = *s;
        return e;
    }
    Fattura f;
    // Any other root element is rejected, with its name in the message.
    if (radice == QLatin1String("FatturaElettronicaSemplificata"))
        f.semplificata = true;
    else if (radice != QLatin1String("FatturaElettronica")) {
        e.errore = QStringLiteral("il file non \u00E8 una fattura elettronica (elemento principale %1)").arg(radice);
        return e;
    }
    try {
        const int testata = NodoRichiesto(a, 0, QStringLiteral("FatturaElettronicaHeader"));
        f.formato = a.Testo(testata, u"DatiTrasmissione/FormatoTrasmissione");
        const int cedente = NodoRichiesto(a, testata, QStringLiteral("CedentePrestatore"));
        const int cessionario = NodoRichiesto(a, testata, QStringLiteral("CessionarioCommittente"));
        if (f.semplificata) {
            f.cedente = CedenteSemplificato(a, cedente);
            f.cessionario = CessionarioSemplificato(a, cessionario);
        } else {
            f.cedente = SoggettoOrdinario(a, cedente, QStringLiteral("CedentePrestatore"));
            f.cessionario = SoggettoOrdinario(a, cessionario, QStringLiteral("CessionarioCommittente"));
        }
        // At least one body is required, and each body becomes one Documento sharing the same
        // parties.
        const std::vector<int> corpi = a.Figli(0, u"FatturaElettronicaBody");
        if (corpi.empty())
            throw Mancante{QStringLiteral("FatturaElettronicaBody"), {}};
        for (int c : corpi)
            f.documenti.push_back(LeggiCorpo(a, c, f.semplificata));
    } catch (const Mancante &m) {
        // The error is the thrown message when there is one, otherwise "manca l'elemento
        // obbligatorio" with the element's name.
        e.errore = m.messaggio.isEmpty() ? QStringLiteral("manca l'elemento obbligatorio %1").arg(m.elemento) : m.messaggio;
        return e;
    }
    e.fattura = std::move(f);
    return e;
}

} // namespace fatturapa
