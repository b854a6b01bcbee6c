#pragma once
// The list of an import's preview: one row per item read (a card to be made,
// a bank line, a file refused), its state in colour, the amount on the right,
// as a tooltip why the row is in that state and the whole path of the file it
// came from. The rows stay the preview's own items, kept by the import that
// derives from this: a row is formatted only when the view asks for it, so a
// list of ten thousand rows shows as fast as one of ten.
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <utility>

class ModelloImportazione : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Colonne {
        QStringList titoli;
        int stato = 0;       // the column that names the row's state
        int importo = -1;    // right-aligned; -1: none
        int file = -1;       // its tooltip is the file's path alone; -1: none
        bool fondoStato = false; // the state's cell is also tinted with the state's colour
    };

    explicit ModelloImportazione(Colonne colonne, QObject *padre = nullptr);

    int rowCount(const QModelIndex &padre = QModelIndex()) const final;
    int columnCount(const QModelIndex &padre = QModelIndex()) const final;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const final;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const final;

    // The role a sorting view sorts by: dates as dates, amounts as numbers.
    static constexpr int kRuoloOrdine = Qt::UserRole + 1;
    // An item changed by the user: its row drawn again.
    void RigaCambiata(int riga);

    // The tint of the state's cell: the state's colour, mostly transparent.
    static QColor Tinta(QColor colore);

protected:
    virtual int Righe() const = 0;
    virtual QString Testo(int riga, int colonna) const = 0;
    // The colour of the row's state; invalid for a state shown in the text's
    // own colour. Drawn on the state's cell, or on the whole row when
    // RigaInColore says so.
    virtual QColor Colore(int riga) const = 0;
    virtual bool RigaInColore(int riga) const = 0;
    // The text's colour of one cell: by default the state's, as said above.
    virtual QVariant PrimoPiano(int riga, int colonna) const;
    // Why the row is in its state, one or more lines.
    virtual QString Spiegazione(int riga) const = 0;
    // The file the row came from, as the user knows it (its whole path); empty when unknown.
    virtual QString Origine(int riga) const = 0;

    // The value a column sorts by (Ordine's role): its text unless a list says better.
    virtual QVariant ValoreOrdine(int riga, int colonna) const { return Testo(riga, colonna); }
    // Replaces every row at once: `cambia` changes the items the rows are made from.
    template <class F>
    void Reimposta(F &&cambia)
    {
        beginResetModel();
        cambia();
        endResetModel();
    }

private:
    Colonne m_colonne;
};

// The list of one importer's preview: its rows are the preview's lines
// (`voci`), held here; the importer's model says how each is shown.
template <class Anteprima_>
class ModelloDiAnteprima : public ModelloImportazione
{
public:
    using ModelloImportazione::ModelloImportazione;

    // Shows a new preview, every row at once.
    void Imposta(Anteprima_ a)
    {
        Reimposta([&] { m_anteprima = std::move(a); });
    }
    const Anteprima_ &Anteprima() const { return m_anteprima; }
    Anteprima_ &Anteprima() { return m_anteprima; }

protected:
    int Righe() const override { return int(m_anteprima.voci.size()); }

    Anteprima_ m_anteprima;
};
