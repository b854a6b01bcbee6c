#pragma once
// The summary of payments due or overdue and not settled.
#include "ui/schermi.h"
#include "ui/servizi.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Immagine;
class ListaRighe;
class PannelloRiepilogo;

class TfrmSospesiMov : public QDialog
{
    Q_OBJECT
public:
    // `archivio` is the open year's archive; `mostra` brings a listed card to the movement card.
    TfrmSospesiMov(Servizi &servizi, QWidget *padre, const QString &archivio, MostraSchedaDi mostra = {});

    Immagine *imgLogo;
    QLabel *lblRigo01, *lblRigo02, *lblRigo03;
    Immagine *imgLente;
    QLineEdit *txtTrova;
    QPushButton *btnTrova;
    ListaRighe *lstRecords;
    QPushButton *btnChiudi, *btnStampa;

    // The remembered search text, one for the screen class.
    static QString ricordata;

public slots:
    void FormShow();
    void btnTrovaClick();
    void lstRecordsDblClick();
    void btnStampaClick();
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString Archivio() const;
    Servizi &m_servizi;
    QString m_archivio;
    MostraSchedaDi m_mostra;
    PannelloRiepilogo *m_pannello;
};
