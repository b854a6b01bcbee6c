#include "trend/schermi/frmandamento.h"

#include "ui/accessibilita.h"
#include "trend/schermi/grafici.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

using namespace convenzioni;

namespace andamento {
const QString kTestoGuida = QStringLiteral(
    "La schermata Andamento e grafici mostra come si sono mossi i conti nell'intervallo scelto: in alto, mese per "
    "mese, una barra verde per le entrate e una rossa per le uscite, con la linea blu del saldo progressivo, cio\u00E8 "
    "la somma dei saldi dei mesi dal primo mese mostrato in poi. In basso, le uscite e le entrate per categoria: "
    "le dodici categorie pi\u00F9 grandi e, in un'unica barra Altre, tutte le rimanenti; le schede senza categoria "
    "sono raccolte in Senza categoria."
    "\r\n\r\n"
    "Fermando il puntatore su una barra o su un punto della linea si legge l'importo esatto. Facendo clic su un "
    "mese si apre la primanota di quel mese; facendo clic su una categoria si apre l'elenco delle schede trovate "
    "con quella categoria."
    "\r\n\r\n"
    "Se \u00E8 stata indicata una causale, i grafici comprendono solo le schede la cui causale la contiene. Le schede "
    "con una data o un importo non leggibili non entrano nei grafici e sono contate in basso."
    "\r\n\r\n"
    "Il pulsante Stampa stampa i grafici su un foglio orizzontale, con il titolo, l'intervallo e i totali; il "
    "pulsante Salva immagine... salva i tre grafici in un'immagine PNG.");
} // namespace andamento

