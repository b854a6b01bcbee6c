#pragma once
// The summary of payments due or overdue and not settled.
#include "lists/schermi/dialogoelenco.h"

class TfrmSospesiMov : public DialogoElenco
{
    Q_OBJECT
public:
    // `archivio` is the open year's archive; `mostra` brings a listed card to the movement card.
    TfrmSospesiMov(Servizi &servizi, QWidget *padre, const QString &archivio, MostraSchedaDi mostra = {});

    // The remembered search text, one for the screen class.
    static QString ricordata;

public slots:
    void FormShow() override;

protected:
    QString TitoloStampa() const override;
};
