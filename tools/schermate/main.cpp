// Draws the screens that the user guide shows, offscreen, on a sample program
// folder, into PNG pictures: the guide is laid out with them, so that its
// pictures are always those of the screens as they are.
//   finorda-schermate CARTELLA   writes accesso.png, avvio.png, strumenti.png, esporta.png,
//   fatture_ditta.png, fatture_importa.png, fattura.png, copie.png, budget.png, scadenze_accesso.png,
//   ripristino.png, ripeti.png, trova_filtri.png, scadenze.png, stampa_scheda_foglio.png, scheda.png,
//   allegati.png, calendario.png, trova_elenco.png, bilancio_domanda.png, andamento.png, stampa_scheda.png,
//   primanota.png, stampa_primanota_fine.png, stampa_elenco_foglio.png, dialogo_stampa.png, iva.png
// The guide's build draws them on an offscreen desktop of 1366x768 (schermo.json).
#include "access/schermi/frmpassword.h"
#include "app/schermi/applicazione.h"
#include "app/schermi/frmstrumenti.h"
#include "archive/scheda.h"
#include "archive/scrittore.h"
#include "base/cartella.h"
#include "base/sceltacartella.h"
#include "backup/elenco.h"
#include "lists/schermi/dialogoelenco.h"
#include "register/schermi/frmstampamovimento.h"
#include "trend/schermi/frmandamento.h"
#include "balance/schermi/frmmenubilancio.h"
#include "register/schermi/frmallegacartella.h"
#include "register/schermi/frmcalendario.h"
#include "register/schermi/frmmovimenti.h"
#include "backup/motore.h"
#include "backup/schermi/frmripristino.h"
#include "planning/schermi/frmripeti.h"
#include "printing/impaginazione.h"
#include "printing/modulischeda.h"
#include "register/schedearchivio.h"
#include "search/schermi/frmsospesimov.h"
#include "search/schermi/frmtrovamovimenti.h"
#include "backup/schermi/frmcopie.h"
#include "vat/schermi/frmdatiditta.h"
#include "einvoice/schermi/frmfattura.h"
#include "einvoice/schermi/frmimportafatture.h"
#include "einvoice/vista.h"
#include "planning/avvisi.h"
#include "planning/budget.h"
#include "planning/schermi/frmavvisi.h"
#include "einvoice/importazione.h"
#include "einvoice/raccolta.h"
#include "vat/liquidazione.h"
#include "vat/schermi/frmiva.h"

#include <QTabWidget>
#include "planning/schermi/frmbudget.h"
#include "search/schermi/frmexpmovimenti.h"
#include "settings/impostazioni.h"
#include "ui/convenzioni.h"
#include "ui/servizi.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <QPrintDialog>
#include <QPrinter>
#include <QDirIterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Nothing is asked while the screens are drawn.
class DialoghiMuti : public IDialoghi
{
public:
    // Warnings are swallowed, so nothing waits for a click while a picture is taken.
    void Avviso(QWidget *, const QString &) override {}
    void Errore(QWidget *, const QString &) override {}
    void Informazione(QWidget *, const QString &) override {}
    // Conferma and ConfermaNo both give back the one field `conferma`, so the caller picks yes or
    // no for every question by setting it before the step that asks.
    bool Conferma(QWidget *, const QString &) override { return conferma; }
    bool ConfermaNo(QWidget *, const QString &) override { return conferma; }
    void Semplice(QWidget *, const QString &) override {}
    // A dialog shown modally is handed to `suModale`, when set, instead.
    void MostraModale(QDialog *d) override
    {
        // When `suModale` is empty the dialog is neither shown nor run, so the step that asked for
        // it carries on at once.
        if (suModale)
            suModale(d);
    }
    // Set just around the step that opens a modal dialog and cleared after it, so later modal
    // dialogs are skipped again.
    std::function<void(QDialog *)> suModale;
    bool conferma = false; // the answer to every question
};

