#pragma once
#include "engine/common/books.h"
#include <QDate>
#include <QString>
#include <functional>

// The program's session: the current-year database, the firm and year chosen, the user
// who signed in and his rights, as the start-up forms took them. The start-up (`engine/app`
// and the screens' `app`) writes it; a form reads its firm, year and user from it (or from
// the books it hands the engine, `session_books`); no engine routine outside `engine/app`
// reads it. The screens keep their own program-wide values apart (screens/common/app_state.h).
struct Session {
    // Connection and settings
    QString database_name;          // catalog of the current year: "Q1718"
    QString server_name;            // DATABASE/PATH as last read
    bool trd_new_flag = false;
    bool ind_wt_flag = false;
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
    bool tax_inclusive_rates = false;   // the current firm's rates include the tax (is_tax_incl)

    // Current year
    qint64 current_yr_id = 0;
    QDate year_from;
    QDate year_to;
    QDate login_date;
    QDate gst_start_date = QDate(2017, 6, 30);

    // The signed-in user and the rights (true = granted)
    QString current_user_name;
    qint64 current_user_id = 0;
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
};

Session& session();

// Starts the session afresh, as a new run has it: the session's values and every set of
// values kept beside it (the screens' own) back to their first state.
void reset_session();
// Adds `reset` to what reset_session runs (the screens' own values register theirs).
void on_session_reset(std::function<void()> reset);

// The books of the session: the current-year connection, the current firm and year and
// the signed-in user. The screens and the program's session hand it to the engine; an
// engine routine is given its books and never asks for these itself. (Made with the pool
// its connection comes from, in session_books.cpp.)
Books session_books();
