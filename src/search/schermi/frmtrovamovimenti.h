#pragma once
// Finding movements by up to ten filters, then the list of the cards found.
#include "lists/schermi/dialogoelenco.h"

#include <array>

class TfrmTrovaMovimenti : public DialogoElenco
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
    QLabel *lblTrovate;

    // The filters in the order in which they are compared.
    std::array<QLineEdit *, 10> Filtri() const;

    // The remembered search text, one for the screen class.
    static QString ricordata;

public slots:
    void FormShow() override;
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnAnnullaClick();

protected:
    QString TitoloStampa() const override;
    bool PuoMostrareScheda() const override;
    void AllaChiusura() override;
};
