#include "backup/schermi/frmcopie.h"

#include "ui/accessibilita.h"
#include "archive/scheda.h"
#include "backup/schermi/frmripristino.h"
#include "backup/schermi/modellocopie.h"
#include "ui/convenzioni.h"
#include "ui/frmguida.h"
#include "ui/testiguida.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>

using namespace convenzioni;

TfrmCopie::TfrmCopie(Servizi &servizi, QWidget *padre) : QDialog(padre), m_servizi(servizi)
{
    setObjectName(QStringLiteral("frmCopie"));
    setWindowTitle(QStringLiteral(" Finorda - Copie di sicurezza"));
    FinestraFissa(this, 900, 562);
    SfondoSfumato(this, QColor(0xD6, 0xE2, 0xEE), Qt::white);
    imgTitolo = new Immagine(this, QStringLiteral("imgTitolo"), QStringLiteral(":/img/titolo_copie.svg"),
                             QRect(200, 8, 500, 80));
    const QFont testo = Carattere(QStringLiteral("Verdana"), 13);
    lblCartella = Etichetta(this, QStringLiteral("lblCartella"),
                            QStringLiteral("Cartella delle copie: ") + QDir::toNativeSeparators(m_servizi.cartella.Copie()),
                            QRect(20, 94, 860, 24), testo);

    m_modello = new ModelloCopie(this);
    lstCopie = new QTableView(this);
    lstCopie->setObjectName(QStringLiteral("lstCopie"));
    lstCopie->setAccessibleName(QStringLiteral("Copie"));
    lstCopie->setGeometry(20, 124, 860, 330);
    lstCopie->setModel(m_modello);
    lstCopie->setFont(Carattere(QStringLiteral("Verdana"), 12));
    lstCopie->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstCopie->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCopie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstCopie->setAlternatingRowColors(true);
    lstCopie->verticalHeader()->hide();
    lstCopie->verticalHeader()->setDefaultSectionSize(24);
    lstCopie->horizontalHeader()->setFont(Carattere(QStringLiteral("Verdana"), 12, true));
    lstCopie->setColumnWidth(ModelloCopie::DataOra, 170);
    lstCopie->setColumnWidth(ModelloCopie::Tipo, 170);
    lstCopie->setColumnWidth(ModelloCopie::Anni, 290);
    lstCopie->setColumnWidth(ModelloCopie::Dimensione, 100);
    lstCopie->horizontalHeader()->setStretchLastSection(true);

    const auto comando = [&](const QString &nome, const QString &svg, int x, const QString &didascalia,
                             QLabel *&etichetta) {
        auto *c = new ImmagineComando(this, nome, svg, QRect(x + 66, 470, 48, 48));
        etichetta = Etichetta(this, QStringLiteral("lbl") + nome.mid(3), didascalia, QRect(x, 522, 180, 22),
                              Carattere(QStringLiteral("Verdana"), 13, true), Qt::AlignCenter);
        c->setToolTip(didascalia);
        return c;
    };
    cmdCopia = comando(QStringLiteral("cmdCopia"), QStringLiteral(":/img/cmd_copia.svg"), 40,
                       QStringLiteral("Crea copia completa"), lblCopia);
    cmdCopiaIn = comando(QStringLiteral("cmdCopiaIn"), QStringLiteral(":/img/cmd_copia_in.svg"), 240,
                         QStringLiteral("Crea copia in..."), lblCopiaIn);
    cmdRipristina = comando(QStringLiteral("cmdRipristina"), QStringLiteral(":/img/cmd_ripristina.svg"), 440,
                            QStringLiteral("Ripristina..."), lblRipristina);
    imgGuida = new ImmagineComando(this, QStringLiteral("imgGuida"), QStringLiteral(":/img/guida.svg"),
                                   QRect(680, 480, 40, 40));
    imgGuida->setToolTip(QStringLiteral("Guida"));
    btnChiudi = Pulsante(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), QRect(750, 480, 130, 40));
    btnChiudi->setFont(testo);

    scegliCartella = [](QWidget *p) {
        return QFileDialog::getExistingDirectory(p, QStringLiteral("Cartella in cui creare la copia"));
    };
    connect(cmdCopia, &QAbstractButton::clicked, this, &TfrmCopie::cmdCopiaClick);
    connect(cmdCopiaIn, &QAbstractButton::clicked, this, &TfrmCopie::cmdCopiaInClick);
    connect(cmdRipristina, &QAbstractButton::clicked, this, &TfrmCopie::cmdRipristinaClick);
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmCopie::imgGuidaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    Aggiorna();
    accessibilita::Prepara(this);
}

bool TfrmCopie::ConAvanzamento(const QString &testo, const std::function<bool(const copie::Avanzamento &)> &lavoro)
{
    QProgressDialog avanzamento(testo, QStringLiteral("Annulla"), 0, 1000, this);
    avanzamento.setObjectName(QStringLiteral("dlgAvanzamento"));
    avanzamento.setWindowTitle(QStringLiteral(" Finorda"));
    avanzamento.setWindowModality(Qt::WindowModal);
    avanzamento.setMinimumDuration(500);
    avanzamento.setAutoClose(false);
    avanzamento.setValue(0);
    const bool esito = lavoro([&](qint64 fatti, qint64 totale) {
        const int v = totale > 0 ? int(double(fatti) * 1000.0 / double(totale)) : 0;
        if (v != avanzamento.value())
            avanzamento.setValue(std::min(v, 999));
        return !avanzamento.wasCanceled();
    });
    avanzamento.setValue(1000);
    return esito;
}

