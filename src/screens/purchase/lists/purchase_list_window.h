#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class Grid;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;

// The layout the purchase list windows share: the date box, the list grid with its cell
// editor, "Undo Posting" (F2), F4 into the cancel purchase posting window, and a row's
// drill-down into the agent's day bill. The windows place these controls themselves.
//
// Texts typed into the grid live only on the screen: no key of the editor and not "Undo
// Posting" writes anything (the rows are bills of a period, not an agent's day bills).
class purchase_list_window : public Form {
public:
    QLabel* Label2 = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* txt_date = nullptr;
    Grid* msgflx_list = nullptr;
    QLineEdit* Text1 = nullptr;  // the grid's cell editor
    QLabel* lbl = nullptr;       // "Bill No"
    QLineEdit* txt_pre = nullptr;
    QLabel* Label3 = nullptr;    // message line
    QLabel* lbl_smry = nullptr;  // summary line
    QPushButton* cmd_undo = nullptr;
    report::ReportControl CrystalReport1;

    // Hides this window and opens the agent's day bill of the current row.
    void msgflx_list_DblClick();
    // "Undo Posting": the cancel purchase posting window, one bill at a time.
    void cmd_undo_Click();

protected:
    explicit purchase_list_window(const QString& title);

    // The load's shared steps: the form styled, the firm's last purchase date into the date
    // box and the weights of the posted lots brought into line with their bags (the reads
    // in one wait; a write only where a lot disagrees). Errors are shown.
    void style_with_date_and_weights();

    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void date_box_focused();
    void grid_key(QKeyEvent* e);
    bool editor_key(QKeyEvent* e);
    void open_cancel_window();
};
