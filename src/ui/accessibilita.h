#pragma once
// What a screen reader and a keyboard meet on every screen, set once where a
// screen is built: each field is named after the label that tells what it
// holds, each list or table after the label above it, each picture command
// after the caption shown beside it (its longer hint stays its description),
// and each list or table takes one stop of the Tab key (arrows move inside,
// Tab and Shift+Tab leave it).
//
// A screen calls Prepara(this) at the end of its constructor, after its
// controls are placed; names the screen gave itself are kept, so a control
// that has no label on screen is named by the screen before the call.
#include <QString>

class QAbstractItemView;
class QWidget;

namespace accessibilita {

// Names the screen's unnamed fields, lists and captioned picture commands
// after the labels beside them (see NomeDaEtichetta; words in brackets at the
// end describe the field instead), makes each label the buddy of its control
// and reads it as the control's name, and gives every list and table of the
// screen one Tab stop. A label that is an instruction (a sentence) becomes
// the field's description, not its name.
void Prepara(QWidget *schermo);

// One Tab stop for a list or a table: Tab and Shift+Tab move to the next or
// previous control instead of from cell to cell.
void UnaFermata(QAbstractItemView *vista);

// The name and, when given, the description a control has for assistive
// technology.
void Nomina(QWidget *controllo, const QString &nome, const QString &descrizione = {});

// A label's text as a name: without mnemonics, markup, a trailing colon or
// ellipsis, and blanks around.
QString NomeDaEtichetta(const QString &testo);

// The controls the user types into or chooses from (edit fields, drop-downs,
// spin boxes, text areas, lists and tables).
bool ECampo(const QWidget *w);

} // namespace accessibilita
