#pragma once
// Finding movements by up to ten filters, then the list of the cards found.
#include "ui/schermi.h"
#include "ui/servizi.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class Immagine;
class ListaRighe;
class PannelloRiepilogo;

class TfrmTrovaMovimenti : public QDialog
{
    Q_OBJECT
public:
    // `archivio` is the open year's archive; `mostra` brings a listed card to the movement card.
    TfrmTrovaMovimenti(Servizi &servizi, QWidget *padre, const QString &archivio, MostraSchedaDi mostra = {});

    // The filter panel.
    QWidget *panAvvio;
    QLabel *lblRigo04, *lblRigo05, *lblRigo06;
    std::array<QLabel *, 10> lblCampo;
    QLineEdit *txtData, *txtDataSca, *txtCausale, *txtPromemoria, *txtPagatore, *txtCategoria,
        *txtBeneficiario, *txtRicevuta, *txtTariffa, *txtNote;
    QPushButton *btnAnnulla, *btnCerca;
    QLabel *lblAttendere, *lblConta, *lblMemory;
    Immagine *imgSpiega, *imgCliente, *icoDecoro01, *icoDecoro09;
    // The result panel.
    PannelloRiepilogo *panContainer;
    Immagine *imgLogo;
    QLabel *lblRigo01, *lblRigo02, *lblRigo03;
    Immagine *imgLente;
    QLineEdit *txtTrova;
    QPushButton *btnTrova;
    ListaRighe *lstRecords;
    QPushButton *btnChiudi, *btnStampa;
    QLabel *lblTrovate;

    // The filters in the order in which they are compared.
    std::array<QLineEdit *, 10> Filtri() const;

    // The remembered search text, one for the screen class.
    static QString ricordata;

public slots:
    void FormShow();
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnTrovaClick();
    void lstRecordsDblClick();
    void btnStampaClick();
    void btnAnnullaClick();
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString Archivio() const;
    Servizi &m_servizi;
    QString m_archivio;
    MostraSchedaDi m_mostra;
};
