#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "engine/platform/report/report_control.h"
#include <array>
#include <functional>
#include <optional>
#include <vector>

class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the bill screens of both families (the GST bills of gst/, the VAT-era bills of
// sales/) do alike: the function keys with their side panels (F4 delivery address, F5
// debit note, F6 net rate, F8 forced delete, F12 lorry), Enter (recall by number in the
// number box, the family's own fields otherwise) and Esc (the side panels one by one, then
// the screen), the key legend; a Save's outcome as the operator is told it (a save left
// unconfirmed settled first, the save's box before anything the screen does after it);
// and the stored document the screen holds, whose changes no Save has stored are asked
// about before the screen closes. Each family builds the controls in its own layout and
// keeps only what it does differently: its own keys (own_key), its fields' Enter
// (handle_enter), its recall and save, and what its delivery and net-rate panels show.

class bill_screen : public Form {
public:
    // The bill's number and date, the party (a type-ahead box over its list) and its
    // account (hidden).
    QLineEdit* txt_inv_no = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_party_nm = nullptr;
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_hd_id = nullptr;

    // Delivery address (F4): the party's earlier addresses and the four lines.
    QFrame* fram_address = nullptr;
    Grid* MSFlexGrid2 = nullptr;
    std::array<QLineEdit*, 4> txt_add{};      // txt_add1 ... txt_add4
    QPushButton* Command3 = nullptr;          // "&Close"
    QPushButton* Command4 = nullptr;          // "Clear"

    // Net rate (F6)
    QFrame* Frame_net_amt = nullptr;
    QLineEdit* txt_qnty = nullptr;
    QLineEdit* txt_vat11 = nullptr;
    QLineEdit* txt_net_amt = nullptr;
    QLabel* lbl_rate = nullptr;
    QLabel* lbl_diff = nullptr;
    QPushButton* Command6 = nullptr;

    // Forced delete (F8)
    QFrame* Frame_delete = nullptr;
    QLineEdit* txt_inv_no_for_del = nullptr;
    QPushButton* cmd_delete_bill = nullptr;

    // Lorry (F12)
    QFrame* fram_lorry = nullptr;
    QLineEdit* txt_transport = nullptr;
    QLineEdit* txt_l_no = nullptr;
    QLineEdit* txt_own = nullptr;
    QLineEdit* txt_dr = nullptr;
    QLineEdit* txt_dlno = nullptr;
    QLineEdit* txt_checkpost = nullptr;
    QLineEdit* txt_per_bag = nullptr;
    QLineEdit* txt_lrfx = nullptr;
    QLineEdit* txt_lradv = nullptr;
    QLineEdit* txt_lr_bal = nullptr;
    QListWidget* lst_lorry = nullptr;
    QPushButton* cmd_lorry_close = nullptr;

    report::ReportControl CrystalReport1;

protected:
    // The keys: the family's own first (own_key), then Enter, Esc and the function keys
    // both families share.
    bool form_key_down(QKeyEvent* e) override;
    // A key the family takes before the shared ones (its other function keys, Alt+D, a
    // grid's editor); true when taken.
    virtual bool own_key(QKeyEvent*) { return false; }
    // Enter in a field of the family (the number box recalls: recall_by_number); true when
    // taken.
    virtual bool handle_enter(QWidget* w) = 0;
    // Enter in the number box: the document of the number (or the bill being typed) shown.
    virtual void recall_by_number() = 0;
    virtual void show_delivery_panel() = 0;
    virtual void show_net_rate_panel() = 0;
    // The side panels, in the order Esc closes them (the first one shown); F2 and F12 hide
    // them.
    virtual std::vector<QWidget*> side_panels() const;
    // One side panel shown, the others hidden.
    virtual void switch_panel(QWidget* shown);
    void hide_side_panels();
    void show_delete_panel();
    void show_lorry_panel();
    // The F1 key legend.
    virtual QString legend_text() const;
    // What closing the screen shows (the main menu here).
    virtual void go_home();
    // Closing asks first when the screen holds changes of its stored document that no Save
    // has stored (Yes closes without saving, No keeps the screen).
    void form_unload(bool& cancel) override;

    // ---- The Save
    // Runs the family's `save` of the document the screen holds (`key`: the family's key of
    // the document recalled or saved here; empty for a new one), a save of it left
    // unconfirmed settled first (forms::save_settled). A refusal or failure passes on to the
    // caller, who tells it.
    std::optional<forms::Settled> settle_then_save(const QString& key, const std::function<void()>& save);
    // Once `document` ("Bill No 5") is stored, by the Save or found stored after all: the
    // save's box first ("Details Saved Successfully"; a save found stored was told so as it
    // was settled), then `after`, the screen's work after the save (the stored document shown
    // again, the next number read): a failure there says that the document is saved and what
    // could not be done, never that it was not saved.
    // A document stored under another number than the screen proposed (`renumbered`: another
    // copy took that number meanwhile) is told by its number: "Saved As Bill No 3.".
    void tell_saved(const std::optional<forms::Settled>& settled, const QString& document,
                    const std::function<void()>& after, const QString& not_done = kNotRefreshed,
                    bool renumbered = false);
    static constexpr const char* kNotRefreshed = "the screen was not refreshed";
    static constexpr const char* kNextNotShown = "the next number is not shown";
    static constexpr const char* kNotPrinted = "it was not printed";

    // ---- The stored document the screen holds
    // The screen shows `document` as stored (recalled, or saved here; `key`: its family's
    // key of it): from now on the changes made to it are asked about before the screen
    // closes, and a save of it left unconfirmed is compared with what the screen holds now.
    void document_shown(const QString& document, const QString& key);
    // The screen holds no stored document (a new one, cleared, the one shown deleted).
    void document_dropped();
    // The screen stands empty for a new document (`document`: as the questions name it):
    // what is typed on it from now on is asked about before the screen closes or is cleared.
    void new_document_shown(const QString& document);
    // Before the operator's Clear: true when nothing typed would be lost, or the operator
    // answered Yes to the question.
    bool may_clear() const;
    // Whether the screen holds changes of its stored document no Save has stored.
    bool holds_unsaved_changes() const;
    // The parts of the screen that hold nothing of its document: the number box (a number
    // typed to find another document), the forced delete and the net-rate tool.
    virtual std::vector<QWidget*> tools() const;

    bool ask(const QString& text, int flags, const QString& title);

private:
    void leave_tools_out() const;
    forms::HeldDocument held_;
};
