#include "cli/manuale.h"

#include <QStringList>

QString Sintassi(const ComandoCli &c)
{
    return QStringLiteral("finorda-cli ") + (c.cartella ? QStringLiteral("[--cartella DIR] ") : QString())
           + QString::fromUtf8(c.nome) + (*c.argomenti ? QLatin1Char(' ') + QString::fromUtf8(c.argomenti) : QString());
}

QString TestoTroff(const QString &testo)
{
    QString t = testo;
    t.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    t.replace(QLatin1Char('-'), QLatin1String("\\-"));
    QStringList righe = t.split(QLatin1Char('\n'));
    for (QString &r : righe)
        if (r.startsWith(QLatin1Char('.')) || r.startsWith(QLatin1Char('\'')))
            r.prepend(QLatin1String("\\&"));
    return righe.join(QLatin1Char('\n'));
}

QString PaginaManuale(std::span<const ComandoCli> comandi, const QString &versione)
{
    QString p;
    const auto riga = [&p](const QString &r) { p += r + QLatin1Char('\n'); };
    const auto testo = [&riga](const QString &t) { riga(TestoTroff(t)); };
    riga(QStringLiteral(".TH FINORDA\\-CLI 1 \"\" \"Finorda %1\" \"Comandi utente\"").arg(TestoTroff(versione)));
    // Synopses are long: ragged right, no hyphenation.
    riga(QStringLiteral(".nh"));
    riga(QStringLiteral(".ad l"));
    riga(QStringLiteral(".SH NOME"));
    testo(QStringLiteral("finorda-cli - gli archivi di Finorda dalla riga di comando"));
    riga(QStringLiteral(".SH SINTASSI"));
    for (const ComandoCli &c : comandi) {
        riga(QStringLiteral(".PP"));
        testo(Sintassi(c));
    }
    riga(QStringLiteral(".PP"));
    testo(QStringLiteral("finorda-cli --help | --version"));
    riga(QStringLiteral(".SH DESCRIZIONE"));
    testo(QStringLiteral(
        "finorda-cli legge gli archivi annuali di Finorda (ANNO.eur) con le stesse regole del programma, "
        "senza schermo grafico: per i lavori pianificati, i promemoria per posta, i controlli. "
        "Un archivio che manca conta come vuoto e non viene creato."));
    riga(QStringLiteral(".SH COMANDI"));
    for (const ComandoCli &c : comandi) {
        riga(QStringLiteral(".TP"));
        riga(QStringLiteral(".B ") + TestoTroff(Sintassi(c)));
        testo(QString::fromUtf8(c.descrizione));
    }
    riga(QStringLiteral(".SH OPZIONI"));
    riga(QStringLiteral(".TP"));
    riga(QStringLiteral(".BI \\-\\-cartella \" DIR\""));
    testo(QStringLiteral("La cartella del programma da leggere, al posto di quella scelta dalla regola sotto."));
    riga(QStringLiteral(".TP"));
    riga(QStringLiteral(".BI \\-\\-pdf \" FILE\""));
    testo(QStringLiteral("Stampa l'elenco o la scheda nel file PDF indicato, con gli stessi modelli del "
                         "programma; lo fa finorda-cli-stampa, accanto a finorda-cli."));
    riga(QStringLiteral(".TP"));
    riga(QStringLiteral(".B \\-\\-help"));
    testo(QStringLiteral("Scrive l'uso su standard output ed esce."));
    riga(QStringLiteral(".TP"));
    riga(QStringLiteral(".B \\-\\-version"));
    testo(QStringLiteral("Scrive la versione ed esce."));
    riga(QStringLiteral(".SH \"CARTELLA DEI DATI\""));
    testo(QStringLiteral("La cartella del programma e' la prima di queste:"));
    const QStringList regola = {
        QStringLiteral("quella indicata con --cartella;"),
        QStringLiteral("quella indicata dalla variabile d'ambiente FINORDA_CARTELLA;"),
        QStringLiteral("la cartella di finorda-cli, se contiene il file delle password unins000.dll "
                       "(la cartella Finorda/ preparata da make run, una chiavetta USB, una cartella condivisa);"),
        QStringLiteral("$XDG_DATA_HOME/Finorda, per un programma installato (se XDG_DATA_HOME non e' "
                       "impostata: ~/.local/share/Finorda)."),
    };
    for (int i = 0; i < regola.size(); ++i) {
        riga(QStringLiteral(".IP %1.").arg(i + 1));
        testo(regola[i]);
    }
    riga(QStringLiteral(".PP"));
    testo(QStringLiteral("Il programma Finorda segue la stessa regola e crea la cartella dei dati dell'utente "
                         "al primo avvio; finorda-cli la legge soltanto."));
    riga(QStringLiteral(".SH AMBIENTE"));
    riga(QStringLiteral(".TP"));
    riga(QStringLiteral(".B FINORDA_CARTELLA"));
    testo(QStringLiteral("La cartella del programma, quando --cartella non e' indicata."));
    riga(QStringLiteral(".TP"));
    riga(QStringLiteral(".B XDG_DATA_HOME"));
    testo(QStringLiteral("La cartella dei dati dell'utente, che contiene Finorda/."));
    riga(QStringLiteral(".SH FILE"));
    const QList<QPair<QString, QString>> file = {
        {QStringLiteral("ANNO.eur"), QStringLiteral("l'archivio annuale")},
        {QStringLiteral("unins000.dll"), QStringLiteral("il file delle password")},
        {QStringLiteral("Documenti_Allegati/"), QStringLiteral("i documenti allegati alle schede")},
    };
    for (const auto &[nome, cosa] : file) {
        riga(QStringLiteral(".TP"));
        riga(QStringLiteral(".I ") + TestoTroff(nome));
        testo(cosa);
    }
    riga(QStringLiteral(".SH \"STATO D'USCITA\""));
    testo(QStringLiteral("0 se il comando e' riuscito; 1 per un errore o un codice non valido; "
                         "2 per un uso sbagliato, dopo aver scritto l'uso su standard error."));
    riga(QStringLiteral(".SH \"VEDERE ANCHE\""));
    testo(QStringLiteral("La guida dell'utente di Finorda, /usr/share/doc/finorda/Guida.pdf, o Guida.pdf nella "
                         "cartella del programma."));
    return p;
}
