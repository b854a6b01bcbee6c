#include "cli/cli.h"

#include "archive/presa.h"
#include "base/cartella.h"
#include "cli/comandi.h"
#include "lists/elenco.h"

#include <QFileInfo>

namespace cli {

int Uso(Contesto &c)
{
    c.err << TestoUso();
    c.err.flush();
    return 2;
}

bool Opzioni(const QStringList &a, qsizetype da, const QStringList &ammesse, QMap<QString, QString> &valori)
{
    for (qsizetype i = da; i < a.size(); i += 2) {
        if (!ammesse.contains(a[i]) || i + 1 >= a.size() || valori.contains(a[i]))
            return false;
        valori[a[i]] = a[i + 1];
    }
    return true;
}

Stato ArchivioDaLeggere(Contesto &c, const QString &anno, QString &percorso)
{
    const QFileInfo cartella(c.cartella);
    if (!cartella.exists() || !cartella.isDir() || !cartella.isReadable() || !cartella.isExecutable()) {
        c.err << "finorda-cli: impossibile leggere la cartella " << c.cartella << "\n";
        return Stato::Errore;
    }
    percorso = *CartellaProgramma(c.cartella).Archivio(anno);
    const QFileInfo f(percorso);
    if (!f.exists() && !f.isSymLink())
        return Stato::Manca;
    if (!f.isFile()) {
        NonLeggibile(c, percorso);
        return Stato::Errore;
    }
    return Stato::Presente;
}

void NonLeggibile(Contesto &c, const QString &percorso)
{
    c.err << "finorda-cli: " << archivio::NonLetto(percorso) << "\n";
}

QString RigheSemplici(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

Uscita::Uscita(Contesto &c) : m_c(c)
{
    m_c.out.flush();
    m_buf.reserve(2 << 20);
}

void Uscita::Riga(QByteArrayView cp1252)
{
    elenco::AccodaUtf8Visibile(m_buf, cp1252);
    m_buf += '\n';
    if (m_buf.size() >= (1 << 20))
        Svuota();
}

void Uscita::Riga(const QString &s)
{
    m_buf += elenco::Visibile(s).toUtf8();
    m_buf += '\n';
}

void Uscita::Svuota()
{
    if (m_buf.isEmpty())
        return;
    if (QIODevice *d = m_c.out.device()) {
        if (d->write(m_buf) != m_buf.size())
            m_c.uscitaFallita = true;
    } else {
        m_c.out << QString::fromUtf8(m_buf);
        m_c.out.flush();
    }
    m_buf.resize(0); // the room stays for the next block
}

} // namespace cli
