// Draws the screens that the user guide shows, offscreen, on a sample program
// folder, into PNG pictures: the guide is laid out with them, so that its
// pictures are always those of the screens as they are.
//   finorda-schermate CARTELLA   writes accesso.png, avvio.png, strumenti.png, esporta.png
#include "access/schermi/frmpassword.h"
#include "app/schermi/applicazione.h"
#include "app/schermi/frmstrumenti.h"
#include "archive/scheda.h"
#include "archive/scrittore.h"
#include "base/cartella.h"
#include "base/sceltacartella.h"
#include "search/schermi/frmexpmovimenti.h"
#include "ui/convenzioni.h"
#include "ui/servizi.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Nothing is asked while the screens are drawn.
class DialoghiMuti : public IDialoghi
{
public:
    void Avviso(QWidget *, const QString &) override {}
    void Errore(QWidget *, const QString &) override {}
    void Informazione(QWidget *, const QString &) override {}
    bool Conferma(QWidget *, const QString &) override { return false; }
    bool ConfermaNo(QWidget *, const QString &) override { return false; }
    void Semplice(QWidget *, const QString &) override {}
    void MostraModale(QDialog *) override {}
};

class ShellMuta : public IShell
{
public:
    bool Apri(const QString &) override { return true; }
};

class OrologioFisso : public IOrologio
{
public:
    QDate Oggi() const override { return QDate(2025, 3, 14); }
    QDateTime Adesso() const override { return QDateTime(Oggi(), QTime(10, 30)); }
};

TSchedaMovimento Scheda(bool entrata, const char *data, const char *causale, const char *importo, const char *chi,
                        const char *categoria, bool saldato)
{
    TSchedaMovimento s;
    s.Entrata = entrata ? kSi : kNo;
    s.Uscita = entrata ? kNo : kSi;
    s.Data = QString::fromLatin1(data);
    s.DataSca = QString::fromLatin1(data);
    s.Causale = QString::fromUtf8(causale);
    s.Preavviso = QStringLiteral("5");
    s.Importo = QString::fromLatin1(importo);
    s.ImportoSegnato = (entrata ? QStringLiteral("+") : QStringLiteral("-")) + s.Importo;
    s.Pagatore = entrata ? QString::fromUtf8(chi) : QStringLiteral("Associazione Il Faro");
    s.Beneficiario = entrata ? QStringLiteral("Associazione Il Faro") : QString::fromUtf8(chi);
    s.Categoria = QString::fromUtf8(categoria);
    s.Pagamento = QStringLiteral("Bonifico");
    s.Saldato = saldato ? kSi : kNo;
    return s;
}

// The screen as it is drawn, its frame included.
bool Salva(QWidget *w, const QString &file)
{
    QApplication::processEvents();
    const bool scritto = w->grab().save(file, "PNG");
    if (!scritto)
        std::fprintf(stderr, "finorda-schermate: impossibile scrivere %s\n", qPrintable(file));
    return scritto;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: finorda-schermate CARTELLA\n");
        return 2;
    }
    const QDir uscita(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(uscita.path()))
        return 1;
    convenzioni::RegistraSostituti();
    QTemporaryDir cartella;
    const CartellaProgramma c(cartella.path());
    {
        QFile password(c.FilePassword());
        const QByteArray primo = sceltacartella::PrimoFilePassword();
        if (primo.isEmpty() || !password.open(QIODevice::WriteOnly) || password.write(primo) != primo.size())
            return 1;
    }
    const std::vector<TSchedaMovimento> schede = {
        Scheda(true, "10/01/2025", "Quote associative gennaio", "1250,00", "Soci", "Quote", true),
        Scheda(false, "15/01/2025", "Affitto sede", "650,00", "Immobiliare Rossi", "Sede", true),
        Scheda(false, "31/01/2025", "Luce e gas", "184,37", "Energia Nord", "Utenze", true),
        Scheda(true, "12/02/2025", "Contributo del Comune", "3000,00", "Comune di Lecco", "Contributi", false),
        Scheda(false, "15/02/2025", "Affitto sede", "650,00", "Immobiliare Rossi", "Sede", true),
        Scheda(false, "20/03/2025", "Cancelleria", "86,40", "Cartoleria Bianchi & C.", "Ufficio", false),
    };
    if (archivio::AggiungiSchede(*c.Archivio(QStringLiteral("2025")), schede) != archivio::Esito::Riuscito)
        return 1;

    DialoghiMuti dialoghi;
    ShellMuta shell;
    OrologioFisso orologio;
    Applicazione finorda(Servizi{&dialoghi, &shell, &orologio, cartella.path(), [] {}});
    finorda.Avvia();
    Schermi &s = finorda.schermi();
    bool fatto = Salva(s.frmPassword, uscita.filePath(QStringLiteral("accesso.png")));
    s.frmAvvio->show();
    fatto = Salva(s.frmAvvio, uscita.filePath(QStringLiteral("avvio.png"))) && fatto;
    s.frmStrumenti->show();
    fatto = Salva(s.frmStrumenti, uscita.filePath(QStringLiteral("strumenti.png"))) && fatto;
    TfrmExpMovimenti esporta(finorda.servizi(), nullptr, *c.Archivio(QStringLiteral("2025")));
    esporta.show();
    fatto = Salva(&esporta, uscita.filePath(QStringLiteral("esporta.png"))) && fatto;
    return fatto ? 0 : 1;
}
