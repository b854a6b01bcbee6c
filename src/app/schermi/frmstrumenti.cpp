#include "app/schermi/frmstrumenti.h"

#include "base/cartella.h"
#include "bank/schermi/frmestrattoconto.h"
#include "base/testo.h"
#include "einvoice/schermi/frmdatiditta.h"
#include "einvoice/schermi/frmimportafatture.h"
#include "trend/schermi/frmandamento.h"

#include "backup/schermi/frmcopie.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QCloseEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QFile>
#include <QLabel>

using namespace convenzioni;

namespace {

constexpr int kColonne = 4;
constexpr int kLarghezzaPosto = 210;
constexpr int kAltezzaPosto = 200;

} // namespace

TfrmStrumenti::TfrmStrumenti(Servizi &servizi, Schermi &schermi) : SchermoDurevole(servizi, schermi, true)
{
    setObjectName(QStringLiteral("frmStrumenti"));
    setWindowTitle(QStringLiteral(" Finorda - Strumenti"));
    SfondoSfumato(this, QColor(0x46, 0x82, 0xB4), Qt::white);
    m_pannello = PannelloCentrato(this, 900, 620);
    imgTitolo = new Immagine(m_pannello, QStringLiteral("imgTitolo"), QStringLiteral(":/img/titolo_strumenti.svg"),
                             QRect(200, 10, 500, 80));
    lblSpiega = Etichetta(m_pannello, QStringLiteral("lblSpiega"),
                          QStringLiteral("Scegliere uno strumento facendo clic sulla sua immagine."),
                          QRect(30, 110, 840, 28), Carattere(QStringLiteral("Verdana"), 15), Qt::AlignCenter);

    // One tool after the other, four to a row.
    imgCopie = Strumento(QStringLiteral("imgCopie"), QStringLiteral(":/img/copie.svg"),
                         QStringLiteral("Copie di sicurezza"),
                         QStringLiteral("Copie dei dati, automatiche e a mano, e il loro ripristino"), lblCopie);
    connect(imgCopie, &QAbstractButton::clicked, this, &TfrmStrumenti::imgCopieClick);
    imgDitta = Strumento(QStringLiteral("imgDitta"), QStringLiteral(":/img/ditta.svg"), QStringLiteral("Dati della ditta"),
                         QStringLiteral("Denominazione, partita IVA e codice fiscale della ditta"), lblDitta);
    connect(imgDitta, &QAbstractButton::clicked, this, &TfrmStrumenti::imgDittaClick);
    imgFatture = Strumento(QStringLiteral("imgFatture"), QStringLiteral(":/img/cmd_fatture.svg"),
                           QStringLiteral("Fatture elettroniche"),
                           QStringLiteral("Importa fatture elettroniche nelle schede di un anno"), lblFatture);
    connect(imgFatture, &QAbstractButton::clicked, this, &TfrmStrumenti::imgFattureClick);
    imgAndamento = Strumento(QStringLiteral("imgAndamento"), QStringLiteral(":/img/andamento.svg"),
                             QStringLiteral("Andamento e grafici"),
                             QStringLiteral("Entrate, uscite e saldo di un anno, mese per mese e per categoria"),
                             lblAndamento);
    connect(imgAndamento, &QAbstractButton::clicked, this, &TfrmStrumenti::imgAndamentoClick);
    imgEstratto = Strumento(QStringLiteral("imgEstratto"), QStringLiteral(":/img/estratto.svg"),
                            QStringLiteral("Estratto conto"),
                            QStringLiteral("Salda le schede con i movimenti dell'estratto conto della banca"),
                            lblEstratto);
    connect(imgEstratto, &QAbstractButton::clicked, this, &TfrmStrumenti::imgEstrattoClick);

    imgGuida = new ImmagineComando(m_pannello, QStringLiteral("imgGuida"), QStringLiteral(":/img/guida.svg"),
                                   QRect(0, 572, 48, 48));
    imgEsci = new ImmagineComando(m_pannello, QStringLiteral("imgEsci"), QStringLiteral(":/img/esci.svg"),
                                  QRect(852, 572, 48, 48));
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgEsci->setToolTip(QStringLiteral("Torna al menu iniziale"));
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmStrumenti::imgGuidaClick);
    connect(imgEsci, &QAbstractButton::clicked, this, &TfrmStrumenti::imgEsciClick);
}

ImmagineComando *TfrmStrumenti::Strumento(const QString &nome, const QString &svg, const QString &titolo,
                                          const QString &spiega, QLabel *&etichetta)
{
    const int colonna = m_posto % kColonne;
    const int riga = m_posto / kColonne;
    ++m_posto;
    const int x = (900 - kColonne * kLarghezzaPosto) / 2 + colonna * kLarghezzaPosto;
    const int y = 170 + riga * kAltezzaPosto;
    auto *img = new ImmagineComando(m_pannello, nome, svg, QRect(x + (kLarghezzaPosto - 160) / 2, y, 160, 130));
    img->setToolTip(spiega);
    etichetta = Etichetta(m_pannello, QStringLiteral("lbl") + nome.mid(3), titolo, QRect(x, y + 136, kLarghezzaPosto, 26),
                          Carattere(QStringLiteral("Verdana"), 15, true), Qt::AlignCenter);
    QPalette blu = etichetta->palette();
    blu.setColor(QPalette::WindowText, QColor(0x1F, 0x3A, 0x5F));
    etichetta->setPalette(blu);
    return img;
}

void TfrmStrumenti::imgCopieClick()
{
    TfrmCopie frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

std::optional<QString> TfrmStrumenti::ChiediAnno()
{
    bool ok = false;
    const QString anno = testo::Trimmed(QInputDialog::getText(
        this, QStringLiteral(" Finorda - Anno"), QStringLiteral("Anno dell'archivio (quattro cifre):"), QLineEdit::Normal,
        QString::number(m_servizi.orologio->Oggi().year()), &ok));
    if (!ok)
        return std::nullopt;
    if (!anno::Valido(anno)) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Attenzione: indicare l'anno con quattro cifre."));
        return std::nullopt;
    }
    return anno;
}

void TfrmStrumenti::imgDittaClick()
{
    TfrmDatiDitta frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmStrumenti::imgFattureClick()
{
    if (const auto anno = ChiediAnno()) {
        TfrmImportaFatture frm(m_servizi, this, *anno);
        m_servizi.dialoghi->MostraModale(&frm);
    }
}

void TfrmStrumenti::imgAndamentoClick()
{
    if (const auto anno = ChiediAnno())
        MostraAndamento(m_servizi, this, *anno);
}

void TfrmStrumenti::imgEstrattoClick()
{
    TfrmEstrattoConto frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmStrumenti::imgGuidaClick()
{
    QFile f(QStringLiteral(":/help/strumenti.txt"));
    const QString testo = f.open(QIODevice::ReadOnly) ? testiguida::Unisci(QString::fromUtf8(f.readAll())) : QString();
    TfrmGuida::Mostra(m_servizi, this, QStringLiteral("Strumenti."), testo);
}

void TfrmStrumenti::imgEsciClick() { PassaA(m_schermi.frmAvvio); }


