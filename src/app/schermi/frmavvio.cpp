/*
 * Builds the start menu, a long-lived screen on a centred 960 by 660 panel. Its three big commands
 * pass to the movement menu, the balance menu and the tools. Its corner pictures open help,
 * information, the splash, the maker's site and the exit. Each big command is a picture with a bar
 * beneath it, and both are bound to the same slot. Closing the window ends the program just as the
 * exit picture does.
 */
#include "app/schermi/frmavvio.h"

#include "ui/accessibilita.h"
#include "app/schermi/frmstrumenti.h"
#include "balance/schermi/frmmenubilancio.h"
#include "register/schermi/frmmenumovimenti.h"
#include "ui/convenzioni.h"
#include "base/formato.h"
#include "ui/frmguida.h"
#include "ui/frminfo.h"
#include "ui/frmsplash.h"
#include "base/produttore.h"
#include "ui/testiguida.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

using namespace convenzioni;

namespace {

// The maker's banner: background picture, globe, name and web address.
class BannerSito : public ImmagineComando
{
public:
    // The globe sits 14 pixels from the left and is centred vertically: for the 60-pixel banner,
    // (60 - 32) / 2 also gives 14 from the top.
    BannerSito(QWidget *padre, const QRect &r)
        : ImmagineComando(padre, QStringLiteral("imgSito"), QStringLiteral(":/img/sito_sfondo.svg"), r),
          m_globo(this, QStringLiteral("icoGlobo"), QStringLiteral(":/img/globo.svg"), QRect(14, (r.height() - 32) / 2, 32, 32))
    {
        // Clicks on the globe pass through to the banner, so the whole strip answers as one
        // command.
        m_globo.setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ImmagineComando::paintEvent(e);
        QPainter p(this);
        p.setPen(QColor(0x1F, 0x3A, 0x5F));
        p.setFont(Carattere(QStringLiteral("Tahoma"), 15, true));
        // The name goes in the upper half and the address in the lower half. Both start at 64
        // pixels, past the globe, which ends at 46. For a 60-pixel banner the name box runs from 6
        // to 30 and the address box from 30 to 54.
        const QRect testo = rect().adjusted(64, 6, -8, -height() / 2);
        p.drawText(testo, Qt::AlignLeft | Qt::AlignBottom, produttore::kNome);
        p.setFont(Carattere(QStringLiteral("Tahoma"), 13));
        // The scheme prefix is removed, so only the rest of the address is shown.
        p.drawText(rect().adjusted(64, height() / 2, -8, -6), Qt::AlignLeft | Qt::AlignTop,
                   QString(produttore::kSito).remove(QStringLiteral("https://")));
    }

private:
    Immagine m_globo;
};

} // namespace

