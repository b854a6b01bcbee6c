#pragma once
// The year a tool works on: a drop-down offering the years that have an
// archive, with the current one proposed; a wrong entry is told and kept in
// the field for correction.
#include "ui/servizi.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmAnno : public QDialog
{
    Q_OBJECT
public:
    TfrmAnno(Servizi &servizi, QWidget *padre, const QString &proposto);

    QLabel *lblAnno, *lblEsistenti;
    QComboBox *cmbAnno;
    QPushButton *btnOK, *btnAnnulla;

    // The year chosen, once OK has closed the window.
    QString Anno() const { return m_anno; }

public slots:
    void btnOKClick();
    void btnAnnullaClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Servizi &m_servizi;
    QString m_anno;
};

namespace strumenti {
inline const QString kAnnoNonValido = QStringLiteral("Attenzione: indicare l'anno con quattro cifre.");
} // namespace strumenti