// A printout drawn into a picture of one of its pages: the first, or the last.
class StampaInFile : public IStampa
{
public:
    // The PNG to write; while empty, Stampa only lays out the pages and reports failure.
    QString file;
    // False picks page index 0; true picks the index size minus one, so a three-page printout
    // gives index 2.
    bool ultima = false;
    // Read by the caller after the print button's click, since the click's own result is not seen
    // here.
    bool fatta = false;
    bool Stampa(QWidget *, const stampa::Documento &documento, const QDateTime &adesso) override
    {
        // The pages are laid out first with the given time, so footers carrying the date match the
        // fixed clock.
        const stampa::Impaginazione pagine = stampa::Impagina(documento, adesso);
        // The `&&` skips drawing and saving when no file is set; otherwise the page is drawn with
        // a scale of 4 and saved, and `fatta` is true only if the save worked.
        fatta = !file.isEmpty()
                && stampa::ImmaginePagina(pagine, ultima ? int(pagine.pagine.size()) - 1 : 0, 4).save(file, "PNG");
        return fatta;
    }
};

// Opening a file or link with the desktop is reported as done without anything being opened.
class ShellMuta : public IShell
{
public:
    bool Apri(const QString &) override { return true; }
};

// A clock that never moves, so the dates and times in every picture match from build to build.
class OrologioFisso : public IOrologio
{
public:
    QDate Oggi() const override { return QDate(2025, 3, 14); }
    // The same day as Oggi, at a fixed time of day.
    QDateTime Adesso() const override { return QDateTime(Oggi(), QTime(10, 30)); }
};

// One card of the register, built from C strings: `entrata` picks the side, the other party is
// always the association, and the due date is the date itself.
TSchedaMovimento Scheda(bool entrata, const char *data, const char *causale, const char *importo, const char *chi,
                        const char *categoria, bool saldato)
{
    TSchedaMovimento s;
    // Entrata and Uscita are always set opposite, so each card is on exactly one side.
    s.Entrata = entrata ? kSi : kNo;
    s.Uscita = entrata ? kNo : kSi;
    s.Data = QString::fromLatin1(data);
    // The due date equals the date, so an unsettled card falls due on the day it is dated.
    s.DataSca = QString::fromLatin1(data);
    s.Causale = QString::fromUtf8(causale);
    s.Preavviso = QStringLiteral("5");
    s.Importo = QString::fromLatin1(importo);
    // The sign comes from the side: an outgoing card with "650,00" gives "-650,00".
    s.ImportoSegnato = (entrata ? QStringLiteral("+") : QStringLiteral("-")) + s.Importo;
    // `chi` is the payer of an incoming card and the beneficiary of an outgoing one.
    s.Pagatore = entrata ? QString::fromUtf8(chi) : QStringLiteral("Associazione Il Faro");
    s.Beneficiario = entrata ? QStringLiteral("Associazione Il Faro") : QString::fromUtf8(chi);
    s.Categoria = QString::fromUtf8(categoria);
    s.Pagamento = QStringLiteral("Bonifico");
    s.Saldato = saldato ? kSi : kNo;
    return s;
}

