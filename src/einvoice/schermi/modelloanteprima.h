#pragma once
// The preview of an import: one row per card to be made, per card already in
// the year, per copy within the choice, per card of another year than the one
// asked for, per file refused and per document that gives no card. The rows
// are the preview's own lines; texts are made in data() (ModelloImportazione).
#include "einvoice/importazione.h"
#include "import/schermi/modelloimportazione.h"

class ModelloAnteprima : public ModelloDiAnteprima<fatture::Anteprima>
{
    Q_OBJECT
public:
    enum Colonna { Stato, Anno, Movimento, Data, Scadenza, Controparte, Importo, Categoria, Causale, File, NumeroColonne };

    explicit ModelloAnteprima(QObject *padre = nullptr);

    // The category of a card to be made can be changed on its row.
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo = Qt::EditRole) override;

protected:
    QString Testo(int riga, int colonna) const override;
    // Refused files in red, what will not be written in grey; a card to be
    // made keeps the text's colour, its "Uscita" in red.
    QColor Colore(int riga) const override;
    bool RigaInColore(int) const override { return true; }
    QVariant PrimoPiano(int riga, int colonna) const override;
    QString Spiegazione(int riga) const override;
    QString Origine(int riga) const override { return m_anteprima.voci[size_t(riga)].origine; }
};
