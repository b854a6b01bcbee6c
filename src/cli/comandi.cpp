#include "cli/comandi.h"

#include "archive/archivio.h"
#include "balance/interrogazione.h"
#include "balance/primanota.h"
#include "base/cartella.h"
#include "base/formato.h"
#include "base/testo.h"
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"
#include "cli/fatture_cli.h"
#include "cli/stampapdf.h"
#include "lists/elenco.h"
#include "register/importo.h"
#include "register/schedalogica.h"
#include "search/esporta.h"
#include "search/scadenze.h"
#include "search/trova.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

const char *const kUsoCli =
    "Uso:\n"
    "  finorda-cli [--cartella DIR] conta ANNO      numero di schede dell'archivio ANNO.eur\n"
    "  finorda-cli [--cartella DIR] scheda ANNO N [--pdf FILE]\n"
    "                                               la scheda N, un campo per riga\n"
    "  finorda-cli [--cartella DIR] scadenze ANNO [--oggi GG/MM/AAAA] [--pdf FILE]\n"
    "                                               pagamenti in scadenza o scaduti e non saldati\n"
    "  finorda-cli [--cartella DIR] trova ANNO [--data T] [--scadenza T] [--causale T]\n"
    "              [--promemoria T] [--pagatore T] [--categoria T] [--beneficiario T]\n"
    "              [--ricevuta T] [--tariffa T] [--note T] [--pdf FILE]\n"
    "                                               schede trovate e il loro numero\n"
    "  finorda-cli [--cartella DIR] esporta ANNO FILE|-\n"
    "                                               il documento per il foglio di calcolo\n"
    "  finorda-cli [--cartella DIR] primanota ANNO --dal GG/MM/AAAA --al GG/MM/AAAA\n"
    "              [--causale T] [--pdf FILE]       primanota e bilancio dell'intervallo\n"
    "  finorda-cli [--cartella DIR] ditta [ID [DENOMINAZIONE]]\n"
    "                                               i dati della ditta, o li imposta (ID: partita IVA o codice fiscale)\n"
    "  finorda-cli [--cartella DIR] importa ANNO PERCORSO... [--anteprima]\n"
    "                                               importa fatture elettroniche (.xml, .p7m, .zip, cartelle)\n"
    "  finorda-cli importo [TESTO...]               importi normalizzati (senza testo: da standard input)\n"
    "  finorda-cli cf CODICE                        controllo del codice fiscale\n"
    "  finorda-cli piva NUMERO                      controllo della partita IVA\n"
    "La cartella predefinita e' quella del programma. Un archivio che manca e' vuoto e non viene creato.\n";

