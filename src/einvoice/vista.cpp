/*
 * Turns a parsed electronic invoice into a document of sections for reading. Numbers and dates of
 * the file are rewritten by `Numero` and `Data`, and every labelled pair goes through `Coppia`,
 * which drops empty values. `DaFattura` builds, in order, the two parties and then, for each
 * document, its heading, its lines, its VAT summary, its total, its payments and its attachments.
 * `LeggiFile` opens a file, signed or not, before it is parsed. `Righe` flattens a finished
 * document into tab-separated text lines.
 */
#include "einvoice/vista.h"
#include "archive/valori.h"

#include "base/formato.h"
#include "einvoice/firma.h"
#include "einvoice/importazione.h"

#include <QDate>

namespace vistafattura {

QString Numero(const QString &testo)
{
    QString t = testo.trimmed();
    if (t.isEmpty())
        return t;
    // One leading sign is allowed; `inizio` marks where the digits must start, so "-" alone or
    // "-.5" has no integer part and is given back as it came.
    qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    const qsizetype inizio = i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
        ++i;
    if (i == inizio)
        return testo.trimmed();
    // The integer part keeps a minus sign but loses a plus: "+3" gives "3,00", "-3" gives "-3,00".
    QString interi = t.left(i);
    if (interi.startsWith(u'+'))
        interi.remove(0, 1);
    QString decimali;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            decimali += t[i++];
    }
    // Anything left after the decimals, such as "1.2.3" or "12abc", makes the text not a number,
    // and it is returned trimmed.
    if (i != t.size())
        return testo.trimmed();
    // Trailing zeros go only down to two decimals, and fewer than two are padded: "1234.5" gives
    // "1234,50", "2.00000000" gives "2,00", "0.125" stays "0,125".
    while (decimali.size() > 2 && decimali.endsWith(u'0'))
        decimali.chop(1);
    while (decimali.size() < 2)
        decimali += u'0';
    return interi + u',' + decimali;
}

QString Data(const QString &testo)
{
    // Only the first ten characters are parsed, so a date with a time after it still reads as its
    // day; text that is not an ISO date is returned trimmed.
    const QDate d = QDate::fromString(testo.trimmed().left(10), Qt::ISODate);
    return d.isValid() ? formato::TestoData(d) : testo.trimmed();
}

namespace {

void Coppia(Sezione &s, const QString &etichetta, const QString &valore)
{
    // An empty or blank value adds no row, so a section lists only what the file states.
    if (!valore.trimmed().isEmpty())
        s.righe.push_back({etichetta, valore.trimmed()});
}

Sezione Parte(const QString &titolo, const fatturapa::Soggetto &x)
{
    Sezione s;
    s.titolo = titolo;
    s.larghezze = {0.3, 0.7};
    Coppia(s, QStringLiteral("Nome"), x.Nominativo());
    QString recapito = x.Recapito();
    // The country is added to the address only when it is given and is not "IT".
    if (!x.nazione.isEmpty() && x.nazione != QLatin1String("IT"))
        recapito += QStringLiteral(" - ") + x.nazione;
    Coppia(s, QStringLiteral("Indirizzo"), recapito);
    // The VAT number is shown only when its code is present, with the country code before it.
    if (!x.idCodice.isEmpty())
        Coppia(s, QStringLiteral("Partita IVA"), x.idPaese + x.idCodice);
    Coppia(s, QStringLiteral("Codice fiscale"), x.codiceFiscale);
    Coppia(s, QStringLiteral("Posta elettronica"), x.email);
    return s;
}

QString Aliquota(const QString &aliquota, const QString &natura)
{
    // A nature, when present, replaces the rate; otherwise a rate such as "22.00" reads "22,00%",
    // and no rate gives an empty cell.
    if (!natura.isEmpty())
        return natura;
    return aliquota.isEmpty() ? QString() : Numero(aliquota) + u'%';
}

} // namespace

