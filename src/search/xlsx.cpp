/*
 * Writes an export grid as an .xlsx workbook with libxlsxwriter. The workbook is first built in a
 * private temporary folder in constant-memory mode, one row at a time. It is then copied in 1 MiB
 * blocks into the target through Salvataggio, which either concludes the copy or cancels it.
 * Cartella owns the workbook handle, so every early return still closes it. Cells overwritten on
 * screen are written as text. Numbers, dates and amounts become typed cells when they parse, and
 * all other values are written as Windows-1252 text decoded to UTF-8.
 */
#include "search/xlsx.h"
#include "archive/valori.h"

#include "base/cp1252.h"
#include "base/salvataggio.h"
#include "lists/elenco.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace esporta {

namespace {

// Grid columns written as typed cells; a value that does not parse in them falls back to text like
// every other column.
constexpr int kColonnaData = 2;
constexpr int kColonnaScadenza = 5;
constexpr int kColonnaPreavviso = 6;
constexpr int kColonnaImporto = 7;

// The workbook, closed (and its memory given back) on every path.
class Cartella
{
public:
    Cartella(const QByteArray &file, const QByteArray &temporanea)
        : m_temporanea(temporanea)
    {
        lxw_workbook_options o{};
        // In this mode a row is flushed once a later row is started, which is why the loop writes
        // all cells of one row before the next.
        o.constant_memory = LXW_TRUE; // rows go to the disk as they are written
        // tmpdir points into m_temporanea's buffer, which this object keeps alive for as long as
        // the workbook exists.
        o.tmpdir = m_temporanea.data();
        m_w = workbook_new_opt(file.constData(), &o);
    }
    // An early return closes a half-written workbook here; it stays in the private folder and is
    // never copied.
    ~Cartella()
    {
        if (m_w)
            workbook_close(m_w);
    }
    Cartella(const Cartella &) = delete;
    Cartella &operator=(const Cartella &) = delete;
    lxw_workbook *w() const { return m_w; }
    lxw_error Chiudi()
    {
        // m_w is cleared after closing so the destructor does not close the same workbook a second
        // time.
        const lxw_error e = workbook_close(m_w);
        m_w = nullptr;
        return e;
    }

private:
    QByteArray m_temporanea;
    lxw_workbook *m_w = nullptr;
};

} // namespace

QString MessaggioErroreXlsx(const QString &file, const QString &motivo)
{
    return QStringLiteral("Attenzione: impossibile esportare i dati in\n%1\n\nMotivo: %2.").arg(file, motivo);
}

bool NomeXlsx(const QString &file) { return file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive); }

