#pragma once
// An electronic invoice shown as a person reads it: the pages of its report
// on screen, printed through the print dialog, saved as PDF, and the files
// carried inside it saved where the user chooses. Signed files are opened
// first; a file that is not an invoice is told and nothing is shown.
#include "einvoice/fattura.h"
#include "ui/servizi.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class TfrmFattura : public QDialog
{
    Q_OBJECT
public:
    TfrmFattura(Servizi &servizi, QWidget *padre, const fatturapa::Fattura &fattura, const QString &nomeFile);

    QScrollArea *scrPagine;
    QComboBox *cboAllegati;
    QPushButton *cmdStampa, *cmdPdf, *cmdSalvaAllegato, *cmdChiudi;
    // How many pages the report has.
    int Pagine() const { return m_pagine; }

public slots:
    void cmdStampaClick();
    void cmdPdfClick();
    void cmdSalvaAllegatoClick();

private:
    Servizi &m_servizi;
    fatturapa::Fattura m_fattura;
    QString m_nomeFile;
    std::vector<fatturapa::Allegato> m_allegati;
    int m_pagine = 0;
};

// Reads the file's bytes (plain XML or signed) and shows the invoice; when
// they hold no invoice the user is told why.
// With `numero` and `data` ("AAAA-MM-GG"), a file of several documents opens on that one.
void MostraFattura(Servizi &servizi, QWidget *padre, const QByteArray &dati, const QString &nomeFile,
                   const QString &numero = QString(), const QString &data = QString());