// An invoice the firm received, written here for the pictures: two lines,
// two installments, its PDF copy attached.
QByteArray Fattura(const char *numero, const char *data, const char *scadenze[2], const char *rata)
{
    // `%1` is the date and `%2` the number, matching the order of the arg call below. The totals
    // agree with each other: lines of 1120.00 and 62.50 make a taxable 1182.50, whose tax at 22%
    // is 260.15, and with the 70.15 outside VAT the whole is 1512.80.
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
        "<FatturaElettronicaHeader><DatiTrasmissione><FormatoTrasmissione>FPR12</FormatoTrasmissione></DatiTrasmissione>"
        "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567897</IdCodice></IdFiscaleIVA>"
        "<Anagrafica><Denominazione>Tipografia Verdi &amp; Figli S.r.l.</Denominazione></Anagrafica></DatiAnagrafici>"
        "<Sede><Indirizzo>Via dei Mille</Indirizzo><NumeroCivico>12</NumeroCivico><CAP>40121</CAP><Comune>Bologna</Comune>"
        "<Provincia>BO</Provincia><Nazione>IT</Nazione></Sede></CedentePrestatore>"
        "<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>12345678903</IdCodice></IdFiscaleIVA>"
        "<Anagrafica><Denominazione>Associazione Il Faro</Denominazione></Anagrafica></DatiAnagrafici>"
        "<Sede><Indirizzo>Via Roma</Indirizzo><NumeroCivico>3</NumeroCivico><CAP>23900</CAP><Comune>Lecco</Comune>"
        "<Provincia>LC</Provincia><Nazione>IT</Nazione></Sede></CessionarioCommittente></FatturaElettronicaHeader>"
        "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa>"
        "<Data>%1</Data><Numero>%2</Numero><ImportoTotaleDocumento>1512.80</ImportoTotaleDocumento>"
        "<Causale>Stampa dei volantini della festa di primavera</Causale></DatiGeneraliDocumento></DatiGenerali>"
        "<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Volantini A5 a colori</Descrizione>"
        "<Quantita>2000.00</Quantita><UnitaMisura>PZ</UnitaMisura><PrezzoUnitario>0.56</PrezzoUnitario>"
        "<PrezzoTotale>1120.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>"
        "<DettaglioLinee><NumeroLinea>2</NumeroLinea><Descrizione>Manifesti 70x100</Descrizione><Quantita>50.00</Quantita>"
        "<UnitaMisura>PZ</UnitaMisura><PrezzoUnitario>1.25</PrezzoUnitario><PrezzoTotale>62.50</PrezzoTotale>"
        "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee><DettaglioLinee><NumeroLinea>3</NumeroLinea>"
        "<Descrizione>Spese di trasporto anticipate</Descrizione><PrezzoTotale>70.15</PrezzoTotale>"
        "<AliquotaIVA>0.00</AliquotaIVA><Natura>N1</Natura></DettaglioLinee>"
        "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>1182.50</ImponibileImporto><Imposta>260.15</Imposta>"
        "<EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo><DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>N1</Natura>"
        "<ImponibileImporto>70.15</ImponibileImporto><Imposta>0.00</Imposta>"
        "<RiferimentoNormativo>Escluse ex art. 15 DPR 633/72</RiferimentoNormativo></DatiRiepilogo></DatiBeniServizi>"
        "<DatiPagamento><CondizioniPagamento>TP01</CondizioniPagamento>")
                    .arg(QString::fromLatin1(data), QString::fromLatin1(numero));
    // Exactly two installments are written, so `scadenze` must hold at least two dates; each has
    // the amount `rata`, and callers pass "756.40" twice, which makes 1512.80, the document's
    // total.
    for (int k = 0; k < 2; ++k)
        x += QStringLiteral("<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
                            "<DataScadenzaPagamento>%1</DataScadenzaPagamento><ImportoPagamento>%2</ImportoPagamento>"
                            "<IstitutoFinanziario>Banca di Lecco</IstitutoFinanziario>"
                            "<IBAN>IT60X0542811101000000123456</IBAN></DettaglioPagamento>")
                 .arg(QString::fromLatin1(scadenze[k]), QString::fromLatin1(rata));
    // The attachment element closes the body after the payments, so the import sees a PDF copy
    // attached to each invoice.
    x += QStringLiteral("</DatiPagamento><Allegati><NomeAttachment>volantini.pdf</NomeAttachment>"
                        "<FormatoAttachment>PDF</FormatoAttachment><DescrizioneAttachment>Copia di cortesia"
                        "</DescrizioneAttachment><Attachment>JVBERi0xLjQK</Attachment></Allegati>"
                        "</FatturaElettronicaBody></p:FatturaElettronica>");
    // Encoded as UTF-8, as the XML header states.
    return x.toUtf8();
}

