#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QColor>
#include <QDate>
#include <QString>

// The program's shared values, named as the forms and routines know them. Routines
// that answer through a named value set it here; nothing else is global.
struct AppState {
    // Connection and settings
    QString database_name;          // catalog of the current year: "Q1718"
    QString server_name;            // DATABASE/PATH as last read
    QString font_name;
    bool trd_new_flag = false;
    bool ind_wt_flag = false;
    bool rmc_flag = false;
    bool hubli_flag = false;
    bool three_digits_flag = false;
    bool cash_old_flag = false;
    bool tri_flag = false;
    bool mode_flag = false;

    // Current firm
    qint64 current_fid = 0;
    qint64 fid_arg = 0;
    QString firm_name;
    QString firm_place;
    QString firm_name_caption;
    QString sms_sender_id;
    QString sms_password;
    QString sms_user_name;          // the firm's SMS account on the second gateway
    QString firm_short_code;
    QString import_folder;
    QString firm_title;
    QString firm_address;
    QString firm_place_line;
    QString firm_pan;
    bool firm_is_tds = false;
    QString firm_gstn;
    bool firm_is_cash_old = false;
    QString firm_tin;
    QString firm_filing_type;
    bool qty_billing = false;

    // Current year and session
    qint64 current_yr_id = 0;
    QDate year_from;
    QDate year_to;
    QDate login_date;
    QString current_user_name;
    qint64 current_user_id = 0;
    QDate gst_start_date = QDate(2017, 6, 30);

    // Bill kind and modes set by the main menu before it opens a working form
    int sale_bill_type = 0;
    QString sale_bill_kind_text;    // transaction code of the bill kind ("WC", "C", ...)
    int mode_value = 0;
    int mode_value2 = 0;

    // Dialog exchanges
    QString message_text;
    bool yes_no_answer = false;
    Money new_amount_value;
    QDate new_date_value;
    int shortcut_key_code = 0;
    int shortcut_shift = 0;
    int last_entered_month = 0;     // 1..12; 0 until the first date is completed
    QColor saved_form_color;        // form background kept by darken_form
    QString register_notice_kind;   // "pur" or "sls": which checklist frm_notice shows
    QString recent_backup_text;     // last purchase, sale and cash-voucher days: "P-1503 S-1403 Cash-1503"

    // Standard texts kept by msg_details_saved and its siblings

    // Weight texts (weight_to_quintals)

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

    // Balance and lot queries: each routine leaves its answer here for the caller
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

    // The signed-in user and the rights (true = granted)
    bool multi_user_mode = false;       // a user of user_master signed in
    int user_type = 0;                  // 1 administrator
    bool right_party = false;
    bool right_party_ed = false;
    bool right_pur = false;
    bool right_pur_ed = false;
    bool right_sls = false;
    bool right_sls_ed = false;
    bool right_cash = false;
    bool right_cash_ed = false;
    bool right_pdtl = false;
    bool right_pdtl_ed = false;
    bool right_rprts = false;
    bool right_pmt_lst = false;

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
    bool local_typing_on = false;       // local-language typing as the forms last switched it (F11; the account forms switch it as the focus moves between their Kannada and English boxes)
    bool hide_on_close = false;         // a closing working form only hides itself
    Money cheque_amount;                // the bill total the checked agent bill hands to the cheque form

    // The GST dashboard of quantity-billing firms
    bool tax_inclusive_rates = false;   // the current firm's rates include the tax (is_tax_incl)
    bool qty_form_mode = false;         // the quantity bill opens for purchase (true) or sale (false)

};

AppState& app_state();
// Short name used throughout the forms.
inline AppState& g() { return app_state(); }

// The books of the session: the current-year connection, the current firm and year and
// the signed-in user. The screens and the program's session hand it to the engine; an
// engine routine is given its books and never asks for these itself. (Made with the pool
// its connection comes from, in session_books.cpp.)
Books session_books();
