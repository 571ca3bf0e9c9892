#pragma once
#include "screens/platform/forms/form.h"
#include <QDate>

class Grid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Trading Account" of the two chilli items: the fixed statement of "Dry Chillies" and
// "Chillies Powder" with the production summary, for a period of the financial year,
// drawn up on Enter in the To box and at load; its cells can be typed over, and
// "Export To Excel" copies it into a workbook. The right mouse button switches to the
// trading form of every item.
class frm_new_trading : public Form {
public:
    frm_new_trading();

    QLabel* Label1 = nullptr;          // "Trading Account"
    QGroupBox* Frame2 = nullptr;       // "Date Range"
    QLineEdit* Text1 = nullptr;        // "From"
    QLineEdit* txt_date = nullptr;     // "To"
    QPushButton* Command3 = nullptr;   // "Export To Excel"
    QGroupBox* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_Edit = nullptr;     // the statement grid's cell editor
    QLineEdit* txt_pwt = nullptr;
    QLineEdit* txt_p = nullptr;
    QLineEdit* txt_swt = nullptr;
    QLineEdit* txt_s = nullptr;
    QLineEdit* txt_grsf = nullptr;
    // The profit-and-loss frame: never shown on this form.
    QGroupBox* Frame3 = nullptr;
    Grid* msg_Exp = nullptr;
    Grid* msg_income = nullptr;
    QLineEdit* txt_expences = nullptr;
    QLineEdit* txt_income = nullptr;
    QLineEdit* txt_net = nullptr;
    QPushButton* cmd_print = nullptr;          // "&Print"
    QPushButton* Command2 = nullptr;           // "&Finalize"
    QPushButton* cmd_del_finalized = nullptr;  // "Delete Finalized"
    // The shortage frame: never shown; its item list is kept filled.
    QGroupBox* fram_shortage = nullptr;
    QComboBox* cmb_item = nullptr;

    // Enter in the To box: the statement of the period in the two date boxes.
    void txt_date_Enter();
    void Command3_Click();
    void show_cell_editor();
    // After a cell is written: the sales-side totals, the gross profit, the income total
    // and the net profit again from what the grid shows.
    void work_out_totals();
    void move_to_next_cell();
    void MSFlexGrid1_KeyPress(QKeyEvent* e);

    QDate report_from_date() const { return from_; }
    QDate report_to_date() const { return to_; }

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void handle_key(int key);

    QDate from_, to_;
    QString text_before_edit_;  // the cell's text before the key that opened the editor
};
