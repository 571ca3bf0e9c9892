#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>

// One account at a time, as the final accounts read them: the marks that place an account
// in the profit and loss account (is_pl) and in the trading account (is_trading_Acc),
// and its balance with the year-end closing rows (jrnl set) left out. The trading
// statement marks and reads whole groups at once (mdl_trading_statement); these serve a
// single account. Account ids are unique over all firms.

// is_pl = 1 on the account (the column is added first when an older database lacks it).
void set_head_is_pl(const Books& b, qint64 hd_id);
// is_trading_Acc = 1 on the account (likewise).
void set_head_is_trading_acc(const Books& b, qint64 hd_id);
// found_balance: credits minus debits of the firm's rows of the account dated up to `date`
// that carry no jrnl mark; from the first row, with no lower date bound.
Money head_balance_outside_journal(const Books& b, const QDate& date, qint64 hd_id);
