/*
 * Handles the keys and side panels common to the bill screens. A key goes first to own_key, then
 * to the Enter handling, then to the fixed keys; one that none of them takes returns false.
 * Unloading the screen leads to the main menu through form_unload.
 */
#include "common/bill_screen.h"
#include "common/frm_shortcuts.h"
#include "common/mdl_bill_common.h"
#include "common/mdl_form_openers.h"
#include "common/mdl_road_links.h"
#include "common/mdl_style.h"
#include "platform/forms/ui_seam.h"
#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

bool bill_screen::form_key_down(QKeyEvent* e)
{
    // Asked first, so a screen can take over any key, even Enter or Esc.
    if (own_key(e)) return true;
    if (forms::is_enter_key(e)) {
        QWidget* w = QApplication::focusWidget();
        if (w == txt_inv_no) {
            recall_by_number();
            return true;
        }
        return handle_enter(w);
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        // One panel closes per press, in side_panels order: with the delete panel over the lorry
        // panel, the first Esc hides the former, the second the latter, and the third unloads.
        for (QWidget* panel : side_panels())
            if (!panel->isHidden()) {
                panel->hide();
                return true;
            }
        unload();
        return true;
    case Qt::Key_F1:
        show_key_legend(this, legend_text());
        return true;
    case Qt::Key_F4:
        show_delivery_panel();
        return true;
    case Qt::Key_F5:
        open_form_over_caller("frm_debit_note");
        return true;
    case Qt::Key_F6:
        show_net_rate_panel();
        return true;
    case Qt::Key_F8:
        show_delete_panel();
        return true;
    case Qt::Key_F12:
        show_lorry_panel();
        return true;
    default:
        break;
    }
    return false;
}

// A panel missing from this list is neither closed by Esc nor hidden by switch_panel.
std::vector<QWidget*> bill_screen::side_panels() const { return {Frame_delete, fram_address, Frame_net_amt, fram_lorry}; }

void bill_screen::switch_panel(QWidget* shown)
{
    hide_side_panels();
    shown->show();
}

void bill_screen::hide_side_panels()
{
    for (QWidget* panel : side_panels()) panel->hide();
}

// The forced delete stands over whatever panel is open, in red.
void bill_screen::show_delete_panel()
{
    Frame_delete->show();
    set_back_color(Frame_delete, QColor(255, 0, 0));
    txt_inv_no_for_del->setFocus();
}

void bill_screen::show_lorry_panel()
{
    switch_panel(fram_lorry);
    // The panel is shown before this, as a box in a hidden panel cannot take the focus at once.
    txt_transport->setFocus();
}

QString bill_screen::legend_text() const { return bill::sale_bill_key_legend(); }

void bill_screen::go_home() { open_main_menu(); }

void bill_screen::form_unload(bool&) { go_home(); }

bool bill_screen::ask(const QString& text, int flags, const QString& title)
{
    // Any answer but Yes is false, so flags must offer a Yes button.
    return ui::msg_box(text, flags, title) == ui::vbYes;
}
