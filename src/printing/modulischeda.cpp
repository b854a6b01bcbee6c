/*
 * Builds the printed movement card. DocumentoScheda takes the card template from ModelloScheda and
 * writes into its named memos the movement's values, its type, whether it is settled and a footer
 * from CalceScheda, then returns the filled document.
 */
#include "printing/modulischeda.h"

#include "base/formato.h"
#include "base/testo.h"

namespace stampa {

QString CalceScheda(const QDateTime &adesso)
{
    // The time part uses 24-hour hours, minutes and seconds, each two digits, e.g. 09:05:07.
    return QStringLiteral("Stampa eseguita in data ") + formato::TestoData(adesso.date())
           + QStringLiteral(" alle ore ") + adesso.time().toString(QStringLiteral("HH:mm:ss"));
}

Documento DocumentoScheda(const TSchedaMovimento &s, bool entrata, bool saldato, const QDateTime &adesso)
{
    Documento d = ModelloScheda();
    d.orientamento = Orientamento::Verticale;
    // A name the template lacks is passed over silently, so a field with no memo simply does not
    // print.
    const auto imposta = [&d](const char *nome, const QString &valore) {
        if (Memo *m = d.TrovaMemo(QString::fromLatin1(nome)))
            m->ImpostaTesto(valore);
    };
    imposta("txtTipo", entrata ? QStringLiteral("Entrata") : QStringLiteral("Uscita"));
    // Pairs each memo name with a pointer to the field it shows, so the loop below can fill all of
    // them the same way, trimming each value first.
    const std::pair<const char *, const QString TSchedaMovimento::*> valori[] = {
        {"txtData", &TSchedaMovimento::Data},
        {"txtCausale", &TSchedaMovimento::Causale},
        {"txtPromemoria", &TSchedaMovimento::Promemoria},
        {"txtDataSca", &TSchedaMovimento::DataSca},
        {"txtPreavviso", &TSchedaMovimento::Preavviso},
        {"txtImporto", &TSchedaMovimento::Importo},
        {"txtPagatore", &TSchedaMovimento::Pagatore},
        {"txtRecapitoPag", &TSchedaMovimento::RecapitoPag},
        {"txtCodFisc", &TSchedaMovimento::CodFisc},
        {"txtPartitaIva", &TSchedaMovimento::PartitaIva},
        {"txtCategoria", &TSchedaMovimento::Categoria},
        {"txtEmail", &TSchedaMovimento::Email},
        {"txtPagamento", &TSchedaMovimento::Pagamento},
        {"txtBeneficiario", &TSchedaMovimento::Beneficiario},
        {"txtRecapitoBen", &TSchedaMovimento::RecapitoBen},
        {"txtRicevuta", &TSchedaMovimento::Ricevuta},
        {"txtNote", &TSchedaMovimento::Note},
        {"txtTariffa", &TSchedaMovimento::Tariffa},
    };
    for (const auto &[nome, campo] : valori)
        imposta(nome, testo::Trimmed(s.*campo));
    imposta("txtSaldato", saldato ? QStringLiteral("S\u00EC") : QStringLiteral("No"));
    imposta("txtCalce", CalceScheda(adesso));
    return d;
}

} // namespace stampa
