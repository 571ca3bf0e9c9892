#pragma once
#include "screens/platform/forms/form.h"
#include <functional>
#include <vector>

class Grid;
class QFrame;
class QLabel;
class QLineEdit;

// Update TIN: the current firm's accounts with their TINs, searchable by name and by
// TIN; a TIN corrected in its cell is stored on its account at Enter.
class frm_update_tin : public Form {
public:
    frm_update_tin();

    QLabel* Label1 = nullptr;       // "Update TIN"
    QLineEdit* Text2 = nullptr;     // "Search Names"
    QLineEdit* Text3 = nullptr;     // "Search TIN"
    QFrame* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;     // the grid's cell editor

    void Text2_Change();
    void Text3_Change();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void search(QLineEdit* box, const std::function<std::vector<struct TinRow>()>& rows_of, const QString& no_match);
    void set_up_grid();
    void list_rows(const std::vector<struct TinRow>& rows, bool current_on_last);
    void grid_key(QKeyEvent* e);
    bool editor_key(QKeyEvent* e);
    bool can_edit(int row, int col) const;
    void store_from_editor(int row, const QString& text);
    void move_to_next_cell();
    void move_current(int row, int col);
    bool loading_ = false;
};
