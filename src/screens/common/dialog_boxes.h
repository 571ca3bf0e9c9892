#pragma once
#include <QtGlobal>

class QLabel;
class QWidget;

// The windows of the small dialogs: their message line and their fixed, centred window.

// The message line of frm_msgbox and frm_yes_no: centred, wrapped, dark red Arial of
// `point_size` on white.
QLabel* make_message_label(QWidget* parent, qreal point_size);

// The small dialogs' window: a fixed size given in twips (15 to a pixel), no minimise
// or maximise button, centred on the screen.
void fix_dialog_window(QWidget* w, int width_twips, int height_twips);

// Centres a window on the screen it would open on.
void centre_on_screen(QWidget* w);
