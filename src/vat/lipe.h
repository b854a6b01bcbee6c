#pragma once
// The quarterly communication of the VAT settlements (Comunicazione
// liquidazioni periodiche IVA, supply code IVP18) as the revenue agency's
// schema fornituraIvp_2018_v1.xsd takes it: one file per quarter, a module
// per month of a monthly filer or one for the quarter (the fourth quarter of
// a quarterly filer is module 5), fields VP2-VP14 from the settlements
// (vat/liquidazione.h). The file is to be signed, or sent by an intermediary.
#include "base/cartella.h"
#include "settings/impostazioni.h"
#include "vat/liquidazione.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lipe {

// Who signs the communication when it is not the firm's holder: a person's
// codice fiscale and the office code of the agency's table (1: legal
// representative). Read from the firm's settings.
struct Dichiarante {
    QString codiceFiscale;
    int carica = 1;
};
Dichiarante LeggiDichiarante(const CartellaProgramma &cartella);
bool ScriviDichiarante(const CartellaProgramma &cartella, const Dichiarante &d);

// The firm's codice fiscale for the file: its own, else (a company) its partita IVA.
QString CodiceFiscaleDitta(const impostazioni::Ditta &d);
// Why the firm's identity cannot make a file (empty: it can): a partita IVA
// of 11 digits with its check digit and office, a valid codice fiscale, a
// valid declarant.
QStringList Errori(const impostazioni::Ditta &d, const Dichiarante &dichiarante);

// The file of quarter `trimestre` (1-4) of the settled year `a`;
// `progressivo` five characters "00001". Errori() must be empty.
QByteArray Xml(const iva::Anno &a, int trimestre, const impostazioni::Ditta &d, const Dichiarante &dichiarante,
               const QString &progressivo, const QString &software);
// The communication of a quarter, ready to be written, or why not: the
// firm's identity not valid (`errori`), or an invoice up to the quarter's end
// that cannot be read (`fatture`: the figures would be wrong). Its
// progressive is taken from the settings only when it is ready.
struct Comunicazione {
    QStringList errori;
    QStringList fatture;
    QByteArray xml;
    QString nome;            // the rule's file name
    bool Pronta() const { return errori.isEmpty() && fatture.isEmpty(); }
};
Comunicazione Prepara(const CartellaProgramma &cartella, int anno, int trimestre, const QString &software);

// "IT" + codice fiscale + "_LI_" + progressivo + ".xml"
QString NomeFile(const QString &codiceFiscale, const QString &progressivo);
// The next progressive of the folder ("00001" on, kept in the settings), taken.
QString ProssimoProgressivo(const CartellaProgramma &cartella);

inline const QString kAvvertenza = QStringLiteral(
    "Il file va firmato dal contribuente o inviato tramite un intermediario abilitato (Entratel o Fisconline).");

} // namespace lipe