bool ScriviXlsx(const Griglia &g, const Modifiche &modifiche, const QString &file,
                const std::function<bool(qsizetype fatte)> &progresso, QString *motivo)
{
    const auto fallito = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    // The library writes its own files: in a private folder, from which the
    // finished workbook is copied whole into the target.
    QTemporaryDir privata;
    // QTemporaryDir removes the folder and its contents when privata goes out of scope, on success
    // and on failure alike.
    if (!privata.isValid())
        return fallito(QStringLiteral("impossibile creare una cartella temporanea"));
    const QString intermedio = privata.filePath(QStringLiteral("cartella.xlsx"));
    {
        Cartella c(QFile::encodeName(intermedio), QFile::encodeName(privata.path()));
        if (!c.w())
            return fallito(QStringLiteral("impossibile creare la cartella di lavoro"));
        lxw_worksheet *foglio = workbook_add_worksheet(c.w(), kNomeFoglioXlsx.toUtf8().constData());
        lxw_format *intestazione = workbook_add_format(c.w());
        format_set_bold(intestazione);
        lxw_format *data = workbook_add_format(c.w());
        format_set_num_format(data, "dd/mm/yyyy");
        lxw_format *euro = workbook_add_format(c.w());
        format_set_num_format(euro, "#,##0.00");
        for (int k = 0; k < kNumeroColonne; ++k) {
            // The width from kColonne is divided by 7; for example 140 becomes 20.
            worksheet_set_column(foglio, lxw_col_t(k), lxw_col_t(k), kColonne[size_t(k)].larghezza / 7.0, nullptr);
            worksheet_write_string(foglio, 0, lxw_col_t(k), kColonne[size_t(k)].intestazione.toUtf8().constData(),
                                   intestazione);
        }
        // Freezes the first row, so the header stays visible while scrolling.
        worksheet_freeze_panes(foglio, 1, 0);
        // The sheet row is counted apart from r because empty grid rows are skipped: if grid row 1
        // is empty, grid rows 0 and 2 go to sheet rows 1 and 2.
        lxw_row_t riga = 1;
        for (qsizetype r = 0; r < g.Righe(); ++r) {
            if (g.CellaGrezza(r, kColonnaNumero).isEmpty())
                continue; // the grid's empty rows
            for (int k = 0; k < kNumeroColonne; ++k) {
                const auto modificata = modifiche.constFind(qMakePair(r, k));
                const QByteArrayView v = g.CellaGrezza(r, k);
                const lxw_col_t col = lxw_col_t(k);
                // An overwritten cell always wins, even in a typed column, and is written as text;
                // an empty overwrite leaves the cell blank even when the card holds a value.
                if (modificata != modifiche.cend()) {
                    if (!modificata->isEmpty())
                        worksheet_write_string(foglio, riga, col, modificata->toUtf8().constData(), nullptr);
                    continue;
                }
                if (v.isEmpty())
                    continue;
                if (k == kColonnaNumero || k == kColonnaPreavviso) {
                    if (const std::optional<int> n = valori::Intero(v)) {
                        worksheet_write_number(foglio, riga, col, *n, nullptr);
                        continue;
                    }
                } else if (k == kColonnaData || k == kColonnaScadenza) {
                    if (const std::optional<QDate> d = valori::Data(v)) {
                        // The time is set to midnight, and the format shows only day, month and
                        // year.
                        lxw_datetime t{d->year(), d->month(), d->day(), 0, 0, 0};
                        worksheet_write_datetime(foglio, riga, col, &t, data);
                        continue;
                    }
                } else if (k == kColonnaImporto) {
                    if (const std::optional<qint64> c = valori::CentesimiSegnati(v)) {
                        // Cents become euros: -12345 is written as -123.45 with two decimals and
                        // thousands separators.
                        worksheet_write_number(foglio, riga, col, double(*c) / 100.0, euro);
                        continue;
                    }
                }
                // Text as the card holds it; what is no date or number stays text.
                worksheet_write_string(foglio, riga, col, cp1252::Decodifica(v.data(), v.size()).toUtf8().constData(),
                                       nullptr);
            }
            ++riga;
            // Every 1000 written rows the callback gets the number of grid rows consumed so far (r
            // + 1); if it returns false, the export stops with an empty reason.
            if (progresso && riga % 1000 == 0 && !progresso(r + 1))
                return fallito(QString());
        }
        // The file is complete only once the workbook is closed, so the close comes before the
        // copy and its error is reported.
        const lxw_error e = c.Chiudi();
        if (e != LXW_NO_ERROR)
            return fallito(QStringLiteral("impossibile scrivere la cartella di lavoro (%1)")
                               .arg(QString::fromUtf8(lxw_strerror(e))));
    }
    // This comes after the block ends, so the workbook is already closed when it is read back.
    QFile letto(intermedio);
    if (!letto.open(QIODevice::ReadOnly))
        return fallito(QStringLiteral("impossibile rileggere la cartella di lavoro"));
    Salvataggio uscita(file);
    bool scritto = uscita.Apri();
    while (scritto && !letto.atEnd()) {
        const QByteArray blocco = letto.read(1 << 20);
        // An empty read before the end, or a short write, counts as a failure and stops the copy.
        scritto = !blocco.isEmpty() && uscita.write(blocco) == blocco.size();
    }
    if (scritto && uscita.Concludi())
        return true;
    // The partial output is cancelled, and Salvataggio's reason is the one returned.
    uscita.Annulla();
    return fallito(uscita.Motivo());
}

} // namespace esporta
