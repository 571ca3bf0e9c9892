/*
 * Routes the keys of a bill screen to its side panels and to the family's overrides, and guards
 * the document the screen holds. Recalling, saving or starting a document hands it to held_, which
 * is then asked before the screen closes or is cleared. The tool parts are left out of the
 * screen's state before that state is taken, so typing in them does not count as a change to the
 * document.
 */
#include "screens/common/bill_screen.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_bill_common.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_road_links.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/platform/guard.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

bool bill_screen::form_key_down(QKeyEvent* e)
{
    // The family's keys come first, so own_key can take over even Enter, Esc or a shared function
    // key.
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
        // Each Esc hides one panel at most; the screen unloads only when none is left open.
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

// The order matters to Esc: with the delete and lorry panels both open, the first Esc hides the
// delete panel.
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
    // Shown without switch_panel, so a panel already open stays open beneath it.
    Frame_delete->show();
    set_back_color(Frame_delete, QColor(255, 0, 0));
    txt_inv_no_for_del->setFocus();
}

void bill_screen::show_lorry_panel()
{
    switch_panel(fram_lorry);
    txt_transport->setFocus();
}

QString bill_screen::legend_text() const { return bill::sale_bill_key_legend(); }

void bill_screen::go_home() { open_main_menu(); }

void bill_screen::form_unload(bool& cancel)
{
    // A refusal leaves held_ untouched, so the screen goes on tracking the same document and its
    // changes.
    if (!held_.may_close(this)) {
        cancel = true;
        return;
    }
    held_.put_down();
    go_home();
}

std::optional<forms::Settled> bill_screen::settle_then_save(const QString& key, const std::function<void()>& save)
{
    // Must precede ScreenState::of below, or a number typed in the number box would be part of the
    // state saved with the document.
    leave_tools_out();
    return forms::save_settled(main_db(), this, key, forms::ScreenState::of(this), save);
}

void bill_screen::tell_saved(const std::optional<forms::Settled>& settled, const QString& document,
                             const std::function<void()>& after, const QString& not_done, bool renumbered)
{
    // A settled save gets no box here, even when renumbered, since the operator was told as it was
    // settled.
    if (!settled && renumbered) show_saved_as(document);
    else if (!settled) show_saved_message_ok();
    // Has to stay in scope while `after` runs: a failure there is then told as "Bill No 5 is
    // saved, but the next number is not shown", not as a failed save.
    const forms::AfterSave told(document + " is saved, but " + not_done);
    report_errors(after);
}

void bill_screen::document_shown(const QString& document, const QString& key)
{
    leave_tools_out();
    held_.taken_up(this, document);
    // With an empty key the document is still held for the closing question, but is not registered
    // for settling an unconfirmed save.
    if (!key.isEmpty()) forms::document_taken_up(this, key, forms::ScreenState::of(this));
}

void bill_screen::document_dropped() { held_.put_down(); }

void bill_screen::new_document_shown(const QString& document)
{
    leave_tools_out();
    held_.taken_up(this, document);
}

bool bill_screen::may_clear() const { return held_.may_clear(this); }

bool bill_screen::holds_unsaved_changes() const { return held_.changed(this); }

bool bill_screen::ask(const QString& text, int flags, const QString& title)
{
    return ui::msg_box(text, flags, title) == ui::vbYes;
}

std::vector<QWidget*> bill_screen::tools() const { return {txt_inv_no, Frame_delete, Frame_net_amt}; }

void bill_screen::leave_tools_out() const
{
    for (QWidget* part : tools()) forms::leave_out_of_state(part);
}
