/*
 * Builds the printable view of a period's VAT registers and settlement. Prospetto makes one
 * section per register with the period's lines and a total row, then a settlement section from
 * RigheProspetto, a warnings section when the registers reported unread or doubtful invoices, and
 * the notes. RigheProspetto relies on LiquidazioniDi to pick the settlements that overlap the
 * asked period, so a month of a quarterly filer shows its quarter and a quarter of a monthly filer
 * shows its three months.
 */
#include "vat/prospetto.h"

#include "archive/valori.h"
#include "base/formato.h"

namespace iva {

namespace {

QString Euro(qint64 c) { return valori::TestoCentesimi(c, true); }

QStringList Colonne()
{
    // One header per column of the register rows built in Prospetto, in the same order; the widths
    // there follow it.
    return {QStringLiteral("Data"), QStringLiteral("Numero"), QStringLiteral("Controparte"),
            QStringLiteral("Partita IVA o C.F."), QStringLiteral("Aliquota"), QStringLiteral("Imponibile"),
            QStringLiteral("Imposta")};
}

} // namespace

std::vector<const Liquidazione *> LiquidazioniDi(const Anno &a, const Periodo &p)
{
    std::vector<const Liquidazione *> v;
    for (const Liquidazione &l : a.periodi) {
        // A period with neither month nor quarter stands for the whole year. Worked: month 5
        // matches month 5 or quarter (5+2)/3 = 2; quarter 2 matches quarter 2 or months 4 to 6,
        // each giving (m+2)/3 = 2. The pointers point into a.periodi and live as long as `a`.
        const bool dentro = p.mese ? (l.periodo.mese == p.mese || (!l.periodo.mese && l.periodo.trimestre == (p.mese + 2) / 3))
                                   : p.trimestre ? (l.periodo.trimestre == p.trimestre
                                                    || (l.periodo.mese && (l.periodo.mese + 2) / 3 == p.trimestre))
                                                 : true;
        if (dentro)
            v.push_back(&l);
    }
    return v;
}

std::vector<QStringList> RigheProspetto(const Anno &a, const Periodo &p)
{
    std::vector<QStringList> r;
    const auto riga = [&r](const QString &voce, const QString &valore) { r.push_back({voce, valore}); };
    for (const Liquidazione *l : LiquidazioniDi(a, p)) {
        riga(QStringLiteral("Liquidazione"), l->periodo.Nome() + (a.cadenza == Cadenza::Mensile ? QStringLiteral(" (mensile)")
                                                                                                : QStringLiteral(" (trimestrale)")));
        riga(QStringLiteral("Operazioni attive (imponibile)"), Euro(l->operazioniAttive));
        riga(QStringLiteral("Operazioni passive (imponibile)"), Euro(l->operazioniPassive));
        riga(QStringLiteral("IVA esigibile"), Euro(l->esigibile));
        riga(QStringLiteral("IVA detraibile"), Euro(l->detraibile));
        if (l->debitoPrecedente)
            riga(QStringLiteral("Debito del periodo precedente (non superiore alla soglia)"), Euro(l->debitoPrecedente));
        riga(QStringLiteral("Credito del periodo precedente"), Euro(l->creditoPrecedente));
        // Interest exists only for quarterly filers, so a monthly view leaves the row out rather
        // than showing 0.
        if (a.cadenza == Cadenza::Trimestrale)
            riga(QStringLiteral("Interessi (1%)"), Euro(l->interessi));
        if (l->acconto)
            riga(QStringLiteral("Acconto di dicembre versato (metodo storico)"), Euro(l->acconto));
        if (l->risultato >= 0)
            riga(QStringLiteral("IVA da versare"), Euro(l->risultato));
        else
            riga(QStringLiteral("IVA a credito"), Euro(-l->risultato));
        // At most one status row; a credit or a zero result gets none.
        if (l->DaVersare())
            riga(QStringLiteral("Scadenza"), QStringLiteral("entro il %1, codice tributo %2")
                                                 .arg(formato::TestoData(l->scadenza), l->codice));
        else if (l->riportata)
            riga(QStringLiteral("Riportata al periodo successivo"),
                 QStringLiteral("%1: non supera la soglia di versamento").arg(Euro(l->risultato)));
        else if (l->sottoMinimo)
            riga(QStringLiteral("Non dovuta"), QStringLiteral("sotto il minimo di 10,33 del saldo annuale"));
    }
    // The year's advance is shown once, after the settlements, and only when the period asked is
    // December, the fourth quarter or the whole year.
    if (a.acconto && (p.mese == 12 || p.trimestre == 4 || (!p.mese && !p.trimestre)))
        riga(QStringLiteral("Acconto IVA %1").arg(a.anno),
             QStringLiteral("%1 entro il %2, codice tributo %3")
                 .arg(Euro(a.acconto->importo), formato::TestoData(a.acconto->scadenza), a.acconto->codice));
    return r;
}

vistafattura::Vista Prospetto(const Anno &a, const Periodo &p, const QString &ditta)
{
    vistafattura::Vista v;
    v.titolo = QStringLiteral("Registri IVA e liquidazione - ") + p.Nome()
               + (ditta.isEmpty() ? QString() : QStringLiteral(" - ") + ditta);
    for (const Registro reg : {Registro::Vendite, Registro::Acquisti}) {
        vistafattura::Sezione s;
        s.titolo = reg == Registro::Vendite ? QStringLiteral("Registro delle vendite") : QStringLiteral("Registro degli acquisti");
        s.colonne = Colonne();
        // Fractions of the width, one per column of Colonne, adding up to 1.
        s.larghezze = {0.11, 0.1, 0.27, 0.16, 0.08, 0.14, 0.14};
        qint64 imponibile = 0, imposta = 0;
        for (const RigaIva &x : DelPeriodo(a.registri, p)) {
            if (x.registro != reg)
                continue;
            // The rate shows how the settlement treats the line: " (S)" split payment, " (D)"
            // deferred, " RC" reverse-charge self-invoice.
            QString aliquota = x.aliquota;
            if (x.esigibilita == u'S')
                aliquota += QStringLiteral(" (S)");
            else if (x.esigibilita == u'D')
                aliquota += QStringLiteral(" (D)");
            if (x.integrazione)
                aliquota += QStringLiteral(" RC");
            s.righe.push_back({formato::TestoData(x.data), x.numero, x.controparte, x.identificativo, aliquota,
                               Euro(x.imponibile), Euro(x.imposta)});
            // The totals add the booked tax of every line shown, so they can differ from the
            // settlement's VAT due, which leaves out split payments and counts deferred tax when
            // it is paid.
            imponibile += x.imponibile;
            imposta += x.imposta;
        }
        s.righe.push_back({QString(), QString(), QStringLiteral("Totale"), QString(), QString(), Euro(imponibile), Euro(imposta)});
        v.sezioni.push_back(std::move(s));
    }
    vistafattura::Sezione l;
    l.titolo = QStringLiteral("Liquidazione");
    l.righe = RigheProspetto(a, p);
    v.sezioni.push_back(std::move(l));
    // Unread invoices are listed because the settlement's figures leave them out.
    if (!a.registri.errori.isEmpty() || !a.registri.avvisi.isEmpty()) {
        vistafattura::Sezione w;
        w.titolo = QStringLiteral("Avvertenze");
        for (const QString &e : a.registri.errori)
            w.righe.push_back({QStringLiteral("Non letta"), e});
        for (const QString &e : a.registri.avvisi)
            w.righe.push_back({QStringLiteral("Da controllare"), e});
        v.sezioni.push_back(std::move(w));
    }
    // The notes section is added to every view, with or without warnings.
    vistafattura::Sezione n;
    n.titolo = QStringLiteral("Note");
    n.righe.push_back({QStringLiteral("Legenda"), kLegenda});
    n.righe.push_back({QStringLiteral("Limiti"), kLimiti});
    v.sezioni.push_back(std::move(n));
    return v;
}

} // namespace iva
