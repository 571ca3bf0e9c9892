#pragma once
#include "screens/platform/forms/form.h"
#include <QString>

class Grid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Add Bags/Remove Bags/Delete Lot": corrects a saved lot. A weight typed into "Add
// Weight" adds a gunny bag; in the weights list a double click on a weight corrects it
// and one on a serial number removes that bag; "Delete Lot" removes the lot with all its
// bags. Opened from the purchase entry (modeless, the entry's lot loaded at once) or from
// purchase bill checking (modal: the operator names the agent, the date and the lot).
// The window has no Esc key: its close box closes it.
class frm_add_bags : public Form {
public:
    frm_add_bags();

    QLabel* lbl_heading = nullptr;
    QLineEdit* txt_date = nullptr;           // "Date"
    QLineEdit* txt_nm = nullptr;             // " Name"
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_lot_number = nullptr;     // "Lot Number"
    QLineEdit* Text1 = nullptr;              // "Rate"
    QLineEdit* txt_bags = nullptr;           // "Bags"
    QLineEdit* txt_no_of_bags = nullptr;     // "Add Weight"
    QLineEdit* txt_lot_code = nullptr;       // hidden
    QPushButton* cmd_cancel_lot = nullptr;   // "Delete Lot"
    QGroupBox* fram_wt_dtls = nullptr;
    Grid* msg_wts = nullptr;

    // Where the form was opened from: the purchase entry's lot request, or purchase bill
    // checking with its date text and item.
    void set_checking_context(const QString& date_text, const QString& item_name);

    void find_lot();                         // Enter in the lot number box
    void add_bag();                          // Enter in "Add Weight"
    void cmd_cancel_lot_Click();
    void msg_wts_DblClick(int row, int col);

protected:
    void form_load() override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void txt_nm_Change();
    void fill_weights();
    bool lot_found();
    bool date_valid();
    qint64 lot_code() const;

    bool from_entry_ = false;                // this showing took the entry's lot request
    QString item_name_;                      // the item whose bags are listed and added
    qint64 found_item_id_ = 0;               // that item, looked up before its bags are listed or added
    qint64 found_head_id_ = 0;               // the agent of the lot found in the name box
    QString checking_date_text_;
};

// The purchase entry's way in: the lot request of the screens' state (add_bags_...) is
// taken and cleared, and the form shows that lot, modeless. An open add-bags form starts
// afresh.
void show_add_bags_for_request();
// Purchase bill checking's way in (F12): modal, with the checking form's date text and
// item name; no lot request is taken.
void show_add_bags_for_checking(const QString& date_text, const QString& item_name);
