#include "ui/frmguida.h"

#include "ui/frminfo.h"
#include "ui/frmsplash.h"
#include "ui/convenzioni.h"
#include "base/produttore.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace convenzioni;

void TestoGuida::setPlainText(const QString &testo)
{
    m_testo = testo;
    QString mostrato = testo;
    mostrato.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mostrato.remove(QLatin1Char('\r'));
    QPlainTextEdit::setPlainText(mostrato);
}

SchermoConCollegamento::SchermoConCollegamento(Servizi &servizi, QWidget *padre)
    : QDialog(padre), m_servizi(servizi)
{
}

void SchermoConCollegamento::lnkWebMouseDown() { lnkWeb->ImpostaColore(Collegamento::kArancio); }

void SchermoConCollegamento::lnkWebMouseUp() { lnkWeb->ImpostaColore(Collegamento::kBlu); }

void SchermoConCollegamento::lnkWebClick()
{
    lnkWeb->ImpostaColore(Collegamento::kBlu);
    ApriCollegamento();
}

void SchermoConCollegamento::btnChiudiClick() { close(); }

void SchermoConCollegamento::keyPressEvent(QKeyEvent *e)
{
    // Only Chiudi closes these screens: Esc does nothing.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(e);
}

void SchermoConCollegamento::CollegaIcona(ImmagineComando *icona)
{
    connect(lnkWeb, &Collegamento::premuto, this, &SchermoConCollegamento::lnkWebMouseDown);
    connect(lnkWeb, &Collegamento::rilasciato, this, &SchermoConCollegamento::lnkWebMouseUp);
    connect(lnkWeb, &Collegamento::cliccato, this, &SchermoConCollegamento::lnkWebClick);
    connect(icona, &QAbstractButton::pressed, this, &SchermoConCollegamento::lnkWebMouseDown);
    connect(icona, &QAbstractButton::released, this, &SchermoConCollegamento::lnkWebMouseUp);
    connect(icona, &QAbstractButton::clicked, this, &SchermoConCollegamento::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &SchermoConCollegamento::btnChiudiClick);
}

void SchermoConCollegamento::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_centraSulloSchermo)
        CentraSulloSchermo(this);
}

namespace {

QPushButton *Chiudi(QWidget *padre, const QRect &r)
{
    auto *b = new QPushButton(QStringLiteral("Chiudi"), padre);
    b->setObjectName(QStringLiteral("btnChiudi"));
    b->setGeometry(r);
    b->setAutoDefault(true);
    return b;
}

QWidget *PannelloBianco(QWidget *padre, const QRect &r)
{
    auto *w = new QWidget(padre);
    w->setObjectName(QStringLiteral("panLogo"));
    w->setGeometry(r);
    SfondoPieno(w, Qt::white);
    return w;
}

} // namespace

TfrmGuida::TfrmGuida(Servizi &servizi, QWidget *padre) : SchermoConCollegamento(servizi, padre)
{
    setObjectName(QStringLiteral("frmGuida"));
    setWindowTitle(QStringLiteral(" Guida all'utilizzo del software"));
    FinestraFissa(this, 670, 572);
    SfondoPieno(this, QColor(0xF4, 0xF7, 0xFA));
    QWidget *bianco = PannelloBianco(this, QRect(0, 0, 670, 126));
    imgLogo = new Immagine(bianco, QStringLiteral("imgLogo"), QStringLiteral(":/img/logo.svg"), QRect(155, 8, 360, 110));
    QFont titolo = Carattere(QStringLiteral("Arial"), 21, true);
    lblTitolo = Etichetta(this, QStringLiteral("lblTitolo"), QStringLiteral("Argomento della guida."),
                          QRect(20, 136, 630, 32), titolo);
    QPalette p = lblTitolo->palette();
    p.setColor(QPalette::WindowText, QColor(0xDC, 0x14, 0x3C));
    lblTitolo->setPalette(p);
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
    btnChiudi->setFocus();
}

void TfrmGuida::ApriCollegamento()
{
    m_servizi.shell->Apri(QLatin1Char('"') + m_servizi.cartella.Guida()
                          + QLatin1Char('"'));
}

TfrmInfo::TfrmInfo(Servizi &servizi, QWidget *padre) : SchermoConCollegamento(servizi, padre)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral(" Informazioni su Finorda"));
    FinestraFissa(this, 473, 579);
    SfondoSfumato(this, Qt::black, Qt::white);
    QWidget *bianco = PannelloBianco(this, QRect(0, 0, 473, 150));
    imgLogo = new Immagine(bianco, QStringLiteral("imgLogo"), QStringLiteral(":/img/logo.svg"), QRect(56, 20, 360, 110));
    imgEmail = new ImmagineComando(this, QStringLiteral("imgEmail"), QStringLiteral(":/img/busta.svg"), QRect(20, 525, 32, 32));
    lnkWeb = new Collegamento(this, QStringLiteral("lnkWeb"), produttore::kEmail, QRect(60, 527, 260, 28));
    btnChiudi = Chiudi(this, QRect(343, 523, 110, 36));
    CollegaIcona(imgEmail);
}

void TfrmInfo::ApriCollegamento() { m_servizi.shell->Apri(produttore::ComandoEmail()); }

TfrmSplash::TfrmSplash(Servizi &servizi, QWidget *padre) : SchermoConCollegamento(servizi, padre)
{
    m_centraSulloSchermo = false; // centred on its owner, as dialogs are
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral(" Finorda - ") + produttore::kNome);
    FinestraFissa(this, 661, 467);
    SfondoPieno(this, Qt::white);
    imgLogo = new Immagine(this, QStringLiteral("imgLogo"), QStringLiteral(":/img/splash.svg"), QRect(18, 14, 625, 380));
    imgWeb = new ImmagineComando(this, QStringLiteral("imgWeb"), QStringLiteral(":/img/globo.svg"), QRect(18, 418, 32, 32));
    lnkWeb = new Collegamento(this, QStringLiteral("lnkWeb"), produttore::kSito, QRect(58, 420, 360, 28));
    btnChiudi = Chiudi(this, QRect(533, 416, 110, 36));
    CollegaIcona(imgWeb);
}

void TfrmSplash::ApriCollegamento() { m_servizi.shell->Apri(produttore::kSito); }
