/*
 * Shows one fixed help text in a small window of set size. The constructor places a single
 * word-wrapped label, form_load gives it colours, font and the window's frame after the common
 * form style, and form_key_down closes the window on Esc.
 */
#include "screens/gst/frm_gst_help.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/common/form_style.h"
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Twips of the picture's area, at 15 a pixel.
constexpr int kWidth = 13755 / 15;
// 5325 twips make 355 pixels, and the width's 13755 make 917; both divide without a remainder.
constexpr int kHeight = 5325 / 15;

const char* const kGstHelpText =
    "1.  Type the item, the full weight, the number of bags and the rate into the green fields.\n\n"
    "2.  To correct a line already entered, double-click any column of its row in the list below except "
    "the serial number; correct the values that come back into the fields above and press Enter.\n\n"
    "3.  To delete a line, double-click the serial number of its row.\n\n"
    "4.  When the state typed for the party is not one the system knows, a window opens to change it: "
    "pick the state as typed, then pick its correct name from the list shown below it.";
}

frm_gst_help::frm_gst_help()
{
    setWindowTitle("GST Help");
    Picture1 = new QLabel(kGstHelpText, this);
    Picture1->setWordWrap(true);
    // Plain text keeps the blank lines made by the double line breaks, which rich text would fold
    // away.
    Picture1->setTextFormat(Qt::PlainText);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Picture1->setMargin(24);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Picture1);
}

void frm_gst_help::form_load()
{
    style_form(this);
    set_key_preview(true);
    // White on sky blue, as the picture was drawn.
    Picture1->setAutoFillBackground(true);
    set_back_color(Picture1, QColor(135, 206, 235));
    set_fore_color(Picture1, Qt::white);
    QFont f = Picture1->font();
    f.setPointSize(13);
    f.setBold(true);
    Picture1->setFont(f);
    // This replaces the whole set of window flags: a title bar and a close button are asked for,
    // no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    centre_on_screen(this);
}

bool frm_gst_help::form_key_down(QKeyEvent* e)
{
    // Other keys return false and so stay unhandled here.
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}
