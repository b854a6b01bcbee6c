#pragma once
// "Ripeti": copies of the card shown, every 1, 2, 3, 6 or 12 months, a number
// of times or until a date, the due dates on working days on request. The
// copies to be made are listed before they are written.
#include "archive/scheda.h"
#include "planning/serie.h"
#include "ui/servizi.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStringListModel;
class ImmagineComando;

class TfrmRipeti : public QDialog
{
    Q_OBJECT
public:
    // Card `numero` of `anno`, as read from its archive.
    TfrmRipeti(Servizi &servizi, QWidget *padre, const QString &anno, qint64 numero, const TSchedaMovimento &scheda);

    QLabel *lblTitolo, *lblScheda, *lblOgni;
    QComboBox *cmbOgni;
    QRadioButton *optVolte, *optFino;
    QSpinBox *spnVolte;
    QLineEdit *txtFino;
    QCheckBox *chkLavorativo;
    QLabel *lblAnteprima;
    QListView *lstAnteprima;
    // Shown for a card of a series: its later unsettled cards take this card's changes.
    QLabel *lblSerie;
    QPushButton *btnAggiorna;
    // Shown for a card of a series: this card and the later unsettled ones annulled.
    QPushButton *btnElimina;
    ImmagineComando *imgGuida;
    QPushButton *btnCrea, *btnAnnulla;

    // The cards written, once "Crea" succeeded.
    const std::vector<serie::Fatta> &Fatte() const { return m_fatte; }
    // The cards annulled by "Elimina da questa".
    int Eliminate() const { return m_eliminate; }

public slots:
    void AnteprimaChange();
    void btnCreaClick();
    void btnAggiornaClick();
    void btnEliminaClick();
    void btnAnnullaClick();
    void imgGuidaClick();

private:
    serie::Richiesta Richiesta() const;
    Servizi &m_servizi;
    QString m_anno;
    qint64 m_numero;
    TSchedaMovimento m_scheda;
    serie::Piano m_piano;
    QStringListModel *m_anteprima;
    std::vector<serie::Fatta> m_fatte;
    int m_eliminate = 0;
};

namespace serie {
inline const QString kDidascalia = QStringLiteral(" Finorda - Ripeti la scheda");
inline const QString kTitoloGuida = QStringLiteral("Ripeti la scheda.");
} // namespace serie