namespace {

int Uso(QTextStream &err)
{
    err << kUsoCli;
    err.flush();
    return 2;
}

// Where the archive of a year stands for reading. A missing archive counts as
// empty only in a folder that exists and can be searched; anything else that
// keeps it from being read is an error, told on `err`.
enum class Stato { Presente, Manca, Errore };

Stato ArchivioDaLeggere(const QString &cartella, const QString &anno, QString &percorso, QTextStream &err)
{
    const QFileInfo c(cartella);
    if (!c.exists() || !c.isDir() || !c.isReadable() || !c.isExecutable()) {
        err << "finorda-cli: impossibile leggere la cartella " << cartella << "\n";
        return Stato::Errore;
    }
    percorso = *CartellaProgramma(cartella).Archivio(anno);
    const QFileInfo f(percorso);
    if (!f.exists())
        return Stato::Manca;
    if (!f.isFile()) {
        err << "finorda-cli: impossibile leggere l'archivio " << percorso << "\n";
        return Stato::Errore;
    }
    return Stato::Presente;
}

void NonLeggibile(QTextStream &err, const QString &percorso)
{
    err << "finorda-cli: impossibile leggere l'archivio " << percorso << "\n";
}

QString RigheSemplici(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Options after the positional arguments: "--name value" pairs, each at most
// once, names from `ammesse`. False on anything else.
bool Opzioni(const QStringList &a, qsizetype da, const QStringList &ammesse, QMap<QString, QString> &valori)
{
    for (qsizetype i = da; i < a.size(); i += 2) {
        if (!ammesse.contains(a[i]) || i + 1 >= a.size() || valori.contains(a[i]))
            return false;
        valori[a[i]] = a[i + 1];
    }
    return true;
}

// Lines out as UTF-8, control characters made visible, one per line, in
// blocks of about a megabyte straight to the output device.
class Uscita
{
public:
    explicit Uscita(QTextStream &out) : m_out(out)
    {
        m_out.flush();
        m_buf.reserve(2 << 20);
    }
    ~Uscita() { Svuota(); }

    void Riga(QByteArrayView cp1252)
    {
        elenco::AccodaUtf8Visibile(m_buf, cp1252);
        m_buf += '\n';
        if (m_buf.size() >= (1 << 20))
            Svuota();
    }
    void Riga(const QString &s)
    {
        m_buf += elenco::Visibile(s).toUtf8();
        m_buf += '\n';
    }
    void Svuota()
    {
        if (m_buf.isEmpty())
            return;
        if (QIODevice *d = m_out.device()) {
            d->write(m_buf);
        } else {
            m_out << QString::fromUtf8(m_buf);
            m_out.flush();
        }
        m_buf.resize(0); // the room stays for the next block
    }

private:
    QTextStream &m_out;
    QByteArray m_buf;
};

int Conta(const QString &cartella, const QString &anno, QTextStream &out, QTextStream &err)
{
    QString percorso;
    const Stato s = ArchivioDaLeggere(cartella, anno, percorso, err);
    if (s == Stato::Errore)
        return 1;
    if (s == Stato::Manca) {
        out << 0 << "\n";
        return 0;
    }
    ArchivioAnnuale a;
    if (!a.ApriInLettura(percorso)) {
        NonLeggibile(err, percorso);
        return 1;
    }
    out << a.Conta() << "\n";
    return 0;
}

int Scheda(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    bool numero = false;
    const qint64 n = a[1].toLongLong(&numero);
    QMap<QString, QString> opzioni;
    if (!numero || !Opzioni(a, 2, {QStringLiteral("--pdf")}, opzioni))
        return Uso(err);
    QString percorso;
    const Stato s = ArchivioDaLeggere(cartella, a[0], percorso, err);
    if (s == Stato::Errore)
        return 1;
    ArchivioAnnuale arch;
    if (s == Stato::Presente && !arch.ApriInLettura(percorso)) {
        NonLeggibile(err, percorso);
        return 1;
    }
    const qint64 schede = s == Stato::Manca ? 0 : arch.Conta();
    TSchedaMovimento r;
    if (n < 1 || n > schede) {
        err << "finorda-cli: l'archivio " << a[0] << " non contiene la scheda " << a[1] << " (schede: " << schede
            << ")\n";
        return 1;
    }
    if (!arch.Posiziona(n) || !arch.Leggi(r)) {
        err << "finorda-cli: impossibile leggere la scheda " << n << "\n";
        return 1;
    }
    arch.Chiudi();
    if (opzioni.contains(QStringLiteral("--pdf"))) {
        err.flush();
        return StampaSchedaPdf(schedalogica::PerLoSchermo(r), opzioni.value(QStringLiteral("--pdf")));
    }
    for (const CampoScheda &c : kCampiScheda)
        out << c.nome << ": " << elenco::Visibile(testo::Trimmed(r.*c.membro)) << "\n";
    return 0;
}

// Prints a list, or hands it to the printer with its title.
int MostraElenco(elenco::Righe &righe, const QString &titolo, const QMap<QString, QString> &opzioni,
                 QTextStream &out, QTextStream &err, const QString &coda = QString())
{
    if (opzioni.contains(QStringLiteral("--pdf"))) {
        err.flush();
        return StampaPdf(titolo, elenco::Testi(righe), opzioni.value(QStringLiteral("--pdf")));
    }
    Uscita u(out);
    for (size_t i = 0; i < righe.size(); ++i) {
        // Sorted lines lie anywhere in memory: the next ones are fetched ahead.
        if (i + 4 < righe.size()) {
            const char *avanti = righe[i + 4].testo.constData();
            __builtin_prefetch(avanti);
            __builtin_prefetch(avanti + 64);
            __builtin_prefetch(avanti + 128);
        }
        u.Riga(QByteArrayView(righe[i].testo));
        // Released while it is still in the cache, rather than all at the end.
        righe[i].testo = QByteArray();
    }
    if (!coda.isNull())
        u.Riga(coda);
    return 0;
}

int Scadenze(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    QMap<QString, QString> opzioni;
    if (!Opzioni(a, 1, {QStringLiteral("--oggi"), QStringLiteral("--pdf")}, opzioni))
        return Uso(err);
    QDate oggi = QDate::currentDate();
    if (opzioni.contains(QStringLiteral("--oggi"))) {
        const std::optional<QDate> d = formato::LeggiData(opzioni.value(QStringLiteral("--oggi")));
        if (!d) {
            err << "finorda-cli: data non valida: " << opzioni.value(QStringLiteral("--oggi")) << "\n";
            return Uso(err);
        }
        oggi = *d;
    }
    QString percorso;
    if (ArchivioDaLeggere(cartella, a[0], percorso, err) == Stato::Errore)
        return 1;
    elenco::Righe righe;
    if (!scadenze::Elenco(percorso, oggi, righe, false)) {
        NonLeggibile(err, percorso);
        return 1;
    }
    return MostraElenco(righe, scadenze::kTitolo, opzioni, out, err);
}

const QStringList kOpzioniTrova = {QStringLiteral("--data"),       QStringLiteral("--scadenza"),
                                   QStringLiteral("--causale"),    QStringLiteral("--promemoria"),
                                   QStringLiteral("--pagatore"),   QStringLiteral("--categoria"),
                                   QStringLiteral("--beneficiario"), QStringLiteral("--ricevuta"),
                                   QStringLiteral("--tariffa"),    QStringLiteral("--note")};

int Trova(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    QMap<QString, QString> opzioni;
    if (!Opzioni(a, 1, kOpzioniTrova + QStringList{QStringLiteral("--pdf")}, opzioni))
        return Uso(err);
    trova::Filtri filtri;
    for (int i = 0; i < 10; ++i)
        filtri[static_cast<size_t>(i)] = opzioni.value(kOpzioniTrova[i]); // as typed, not trimmed
    QString percorso;
    if (ArchivioDaLeggere(cartella, a[0], percorso, err) == Stato::Errore)
        return 1;
    elenco::Righe righe;
    if (!trova::Cerca(percorso, filtri, righe, false)) {
        NonLeggibile(err, percorso);
        return 1;
    }
    return MostraElenco(righe, trova::kTitolo, opzioni, out, err,
                        trova::TestoConteggio(static_cast<qsizetype>(righe.size())));
}

int Esporta(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    if (a.size() != 2)
        return Uso(err);
    QString percorso;
    if (ArchivioDaLeggere(cartella, a[0], percorso, err) == Stato::Errore)
        return 1;
    if (a[1] == QLatin1String("-")) {
        out.flush();
        QFile stdoutFile;
        QIODevice *d = out.device();
        if (!d) {
            if (!stdoutFile.open(stdout, QIODevice::WriteOnly))
                return 1;
            d = &stdoutFile;
        }
        if (!esporta::DaArchivio(percorso, *d, false)) {
            NonLeggibile(err, percorso);
            return 1;
        }
        return 0;
    }
    QSaveFile f(a[1]);
    if (!f.open(QIODevice::WriteOnly)) {
        err << "finorda-cli: impossibile scrivere " << a[1] << "\n";
        return 1;
    }
    if (!esporta::DaArchivio(percorso, f, false)) {
        f.cancelWriting();
        err << "finorda-cli: esportazione non riuscita (" << percorso << " -> " << a[1] << ")\n";
        return 1;
    }
    if (!f.commit()) {
        err << "finorda-cli: impossibile scrivere " << a[1] << "\n";
        return 1;
    }
    return 0;
}

// A date "GG/MM/AAAA" of the command line as the query's day and month lists
// would hold it: a day or a month that is not one of their items is empty.
struct DataInPezzi {
    QString giorno, mese, anno;
};

DataInPezzi Pezzi(const QString &data)
{
    DataInPezzi p;
    const QStringList parti = data.split(QLatin1Char('/'));
    if (parti.size() != 3)
        return p;
    const auto dueCifre = [](const QString &s) {
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QString();
        return s.size() == 1 ? QLatin1Char('0') + s : s;
    };
    const QString g = dueCifre(parti[0]);
    if (interrogazione::GiornoValido(g) && g == testo::Trimmed(g))
        p.giorno = g;
    const QString m = dueCifre(parti[1]);
    const int mese = m.size() == 2 ? m.toInt() : 0;
    if (mese >= 1 && mese <= 12)
        p.mese = interrogazione::kMesi[mese - 1];
    p.anno = parti[2];
    return p;
}

int Primanota(const QString &cartella, const QStringList &a, QTextStream &out, QTextStream &err)
{
    QMap<QString, QString> opzioni;
    if (!Opzioni(a, 1, {QStringLiteral("--dal"), QStringLiteral("--al"), QStringLiteral("--causale"),
                        QStringLiteral("--pdf")},
                 opzioni)
        || !opzioni.contains(QStringLiteral("--dal")) || !opzioni.contains(QStringLiteral("--al")))
        return Uso(err);
    const QString anno = a[0];
    const DataInPezzi dal = Pezzi(opzioni.value(QStringLiteral("--dal")));
    const DataInPezzi al = Pezzi(opzioni.value(QStringLiteral("--al")));
    // The query has one year: both dates must lie in the archive's year.
    for (const auto &[nome, p] : {std::pair{"--dal", dal}, std::pair{"--al", al}}) {
        if (!p.anno.isEmpty() && p.anno != anno) {
            err << "finorda-cli: la data di " << nome << " non cade nell'anno " << anno << "\n";
            return 1;
        }
    }
    const interrogazione::Esito esito =
        interrogazione::Verifica({anno, dal.giorno, dal.mese, al.giorno, al.mese, anno, anno});
    if (esito.messaggio) {
        err << RigheSemplici(esito.messaggio->testo) << "\n";
        return 1;
    }
    // The causale field holds at most 250 characters.
    const QString causale = opzioni.value(QStringLiteral("--causale")).left(250);
    QString percorso;
    if (ArchivioDaLeggere(cartella, anno, percorso, err) == Stato::Errore)
        return 1;
    const primanota::Risultato r = primanota::Costruisci(causale, percorso, *formato::LeggiData(esito.dataInizio),
                                                         *formato::LeggiData(esito.dataFine), false);
    if (!r.letto) {
        NonLeggibile(err, percorso);
        return 1;
    }
    if (!r.completo)
        err << "finorda-cli: primanota interrotta da una scheda non leggibile (" << r.righe.size()
            << " righe)\n";
    if (opzioni.contains(QStringLiteral("--pdf"))) {
        err.flush();
        return StampaPdf(primanota::Titolo(r), primanota::RigheStampa(r), opzioni.value(QStringLiteral("--pdf")));
    }
    Uscita u(out);
    for (const elenco::Riga &x : r.righe)
        u.Riga(QByteArrayView(x.testo));
    for (const QString &riga : primanota::RigheRiepilogo(r))
        u.Riga(riga);
    return 0;
}

} // namespace

int EseguiCli(const QStringList &argomenti, const QString &cartellaPredefinita, QTextStream &out,
              QTextStream &err, QTextStream &ingresso)
{
    QStringList a = argomenti;
    QString cartella = cartellaPredefinita;
    if (!a.isEmpty() && a.first() == QLatin1String("--cartella")) {
        if (a.size() < 2)
            return Uso(err);
        cartella = a.at(1);
        a = a.mid(2);
    }
    if (a.isEmpty())
        return Uso(err);
    const QString comando = a.takeFirst();
    const bool conAnno = !a.isEmpty() && anno::Valido(a[0]);
    int esito = 0;

    if (comando == QLatin1String("conta") && a.size() == 1 && conAnno) {
        esito = Conta(cartella, a[0], out, err);
    } else if (comando == QLatin1String("scheda") && a.size() >= 2 && conAnno) {
        esito = Scheda(cartella, a, out, err);
    } else if (comando == QLatin1String("scadenze") && conAnno) {
        esito = Scadenze(cartella, a, out, err);
    } else if (comando == QLatin1String("trova") && conAnno) {
        esito = Trova(cartella, a, out, err);
    } else if (comando == QLatin1String("esporta") && conAnno) {
        esito = Esporta(cartella, a, out, err);
    } else if (comando == QLatin1String("primanota") && conAnno) {
        esito = Primanota(cartella, a, out, err);
    } else if (comando == QLatin1String("importo")) {
        if (a.isEmpty()) {
            QString riga;
            while (ingresso.readLineInto(&riga))
                out << importo::Normalizza(riga) << "\n";
        } else {
            for (const QString &t : a)
                out << importo::Normalizza(t) << "\n";
        }
    } else if (comando == QLatin1String("ditta")) {
        esito = fatturecli::Ditta(cartella, a, out, err);
        if (esito == 2)
            return Uso(err);
    } else if (comando == QLatin1String("importa") && conAnno) {
        esito = fatturecli::Importa(cartella, a, out, err);
        if (esito == 2)
            return Uso(err);
    } else if (comando == QLatin1String("cf") && a.size() == 1) {
        const Messaggio m = codicefiscale::Verdetto(a[0]);
        out << RigheSemplici(m.testo) << "\n";
        esito = m.tipo == TipoMessaggio::Informazione ? 0 : 1;
    } else if (comando == QLatin1String("piva") && a.size() == 1) {
        bool valida = false;
        const Messaggio m = partitaiva::Verdetto(a[0], &valida);
        out << RigheSemplici(m.testo) << "\n";
        esito = valida ? 0 : 1;
    } else {
        return Uso(err);
    }
    out.flush();
    if (QIODevice *d = out.device())
        if (auto *f = qobject_cast<QFileDevice *>(d))
            f->flush();
    err.flush();
    return esito;
}
