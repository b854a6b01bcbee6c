#pragma once
// "Andamento e grafici": incomes and expenses month by month with the running
// balance, and the largest categories of expenses and of incomes, as charts.
// A click on a month or a category goes to the callbacks the caller gives, so
// this screen knows no other screen.
#include "trend/andamento.h"
#include "ui/servizi.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class ImmagineComando;
QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

struct RichiestaAndamento {
    QString anno;
    QString causale;      // as typed; blank: every card
    QDate dal, al;        // invalid: the whole year
    std::function<void(int anno, int mese)> apriMese;       // a month clicked
    std::function<void(const QString &)> apriCategoria;     // a category clicked
};

class TfrmAndamento : public QDialog
{
    Q_OBJECT
public:
    TfrmAndamento(Servizi &servizi, QWidget *padre, const RichiestaAndamento &richiesta);

    QLabel *lblTitolo, *lblIntervallo;
    QLabel *titTotEntrate, *lblTotEntrate, *titTotUscite, *lblTotUscite, *titBilancio, *lblBilancio;
    ImmagineComando *imgGuida;
    QChartView *grfMesi, *grfUscite, *grfEntrate;
    QLabel *lblSuggerimento, *lblEscluse;
    QPushButton *btnStampa, *btnSalva, *btnEsci;

    const andamento::Figure &Figure() const { return m_figure; }
    // The three charts in one picture, as "Salva immagine..." writes it.
    QImage ImmagineGrafici() const;

public slots:
    void btnStampaClick();
    void btnSalvaClick();
    void imgGuidaClick();
    void btnEsciClick();

private:
    void Suggerisci(const QString &testo);
    Servizi &m_servizi;
    RichiestaAndamento m_richiesta;
    andamento::Figure m_figure;
};

// Opens the charts of a whole year modally; clicks on months and categories go
// to the callbacks when given.
void MostraAndamento(Servizi &servizi, QWidget *padre, const QString &anno,
                     std::function<void(int anno, int mese)> apriMese = {},
                     std::function<void(const QString &)> apriCategoria = {});

namespace andamento {
inline const QString kDidascalia = QStringLiteral(" Finorda - Andamento e grafici");
inline const QString kTitoloGuida = QStringLiteral("Andamento e grafici.");
extern const QString kTestoGuida;
inline const QString kTitoloSalva = QStringLiteral("Salva immagine");
inline const QString kFiltroPng = QStringLiteral("Immagini PNG (*.png)");
inline const QString kNonSalvata = QStringLiteral("Impossibile salvare l'immagine nel file indicato.");
inline const QString kNonLeggibile = QStringLiteral("Attenzione: il file di archivio non risulta accessibile.");
} // namespace andamento
