/*
 * Checks a command line against each command's synopsis string. LeggiSintassi turns a synopsis
 * into a Dichiarazione holding options, positional names and argument counts. Analizza walks the
 * words, takes the first non-option word as the command and reads that command's synopsis there,
 * then checks options, arguments and values against it. The result is an Analisi holding the first
 * error, the global flags and --cartella. PerIlComando flattens that result back into words.
 */
#include "cli/opzioni.h"

#include "base/cartella.h"

namespace cli {

// Compares the full name, dashes included. The returned pointer points into `opzioni` and stays
// valid only while that list is unchanged.
const Dichiarazione::Opzione *Dichiarazione::Trova(const QString &nome) const
{
    for (const Opzione &o : opzioni)
        if (o.nome == nome)
            return &o;
    return nullptr;
}

Dichiarazione LeggiSintassi(const QString &argomenti)
{
    Dichiarazione d;
    const QStringList parole = argomenti.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int profondita = 0;
    int alternative = 0;
    qsizetype primaDellaSbarra = -1; // the option before a "|", waiting for the one after it
    // A word without its brackets; `profondita` follows them. A group in
    // round brackets ("(--volte K | --fino DATA)") is a choice the command
    // itself requires: to the reader each of its options is optional.
    const auto Spoglia = [&profondita](QString p, int &chiuse) {
        // Opening brackets raise `profondita` at once, so "[--x" is read as already inside.
        // Closing brackets only go into `chiuse` and are applied after the whole word is handled.
        while (p.startsWith(QLatin1Char('[')) || p.startsWith(QLatin1Char('('))) {
            ++profondita;
            p.remove(0, 1);
        }
        chiuse = 0;
        while (p.endsWith(QLatin1Char(']')) || p.endsWith(QLatin1Char(')'))) {
            ++chiuse;
            p.chop(1);
        }
        return p;
    };
    for (qsizetype i = 0; i < parole.size(); ++i) {
        int chiuse = 0;
        const QString p = Spoglia(parole[i], chiuse);
        if (p == QLatin1String("|")) {
            // Remembers the last option read, so the next option read joins its group of
            // alternatives.
            primaDellaSbarra = d.opzioni.size() - 1;
        } else if (p.startsWith(QLatin1String("--"))) {
            // An option is required only when it sits outside every bracket.
            Dichiarazione::Opzione o{p, QString(), profondita == 0, 0, {}};
            // The value's name follows, unless the option closed a bracket or
            // the next word is another option, a "|" or a new bracket.
            if (chiuse == 0 && i + 1 < parole.size() && !parole[i + 1].startsWith(QLatin1Char('-'))
                && !parole[i + 1].startsWith(QLatin1Char('[')) && parole[i + 1] != QLatin1String("|")) {
                // Trace of "(--volte K | --fino DATA)": --volte takes K and stops at "|". Then
                // --fino takes "DATA)", which gives DATA with chiuse 1. Both end up in alternative
                // group 1, and depth returns to 0.
                o.valore = Spoglia(parole[++i], chiuse);
                // Inside brackets, more names of values may follow before they close.
                while (profondita > 0 && chiuse == 0 && i + 1 < parole.size()
                       && !parole[i + 1].startsWith(QLatin1Char('-')) && !parole[i + 1].startsWith(QLatin1Char('['))
                       && !parole[i + 1].startsWith(QLatin1Char('(')) && parole[i + 1] != QLatin1String("|"))
                    o.altriValori << Spoglia(parole[++i], chiuse);
            }
            // Groups are numbered from 1, and 0 means no group. Joining a member that is already
            // grouped reuses its number, so "--a | --b | --c" all share one group.
            if (primaDellaSbarra >= 0) {
                Dichiarazione::Opzione &prima = d.opzioni[primaDellaSbarra];
                if (prima.alternativa == 0)
                    prima.alternativa = ++alternative;
                o.alternativa = prima.alternativa;
                primaDellaSbarra = -1;
            }
            d.opzioni << o;
        } else if (!p.isEmpty()) {
            // "ANNO..." records ANNO and makes `massimo` -1, with no upper limit. Once it is -1,
            // it stays -1.
            const bool ripetuto = p.endsWith(QLatin1String("..."));
            d.posizionali << (ripetuto ? p.chopped(3) : p);
            if (profondita == 0)
                ++d.minimo;
            if (d.massimo >= 0)
                d.massimo = ripetuto ? -1 : d.massimo + 1;
        }
        // For an option, `chiuse` here comes from its last value word, which is where its bracket
        // closed.
        profondita -= chiuse;
    }
    return d;
}

QMap<QString, QString> Analisi::Opzioni() const
{
    QMap<QString, QString> m;
    // Flags map to an empty, non-null string. This lets callers tell presence apart from absence
    // by the key.
    for (const auto &[nome, valore] : opzioni)
        m[nome] = valore.isNull() ? QString(QLatin1String("")) : valore;
    return m;
}

QStringList Analisi::PerIlComando() const
{
    // Arguments come first, then options with values, then flags, each group kept in the order it
    // was given.
    QStringList a = argomenti;
    for (const auto &[nome, valore] : opzioni)
        if (!valore.isNull())
            a << nome << valore.split(kTraValori);
    for (const auto &[nome, valore] : opzioni)
        if (valore.isNull())
            a << nome;
    return a;
}

namespace {

// "-5" and "-,50" are amounts, "-" standard output: arguments, not options.
bool SembraOpzione(const QString &t)
{
    // "-5", "-,50" and ".5"-style amounts are arguments, and so is a lone "-". "-h" is an option.
    if (t.size() < 2 || !t.startsWith(QLatin1Char('-')))
        return false;
    const QChar dopo = t[1];
    return !(dopo.isDigit() || dopo == QLatin1Char(',') || dopo == QLatin1Char('.'));
}

} // namespace

Analisi Analizza(const QStringList &a, std::span<const ComandoCli> comandi)
{
    Analisi r;
    Dichiarazione d;
    bool fineOpzioni = false;
    // Only the first error is kept. Later calls do nothing.
    const auto Errore = [&r](const QString &e) {
        if (r.errore.isEmpty())
            r.errore = e;
    };
    for (qsizetype i = 0; i < a.size() && r.errore.isEmpty(); ++i) {
        const QString &t = a[i];
        // Only the first "--" ends the options. A later "--" is taken as an argument.
        if (!fineOpzioni && t == QLatin1String("--")) {
            fineOpzioni = true;
            continue;
        }
        if (fineOpzioni || !SembraOpzione(t)) {
            if (r.comando) {
                r.argomenti << t;
                continue;
            }
            // Every command is compared. If none matches, the word is reported as an unknown
            // command.
            for (const ComandoCli &k : comandi)
                if (t == QLatin1String(k.nome))
                    r.comando = &k;
            if (!r.comando) {
                Errore(QStringLiteral("comando sconosciuto: %1").arg(t));
                break;
            }
            d = LeggiSintassi(QString::fromUtf8(r.comando->argomenti));
            continue;
        }
        // These global flags are accepted anywhere, before or after the command word.
        if (t == QLatin1String("-h") || t == QLatin1String("--help")) {
            r.aiuto = true;
            continue;
        }
        if (t == QLatin1String("-V") || t == QLatin1String("--version")) {
            r.versione = true;
            continue;
        }
        if (t == QLatin1String("--iso")) {
            r.iso = true;
            continue;
        }
        // Any other single-dash word is rejected. Commands' options are only looked up in long
        // form.
        if (!t.startsWith(QLatin1String("--"))) {
            Errore(QStringLiteral("opzione sconosciuta: %1").arg(t));
            break;
        }
        // "--nome=valore" is split at the first '=', so "--x=a=b" gives the value "a=b".
        const qsizetype uguale = t.indexOf(QLatin1Char('='));
        const QString nome = uguale < 0 ? t : t.left(uguale);
        QString valore = uguale < 0 ? QString() : t.mid(uguale + 1);
        // Before the command word, --cartella is always global. After it, --cartella is global
        // only for commands whose `cartella` is set.
        const bool cartella = nome == QLatin1String("--cartella") && (!r.comando || r.comando->cartella);
        const Dichiarazione::Opzione *o = r.comando ? d.Trova(nome) : nullptr;
        if (!cartella && !o) {
            Errore(QStringLiteral("opzione sconosciuta: %1").arg(nome));
            break;
        }
        // Here `o` is non-null whenever `cartella` is false, because of the check above.
        const bool conValore = cartella || !o->valore.isEmpty();
        if (!conValore && uguale >= 0) {
            Errore(QStringLiteral("l'opzione %1 non vuole un valore").arg(nome));
            break;
        }
        // The next word is taken even if it looks like an option: "--fino --iso" gives the value
        // "--iso".
        if (conValore && uguale < 0) {
            if (i + 1 >= a.size()) {
                Errore(QStringLiteral("l'opzione %1 vuole un valore (%2)")
                           .arg(nome, cartella ? QStringLiteral("DIR") : o->valore));
                break;
            }
            valore = a[++i];
        }
        if (o && !o->altriValori.isEmpty()) {
            // Example: with altriValori of size 1, "--p 1" at the end of the line fails, because i
            // + 1 reaches a.size().
            if (i + o->altriValori.size() >= a.size()) {
                Errore(QStringLiteral("l'opzione %1 vuole %2 valori (%3 %4)")
                           .arg(nome)
                           .arg(o->altriValori.size() + 1)
                           .arg(o->valore, o->altriValori.join(QLatin1Char(' '))));
                break;
            }
            for (qsizetype k = 0; k < o->altriValori.size(); ++k)
                valore += kTraValori + a[++i];
        }
        if (cartella) {
            if (r.conCartella) {
                Errore(QStringLiteral("opzione ripetuta: %1").arg(nome));
                break;
            }
            r.conCartella = true;
            r.cartella = valore;
            continue;
        }
        // The loop does not stop at the first clash. Errore keeps the first message, the option is
        // still appended, and the outer loop then ends.
        for (const auto &[giaData, v] : r.opzioni) {
            if (giaData == nome)
                Errore(QStringLiteral("opzione ripetuta: %1").arg(nome));
            const Dichiarazione::Opzione *altra = d.Trova(giaData);
            if (o->alternativa != 0 && altra && altra->alternativa == o->alternativa && giaData != nome)
                Errore(QStringLiteral("le opzioni %1 e %2 non si usano insieme").arg(giaData, nome));
        }
        // Flags are stored with a null value, which Opzioni and PerIlComando use to tell flags
        // apart.
        r.opzioni << qMakePair(nome, conValore ? valore : QString());
    }
    // --help and --version skip every later check, including the missing command.
    if (!r.errore.isEmpty() || r.aiuto || r.versione)
        return r;
    if (!r.comando) {
        r.errore = QStringLiteral("manca il comando");
        return r;
    }
    if (r.argomenti.size() < d.minimo) {
        // This names the first missing positional. Two names with one argument given reports the
        // second name.
        r.errore = QStringLiteral("manca l'argomento %1").arg(d.posizionali.value(r.argomenti.size()));
        return r;
    }
    if (d.massimo >= 0 && r.argomenti.size() > d.massimo) {
        // Index `massimo` is the first argument beyond the limit.
        r.errore = QStringLiteral("argomento in pi\u00F9: %1").arg(r.argomenti[d.massimo]);
        return r;
    }
    for (qsizetype i = 0; i < r.argomenti.size(); ++i) {
        // A repeated last name covers every argument after it.
        const QString nome = d.posizionali.value(qMin(i, d.posizionali.size() - 1));
        // An argument is checked as a year when its name is ANNO, or when it is the first argument
        // of a command whose `anno` is set.
        if ((nome == QLatin1String("ANNO") || (i == 0 && r.comando->anno)) && !anno::Valido(r.argomenti[i])) {
            r.errore = QStringLiteral("anno non valido: %1 (quattro cifre)").arg(r.argomenti[i]);
            return r;
        }
        bool numero = false;
        // The comma operator runs toLongLong, which sets `numero`, and then tests it.
        if (nome == QLatin1String("N") && (r.argomenti[i].toLongLong(&numero), !numero)) {
            r.errore = QStringLiteral("numero non valido: %1").arg(r.argomenti[i]);
            return r;
        }
    }
    for (const auto &[nome, v] : r.opzioni) {
        const Dichiarazione::Opzione *o = d.Trova(nome);
        if (o && o->valore == QLatin1String("ANNO") && !anno::Valido(v)) {
            r.errore = QStringLiteral("anno non valido per %1: %2 (quattro cifre)").arg(nome, v);
            return r;
        }
    }
    // Required options are checked last, after all values are known to be well formed.
    for (const Dichiarazione::Opzione &o : d.opzioni) {
        bool data = false;
        for (const auto &[nome, v] : r.opzioni)
            data = data || nome == o.nome;
        if (o.obbligatoria && !data) {
            r.errore = QStringLiteral("manca l'opzione %1").arg(o.nome);
            return r;
        }
    }
    return r;
}

} // namespace cli
