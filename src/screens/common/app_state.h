#pragma once
#include "engine/platform/money.h"
#include <QColor>
#include <QDate>
#include <QString>

// The screens' own program-wide values: the window and typing settings, the values the
// main menu sets before it opens a working form, and what one form hands the next it opens.
// The firm, year, user and rights are the session's (engine/app/session.h), never kept here.
// Started afresh with the session (reset_session).
struct AppState {
    // Settings
    QString font_name;
    bool rmc_flag = false;
    bool hubli_flag = false;
    bool three_digits_flag = false;
    bool cash_old_flag = false;
    bool tri_flag = false;

    // Bill kind and modes set by the main menu before it opens a working form
    int sale_bill_type = 0;
    QString sale_bill_kind_text;    // transaction code of the bill kind ("WC", "C", ...)
    int mode_value = 0;
    int mode_value2 = 0;

    // Values handed to the small editors and back
    Money new_amount_value;
    QDate new_date_value;
    int last_entered_month = 0;     // 1..12; 0 until the first date is completed
    QColor saved_form_color;        // form background kept by darken_form
    QString register_notice_kind;   // "pur" or "sls": which checklist frm_notice shows

    // Numbers
    qint64 next_number_result = 0;
    qint64 current_voucher_id = 0;

    // Items
    int item_wt_flag = 0;
    int item_pca_flag = 0;
    int item_qlty_flag = 0;
    int item_lot_flag = 0;
    int item_andgi_flag = 0;
    int longest_item_name_length = 0;

    // Balance and lot queries
    int voucher_multi_mode = 0;         // entry type of the voucher form's current mode (0 or 1)
    QString account_place;

    // Main menu: the values an item sets before its working form loads, and the hub's modes
    bool sales_return_mode = false;     // the sale and export bill forms open for a sales return
    bool show_menu_on_close = false;    // a closing working form shows its home screen again
    bool returns_screen_flag = false;   // set while the GSTR-1 form is the opener's home
    bool outside_menu_mode = false;     // the run works outside the main menu
    bool journal_print_mode = false;    // the day book form prints the journal book
    bool voucher_special_mode = false;  // the voucher form's TDS step for ginning and cold storage
    bool voucher_ginning = false;       // ... for a ginning bill (else cold storage)
    Money tds_commission_minimum;       // TDS_Rates m_com, rounded to two decimals
    Money tds_commission_rate;          // TDS_Rates c_tds, rounded to two decimals

    // Daily purchase entry: the bag kind whose weights are being entered or corrected
    // (at most one is set; the plastic-bag flag is never set by the entry), the lot
    // request the entry hands the add-bags form, and whether the saved-bags list shows
    // a saved lot's bags. item_wt_flag above is the item's weight mode (1: a lot is
    // weighed as a whole).
    bool weighing_andgi = false;
    bool weighing_bag = false;
    bool weighing_bodh = false;
    bool weighing_plastic = false;
    qint64 add_bags_lot_number = 0;     // above 0: a request is pending
    QDate add_bags_date;
    QString add_bags_agent_name;
    QString add_bags_item_name;
    bool saved_bags_shown = false;

    // Cash book, vouchers and the journal editors
    QString date_mask_text;             // a date (as a date box's text) handed to an editor opened modal (the payment lists' paid date too)
    QDate cash_book_edit_date;          // the voucher date F8 of the cash voucher forms hands to the cash book editor
    bool hide_on_close = false;         // a closing working form only hides itself
    Money cheque_amount;                // the bill total the checked agent bill hands to the cheque form

    // The GST dashboard of quantity-billing firms
    bool qty_form_mode = false;         // the quantity bill opens for purchase (true) or sale (false)
};

AppState& app_state();
