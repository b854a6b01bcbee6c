#pragma once
// What the screens of an import share: the window with its banner, the
// commands that choose files and folders (also by dropping them on the
// window), the paths chosen so far, the preview list of one row per item, the
// count line, the hint line, the work window while the import writes. A
// screen derives from it, builds its own controls in its own order with the
// pieces below, and reads its preview again in Rileggi.
#include "ui/servizi.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QSize>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QLabel;
class QProgressDialog;
class QPushButton;
class QTableView;
class Immagine;
class ImmagineComando;
namespace convenzioni { class RigaSuggerimenti; }

// The choice of what to import: several files at once, or a folder.
class IScegliDaImportare
{
public:
    virtual ~IScegliDaImportare() = default;
    // Empty when cancelled.
    virtual QStringList File(QWidget *padre) = 0;
    virtual QString Cartella(QWidget *padre) = 0;
};

// The system's choice, through the screens' services, with the import's own words.
class ScegliDiSistema : public IScegliDaImportare
{
public:
    struct Domande {
        QString file;     // "Selezionare ...:"
        QString filtro;   // "Nome (*.xml ...);;Tutti i file (*)"
        QString cartella; // "Selezionare la cartella ...:"
    };
    ScegliDiSistema(Servizi &servizi, Domande domande) : m_servizi(servizi), m_domande(std::move(domande)) {}
    QStringList File(QWidget *padre) override;
    QString Cartella(QWidget *padre) override;

private:
    Servizi &m_servizi;
    Domande m_domande;
};

// "Saldate: 1   da confermare: 2": each name with its count, three blanks apart.
QString RigaConteggi(const std::vector<std::pair<QString, int>> &conteggi);

class TfrmImportazione : public QDialog
{
    Q_OBJECT
public:
    Immagine *imgLogo;
    ImmagineComando *cmdFile, *cmdCartella;
    QLabel *lblRiepilogo = nullptr, *panInfo = nullptr;

    // What sets one import's window apart.
    struct Aspetto {
        QString nome;   // objectName
        QString titolo; // the window's title
        QSize dimensione;
        // Empty: a window of fixed size. Else it can be enlarged, and made as small as this.
        QSize minima;
        QString testata; // the banner's title picture
        QString immagineFile, immagineCartella;
        QRect postoFile, postoCartella;
        ScegliDiSistema::Domande domande;
        // A path chosen again is read once; otherwise once more.
        bool unaVoltaPerPercorso = true;
    };

    // Adds paths (files, zips, folders) and reads the preview again.
    void Aggiungi(const QStringList &percorsi);

public slots:
    // As the window opens: the choice of files, when none is made yet.
    virtual void FormShow();
    void cmdFileClick();
    void cmdCartellaClick();

protected:
    // Builds the window, its banner and the two commands of the choice;
    // `scegli` may be null: the system's dialogs are used.
    TfrmImportazione(Servizi &servizi, QWidget *padre, IScegliDaImportare *scegli, const Aspetto &aspetto);

    // Reads every path chosen so far into the preview again.
    virtual void Rileggi() = 0;

    // The banner, where the screen puts its other picture commands.
    QWidget *Banda() const { return m_banda; }
    // The preview's list: one row per item, selected whole, one at a time,
    // columns as wide as given (the last takes what is left), not edited.
    QTableView *Elenco(const QString &nome, const QRect &r, QAbstractItemModel *modello,
                       std::initializer_list<int> larghezze);
    // The line that counts the rows by state.
    QLabel *RigaRiepilogo(const QRect &r);
    // The hint line at the bottom: `testo` at first, then the hint of each
    // control the mouse passes over; the window, the banner and the list
    // bring back the first.
    void RigaInformazioni(const QString &testo, const QRect &r, QTableView *elenco,
                          const QList<QPair<QWidget *, QString>> &suggerimenti);
    // The names of the picture commands for a screen reader, then the names
    // of the fields after their labels: called once every control is built.
    void Completa(const QList<QPair<QWidget *, QString>> &nomi);
    // A window that says the import is writing, shown at once above this one,
    // for as long as it lives.
    std::unique_ptr<QProgressDialog> Lavoro(const QString &testo);

    void showEvent(QShowEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

    Servizi &m_servizi;
    QStringList m_percorsi;
    convenzioni::RigaSuggerimenti *m_suggerimenti = nullptr;

private:
    ScegliDiSistema m_scegliDiSistema;
    IScegliDaImportare *m_scegli;
    bool m_unaVoltaPerPercorso;
    QWidget *m_banda;
};