Vista DaFattura(const fatturapa::Fattura &f)
{
    Vista v;
    v.sezioni.push_back(Parte(QStringLiteral("Cedente / prestatore"), f.cedente));
    v.sezioni.push_back(Parte(QStringLiteral("Cessionario / committente"), f.cessionario));
    // With more than one document the invoice's title is the first document's heading, followed by
    // how many others there are.
    const bool piu = f.documenti.size() > 1;
    for (const fatturapa::Documento &d : f.documenti) {
        const QString titolo = QStringLiteral("%1 n. %2 del %3")
                                   .arg(fatture::NomeDocumento(d.tipo), d.numero, Data(d.data));
        if (v.titolo.isEmpty())
            v.titolo = titolo + (piu ? QStringLiteral(" (e altri %1 documenti)").arg(f.documenti.size() - 1) : QString());
        Sezione doc;
        doc.titolo = titolo;
        doc.larghezze = {0.3, 0.7};
        Coppia(doc, QStringLiteral("Tipo di documento"), d.tipo + QStringLiteral(" - ") + fatture::NomeDocumento(d.tipo));
        Coppia(doc, QStringLiteral("Numero"), d.numero);
        Coppia(doc, QStringLiteral("Data"), Data(d.data));
        Coppia(doc, QStringLiteral("Divisa"), d.divisa);
        for (const QString &c : d.causali)
            Coppia(doc, QStringLiteral("Causale"), c);
        v.sezioni.push_back(std::move(doc));

        if (!d.linee.empty()) {
            Sezione l;
            l.titolo = QStringLiteral("Righe del documento");
            l.colonne = {QStringLiteral("N."), QStringLiteral("Descrizione"), QStringLiteral("Quantit\u00E0"),
                         QStringLiteral("Prezzo unitario"), QStringLiteral("IVA"), QStringLiteral("Importo")};
            l.larghezze = {0.05, 0.47, 0.12, 0.13, 0.09, 0.14};
            for (const fatturapa::Linea &x : d.linee) {
                QString quantita = Numero(x.quantita);
                if (!x.unitaMisura.isEmpty() && !quantita.isEmpty())
                    quantita += u' ' + x.unitaMisura;
                // A line's discounts and surcharges, after its description: its amount is already net of them.
                QString descrizione = x.descrizione;
                // Each discount or surcharge reads the text after its first three characters: "MG
                // 5%" adds " (maggiorazione 5,00%)", and any text not starting with "MG" is read
                // as a discount.
                for (const QString &s : x.sconti)
                    descrizione += (s.startsWith(QLatin1String("MG")) ? QStringLiteral(" (maggiorazione ")
                                                                       : QStringLiteral(" (sconto "))
                                   + Numero(s.mid(3).remove(u'%')) + (s.endsWith(u'%') ? QStringLiteral("%)") : QStringLiteral(")"));
                l.righe.push_back({x.numero, descrizione, quantita, Numero(x.prezzoUnitario),
                                   Aliquota(x.aliquota, x.natura), Numero(x.prezzoTotale)});
            }
            v.sezioni.push_back(std::move(l));
        }
        if (!d.iva.empty()) {
            Sezione r;
            r.titolo = QStringLiteral("Riepilogo IVA");
            r.colonne = {QStringLiteral("Aliquota o natura"), QStringLiteral("Imponibile"), QStringLiteral("Imposta"),
                         QStringLiteral("Esigibilit\u00E0"), QStringLiteral("Riferimento normativo")};
            r.larghezze = {0.17, 0.15, 0.15, 0.12, 0.41};
            for (const fatturapa::RiepilogoIva &x : d.iva)
                r.righe.push_back({Aliquota(x.aliquota, x.natura), Numero(x.imponibile), Numero(x.imposta),
                                   x.esigibilita, x.riferimento});
            v.sezioni.push_back(std::move(r));
        }
        // The total: as the document states it, else the sum of its summary
        // (or of a simplified invoice's amounts).
        Sezione t;
        t.titolo = QStringLiteral("Totale");
        t.larghezze = {0.3, 0.7};
        QString totale = d.importoTotale;
        // Without a stated total, the cents are summed; if any amount does not read as cents, `ok`
        // turns false and the total stays empty.
        if (totale.isEmpty()) {
            qint64 c = 0;
            bool ok = true;
            // A simplified invoice has no VAT summary, so its listed amounts are summed instead;
            // otherwise taxable amount and tax are added for each summary.
            if (f.semplificata) {
                for (const QString &i : d.importiSemplificati) {
                    const auto x = fatture::Centesimi(i);
                    ok = ok && x;
                    c += x.value_or(0);
                }
            } else {
                for (const auto &[imponibile, imposta] : d.riepiloghi) {
                    const auto a = fatture::Centesimi(imponibile), b = fatture::Centesimi(imposta);
                    ok = ok && a && b;
                    c += a.value_or(0) + b.value_or(0);
                }
            }
            if (ok)
                totale = (c < 0 ? QStringLiteral("-") : QString()) + valori::TestoSenzaSegno(c);
        }
        // What the document adds or takes besides its lines, so that its figures add up to the total and the payment.
        for (const fatturapa::Cassa &k : d.casse)
            Coppia(t, QStringLiteral("Contributo cassa previdenziale %1").arg(k.tipo),
                   QStringLiteral("%1 (%2% di %3, IVA %4)%5")
                       .arg(Numero(k.importo), Numero(k.aliquota), Numero(k.imponibile), Aliquota(k.aliquotaIva, k.natura),
                            k.ritenuta.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral(", soggetto a ritenuta")
                                : QString()));
        for (const QString &s : d.sconti)
            Coppia(t, s.startsWith(QLatin1String("MG")) ? QStringLiteral("Maggiorazione sul documento")
                                                          : QStringLiteral("Sconto sul documento"),
                   s.endsWith(u'%') ? Numero(s.mid(3).chopped(1)) + u'%' : Numero(s.mid(3)));
        if (!d.bollo.isEmpty())
            Coppia(t, QStringLiteral("Imposta di bollo"), Numero(d.bollo));
        if (!d.arrotondamento.isEmpty())
            Coppia(t, QStringLiteral("Arrotondamento"), Numero(d.arrotondamento));
        Coppia(t, QStringLiteral("Totale documento"),
               Numero(totale) + (d.divisa.isEmpty() ? QString() : u' ' + d.divisa));
        qint64 trattenute = 0;
        bool tutte = true;
        // Each withholding is shown as a negative amount, and its cents are summed; `tutte` turns
        // false if any amount does not read.
        for (const fatturapa::Ritenuta &r : d.ritenute) {
            Coppia(t, QStringLiteral("Ritenuta %1").arg(r.tipo),
                   QStringLiteral("-%1 (%2%, causale %3)").arg(Numero(r.importo), Numero(r.aliquota), r.causale));
            const auto c = fatture::Centesimi(r.importo);
            tutte = tutte && c;
            trattenute += c.value_or(0);
        }
        // The net to pay: the total less what the buyer withholds for the state.
        if (!d.ritenute.empty() && tutte)
            if (const auto c = fatture::Centesimi(totale))
                Coppia(t, QStringLiteral("Netto a pagare"),
                       Numero(QString::number(double(*c - trattenute) / 100.0, 'f', 2))
                           + (d.divisa.isEmpty() ? QString() : u' ' + d.divisa));
        v.sezioni.push_back(std::move(t));

        if (!d.rate.empty()) {
            Sezione p;
            p.titolo = QStringLiteral("Pagamento");
            p.colonne = {QStringLiteral("Modalit\u00E0"), QStringLiteral("Scadenza"), QStringLiteral("Importo"),
                         QStringLiteral("IBAN"), QStringLiteral("Banca o beneficiario")};
            p.larghezze = {0.2, 0.12, 0.13, 0.3, 0.25};
            for (const fatturapa::Rata &r : d.rate) {
                QString scadenza = Data(r.dataScadenza);
                // Without a due date, it is worked out as the reference date plus the stated days,
                // when that date is valid; a day count that does not read counts as zero days.
                if (scadenza.isEmpty() && !r.dataRiferimento.isEmpty()) {
                    const QDate rif = QDate::fromString(r.dataRiferimento.left(10), Qt::ISODate);
                    if (rif.isValid())
                        scadenza = formato::TestoData(rif.addDays(r.giorni.trimmed().toInt()));
                }
                // An unknown payment method shows its code as written in the file.
                const QString modalita = fatture::NomeModalita(r.modalita);
                QString chi = r.istituto;
                if (!r.beneficiario.isEmpty())
                    chi = chi.isEmpty() ? r.beneficiario : r.beneficiario + QStringLiteral(" - ") + chi;
                p.righe.push_back({modalita.isEmpty() ? r.modalita : modalita, scadenza, Numero(r.importo), r.iban, chi});
            }
            v.sezioni.push_back(std::move(p));
        }
        if (!d.allegati.empty()) {
            Sezione a;
            a.titolo = QStringLiteral("File allegati alla fattura");
            a.colonne = {QStringLiteral("Nome"), QStringLiteral("Formato"), QStringLiteral("Descrizione"),
                         QStringLiteral("Dimensione")};
            a.larghezze = {0.35, 0.1, 0.4, 0.15};
            for (const fatturapa::Allegato &x : d.allegati) {
                // A size of 1024 bytes or more is rounded up to whole KB, so 1025 bytes reads "2
                // KB" and 1000 bytes reads "1000 byte".
                const qsizetype byte = x.Dati().size();
                a.righe.push_back({x.nome, x.formato, x.descrizione,
                                   byte >= 1024 ? QStringLiteral("%1 KB").arg((byte + 1023) / 1024)
                                                : QStringLiteral("%1 byte").arg(byte)});
            }
            v.sezioni.push_back(std::move(a));
        }
    }
    return v;
}

