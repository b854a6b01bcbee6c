#include "cli/andamento_cli.h"

#include "base/salvataggio.h"
#include "cli/stampapdf.h"
#include "printing/impaginazione.h"
#include "trend/schermi/grafici.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

#include <cstdio>

namespace {

// The picture as a printout is written: whole or not at all. It is encoded
// in memory first: the PNG encoder does not give back what it holds when its
// device fails, and the file's own failures are told by the file.
bool SalvaImmagine(const QImage &immagine, const QString &file, QString &motivo)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !immagine.save(&buffer, "PNG")) {
        motivo = QStringLiteral("impossibile disegnare l'immagine");
        return false;
    }
    Salvataggio uscita(file);
    if (uscita.Apri() && uscita.write(png) == png.size() && uscita.Concludi())
        return true;
    uscita.Annulla();
    motivo = uscita.Motivo();
    return false;
}

} // namespace

int DisegnaAndamento(const andamento::Figure &f, const QString &causale, const QString &file, bool png)
{
    QString motivo;
    const bool scritto = png ? SalvaImmagine(grafici::ImmagineMesi(f), file, motivo)
                             : stampa::StampaSuPdf(grafici::Documento(f, causale), file, QDateTime::currentDateTime(),
                                                   &motivo);
    return EsitoStampa(scritto, file, motivo);
}