namespace {

void Colora(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

QChartView *Vista(QWidget *padre, const QString &nome, QChart *grafico, const QRect &r)
{
    auto *v = new QChartView(grafico, padre);
    v->setObjectName(nome);
    v->setRenderHint(QPainter::Antialiasing);
    v->setGeometry(r);
    v->setMouseTracking(true);
    v->setFrameShape(QFrame::Box);
    return v;
}

const QColor kMarrone(0x80, 0x00, 0x00);
const QColor kRossoScuro(0x8B, 0x00, 0x00);
const QColor kVerdeScuro(0x23, 0x70, 0x4A);

} // namespace

TfrmAndamento::TfrmAndamento(Servizi &servizi, QWidget *padre, const RichiestaAndamento &richiesta)
    : QDialog(padre), m_servizi(servizi), m_richiesta(richiesta)
{
    setObjectName(QStringLiteral("frmAndamento"));
    setWindowTitle(andamento::kDidascalia);
    setWindowFlags(Qt::Window);
    setWindowState(Qt::WindowMaximized);
    SfondoSfumato(this, QColor(0x2E, 0x8B, 0x57), Qt::white);
    QWidget *pan = PannelloCentrato(this, 1240, 730);

    // The figures: one scan of the year's archive.
    const int anno = m_richiesta.anno.trimmed().toInt();
    const QDate dal = m_richiesta.dal.isValid() ? m_richiesta.dal : QDate(anno, 1, 1);
    const QDate al = m_richiesta.al.isValid() ? m_richiesta.al : QDate(anno, 12, 31);
    const std::optional<QString> archivio = m_servizi.cartella.Archivio(m_richiesta.anno.trimmed());
    if (archivio)
        m_figure = andamento::Calcola(*archivio, dal, al, m_richiesta.causale, false);
    else {
        m_figure.dal = dal;
        m_figure.al = al;
        m_figure.letto = false;
    }

    const QFont grassetto = Carattere(QStringLiteral("Verdana"), 15, true);
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    auto *barra = new QWidget(pan);
    barra->setObjectName(QStringLiteral("shpTitolo"));
    barra->setGeometry(0, 0, 1240, 44);
    SfondoPieno(barra, QColor(0x2F, 0x4F, 0x4F));
    new Immagine(barra, QStringLiteral("imgTitolo"), QStringLiteral(":/img/andamento.svg"), QRect(8, 4, 36, 36));
    const QString tipologia = m_richiesta.causale.trimmed().isEmpty() ? QStringLiteral("- - -") : m_richiesta.causale.trimmed();
    lblTitolo = Etichetta(barra, QStringLiteral("lblTitolo"),
                          grafici::kTitolo + QStringLiteral(" - Causale :  ") + tipologia, QRect(52, 0, 1120, 44),
                          Carattere(QStringLiteral("Verdana"), 16, true));
    Colora(lblTitolo, Qt::white);
    imgGuida = new ImmagineComando(barra, QStringLiteral("imgGuida"), QStringLiteral(":/img/guida.svg"), QRect(1192, 4, 36, 36));
    imgGuida->setToolTip(QStringLiteral("Guida"));

    auto *riga = new QWidget(pan);
    riga->setObjectName(QStringLiteral("shpTotali"));
    riga->setGeometry(0, 46, 1240, 34);
    SfondoPieno(riga, QColor(0xF5, 0xF5, 0xF5));
    lblIntervallo = Etichetta(pan, QStringLiteral("lblIntervallo"), andamento::TestoIntervallo(m_figure),
                              QRect(8, 48, 330, 30), grassetto);
    Colora(lblIntervallo, kMarrone);
    const auto totale = [&](QLabel *&tit, const QString &nomeTit, const QString &testoTit, QLabel *&lbl,
                            const QString &nome, qint64 centesimi, int x, const QColor &colore) {
        tit = Etichetta(pan, nomeTit, testoTit, QRect(x, 48, 100, 30), grassetto, Qt::AlignRight | Qt::AlignVCenter);
        lbl = Etichetta(pan, nome, andamento::TestoEuro(centesimi), QRect(x + 106, 48, 190, 30), grassetto);
        Colora(tit, colore);
        Colora(lbl, colore);
    };
    totale(titTotEntrate, QStringLiteral("titTotEntrate"), QStringLiteral("Entrate:"), lblTotEntrate,
           QStringLiteral("lblTotEntrate"), m_figure.entrate, 340, kVerdeScuro);
    totale(titTotUscite, QStringLiteral("titTotUscite"), QStringLiteral("Uscite:"), lblTotUscite,
           QStringLiteral("lblTotUscite"), m_figure.uscite, 640, kRossoScuro);
    totale(titBilancio, QStringLiteral("titBilancio"), QStringLiteral("Saldo:"), lblBilancio,
           QStringLiteral("lblBilancio"), m_figure.Saldo(), 940, m_figure.Saldo() < 0 ? kRossoScuro : Qt::black);

    grafici::Azioni azioni;
    azioni.suggerimento = [this](const QString &t) { Suggerisci(t); };
    azioni.mese = m_richiesta.apriMese;
    azioni.categoria = [this](const QString &c) {
        // The cards without a category cannot be asked for by category.
        if (c != andamento::kSenzaCategoria && m_richiesta.apriCategoria)
            m_richiesta.apriCategoria(c);
    };
    grfMesi = Vista(pan, QStringLiteral("grfMesi"), grafici::GraficoMesi(m_figure, azioni), QRect(0, 84, 1240, 270));
    grfUscite = Vista(pan, QStringLiteral("grfUscite"),
                      grafici::GraficoCategorie(m_figure.usciteCategoria, false, azioni), QRect(0, 360, 616, 320));
    grfEntrate = Vista(pan, QStringLiteral("grfEntrate"),
                       grafici::GraficoCategorie(m_figure.entrateCategoria, true, azioni), QRect(624, 360, 616, 320));

    lblSuggerimento = Etichetta(pan, QStringLiteral("lblSuggerimento"),
                                QStringLiteral("Fermare il puntatore su una barra per leggerne l'importo; un clic apre l'elenco."),
                                QRect(8, 684, 640, 20), testo);
    lblEscluse = Etichetta(pan, QStringLiteral("lblEscluse"),
                           m_figure.escluse == 0 ? QString()
                                                 : QStringLiteral("Schede escluse (data o importo non leggibili): %1")
                                                       .arg(m_figure.escluse),
                           QRect(8, 706, 640, 20), testo);
    Colora(lblEscluse, kRossoScuro);
    btnStampa = new QPushButton(QIcon(QStringLiteral(":/img/cmd_stampa.svg")), QStringLiteral("Stampa"), pan);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setGeometry(660, 686, 160, 40);
    btnSalva = new QPushButton(QIcon(QStringLiteral(":/img/cmd_immagine.svg")), QStringLiteral("Salva immagine..."), pan);
    btnSalva->setObjectName(QStringLiteral("btnSalva"));
    btnSalva->setGeometry(830, 686, 230, 40);
    btnEsci = Pulsante(pan, QStringLiteral("btnEsci"), QStringLiteral("Esci"), QRect(1070, 686, 160, 40));
    for (QPushButton *b : {btnStampa, btnSalva, btnEsci}) {
        b->setFont(Carattere(QStringLiteral("Verdana"), 13));
        b->setIconSize(QSize(24, 24));
        b->setAutoDefault(false);
    }
    setTabOrder(btnStampa, btnSalva);
    setTabOrder(btnSalva, btnEsci);

    connect(btnStampa, &QPushButton::clicked, this, &TfrmAndamento::btnStampaClick);
    connect(btnSalva, &QPushButton::clicked, this, &TfrmAndamento::btnSalvaClick);
    connect(btnEsci, &QPushButton::clicked, this, &TfrmAndamento::btnEsciClick);
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmAndamento::imgGuidaClick);
    accessibilita::Prepara(this);
}