TfrmAvvio::TfrmAvvio(Servizi &servizi, Schermi &schermi) : SchermoDurevole(servizi, schermi, true)
{
    QWidget *pan = PannelloCentrato(QStringLiteral("frmAvvio"), QStringLiteral(" Finorda"), QColor(0x46, 0x82, 0xB4),
                                    960, 660);

    imgInfo = new ImmagineComando(pan, QStringLiteral("imgInfo"), QStringLiteral(":/img/info.svg"), QRect(0, 0, 48, 48));
    imgGuida = PulsanteGuida(pan, QRect(912, 0, 48, 48));
    Image1 = new Immagine(pan, QStringLiteral("Image1"), QStringLiteral(":/img/icona.svg"), QRect(452, 0, 56, 56));
    icoTitolo01 = new Immagine(pan, QStringLiteral("icoTitolo01"), QStringLiteral(":/img/titolo.svg"), QRect(180, 60, 600, 90));
    imgSottotitolo = new Immagine(pan, QStringLiteral("imgSottotitolo"), QStringLiteral(":/img/sottotitolo.svg"), QRect(180, 158, 600, 60));
    // The three commands sit in columns 260 wide at x 45, 350 and 655. This leaves 45 pixels
    // between columns and at each edge of the 960-pixel panel.
    imgRegistro = new ImmagineComando(pan, QStringLiteral("imgRegistro"), QStringLiteral(":/img/registro.svg"), QRect(45, 230, 260, 200));
    btnRegistro = new ImmagineComando(pan, QStringLiteral("btnRegistro"), QStringLiteral(":/img/bar_registro.svg"), QRect(45, 445, 260, 44));
    imgPrimanota = new ImmagineComando(pan, QStringLiteral("imgPrimanota"), QStringLiteral(":/img/primanota.svg"), QRect(350, 230, 260, 200));
    btnPrimanota = new ImmagineComando(pan, QStringLiteral("btnPrimanota"), QStringLiteral(":/img/bar_primanota.svg"), QRect(350, 445, 260, 44));
    imgStrumenti = new ImmagineComando(pan, QStringLiteral("imgStrumenti"), QStringLiteral(":/img/strumenti.svg"), QRect(655, 230, 260, 200));
    btnStrumenti = new ImmagineComando(pan, QStringLiteral("btnStrumenti"), QStringLiteral(":/img/bar_strumenti.svg"), QRect(655, 445, 260, 44));
    imgCopyright = new ImmagineComando(pan, QStringLiteral("imgCopyright"), QStringLiteral(":/img/copyright.svg"), QRect(0, 612, 48, 48));
    imgSito = new BannerSito(pan, QRect(300, 560, 360, 60));
    imgEsci = new ImmagineComando(pan, QStringLiteral("imgEsci"), QStringLiteral(":/img/esci.svg"), QRect(912, 612, 48, 48));
    imgRegistro->setToolTip(QStringLiteral("Registro movimenti"));
    imgPrimanota->setToolTip(QStringLiteral("Primanota e bilancio"));
    imgStrumenti->setToolTip(QStringLiteral("Strumenti: copie di sicurezza e altre funzioni"));
    imgInfo->setToolTip(QStringLiteral("Informazioni su Finorda"));
    imgCopyright->setToolTip(produttore::kNome);
    imgEsci->setToolTip(QStringLiteral("Esci"));
    // The bars repeat their pictures' tool tips, since they trigger the same slots.
    btnRegistro->setToolTip(imgRegistro->toolTip());
    btnPrimanota->setToolTip(imgPrimanota->toolTip());
    btnStrumenti->setToolTip(imgStrumenti->toolTip());
    imgSito->setToolTip(QStringLiteral("Sito di ") + produttore::kNome);

    AlClic(this, {{imgRegistro, &TfrmAvvio::imgRegistroClick}, {btnRegistro, &TfrmAvvio::imgRegistroClick},
                  {imgPrimanota, &TfrmAvvio::imgPrimanotaClick}, {btnPrimanota, &TfrmAvvio::imgPrimanotaClick},
                  {imgStrumenti, &TfrmAvvio::imgStrumentiClick}, {btnStrumenti, &TfrmAvvio::imgStrumentiClick},
                  {imgInfo, &TfrmAvvio::imgInfoClick}, {imgGuida, &TfrmAvvio::imgGuidaClick},
                  {imgCopyright, &TfrmAvvio::imgCopyrightClick}, {imgSito, &TfrmAvvio::imgSitoClick},
                  {imgEsci, &TfrmAvvio::imgEsciClick}});
    accessibilita::Prepara(this);
}

// The target screens belong to the screen set built by Applicazione, all created before any is
// shown.
void TfrmAvvio::imgRegistroClick() { PassaA(m_schermi.frmMenuMovimenti); }

void TfrmAvvio::imgPrimanotaClick() { PassaA(m_schermi.frmMenuBilancio); }

void TfrmAvvio::imgStrumentiClick() { PassaA(m_schermi.frmStrumenti); }

void TfrmAvvio::imgInfoClick()
{
    // Information and splash are stack dialogs, shown modally and destroyed on return.
    TfrmInfo frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmAvvio::imgGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, testiguida::kTitoloGenerale, testiguida::Generale());
}

void TfrmAvvio::imgCopyrightClick()
{
    TfrmSplash frm(m_servizi, this);
    m_servizi.dialoghi->MostraModale(&frm);
}

void TfrmAvvio::imgSitoClick() { ApriOppureDi(m_servizi, this, produttore::kSito); }

// Closing the window and clicking the exit picture end the program the same way. Because quitting
// on the last closed window is turned off, a close would otherwise leave the program running with
// nothing shown.
void TfrmAvvio::imgEsciClick() { TerminaProgramma(); }

void TfrmAvvio::FormClose() { TerminaProgramma(); }
