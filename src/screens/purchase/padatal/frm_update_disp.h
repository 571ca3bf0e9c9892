#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QLabel;

// "Update Padatal as Dispatched" (F8 on the padatal by lot, modeless): the firm's open
// padatals with a mark column. A mark typed on a row and entered marks that padatal
// dispatched (a number above 0) or open again (anything else); a right click on the
// form lists every padatal of the firm with its mark.
class frm_update_disp : public Form {
    Q_OBJECT
public:
    frm_update_disp();

    QLabel* Label1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;

    // Every padatal of the firm, with 1 beside the dispatched ones.
    void list_all_padatals();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void set_up_grid();
    void fill(const QStringList& names, const QStringList& marks);
    void grid_key(QKeyEvent* e);
    void apply_mark(int row, const QString& text);
    void move_to_next_cell();
};
