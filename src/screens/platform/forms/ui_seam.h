#pragma once
#include "engine/platform/operator_seam.h"
#include <memory>

class QAbstractFileIconProvider;
class QWidget;

// The windows of the exchanges with the operator (engine/platform/operator_seam.h): the message
// and input boxes, the file and folder choosers, the progress window and the notice, and
// the exchanges about a control: the refusal notice of a box and the focus given back.
namespace ui {

// Installs the windows as the answer of the exchanges when the test seam is off (the
// program's wiring does, at its start).
void use_windows();

// The notice of a key a box refused ("Notice", information icon, OK), shown so that it
// takes none of the keys typed after the refused one: it stands in front of the form
// without the keyboard, the box keeps the focus and every later key goes where it would
// have gone without the refused one. The next Enter or Esc closes the notice on its way
// to the box or the form (an Enter typed ahead still moves on to the next box); so does
// the notice's OK button, and so does the focus going to a control outside `box`. A
// refusal while a notice is up shows its text in that notice. In tests the notice is
// recorded as a message box titled "Notice".
void refusal_notice(const QString& text, QWidget* box);
bool refusal_notice_shown();

// Gives the focus back to a control after a window that took it (a message box, a modal
// form, a print preview) has closed: its window comes in front and the control takes the
// focus. A control hidden meanwhile (a panel that closed while a print preview stood) leaves
// the keys to its window, which gives them to the control it holds them for; a control gone,
// or one whose window is hidden, gets nothing.
void give_focus_back(QWidget* control);

// The choosers' provider of file types and icons.
std::unique_ptr<QAbstractFileIconProvider> file_chooser_icons();

}
