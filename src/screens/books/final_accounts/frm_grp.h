#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;

// "Group Settings": the groups that the current firm's accounts use, with their places in
// the final statements. A placement cell typed and entered stores its whole row;
// "Defaults" puts the standard groups back to their standard places. Esc closes the form.
class frm_grp : public Form {
public:
    frm_grp();

    QLabel* Label1 = nullptr;        // "Group Settings"
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;      // the grid's cell editor
    QPushButton* Command1 = nullptr; // "Defaults"

    void Command1_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void grid_key(QKeyEvent* e);
    bool editor_key(QKeyEvent* e);
    void place_cell_editor(const QString& text);
    void move_to_next_cell();
    void move_current(int row, int col);
    void enter_in_editor();
    void save_row(int row);
};
