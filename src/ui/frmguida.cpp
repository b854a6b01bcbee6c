/*
 * Builds the help screen and shows it. The screen has a white band with the logo, a red title, a
 * read-only text that wraps, and a PDF picture and link that lead to ApriCollegamento. Mostra
 * fills in the title and text, then shows the screen modally.
 */
#include "ui/frmguida.h"

#include "ui/accessibilita.h"
#include "ui/convenzioni.h"

#include <QLabel>
#include <QPushButton>

using namespace convenzioni;

TfrmGuida::TfrmGuida(Servizi &servizi, QWidget *padre) : SchermoConCollegamento(servizi, padre)
{
    setObjectName(QStringLiteral("frmGuida"));
    setWindowTitle(QStringLiteral(" Guida all'utilizzo del software"));
    // The client area is fixed at 670×572, and every rectangle below is given in those
    // coordinates.
    FinestraFissa(this, 670, 572);
    SfondoPieno(this, QColor(0xF4, 0xF7, 0xFA));
    QWidget *bianco = PannelloBianco(this, QRect(0, 0, 670, 126));
    imgLogo = new Immagine(bianco, QStringLiteral("imgLogo"), QStringLiteral(":/img/logo.svg"), QRect(155, 8, 360, 110));
    QFont titolo = Carattere(QStringLiteral("Arial"), 21, true);
    lblTitolo = Etichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("Argomento della guida."),
                          QRect(20, 136, 630, 32), titolo);
    ColoreTesto(lblTitolo, QColor(0xDC, 0x14, 0x3C));
    txtGuida = new TestoGuida(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setGeometry(20, 176, 630, 322);
    txtGuida->setReadOnly(true);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setFont(Carattere(QStringLiteral("Verdana"), 13, true));
    imgPDF = new ImmagineComando(this, QStringLiteral("imgPDF"), QStringLiteral(":/img/pdf.svg"), QRect(20, 518, 32, 32));
    lnkWeb = new Collegamento(this, QStringLiteral("lnkWeb"), QStringLiteral("Visualizza guida in formato PDF"),
                              QRect(60, 520, 320, 28));
    btnChiudi = Chiudi(this, QRect(540, 516, 110, 36));
    CollegaIcona(imgPDF);
    // The focus starts on Close, not on the text or the link.
    btnChiudi->setFocus();
    txtGuida->setAccessibleName(QStringLiteral("Testo della guida"));
    accessibilita::Prepara(this);
}

void TfrmGuida::ApriCollegamento()
{
    // A guide path set in the services wins. When that path is empty, the data folder's own guide
    // is used.
    const QString guida = m_servizi.guida.isEmpty() ? m_servizi.cartella.Guida() : m_servizi.guida;
    ApriOppureDi(m_servizi, this, QLatin1Char('"') + guida + QLatin1Char('"'));
}

void TfrmGuida::Mostra(Servizi &servizi, QWidget *padre, const QString &titolo, const QString &testo)
{
    // The screen is built on the stack, so it is destroyed when Mostra returns. MostraModale must
    // therefore not return before the screen has closed.
    TfrmGuida frm(servizi, padre);
    frm.lblTitolo->setText(titolo);
    frm.txtGuida->setPlainText(testo);
    servizi.dialoghi->MostraModale(&frm);
}
