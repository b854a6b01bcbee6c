// The commands on texts alone: importo, cf, piva.
#include "cli/comandi_gruppi.h"

#include "base/messaggi.h"
#include "checks/codicefiscale.h"
#include "checks/partitaiva.h"
#include "register/importo.h"

#include <functional>

namespace cli {

namespace {

// The longest text the program takes anywhere: a card's widest field.
constexpr qsizetype kRigaMassima = 250;

// Lines of standard input, each at most kRigaMassima characters: a longer one
// is read to its end without being kept, and told. Memory stays bounded
// whatever comes in, an endless line included.
class RigheLimitate
{
public:
    // `avvisa` is told at once when a line becomes too long, before its end,
    // which may never come.
    RigheLimitate(QTextStream &in, std::function<void()> avvisa) : m_in(in), m_avvisa(std::move(avvisa)) {}

    // False at the end of the input. `troppoLunga` tells a line that was too long.
    bool Prossima(QString &riga, bool &troppoLunga)
    {
        riga.clear();
        troppoLunga = false;
        bool qualcosa = false;
        for (;;) {
            if (m_pos >= m_blocco.size()) {
                m_blocco = m_in.read(64 * 1024);
                m_pos = 0;
                if (m_blocco.isEmpty()) {
                    // The last line, without its line end.
                    if (!troppoLunga && riga.size() > kRigaMassima) {
                        troppoLunga = true;
                        riga.clear();
                        m_avvisa();
                    }
                    return qualcosa;
                }
            }
            qualcosa = true;
            const qsizetype fine = m_blocco.indexOf(QLatin1Char('\n'), m_pos);
            const qsizetype fino = fine < 0 ? m_blocco.size() : fine;
            if (!troppoLunga) {
                riga += QStringView(m_blocco).mid(m_pos, fino - m_pos);
                if (riga.size() > kRigaMassima + 1) { // a "\r" before "\n" is no character of the line
                    troppoLunga = true;
                    riga.clear();
                    m_avvisa();
                }
            }
            m_pos = fino + 1;
            if (fine >= 0) {
                if (riga.endsWith(QLatin1Char('\r')))
                    riga.chop(1);
                if (!troppoLunga && riga.size() > kRigaMassima) {
                    troppoLunga = true;
                    riga.clear();
                    m_avvisa();
                }
                return true;
            }
        }
    }

private:
    QTextStream &m_in;
    std::function<void()> m_avvisa;
    QString m_blocco;
    qsizetype m_pos = 0;
};

} // namespace

int Importo(Contesto &c, const QStringList &a)
{
    if (a.isEmpty()) {
        qint64 n = 1;
        int esito = 0;
        RigheLimitate righe(c.ingresso, [&] {
            c.err << "finorda-cli: riga " << n << " troppo lunga (oltre " << kRigaMassima
                  << " caratteri): non considerata\n";
            c.err.flush();
            esito = 1;
        });
        QString riga;
        bool troppoLunga = false;
        for (; righe.Prossima(riga, troppoLunga); ++n) {
            if (troppoLunga)
                continue;
            c.out << importo::Normalizza(riga) << "\n";
        }
        return esito;
    } else {
        for (const QString &t : a)
            c.out << importo::Normalizza(t) << "\n";
    }
    return 0;
}

int CodiceFiscale(Contesto &c, const QStringList &a)
{
    // Eleven digits are a firm's codice fiscale: checked as its partita IVA, as on the card.
    bool valido = false;
    const Messaggio m = codicefiscale::VerdettoDelCampo(a[0], &valido);
    c.out << RigheSemplici(m.testo) << "\n";
    return valido ? 0 : 1;
}

int PartitaIva(Contesto &c, const QStringList &a)
{
    bool valida = false;
    const Messaggio m = partitaiva::Verdetto(a[0], &valida);
    c.out << RigheSemplici(m.testo) << "\n";
    return valida ? 0 : 1;
}

} // namespace cli