// The invoice files the import's picture shows, chosen without a dialog.
class ScegliFattureScritte : public IScegliFatture
{
public:
    // Returned as chosen by the import screen; the caller fills it before the screen asks.
    QStringList file;
    QStringList File(QWidget *) override { return file; }
    // No folder is ever chosen, so only the file list is used.
    QString Cartella(QWidget *) override { return {}; }
};

// True only when the file opens for writing and every byte is written; a short write counts as
// failure.
bool ScriviFile(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

// The screen as it is drawn, its frame included.
bool Salva(QWidget *w, const QString &file)
{
    // Pending layout and paint events run first, so a screen just shown or resized is drawn in its
    // final state.
    QApplication::processEvents();
    // The widget is rendered into a pixmap, so this works offscreen without the desktop being
    // captured.
    const bool scritto = w->grab().save(file, "PNG");
    if (!scritto)
        std::fprintf(stderr, "finorda-schermate: impossibile scrivere %s\n", qPrintable(file));
    return scritto;
}

} // namespace

// Each picture is taken in turn; a failed save is remembered in `fatto` and the run goes on, while
// a failure to set up the data it draws ends the run at once with 1.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A wrong argument count exits with 2, kept apart from the 1 of a run that failed.
    if (argc != 2) {
        std::fprintf(stderr, "uso: finorda-schermate CARTELLA\n");
        return 2;
    }
    // The argument is decoded with the local 8-bit encoding, as file names on the command line
    // are.
    const QDir uscita(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(uscita.path()))
        return 1;
    // Registered before any screen is built, so every screen made below uses them.
    convenzioni::RegistraSostituti();
    // A folder of a fixed name, and below the fixed clock: the pictures are
    // the same at every build (the copies screen shows both).
    struct CartellaFissa {
        // A fixed path under the system's temporary folder, unlike QTemporaryDir's random names,
        // so the paths shown in the pictures repeat.
        QString percorso = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/Finorda"));
        CartellaFissa()
        {
            // Anything left by an earlier run is removed first, so the pictures start from the
            // same empty folder.
            QDir(percorso).removeRecursively();
            QDir().mkpath(percorso);
        }
        // The folder is removed on every way out of main, the early returns included, since it is
        // a local object.
        ~CartellaFissa() { QDir(percorso).removeRecursively(); }
        // `path` and `filePath` use the same names as QTemporaryDir's, so the code below reads as
        // with that class.
        QString path() const { return percorso; }
        QString filePath(const QString &nome) const { return percorso + QLatin1Char('/') + nome; }
    } cartella;
    const CartellaProgramma c(cartella.path());
    {
        // The password file is written before the screens start, so the login screen finds a
        // folder already in use.
        QFile password(c.FilePassword());
        const QByteArray primo = sceltacartella::PrimoFilePassword();
        // An empty first content counts as failure too, as does a short write.
        if (primo.isEmpty() || !password.open(QIODevice::WriteOnly) || password.write(primo) != primo.size())
            return 1;
    }
    // Six cards across January to March: the contribution and the stationery are left unsettled,
    // so the due-date screens have something to show.
    const std::vector<TSchedaMovimento> schede = {
        Scheda(true, "10/01/2025", "Quote associative gennaio", "1250,00", "Soci", "Quote", true),
        Scheda(false, "15/01/2025", "Affitto sede", "650,00", "Immobiliare Rossi", "Sede", true),
        Scheda(false, "31/01/2025", "Luce e gas", "184,37", "Energia Nord", "Utenze", true),
        Scheda(true, "12/02/2025", "Contributo del Comune", "3000,00", "Comune di Lecco", "Contributi", false),
        Scheda(false, "15/02/2025", "Affitto sede", "650,00", "Immobiliare Rossi", "Sede", true),
        Scheda(false, "20/03/2025", "Cancelleria", "86,40", "Cartoleria Bianchi & C.", "Ufficio", false),
    };
    // Any result other than Riuscito ends the run, since every later picture depends on these
    // cards.
    if (archivio::AggiungiSchede(*c.Archivio(QStringLiteral("2025")), schede) != archivio::Esito::Riuscito)
        return 1;

    // The doubles are declared before `finorda`, so they outlive the application that holds their
    // addresses.
    DialoghiMuti dialoghi;
    ShellMuta shell;
    OrologioFisso orologio;
    // The copies' controls read the time from the fixed clock too; the lambda keeps a reference to
    // `orologio`, which lives until main returns.
    copie::ImpostaOrologioControlli([&orologio] { return orologio.Adesso(); });
    StampaInFile stampante;
    // The printer double goes in last, so every printout of the screens below reaches
    // StampaInFile.
    Applicazione finorda(Servizi{&dialoghi, &shell, &orologio, cartella.path(), [] {}, &stampante});
    // The application must be started before `schermi()` hands out its screens.
    finorda.Avvia();
    Schermi &s = finorda.schermi();
    // The login screen is saved first; `fatto` starts from its result and each later save is
    // folded in.
    bool fatto = Salva(s.frmPassword, uscita.filePath(QStringLiteral("accesso.png")));
    // The maximised screens at the size of a common desktop.
    s.frmAvvio->resize(1366, 740);
    s.frmAvvio->show();
    // Salva is written left of `&& fatto`, so it runs even after an earlier failure and every
    // picture is still attempted.
    fatto = Salva(s.frmAvvio, uscita.filePath(QStringLiteral("avvio.png"))) && fatto;
    s.frmStrumenti->resize(1366, 740);
    s.frmStrumenti->show();
    fatto = Salva(s.frmStrumenti, uscita.filePath(QStringLiteral("strumenti.png"))) && fatto;
    // Built on the 2025 archive, which holds the six cards written above.
    TfrmExpMovimenti esporta(finorda.servizi(), nullptr, *c.Archivio(QStringLiteral("2025")));
    esporta.show();
    fatto = Salva(&esporta, uscita.filePath(QStringLiteral("esporta.png"))) && fatto;

    // The firm's data and the import of two invoices, one of the year before.
    impostazioni::ScriviDitta(c, impostazioni::DaIdentificativo(QStringLiteral("12345678903"),
                                                                QStringLiteral("Associazione Il Faro")));
    // Built after ScriviDitta, so the screen opens on the firm just written.
    TfrmDatiDitta ditta(finorda.servizi(), nullptr);
    ditta.show();
    fatto = Salva(&ditta, uscita.filePath(QStringLiteral("fatture_ditta.png"))) && fatto;
    // The first invoice's dates fall in the year before and early in this one; the second's fall
    // after the fixed today.
    const char *scadenzeA[2] = {"2025-01-31", "2025-02-28"};
    const char *scadenzeB[2] = {"2025-04-30", "2025-05-31"};
    ScegliFattureScritte scelte;
    // Both invoices are written into the program folder, so they are removed with it at the end.
    scelte.file = {cartella.filePath(QStringLiteral("IT01234567897_00A1.xml")),
                   cartella.filePath(QStringLiteral("IT01234567897_00B7.xml"))};
    if (!ScriviFile(scelte.file[0], Fattura("FT/2024/0398", "2024-12-20", scadenzeA, "756.40"))
        || !ScriviFile(scelte.file[1], Fattura("FT/2025/0112", "2025-03-10", scadenzeB, "756.40")))
        return 1;
    {
        // Built in its own block, so the import screen is destroyed before the next step.
        TfrmImportaFatture importa(finorda.servizi(), nullptr, &scelte);
        // The category is set before the files are added, so the rows read it.
        importa.txtCategoria->setText(QStringLiteral("Stampa"));
        importa.Aggiungi(scelte.file);
        importa.show();
        fatto = Salva(&importa, uscita.filePath(QStringLiteral("fatture_importa.png"))) && fatto;
    }
    {
        QFile f(scelte.file[1]);
        // A file that cannot be opened gives an empty result, whose missing invoice ends the run
        // below.
        const auto l = f.open(QIODevice::ReadOnly) ? vistafattura::LeggiFile(f.readAll()) : fatturapa::EsitoLettura{};
        if (!l.fattura)
            return 1;
        // The second file's name is passed as shown in the screen's title or header.
        TfrmFattura vista(finorda.servizi(), nullptr, *l.fattura, QStringLiteral("IT01234567897_00B7.xml"));
        vista.resize(760, 560);
        vista.show();
        fatto = Salva(&vista, uscita.filePath(QStringLiteral("fattura.png"))) && fatto;
    }
    // The copies screen, with the copy of the day. Its files carry the fixed
    // clock's time, which the copy keeps: the same copy, to the byte, at
    // every build.
    {
        // Access and change times both take the fixed clock's seconds, with no fraction.
        const struct timespec t[2] = {{orologio.Adesso().toSecsSinceEpoch(), 0}, {orologio.Adesso().toSecsSinceEpoch(), 0}};
        // Hidden files and subfolders are walked too, so no file keeps the real time.
        QDirIterator it(cartella.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            ::utimensat(AT_FDCWD, QFile::encodeName(it.next()).constData(), t, AT_SYMLINK_NOFOLLOW);
    }
    // Taken after the times are set, so the copy carries them; a failed copy ends the run.
    if (!copie::CreaCompleta(c, c.Copie(), orologio.Adesso()).riuscito)
        return 1;
    {
        TfrmCopie frmCopie(finorda.servizi(), nullptr);
        frmCopie.show();
        fatto = Salva(&frmCopie, uscita.filePath(QStringLiteral("copie.png"))) && fatto;
    }
    // Budgets of the year against what was spent.
    budget::Imposta(c, QStringLiteral("2025"), {QStringLiteral("Sede"), 60000, budget::Periodo::Mese});
    budget::Imposta(c, QStringLiteral("2025"), {QStringLiteral("Utenze"), 200000, budget::Periodo::Anno});
    budget::Imposta(c, QStringLiteral("2025"), {QStringLiteral("Ufficio"), 5000, budget::Periodo::Anno});
    {
        TfrmBudget frmBudget(finorda.servizi(), nullptr, QStringLiteral("2025"));
        frmBudget.show();
        fatto = Salva(&frmBudget, uscita.filePath(QStringLiteral("budget.png"))) && fatto;
    }
    // The VAT registers of the first quarter: the invoice received above, and
    // one the association issued (the same file with the parties swapped).
    {
        // The issued invoice starts from the same template with its own number and date.
        QByteArray emessa = Fattura("12/2025", "2025-02-18", scadenzeB, "756.40");
        // The two codes are swapped through a placeholder; replacing one straight into the other
        // would make both the same. Step by step: the first becomes the placeholder, the second
        // becomes the first, and the placeholder becomes the second.
        emessa.replace("01234567897", "XXXXXXXXXXX").replace("12345678903", "01234567897").replace("XXXXXXXXXXX", "12345678903");
        // The names of the two parties are swapped the same way, through a second placeholder.
        emessa.replace("Tipografia Verdi &amp; Figli S.r.l.", "YYY").replace("Associazione Il Faro", "Tipografia Verdi &amp; Figli S.r.l.")
            .replace("YYY", "Associazione Il Faro");
        const QString file = cartella.filePath(QStringLiteral("IT12345678903_0012.xml"));
        if (!ScriviFile(file, emessa))
            return 1;
        // The second received invoice and the issued one are collected together, so both registers
        // of the quarter get one.
        fatture::Anteprima a = fatture::PreparaFatture(raccolta::RaccogliFatture({scelte.file[1], file}), impostazioni::LeggiDitta(c),
                                                fatture::Scelta{QStringLiteral("Stampa"), QStringLiteral("0")}, c);
        // The quarterly cadence is written after the import; either failing ends the run.
        if (!fatture::Importa(a, c).riuscito || !iva::ScriviCadenza(c, iva::Cadenza::Trimestrale))
            return 1;
        TfrmIva frmIva(finorda.servizi(), nullptr, 2025);
        // The third tab is shown in the picture.
        frmIva.tabRegistri->setCurrentIndex(2);
        frmIva.show();
        fatto = Salva(&frmIva, uscita.filePath(QStringLiteral("iva.png"))) && fatto;
    }
    // The reminders at login: what is due across the years.
    {
        // Collected and filtered with the fixed today, so what shows as due is the same at every
        // build.
        const avvisi::Raccolta r = avvisi::RaccogliAvvisi(c, orologio.Oggi());
        TfrmAvvisi frmAvvisi(finorda.servizi(), nullptr, avvisi::DaMostrare(c, r, orologio.Oggi()));
        frmAvvisi.show();
        fatto = Salva(&frmAvvisi, uscita.filePath(QStringLiteral("scadenze_accesso.png"))) && fatto;
    }
    // The restore's choice of years, for the copy of the day.
    {
        // The list of copies in the copies folder; the one made above must be there, or the run
        // ends.
        const QList<copie::InfoCopia> elenco = copie::Elenco(c.Copie());
        if (elenco.isEmpty())
            return 1;
        TfrmRipristino ripristino(elenco.first(), nullptr);
        ripristino.show();
        fatto = Salva(&ripristino, uscita.filePath(QStringLiteral("ripristino.png"))) && fatto;
    }
    const QString archivio2025 = *c.Archivio(QStringLiteral("2025"));
    // The rent, repeated every month.
    if (const auto affitto = schedalogica::LeggiScheda(archivio2025, 2)) {
        TfrmRipeti ripeti(finorda.servizi(), nullptr, QStringLiteral("2025"), 2, *affitto);
        ripeti.show();
        fatto = Salva(&ripeti, uscita.filePath(QStringLiteral("ripeti.png"))) && fatto;
        // The card as it prints.
        const stampa::Impaginazione pagine = stampa::Impagina(
            stampa::DocumentoScheda(*affitto, false, true, orologio.Adesso()), orologio.Adesso());
        const bool stampata =
            stampa::ImmaginePagina(pagine, 0, 4).save(uscita.filePath(QStringLiteral("stampa_scheda_foglio.png")), "PNG");
        fatto = stampata && fatto;
    } else {
        return 1;
    }
    {
        TfrmTrovaMovimenti trova(finorda.servizi(), nullptr, archivio2025);
        // The same screen is saved twice: with the filter typed, then after the search has filled
        // its list.
        trova.txtCausale->setText(QStringLiteral("affitto"));
        trova.show();
        fatto = Salva(&trova, uscita.filePath(QStringLiteral("trova_filtri.png"))) && fatto;
        trova.btnCercaClick();
        fatto = Salva(&trova, uscita.filePath(QStringLiteral("trova_elenco.png"))) && fatto;
    }
    // The primanota's request, at the size of a common desktop rather than
    // maximised on the drawing's own screen.
    {
        // `richiesta` and `menu` below are the same screen, named once for its picture and once
        // for its controls.
        QWidget *richiesta = s.frmMenuBilancio;
        richiesta->resize(1366, 740);
        richiesta->show();
        fatto = Salva(richiesta, uscita.filePath(QStringLiteral("bilancio_domanda.png"))) && fatto;
        // The primanota of the first quarter.
        auto *menu = s.frmMenuBilancio;
        // Emitting `activated` by hand runs what a user's choice of the period would; a missing
        // entry would give index -1.
        menu->cmbPeriodo->activated(menu->cmbPeriodo->findText(QStringLiteral("Marzo")));
        // The start is set to the first of January after the period, so the primanota spans
        // January to March.
        menu->txtGiornoInizio->setCurrentText(QStringLiteral("01"));
        menu->txtMeseInizio->setCurrentText(QStringLiteral("Gennaio"));
        // Set before the click that opens the primanota modally, so the dialog comes here instead
        // of waiting; the lambda captures by reference and runs inside that click.
        dialoghi.suModale = [&](QDialog *d) {
            d->showMaximized();
            fatto = Salva(d, uscita.filePath(QStringLiteral("primanota.png"))) && fatto;
            // Its printout, the page with the totals.
            if (auto *primanota = qobject_cast<DialogoElenco *>(d)) {
                // The print's questions are answered yes only for this print, and turned back to
                // no after it.
                dialoghi.conferma = true;
                stampante.file = uscita.filePath(QStringLiteral("stampa_primanota_fine.png"));
                stampante.ultima = true;
                // The print goes through StampaInFile, which saves the last page, the one with the
                // totals.
                primanota->btnStampaClick();
                fatto = stampante.fatta && fatto;
                dialoghi.conferma = false;
            }
            // Hidden before returning, so the click that opened it goes on.
            d->hide();
        };
        menu->btnVisualizzaClick();
        // Cleared, so no later modal dialog writes over `primanota.png`.
        dialoghi.suModale = {};
        richiesta->hide();
        // The trend is asked for 2025 alone, with the other fields left empty.
        TfrmAndamento andamento(finorda.servizi(), nullptr, RichiestaAndamento{QStringLiteral("2025"), {}, {}, {}, {}});
        andamento.showMaximized();
        fatto = Salva(&andamento, uscita.filePath(QStringLiteral("andamento.png"))) && fatto;
    }
    {
        TfrmSospesiMov scadenze(finorda.servizi(), nullptr, archivio2025);
        scadenze.show();
        fatto = Salva(&scadenze, uscita.filePath(QStringLiteral("scadenze.png"))) && fatto;
        // A list as it prints.
        dialoghi.conferma = true;
        stampante.file = uscita.filePath(QStringLiteral("stampa_elenco_foglio.png"));
        stampante.ultima = false;
        scadenze.btnStampaClick();
        fatto = stampante.fatta && fatto;
        dialoghi.conferma = false;
    }
    // The card screen on the rent of February, with the dialogs opened from it.
    {
        TfrmMovimenti *scheda = s.frmMovimenti;
        // The screen is pointed at the 2025 archive before it is shown.
        scheda->lblFile->setText(archivio2025);
        scheda->resize(1366, 740);
        scheda->show();
        // From the first card, four steps forward reach the fifth; in the order the cards were
        // added, that is the second rent.
        scheda->cmdPrimoClick();
        scheda->cmdAvantiClick();
        scheda->cmdAvantiClick();
        scheda->cmdAvantiClick();
        scheda->cmdAvantiClick();
        fatto = Salva(scheda, uscita.filePath(QStringLiteral("scheda.png"))) && fatto;
        // Both dialogs are opened on the card screen, as when a user opens them from it.
        TfrmAllegaCartella allegati(finorda.servizi(), scheda, scheda);
        allegati.show();
        fatto = Salva(&allegati, uscita.filePath(QStringLiteral("allegati.png"))) && fatto;
        TfrmCalendario calendario(finorda.servizi(), scheda, scheda);
        calendario.show();
        fatto = Salva(&calendario, uscita.filePath(QStringLiteral("calendario.png"))) && fatto;
        TfrmStampaMovimento stampaScheda(finorda.servizi(), scheda);
        stampaScheda.show();
        fatto = Salva(&stampaScheda, uscita.filePath(QStringLiteral("stampa_scheda.png"))) && fatto;
        // Hidden, so the card screen is not left open behind the print dialog.
        scheda->hide();
    }
    // The print dialog the printouts go through.
    {
        QTranslator qtbase;
        // Qt's own strings are put into Italian, for the system's print dialog; if the translation
        // is not found, the dialog keeps its default language.
        if (qtbase.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtbase);
        QPrinter stampanteDiSistema;
        // An output file is set, so the dialog opens on printing to a file rather than needing a
        // system printer.
        stampanteDiSistema.setOutputFileName(QStringLiteral("/home/utente/Movimenti.pdf"));
        QPrintDialog dialogo(&stampanteDiSistema);
        dialogo.show();
        fatto = Salva(&dialogo, uscita.filePath(QStringLiteral("dialogo_stampa.png"))) && fatto;
    }
    // Exit status 1 when any picture failed to save, even though all were attempted.
    return fatto ? 0 : 1;
}
