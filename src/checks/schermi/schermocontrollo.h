#pragma once
// What the codice fiscale and partita IVA check screens share: their layout,
// their buttons and the way a verdict is shown.
#include "base/messaggi.h"
#include "ui/servizi.h"

#include <QColor>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class SchermoControllo : public QDialog
{
    Q_OBJECT
public:
    QLabel *lblTitolo = nullptr;
    QPushButton *btnControlla = nullptr;
    QPushButton *btnChiudi = nullptr;

public slots:
    // The check of the screen's code.
    virtual void btnControllaClick() = 0;
    void btnChiudiClick();

protected:
    SchermoControllo(Servizi &servizi, QWidget *padre);
    // Title picture, instruction, field, buttons (Controlla calls the
    // screen's check); the field has the focus whenever the screen is shown.
    void Componi(int larghezza, const QString &immagine, const QString &istruzione, QLineEdit *&campo,
                 const QString &nomeCampo, int massimo, const QColor &sfondo);
    // Shows the verdict; a final one closes the screen, the length warning
    // sends the user back to the field.
    void MostraVerdetto(const Messaggio &m, bool definitivo);
    void showEvent(QShowEvent *e) override;

    Servizi &m_servizi;

private:
    QLineEdit *m_campo = nullptr;
};