void TfrmCopie::Aggiorna()
{
    QList<copie::InfoCopia> elenco;
    ConAvanzamento(QStringLiteral("Controllo delle copie..."), [&](const copie::Avanzamento &a) {
        elenco = copie::Elenco(m_servizi.cartella.Copie(), a);
        return true;
    });
    m_modello->Imposta(std::move(elenco));
    if (m_modello->rowCount() > 0)
        lstCopie->selectRow(0);
}

int TfrmCopie::Selezionata() const
{
    const QModelIndexList righe = lstCopie->selectionModel()->selectedRows();
    return righe.isEmpty() ? -1 : righe.first().row();
}

void TfrmCopie::CreaCopia(const QString &destinazione)
{
    copie::Esito esito;
    ConAvanzamento(QStringLiteral("Creazione della copia completa..."), [&](const copie::Avanzamento &a) {
        esito = copie::CreaCompleta(m_servizi.cartella, destinazione, m_servizi.orologio->Adesso(), a);
        return esito.riuscito;
    });
    if (!esito.riuscito) {
        m_servizi.dialoghi->Errore(this, esito.errore);
        return;
    }
    Aggiorna();
    m_servizi.dialoghi->Informazione(
        this, QStringLiteral("Copia creata e controllata:\n%1").arg(QDir::toNativeSeparators(esito.percorso)));
}

void TfrmCopie::cmdCopiaClick() { CreaCopia(m_servizi.cartella.Copie()); }

void TfrmCopie::cmdCopiaInClick()
{
    const QString cartella = scegliCartella ? scegliCartella(this) : QString();
    if (cartella.isEmpty())
        return;
    CreaCopia(cartella);
}

void TfrmCopie::cmdRipristinaClick()
{
    const int riga = Selezionata();
    if (riga < 0) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Selezionare nell'elenco la copia da ripristinare."));
        return;
    }
    const copie::InfoCopia copia = m_modello->Copie().at(riga);
    if (!copia.integra) {
        m_servizi.dialoghi->Errore(this, QStringLiteral("La copia è danneggiata e non può essere ripristinata:\n%1.")
                                             .arg(copia.difetto));
        return;
    }
    if (copia.anni.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("La copia non contiene archivi annuali."));
        return;
    }
    TfrmRipristino scelta(copia, this);
    m_servizi.dialoghi->MostraModale(&scelta);
    if (scelta.result() != QDialog::Accepted)
        return;
    const QStringList anni = scelta.AnniScelti();
    if (anni.isEmpty()) {
        m_servizi.dialoghi->Avviso(this, QStringLiteral("Nessun anno scelto: nulla è stato ripristinato."));
        return;
    }
    // What will be replaced, as it stands now and as it comes back.
    QStringList righe;
    for (const copie::AnnoInCopia &a : copia.anni) {
        if (!anni.contains(a.anno))
            continue;
        const QFileInfo ora(*m_servizi.cartella.Archivio(a.anno));
        const QString adesso = ora.exists()
                                   ? QStringLiteral("ora %1 schede").arg(ora.size() / TSchedaMovimento::kDimensione)
                                   : QStringLiteral("ora non presente");
        righe << QStringLiteral("- archivio %1 (%2; nella copia %3 schede)").arg(a.anno, adesso).arg(a.Schede());
    }
    const QString domanda =
        QStringLiteral("Dalla copia del %1 verranno rimessi questi archivi, al posto di quelli attuali:\n%2\n\n"
                       "Prima della sostituzione, gli archivi attuali saranno salvati in una copia "
                       "\"prima del ripristino\".\nProcedere con il ripristino?")
            .arg(copia.dati.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), righe.join(QLatin1Char('\n')));
    if (!m_servizi.dialoghi->Conferma(this, domanda))
        return;
    copie::EsitoRipristino esito;
    ConAvanzamento(QStringLiteral("Ripristino in corso..."), [&](const copie::Avanzamento &a) {
        esito = copie::Ripristina(m_servizi.cartella, copia.percorso, anni, m_servizi.orologio->Adesso(), a);
        return esito.riuscito;
    });
    Aggiorna();
    if (!esito.riuscito) {
        m_servizi.dialoghi->Errore(this, esito.errore);
        return;
    }
    m_servizi.dialoghi->Informazione(
        this, QStringLiteral("Ripristino completato: %1.\nGli archivi precedenti sono nella copia %2.")
                  .arg(esito.sostituiti.join(QStringLiteral(", ")), QFileInfo(esito.copiaPrecedente).fileName()));
}

void TfrmCopie::imgGuidaClick()
{
    QFile f(QStringLiteral(":/help/copie.txt"));
    const QString testo = f.open(QIODevice::ReadOnly) ? testiguida::Unisci(QString::fromUtf8(f.readAll())) : QString();
    TfrmGuida::Mostra(m_servizi, this, QStringLiteral("Copie di sicurezza."), testo);
}
