#pragma once

// The signed-in user's rights (session().right_party ... session().right_pmt_lst). Every action that
// a right guards checks it wherever it is started from: a key, a menu item or a button.

enum class Right { party, party_ed, pur, pur_ed, sls, sls_ed, cash, cash_ed, pdtl, pdtl_ed, rprts, pmt_lst };

// The value of the right in the global state.
bool& right_value(Right r);
bool has_right(Right r);
// "This Facility Is Not Enabled For You." (Sorry, information icon).
void show_right_refused();
// True when granted; otherwise shows the refusal and returns false.
bool check_right(Right r);

// Sets every right on or off.
void set_all_rights(bool granted);

// The user of the session as the hub forms take it at their load. The program serves one
// operator: without a multi-user sign-in that operator is "Admin" (id 1, administrator)
// with every right. A signed-in administrator gets every right; any other signed-in user
// keeps the rights the sign-in loaded.
void set_up_session_user();
