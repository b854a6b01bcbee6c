#pragma once
// "Budget": for each category planned in a year, what was planned, what the
// year's Uscita cards of that category spent, the difference and the per
// cent, red when over; then what was spent in categories without a budget.
// A budget is set for the year or per month (twelve times it); a double click
// on a category opens its cards through the caller's callback.
#include "ui/servizi.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class ImmagineComando;
class ModelloBudget;

class TfrmBudget : public QDialog
{
    Q_OBJECT
public:
    TfrmBudget(Servizi &servizi, QWidget *padre, const QString &anno,
               std::function<void(const QString &categoria)> apriCategoria = {});

    QLabel *lblTitolo, *lblSpiega;
    QTableView *lstBudget;
    QLabel *lblTotali;
    QLabel *lblCategoria, *lblImporto;
    QLineEdit *txtCategoria, *txtImporto;
    QRadioButton *optAnno, *optMese;
    QPushButton *btnImposta, *btnTogli;
    ImmagineComando *imgGuida;
    QPushButton *btnChiudi;

    ModelloBudget *Modello() const { return m_modello; }
    // False when the year's archive could not be read.
    bool Letto() const;

public slots:
    void btnImpostaClick();
    void btnTogliClick();
    void lstBudgetClick();
    void lstBudgetDblClick();
    void imgGuidaClick();

private:
    void Aggiorna();
    Servizi &m_servizi;
    QString m_anno;
    std::function<void(const QString &)> m_apriCategoria;
    ModelloBudget *m_modello;
};

// The budget of a year, modally; a double click on a category lists its cards.
// The budget of `anno`; a category's row opens its cards through `apriCategoria`.
void MostraBudget(Servizi &servizi, QWidget *padre, const QString &anno,
                  std::function<void(QWidget *padre, const QString &categoria)> apriCategoria = {});

namespace budget {
inline const QString kDidascalia = QStringLiteral(" Finorda - Budget");
inline const QString kTitoloGuida = QStringLiteral("Budget.");
} // namespace budget
