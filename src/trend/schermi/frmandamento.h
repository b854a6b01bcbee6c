#pragma once
// "Andamento e grafici": incomes and expenses month by month with the running
// balance, and the largest categories of expenses and of incomes, as charts.
// A click on a category's bar opens the list of its cards (those of the
// chart's interval and causale); a click on a month goes to the callback the
// caller gives, or else opens the list of that month's cards. The same
// figures stand in tables on a second page, for the keyboard and screen
// readers: Enter on a line opens the same lists.
#include "trend/andamento.h"
#include "ui/servizi.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class ImmagineComando;
QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

struct RichiestaAndamento {
    QString anno;
    QString causale;      // as typed; blank: every card
    QDate dal, al;        // invalid: the whole year
    std::function<void(int anno, int mese)> apriMese;       // a month clicked; none: its cards' list
};

class TfrmAndamento : public QDialog
{
    Q_OBJECT
public:
    TfrmAndamento(Servizi &servizi, QWidget *padre, const RichiestaAndamento &richiesta);
    // The watch on the keyboard's table goes first: closing moves the focus.
    ~TfrmAndamento() override;

    QLabel *lblTitolo, *lblIntervallo;
    QLabel *titTotEntrate, *lblTotEntrate, *titTotUscite, *lblTotUscite, *titBilancio, *lblBilancio;
    ImmagineComando *imgGuida;
    QTabWidget *tabVista;
    QChartView *grfMesi, *grfUscite, *grfEntrate;
    QTableView *tblMesi, *tblUscite, *tblEntrate;
    QLabel *lblSuggerimento, *lblEscluse;
    QPushButton *btnStampa, *btnSalva, *btnEsci;

    const andamento::Figure &Figure() const { return m_figure; }
    // The user stopped the year's reading (Annulla): nothing to show, nothing to tell.
    bool Annullato() const { return m_annullato; }
    // The three charts in one picture, as "Salva immagine..." writes it.
    QImage ImmagineGrafici() const;

public slots:
    void btnStampaClick();
    void btnSalvaClick();
    void imgGuidaClick();
    void btnEsciClick();
    // The cards' list of a category of incomes or expenses ("Altre" and
    // "Senza categoria" too), and of a month (lato as grafici::Azioni says).
    void ApriCategoria(const QString &categoria, bool entrate);
    void ApriMese(int anno, int mese, int lato);

private:
    QMetaObject::Connection m_fuoco;

    QTableView *Tabella(QWidget *padre, const QString &nome, const QRect &r, const QStringList &titoli,
                        const QList<QStringList> &righe);
    void Suggerisci(const QString &testo);
    Servizi &m_servizi;
    RichiestaAndamento m_richiesta;
    QString m_archivio;
    andamento::Figure m_figure;
    bool m_annullato = false;
};

// Opens the charts of a whole year modally; a month clicked goes to the
// callback when given, else to its cards' list.
void MostraAndamento(Servizi &servizi, QWidget *padre, const QString &anno,
                     std::function<void(int anno, int mese)> apriMese = {});

namespace andamento {
inline const QString kDidascalia = QStringLiteral(" Finorda - Andamento e grafici");
inline const QString kTitoloGuida = QStringLiteral("Andamento e grafici.");
extern const QString kTestoGuida;
inline const QString kTitoloSalva = QStringLiteral("Salva immagine");
inline const QString kFiltroPng = QStringLiteral("Immagini PNG (*.png)");
inline const QString kNonSalvata = QStringLiteral("Impossibile salvare l'immagine nel file indicato.");
} // namespace andamento
