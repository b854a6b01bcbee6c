#pragma once
// The cards behind a bar of the charts: those of the chart's interval and
// causale in one category or month, with their amounts and their total. A
// double click, or Enter, on a line shows its card.
#include "trend/andamento.h"
#include "ui/servizi.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

class ModelloSchedeAndamento : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonna { Numero, Data, Causale, Categoria, Controparte, Importo, kColonne };
    using QAbstractTableModel::QAbstractTableModel;

    void Imposta(std::vector<andamento::SchedaElencata> schede);
    const std::vector<andamento::SchedaElencata> &Schede() const { return m_schede; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

private:
    std::vector<andamento::SchedaElencata> m_schede;
};

class TfrmSchedeAndamento : public QDialog
{
    Q_OBJECT
public:
    // `titolo` tells what the bar stands for ("Uscite - Casa", "Entrate di marzo 2025").
    TfrmSchedeAndamento(Servizi &servizi, QWidget *padre, const QString &archivio, const andamento::Selezione &selezione,
                        const QString &titolo);

    QLabel *lblTitolo, *lblIntervallo, *lblTotale;
    QTableView *grdSchede;
    QPushButton *btnScheda, *btnChiudi;

    const andamento::Elencate &Elencate() const { return m_elencate; }

public slots:
    void grdSchedeDblClick();
    void btnSchedaClick();
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Servizi &m_servizi;
    QString m_archivio;
    ModelloSchedeAndamento *m_modello;
    andamento::Elencate m_elencate;
};

namespace andamento {
inline const QString kNessunaSchedaScelta = QStringLiteral("Selezionare una scheda dell'elenco.");
// "1 scheda", "12 schede".
QString TestoSchede(qsizetype n);
} // namespace andamento
