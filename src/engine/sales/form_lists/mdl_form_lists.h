#pragma once
#include "engine/common/mdl_bill_common.h"
#include <QDate>
#include <QString>
#include <optional>

// The lists of the interstate sale bills by their tax declaration form: C-form (kind 2)
// and H-form (kind 5) bills on "c_form_list", consignment bills (kind 4, F forms) on
// "f_form_list"; all bills of a period, those whose form number is recorded, or those
// still waiting for one. A line without a form number is one whose cno is NULL, empty
// or ".".
namespace form_lists {

enum class Selection { all, issued, to_be_issued };

struct Request {
    Selection selection = Selection::all;
    QDate from, to;
    qint64 fid = 0;
    std::optional<qint64> hid;      // one party's bills; none: every party
    int kind = 2;                   // the bill kind (the F list always lists kind 4)
    bool f_list = false;
};

// The record-selection formula over invoice_Details_master: the period, the firm, the
// party, the kind; the C and H lists keep to lines with a tax rate above 0, except all
// bills of every party; then the form number's condition.
QString formula(const Request& r);
// The print of the list.
bill::PrintChoice print_choice(const Request& r);
// The title of the C and H lists by the kind.
QString c_list_title(int kind);

}
