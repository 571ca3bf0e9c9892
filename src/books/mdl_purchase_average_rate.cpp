/*
 * Sets or clears the expense flag by hd_id alone, without a firm test; an hd_id that matches no
 * row changes nothing.
 */
#include "books/mdl_purchase_average_rate.h"
#include "common/mdl_connection.h"
#include "common/mdl_groups.h"

void mark_expense_account(qint64 hd_id)
{
    main_db().exec("UPDATE head_master SET is_expense_account = 1, gr_id = ? WHERE hd_id = ?",
                   {group_ids::direct_expenses, hd_id});
}

void unmark_expense_account(qint64 hd_id)
{
    main_db().exec("UPDATE head_master SET is_expense_account = 0 WHERE hd_id = ?", {hd_id});
}
