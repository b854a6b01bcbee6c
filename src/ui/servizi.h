#pragma once
// The seams through which screens reach the outside world: message dialogs,
// modal showing of dialog screens, the desktop shell, the clock and the
// program folder. One object, handed to every screen at start-up.
#include "base/cartella.h"
#include "base/messaggi.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class QDialog;
class QWidget;
namespace stampa { struct Documento; }
struct TSchedaMovimento;

class IDialoghi
{
public:
    virtual ~IDialoghi() = default;
    // Warning, error and information dialogs offer OK and Annulla; either
    // answer goes on the same way.
    virtual void Avviso(QWidget *padre, const QString &testo) = 0;
    virtual void Errore(QWidget *padre, const QString &testo) = 0;
    virtual void Informazione(QWidget *padre, const QString &testo) = 0;
    // Sì and No; false only for No.
    virtual bool Conferma(QWidget *padre, const QString &testo) = 0;
    // Sì and No with No as the default button, for a question whose Sì
    // replaces or deletes data; false only for No.
    virtual bool ConfermaNo(QWidget *padre, const QString &testo) = 0;
    // No icon, OK only.
    virtual void Semplice(QWidget *padre, const QString &testo) = 0;
    // Shows a dialog screen modally; returns when it has closed.
    virtual void MostraModale(QDialog *schermo) = 0;

    // Shows a message of the given kind (a confirmation answers true unless No).
    bool Mostra(QWidget *padre, const Messaggio &m);
};

class IShell
{
public:
    virtual ~IShell() = default;
    // A document path or "mailto:" link in double quotes, or a web address.
    // False when nothing was opened; Motivo() then tells why.
    virtual bool Apri(const QString &sCommand) = 0;
    virtual QString Motivo() const { return {}; }
};

class IOrologio
{
public:
    virtual ~IOrologio() = default;
    virtual QDate Oggi() const = 0;
    virtual QDateTime Adesso() const = 0;
};

// Where a report goes: in the program, the system print dialog (printer,
// copies, pages, print to a PDF file) and then the chosen printer.
class IStampa
{
public:
    virtual ~IStampa() = default;
    // False when the user cancels the dialog: nothing is printed.
    virtual bool Stampa(QWidget *padre, const stampa::Documento &documento, const QDateTime &adesso) = 0;
};

// The system's open-file dialog.
class IScegliFile
{
public:
    virtual ~IScegliFile() = default;
    // The chosen file's full path; empty when the dialog is cancelled. Each
    // entry of `filtro` is shown by its name, the text before its last
    // parenthesised patterns: "Tutti i file (*.*) (*)" reads "Tutti i file
    // (*.*)" and shows every file, also those without an extension.
    virtual QString Apri(QWidget *padre, const QString &titolo, const QString &filtro) = 0;
    // The system's save-file dialog, proposing `proposto`; the chosen full
    // path, empty when the dialog is cancelled.
    virtual QString Salva(QWidget *padre, const QString &titolo, const QString &filtro, const QString &proposto) = 0;
    // The system's folder dialog; the chosen folder, empty when cancelled.
    virtual QString Cartella(QWidget *padre, const QString &titolo) = 0;
    // The open-file dialog choosing several files at once; empty when cancelled.
    virtual QStringList ApriMolti(QWidget *padre, const QString &titolo, const QString &filtro) = 0;
};

// Desktop notifications: the freedesktop notification service over D-Bus
// where the desktop offers it; nothing, and no failure, where it does not.
class INotifiche
{
public:
    virtual ~INotifiche() = default;
    virtual void Notifica(const QString &titolo, const QString &testo) = 0;
};

struct Servizi {
    IDialoghi *dialoghi = nullptr;
    IShell *shell = nullptr;
    IOrologio *orologio = nullptr;
    CartellaProgramma cartella; // where everything is stored
    // Ends the program (the event loop stops after the current event).
    std::function<void()> termina;
    IStampa *stampa = nullptr;
    IScegliFile *scegliFile = nullptr;
    INotifiche *notifiche = nullptr; // none: no notification is sent
    // The user guide (PercorsoGuida); empty: the one of the program folder.
    QString guida{};
    // Screens that a dialog of any part shows, answered where the program is
    // put together (src/app): card `numero` read only, an electronic invoice
    // laid out (false when the file at `percorso` holds none: nothing shown),
    // the firm's data. None: the dialog shows nothing.
    std::function<void(QWidget *padre, const TSchedaMovimento &scheda, qint64 numero)> vediScheda{};
    std::function<bool(QWidget *padre, const QString &percorso, const QString &nomeFile)> vediFattura{};
    std::function<void(QWidget *padre)> datiDitta{};
};

// Opens a document, a web address or a mail through the shell and, when
// nothing opens, tells the user with the file's path and the reason.
// False when it was told.
bool ApriOppureDi(Servizi &servizi, QWidget *padre, const QString &sCommand);

// The real implementations.
class DialoghiQt : public IDialoghi
{
public:
    void Avviso(QWidget *padre, const QString &testo) override;
    void Errore(QWidget *padre, const QString &testo) override;
    void Informazione(QWidget *padre, const QString &testo) override;
    bool Conferma(QWidget *padre, const QString &testo) override;
    bool ConfermaNo(QWidget *padre, const QString &testo) override;
    void Semplice(QWidget *padre, const QString &testo) override;
    void MostraModale(QDialog *schermo) override;
};

class ShellDesktop : public IShell
{
public:
    bool Apri(const QString &sCommand) override;
    QString Motivo() const override { return m_motivo; }

private:
    QString m_motivo;
};

class StampaConDialogo : public IStampa
{
public:
    bool Stampa(QWidget *padre, const stampa::Documento &documento, const QDateTime &adesso) override;
};

class ScegliFileDiSistema : public IScegliFile
{
public:
    QString Apri(QWidget *padre, const QString &titolo, const QString &filtro) override;
    QString Salva(QWidget *padre, const QString &titolo, const QString &filtro, const QString &proposto) override;
    QString Cartella(QWidget *padre, const QString &titolo) override;
    QStringList ApriMolti(QWidget *padre, const QString &titolo, const QString &filtro) override;
};

class OrologioDiSistema : public IOrologio
{
public:
    QDate Oggi() const override { return QDate::currentDate(); }
    QDateTime Adesso() const override { return QDateTime::currentDateTime(); }
};