void TfrmAndamento::Suggerisci(const QString &testo)
{
    if (testo.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    lblSuggerimento->setText(testo);
    QToolTip::showText(QCursor::pos(), testo, this);
}

QImage TfrmAndamento::ImmagineGrafici() const
{
    const QSize mesi(1600, 640), categoria(800, 520);
    QImage img(mesi.width(), mesi.height() + categoria.height(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    std::unique_ptr<QChart> m(grafici::GraficoMesi(m_figure));
    m->setTitle(grafici::kTitoloMesi + QStringLiteral(" - ") + andamento::TestoIntervallo(m_figure));
    p.drawImage(0, 0, grafici::Immagine(m.get(), mesi));
    std::unique_ptr<QChart> u(grafici::GraficoCategorie(m_figure.usciteCategoria, false));
    p.drawImage(0, mesi.height(), grafici::Immagine(u.get(), categoria));
    std::unique_ptr<QChart> e(grafici::GraficoCategorie(m_figure.entrateCategoria, true));
    p.drawImage(categoria.width(), mesi.height(), grafici::Immagine(e.get(), categoria));
    return img;
}

void TfrmAndamento::btnStampaClick()
{
    m_servizi.stampa->Stampa(this, grafici::Documento(m_figure, m_richiesta.causale), m_servizi.orologio->Adesso());
}

void TfrmAndamento::btnSalvaClick()
{
    QString file = m_servizi.scegliFile->Salva(this, andamento::kTitoloSalva, andamento::kFiltroPng,
                                               QStringLiteral("andamento_%1.png").arg(m_richiesta.anno.trimmed()));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    if (!ImmagineGrafici().save(file, "PNG"))
        m_servizi.dialoghi->Errore(this, andamento::kNonSalvata);
}

void TfrmAndamento::imgGuidaClick()
{
    TfrmGuida::Mostra(m_servizi, this, andamento::kTitoloGuida, andamento::kTestoGuida);
}

void TfrmAndamento::btnEsciClick() { close(); }

void MostraAndamento(Servizi &servizi, QWidget *padre, const QString &anno, std::function<void(int, int)> apriMese,
                     std::function<void(const QString &)> apriCategoria)
{
    RichiestaAndamento r;
    r.anno = anno;
    r.apriMese = std::move(apriMese);
    r.apriCategoria = std::move(apriCategoria);
    TfrmAndamento frm(servizi, padre, r);
    if (!frm.Figure().letto) {
        servizi.dialoghi->Semplice(padre, andamento::kNonLeggibile);
        return;
    }
    servizi.dialoghi->MostraModale(&frm);
}
