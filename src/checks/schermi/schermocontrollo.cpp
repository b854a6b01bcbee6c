#include "checks/schermi/schermocontrollo.h"

#include "base/formato.h"
#include "ui/convenzioni.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace convenzioni;

namespace schermocontrollo {

void Componi(QDialog *d, int larghezza, const QString &immagine, const QString &istruzione, QLabel *&lblTitolo,
             QLineEdit *&campo, const QString &nomeCampo, int massimo, QPushButton *&controlla, QPushButton *&chiudi)
{
    formato::ImpostaFormatiRegionali();
    FinestraFissa(d, larghezza, 254);
    new Immagine(d, QStringLiteral("imgLogo"), immagine, QRect(0, 0, larghezza, 60));
    lblTitolo = Etichetta(d, QStringLiteral("lblTitolo"), istruzione, QRect(16, 70, larghezza - 32, 40),
                          Carattere(QStringLiteral("Arial"), 15));
    lblTitolo->setWordWrap(true);
    campo = new QLineEdit(d);
    campo->setObjectName(nomeCampo);
    campo->setGeometry(16, 120, larghezza - 32, 46);
    campo->setFont(Carattere(QStringLiteral("Courier New"), 27, true));
    campo->setMaxLength(massimo);
    campo->setAlignment(Qt::AlignCenter);
    controlla = Pulsante(d, QStringLiteral("btnControlla"), QStringLiteral("Controlla"), QRect(16, 196, 130, 38));
    chiudi = Pulsante(d, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(larghezza - 146, 196, 130, 38));
    controlla->setAutoDefault(true);
    chiudi->setAutoDefault(true);
    QWidget::setTabOrder(campo, controlla);
    QWidget::setTabOrder(controlla, chiudi);
}

void MostraVerdetto(QDialog *d, Servizi &servizi, const Messaggio &m, bool definitivo, QLineEdit *campo)
{
    servizi.dialoghi->Mostra(d, m);
    if (definitivo)
        d->close();
    else
        campo->setFocus(Qt::OtherFocusReason);
}

} // namespace schermocontrollo
