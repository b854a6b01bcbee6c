/*
 * Implements the report data model and its two templates. It covers setting a memo's text, the
 * paper's orientation and printable area, lookup of objects by name across page and bands, and the
 * builders of the card and list templates. PreparaElenco expects a document from ModelloElenco. It
 * fills that document's title and list memo, then resizes the memo and its band, converting
 * 1/96-inch units to millimetres.
 */
#include "printing/report.h"

#include <QRegularExpression>

namespace stampa {

void Memo::ImpostaTesto(const QString &testo)
{
    static const QRegularExpression aCapo(QStringLiteral("\r\n|\r|\n"));
    // Splits on CRLF, CR or LF alike. The split always yields at least one piece, so last() has an
    // element. "a\r\nb\n" gives "a","b"; an empty text gives no lines.
    righe = testo.split(aCapo);
    if (righe.last().isEmpty())
        righe.removeLast();
}

QSizeF Documento::Foglio() const
{
    const double corto = qMin(carta.width(), carta.height());
    const double lungo = qMax(carta.width(), carta.height());
    // The shorter side is the width when upright and the height when across, whichever way `carta`
    // was given: 210×297 across becomes 297×210.
    return orientamento == Orientamento::Verticale ? QSizeF(corto, lungo) : QSizeF(lungo, corto);
}

QRectF Documento::AreaStampabile() const
{
    // With the default paper and margins this is 10,10 to 200,287, a 190×277 mm area upright.
    return QRectF(QPointF(0, 0), Foglio()).marginsRemoved(margini);
}

namespace {

// Looks through the page and every band, in that order.
template<class Doc, class Prendi>
auto Trova(Doc &doc, const QString &nome, Prendi prendi) -> decltype(&prendi(doc.pagina)[0])
{
    // Page objects are searched before bands and the first match returns, so a name repeated in a
    // band is reached only if the page lacks it. The return type follows the lambda: a const
    // document yields a const pointer.
    for (auto &o : prendi(doc.pagina))
        if (o.nome == nome)
            return &o;
    for (auto &b : doc.bande)
        for (auto &o : prendi(b.oggetti))
            if (o.nome == nome)
                return &o;
    return nullptr;
}

} // namespace

Memo *Documento::TrovaMemo(const QString &nome)
{
    return Trova(*this, nome, [](Oggetti &o) -> auto & { return o.memo; });
}

const Memo *Documento::TrovaMemo(const QString &nome) const
{
    return Trova(*this, nome, [](const Oggetti &o) -> auto & { return o.memo; });
}

const Riquadro *Documento::TrovaRiquadro(const QString &nome) const
{
    return Trova(*this, nome, [](const Oggetti &o) -> auto & { return o.riquadri; });
}

const Linea *Documento::TrovaLinea(const QString &nome) const
{
    return Trova(*this, nome, [](const Oggetti &o) -> auto & { return o.linee; });
}

Banda *Documento::TrovaBanda(const QString &nome)
{
    for (auto &b : bande)
        if (b.nome == nome)
            return &b;
    return nullptr;
}

namespace {

Memo NuovoMemo(const QString &nome, QRectF posizione, double punti, Allineamento allineamento,
               const QString &testo = {})
{
    Memo m;
    m.nome = nome;
    m.posizione = posizione;
    m.punti = punti;
    m.allineamento = allineamento;
    m.ImpostaTesto(testo);
    return m;
}

} // namespace

Documento ModelloScheda()
{
    struct Riga {
        const char *cornice, *memoDidascalia, *didascalia, *memoValore;
    };
    // Each row names its frame, caption memo and value memo. The value memo names are the ones
    // DocumentoScheda fills, so the two lists must agree.
    static const Riga righe[] = {
        {"Shape2", "Memo1", "Tipo movimento:", "txtTipo"},
        {"Shape3", "Memo2", "Data operazione:", "txtData"},
        {"Shape4", "Memo3", "Causale:", "txtCausale"},
        {"Shape6", "Memo4", "Promemoria:", "txtPromemoria"},
        {"Shape7", "Memo5", "Data scadenza:", "txtDataSca"},
        {"Shape8", "Memo6", "Giorni preavviso:", "txtPreavviso"},
        {"Shape9", "Memo7", "Importo in euro:", "txtImporto"},
        {"Shape10", "Memo8", "Pagatore:", "txtPagatore"},
        {"Shape11", "Memo9", "Recapito:", "txtRecapitoPag"},
        {"Shape12", "Memo10", "Codice fiscale:", "txtCodFisc"},
        {"Shape13", "Memo11", "Partita IVA:", "txtPartitaIva"},
        {"Shape14", "Memo12", "Tessera n.", "txtCategoria"},
        {"Shape15", "Memo13", "E-mail:", "txtEmail"},
        {"Shape16", "Memo14", "Modalità pagamento:", "txtPagamento"},
        {"Shape17", "Memo15", "Beneficiario:", "txtBeneficiario"},
        {"Shape18", "Memo16", "Recapito:", "txtRecapitoBen"},
        {"Shape20", "Memo35", "CRO / Ricevuta n.", "txtRicevuta"},
        {"Shape21", "Memo36", "Tariffa applicata:", "txtTariffa"},
        {"Shape22", "Memo37", "Note:", "txtNote"},
        {"Shape24", "Memo38", "Saldato:", "txtSaldato"},
    };

    Documento d;
    d.orientamento = Orientamento::Verticale;
    Oggetti &o = d.pagina;
    o.riquadri.push_back({QStringLiteral("Shape1"), QRectF(1, 1, 188, 5.8), QColor(0xB0C4DE)});
    o.memo.push_back(NuovoMemo(QStringLiteral("titArcataSup"), QRectF(2, 2, 185.8, 4.2), 9,
                               Allineamento::Centro, QStringLiteral("SCHEDA INFORMATIVA MOVIMENTO")));
    double alto = 7;
    // Rows sit 5 mm apart from 7 mm down; the 20th starts at 102 and its 4.6 mm frame ends at
    // 106.6, where the divider Line2 stops.
    for (const Riga &r : righe) {
        // fromUtf8 keeps the accented caption "Modalità pagamento:" intact.
        o.riquadri.push_back({QString::fromUtf8(r.cornice), QRectF(1, alto, 188, 4.6), QColor()});
        o.memo.push_back(NuovoMemo(QString::fromUtf8(r.memoDidascalia), QRectF(2, alto + 0.5, 37.8, 3.5), 7,
                                   Allineamento::Sinistra, QString::fromUtf8(r.didascalia)));
        o.memo.push_back(NuovoMemo(QString::fromUtf8(r.memoValore), QRectF(44, alto + 0.5, 144, 3.5), 7,
                                   Allineamento::Sinistra));
        alto += 5;
    }
    // The vertical divider at 42 mm falls between the caption memos, which span 2 to 39.8, and the
    // values starting at 44.
    o.linee.push_back({QStringLiteral("Line2"), QLineF(42, 7, 42, 7 + 99.6)});
    o.riquadri.push_back({QStringLiteral("Shape23"), QRectF(1, 109, 188, 5.8), QColor(0xFFD700)});
    o.memo.push_back(NuovoMemo(QStringLiteral("txtCalce"), QRectF(2, 110, 185.8, 4.2), 8,
                               Allineamento::Centro, QStringLiteral("Data e ora stampa")));
    return d;
}

Documento ModelloElenco()
{
    const QColor ardesia(0x708090);
    Documento d;
    // Across means 297×210 paper and 277 mm of printable width, which the 273 mm memos at x 2 or 3
    // stay within.
    d.orientamento = Orientamento::Orizzontale;

    // Band fields in order: name, height in mm, whether it may split, objects.
    Banda titolo{QStringLiteral("ReportTitle"), 8, false, {}};
    Memo t = NuovoMemo(QStringLiteral("txtTitolo"), QRectF(2, 1, 273, 5), 9, Allineamento::Centro,
                       QStringLiteral("Riepilogo"));
    t.carattere = QStringLiteral("Verdana");
    t.grassetto = true;
    t.colore = Qt::white;
    t.riempimento = ardesia;
    titolo.oggetti.memo.push_back(t);

    Banda dati{QStringLiteral("MasterData"), 28, true, {}};
    Memo r = NuovoMemo(QStringLiteral("txtRiepilogo"), QRectF(3, 0, 273, 27), 8, Allineamento::Sinistra);
    r.carattere = QStringLiteral("Courier New");
    dati.oggetti.memo.push_back(r);

    Banda calce{QStringLiteral("Footer"), 8, false, {}};
    Memo p = NuovoMemo(QStringLiteral("txtPagina"), QRectF(3, 2, 272, 5), 8, Allineamento::Centro,
                       QStringLiteral("Stampa eseguita in data [DATE]"));
    p.carattere = QStringLiteral("Verdana");
    p.grassetto = true;
    p.colore = Qt::white;
    p.riempimento = ardesia;
    // Only this footer memo has the date of printing put in place of "[DATE]".
    p.conData = true;
    calce.oggetti.memo.push_back(p);

    d.bande = {titolo, dati, calce};
    return d;
}

void PreparaElenco(Documento &modello, const QString &titolo, const QStringList &righe)
{
    modello.TrovaMemo(QStringLiteral("txtTitolo"))->ImpostaTesto(titolo);
    Memo *corpo = modello.TrovaMemo(QStringLiteral("txtRiepilogo"));
    // Lines from an earlier fill are cleared before the new ones are appended.
    corpo->Svuota();
    for (const QString &riga : righe)
        corpo->AggiungiRiga(riga);
    // Heights here are in 1/96-inch units. With 3 lines the memo gets 38.466 units, about 10.18
    // mm, and the band 48.466 units, about 12.82 mm.
    corpo->ImpostaAltezza(corpo->NumeroRighe() * kUnitaPerRiga);
    modello.TrovaBanda(QStringLiteral("MasterData"))->ImpostaAltezza(corpo->Altezza() + kUnitaSottoElenco);
}

} // namespace stampa
