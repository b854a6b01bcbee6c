#pragma once
// Test bench for the screens: fake dialogs, shell and clock, a temporary
// program folder holding the first password file, and the running program.
#include "access/schermi/frmcambiapassword.h"
#include "access/schermi/frmpassword.h"
#include "app/schermi/applicazione.h"
#include "app/schermi/frmavvio.h"
#include "balance/schermi/frmmenubilancio.h"
#include "register/schermi/frmmenumovimenti.h"
#include "register/schermi/frmmovimenti.h"
#include "ui/convenzioni.h"
#include "ui/cornice.h"
#include "printing/impaginazione.h"
#include "printing/report.h"
#include "ui/servizi.h"

#include "archivi.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// The shown controls of a window that stand outside its client area (under
// its caption strip, or cut by its edges), by name.
inline QStringList FuoriDallAreaCliente(QWidget *finestra)
{
    QStringList fuori;
    const QSize area = cornice::AreaCliente(finestra);
    const QRect cliente(0, finestra->height() - area.height(), area.width(), area.height());
    for (QWidget *c : finestra->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c->isVisible() && !c->isWindow() && c != cornice::Didascalia(finestra) && !cliente.contains(c->geometry()))
            fuori << c->objectName();
    return fuori;
}

struct Detto {
    QString tipo; // "avviso", "errore", "informazione", "conferma", "semplice"
    QString testo;
    bool predefinitoNo = false; // a confirmation whose default button is No
};

class DialoghiFinti : public IDialoghi
{
public:
    QList<Detto> detti;
    QStringList modali;                        // objectName of every dialog screen shown
    std::function<void(QDialog *)> suModale;   // drives a dialog screen in place of the user
    QList<bool> risposte;                      // answers to confirmations, in order

    void Avviso(QWidget *, const QString &t) override { detti << Detto{"avviso", t}; }
    void Errore(QWidget *, const QString &t) override { detti << Detto{"errore", t}; }
    void Informazione(QWidget *, const QString &t) override { detti << Detto{"informazione", t}; }
    bool Conferma(QWidget *, const QString &t) override
    {
        detti << Detto{"conferma", t};
        return risposte.isEmpty() ? true : risposte.takeFirst();
    }
    bool ConfermaNo(QWidget *, const QString &t) override
    {
        detti << Detto{"conferma", t, true};
        return risposte.isEmpty() ? true : risposte.takeFirst();
    }
    void Semplice(QWidget *, const QString &t) override { detti << Detto{"semplice", t}; }
    void MostraModale(QDialog *d) override
    {
        modali << d->objectName();
        // A copy, so that a driver may set the driver of a dialog it opens.
        if (const auto guida = suModale)
            guida(d);
    }
    Detto Ultimo() const { return detti.isEmpty() ? Detto{} : detti.last(); }
};

class ShellFinta : public IShell
{
public:
    QStringList aperti;
    QString motivo; // not empty: nothing opens, for this reason
    bool Apri(const QString &s) override
    {
        aperti << s;
        return motivo.isEmpty();
    }
    QString Motivo() const override { return motivo; }
};

class OrologioFisso : public IOrologio
{
public:
    QDate oggi{2025, 3, 5};
    QDate Oggi() const override { return oggi; }
    QDateTime Adesso() const override { return QDateTime(oggi, QTime(10, 30)); }
};

// The print dialog: records every document handed over; answers as told.
class StampaFinta : public IStampa
{
public:
    QList<stampa::Documento> stampati;
    QList<stampa::Impaginazione> pagine; // each document as laid out on paper
    bool annulla = false;               // the user cancels the dialog
    int dialoghi = 0;
    bool Stampa(QWidget *, const stampa::Documento &d, const QDateTime &adesso) override
    {
        ++dialoghi;
        if (annulla)
            return false;
        stampati << d;
        pagine << stampa::Impagina(d, adesso);
        return true;
    }
};

// The open-file dialog: hands back the scripted answers in order, then cancels.
class ScegliFileFinto : public IScegliFile
{
public:
    QStringList risposte;
    QList<QPair<QString, QString>> chiesti; // title and filter of every dialog
    QString Apri(QWidget *, const QString &titolo, const QString &filtro) override
    {
        chiesti << qMakePair(titolo, filtro);
        return risposte.isEmpty() ? QString() : risposte.takeFirst();
    }
    // The save dialog answers from the same script.
    QString Salva(QWidget *, const QString &titolo, const QString &filtro, const QString &) override
    {
        chiesti << qMakePair(titolo, filtro);
        return risposte.isEmpty() ? QString() : risposte.takeFirst();
    }
    // Several files at once: the next answer, split at '|'.
    QStringList ApriMolti(QWidget *, const QString &titolo, const QString &filtro) override
    {
        chiesti << qMakePair(titolo, filtro);
        return risposte.isEmpty() ? QStringList() : risposte.takeFirst().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }
    // The folder dialog too; its filter is recorded empty.
    QString Cartella(QWidget *, const QString &titolo) override
    {
        chiesti << qMakePair(titolo, QString());
        return risposte.isEmpty() ? QString() : risposte.takeFirst();
    }
};

struct Banco {
    QTemporaryDir cartella;
    DialoghiFinti dialoghi;
    ShellFinta shell;
    OrologioFisso orologio;
    StampaFinta stampa;
    ScegliFileFinto scegliFile;
    int terminato = 0;
    std::unique_ptr<Applicazione> app;

    Banco()
    {
        QFile::copy(FINORDA_PRIMO_FILE_PASSWORD, cartella.filePath("unins000.dll"));
        Servizi s{&dialoghi, &shell, &orologio, cartella.path(), [this] { ++terminato; }, &stampa, &scegliFile};
        app = std::make_unique<Applicazione>(s);
    }
    Schermi &schermi() { return app->schermi(); }
    // The start menu with its own controls (the screens know it only as a screen).
    TfrmAvvio *avvio() { return static_cast<TfrmAvvio *>(app->schermi().frmAvvio); }
    QString File(const QString &nome) const { return cartella.filePath(nome); }

    // Shows a screen and makes it the active window, so that focus works.
    static bool Attiva(QWidget *w)
    {
        QApplication::setActiveWindow(w);
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
};

using archivi::LeggiFile;
