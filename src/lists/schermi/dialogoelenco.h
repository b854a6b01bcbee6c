#pragma once
// What every list screen (the due payments, the cards found, the primanota)
// does alike: its search within the list, the list emptied when the screen
// closes, the list built when the screen is shown; and for the screens on the
// summary panel, the card behind a line brought to the movement card and the
// list printed with its title.
#include "lists/schermi/pannelloriepilogo.h"
#include "ui/schermi.h"

#include <QDialog>

#include <functional>

class DialogoElenco : public QDialog
{
    Q_OBJECT
public:
    // The search within the list, and the list.
    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    ListaRighe *lstRecords = nullptr;
    // The summary panel's other controls, on the screens that show it.
    Immagine *imgLogo = nullptr, *imgLente = nullptr;
    QLabel *lblRigo01 = nullptr, *lblRigo02 = nullptr, *lblRigo03 = nullptr;
    QPushButton *btnChiudi = nullptr, *btnStampa = nullptr;

public slots:
    // Builds the list; run each time the screen is shown.
    virtual void FormShow() = 0;
    void btnTrovaClick();
    void lstRecordsDblClick();
    virtual void btnStampaClick();
    void btnChiudiClick();

protected:
    // `ricordata` is the remembered search text of the screen's class; `nome`
    // and `titolo` the screen's object name and window title. The program's
    // date and amount format is set for every list.
    DialogoElenco(Servizi &servizi, QWidget *padre, QString &ricordata, const QString &nome, const QString &titolo,
                  const QString &archivio = {}, MostraSchedaDi mostra = {});

    // The fixed window of the screens with the summary panel, shaded from
    // black to white.
    void FinestraDelRiepilogo();

    // Puts the summary panel on the screen and wires its commands.
    PannelloRiepilogo *Pannello(const QString &nome, const QString &titolo);
    // Wires the search of a list laid out by the screen itself.
    void CollegaRicerca();

    // The list's title when printed, and whether a double click may bring
    // its card to the movement card.
    virtual QString TitoloStampa() const { return {}; }
    virtual bool PuoMostrareScheda() const { return true; }
    // Run when the screen closes, after the list is emptied.
    virtual void AllaChiusura() {}
    // Whether the screen centres itself and builds its list at every showing
    // (true) or only at the first.
    bool m_centra = true;
    bool m_ogniVolta = true;

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    QString Archivio() const { return m_archivio; }
    Servizi &m_servizi;
    QString &m_ricordata;

private:
    QString m_archivio;
    MostraSchedaDi m_mostra;
    bool m_costruita = false;
};
