#pragma once
#include "screens/platform/forms/form.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"

class Grid;
class QLabel;
class QLineEdit;
class QListWidget;
class TypeAheadBox;

// "Cancel Purchase Posting", modal: the posted purchase bills of a party on a date by
// amount; a double-click on an amount takes that one bill's posting back, so it can be
// posted again from the verification.
class frm_cancel_purchase : public Form {
public:
    frm_cancel_purchase();

    QLabel* Label1 = nullptr;  // "Cancel Purchase Posting"
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_nm = nullptr;
    QListWidget* lst_nms = nullptr;
    Grid* msgflx = nullptr;

    // Shows the chosen party's posted bills of the date.
    void disply_amounts();
    // The cancel of the bill of the grid's current row.
    void msgflx_DblClick();

protected:
    void form_load() override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    TypeAheadBox* names_ = nullptr;
    std::vector<purchase_lists::PartyBill> bills_;
};
