#pragma once
#include "platform/money.h"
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
    int last_entered_month = 0;
    qint64 drill_bill_number = 0;

    // Account lookups
    qint64 found_head_id = 0;
    qint64 found_party_id = 0;
    QString found_name_by_id;
    QString found_party_place;
    QString found_head_name;
    QString found_head_place;
    QString found_head_address;
    QString found_head_state;
    QString found_head_gstn;
    QString found_head_tin;
    qint64 voucher_head_id = 0;
    qint64 found_group_id = 0;
    QString found_group_name;
    qint64 found_sub_group_id = 0;

    // Balances
    Money party_balance;
    Money cash_balance;
    Money found_balance;
    Money found_opening_balance;

    // Numbers
    qint64 next_number_result = 0;
    qint64 current_voucher_id = 0;
    QDate last_table_date;

    // Items
    qint64 found_item_id = 0;
    QString found_item_uom;
    QString found_item_name;
    QString found_item_hsn;
    QString found_item_unit;

    // Lots
    qint64 last_lot_code = 0;
    qint64 lot_head_id = 0;
    QString lot_head_name;
};

AppState& app_state();
// Short name used throughout the forms.
inline AppState& g() { return app_state(); }