fatturapa::EsitoLettura LeggiFile(const QByteArray &dati)
{
    const firma::Contenuto c = firma::Apri(dati);
    // A file whose envelope cannot be opened gives only the reason, and no XML is parsed.
    if (c.tipo == firma::Tipo::Errata) {
        fatturapa::EsitoLettura e;
        e.errore = c.errore;
        return e;
    }
    return fatturapa::LeggiXml(c.xml);
}

QStringList Righe(const Vista &v)
{
    // A cell's own tabs and line breaks would break the line apart.
    const auto cella = [](const QString &c) {
        QString t = c;
        for (QChar &x : t)
            if (x == u'\t' || x == u'\n' || x == u'\r')
                x = u' ';
        return t;
    };
    const auto unisci = [&](const QStringList &celle) {
        QStringList t;
        for (const QString &c : celle)
            t << cella(c);
        return t.join(u'\t');
    };
    QStringList r;
    r << v.titolo;
    for (const Sezione &s : v.sezioni) {
        // An empty line goes before each section's title, separating the sections in the text.
        r << QString() << s.titolo;
        if (!s.colonne.isEmpty())
            r << unisci(s.colonne);
        for (const QStringList &riga : s.righe) {
            // A section without column headings, whose rows are label and value, is written as
            // "label: value" lines; every other row is joined by tabs.
            if (s.colonne.isEmpty() && riga.size() == 2)
                r << cella(riga[0] + QStringLiteral(": ") + riga[1]);
            else
                r << unisci(riga);
        }
    }
    return r;
}

} // namespace vistafattura
