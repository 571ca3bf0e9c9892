/*
 * Holds the menus, items and function keys as one fixed table and answers, for an entry's name,
 * whether it is shown, allowed and enabled and what it opens. Chains of B write the rows,
 * menu_entries builds the table once and find_menu_entry indexes it by name. The checks first
 * follow same_as, and those for showing and rights then climb the parent names, so a menu's guard
 * also binds what it holds. Rights and firm flags are read from the shared session() at the moment
 * of the call. A decide function may refresh a flag there and rewrite a copy of the row, never the
 * table itself.
 */
#include "engine/app/mdl_menu_map.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/operator_seam.h"
#include <map>

namespace {

// Builds one entry of the table.
struct B {
    MenuEntry e;
    B& key(const QKeySequence& k) { e.shortcut = k; return *this; }
    B& shown(MenuShow s) { e.shown = s; return *this; }
    // Writes the same field as shown(), so in a chain the later of the two calls wins.
    B& hidden() { e.shown = MenuShow::never; return *this; }
    B& guard(MenuGuard gd) { e.guard = gd; return *this; }
    B& stays() { e.menu_stays = true; return *this; }
    // Leaves sales_return_mode as it was; the overload with two arguments sets both. Rows such as
    // "mnu_gst_interstate" give the kind alone.
    B& bill(int kind) { e.values.sale_bill_type = kind; return *this; }
    B& bill(int kind, bool sales_return) { bill(kind); e.values.sales_return_mode = sales_return; return *this; }
    B& back_to_menu() { e.values.show_menu_on_close = true; return *this; }
    B& journal_print(bool journal) { e.values.journal_print_mode = journal; return *this; }
    // Leaving out `ginning` stores nullopt, which stays distinct from false: "mnu_others" gives no
    // answer, while "mnu_cold_storage_bill" says false and "mnu_gining" true.
    B& voucher(int multi, bool special, std::optional<bool> ginning = std::nullopt)
    {
        e.values.voucher_multi_mode = multi;
        e.values.voucher_special_mode = special;
        e.values.voucher_ginning = ginning;
        return *this;
    }
    // The entry named here replaces this one in the checks and in resolved_menu_entry, so a guard,
    // target or values set beside same_as are not read there.
    B& same_as(const char* item) { e.same_as = item; return *this; }
    // An entry with a panel counts as enabled without a target, as does one with run().
    B& panel(const char* p) { e.panel = p; return *this; }
    B& run(std::function<void()> f) { e.run = std::move(f); return *this; }
    // The function gets a copy of the row and may change its target and values. It runs on each
    // resolve, also when menu_entry_enabled only asks, so it must be cheap and harmless to repeat.
    B& decide(std::function<void(MenuEntry&)> f) { e.decide = std::move(f); return *this; }
    // Lets a finished chain stand directly in the list of MenuEntry that build_table returns; the
    // entry is copied out of the builder.
    operator MenuEntry() const { return e; }
};

// Sets no parent, since nothing holds a top-level menu. A guard or shown() chained onto it is
// tested for its items too, through along_path.
B menu(const char* name, const char* caption)
{
    B b;
    b.e.name = name;
    b.e.kind = MenuKind::menu;
    b.e.caption = caption;
    return b;
}

// Starts from menu() and then overwrites the kind, so the order matters: menu() would otherwise
// leave it marked as a top-level menu.
B sub(const char* parent, const char* name, const char* caption)
{
    B b = menu(name, caption);
    b.e.kind = MenuKind::submenu;
    b.e.parent = parent;
    return b;
}

// Sets no kind, so an item keeps the one a new MenuEntry has. Without a target, run, panel or a
// decide that supplies a target, the item is reported as not enabled; "mnu_d_dbnt" is one such
// row. An empty parent is allowed for items that stand outside the menus, such as
// "mnu_lot_details".
B item(const char* parent, const char* name, const char* caption, const char* target = "")
{
    B b;
    b.e.name = name;
    b.e.parent = parent;
    b.e.caption = caption;
    b.e.target = target;
    return b;
}

// A key entry has no parent to inherit a guard from, so its row must state the guard itself.
// "key_F5" names G::sls for that reason, while the sale bill items get it from "mnub".
B key(const char* name, const QKeySequence& k, const char* target = "")
{
    B b;
    b.e.name = name;
    b.e.kind = MenuKind::key;
    b.e.shortcut = k;
    b.e.target = target;
    return b;
}

// The two "Local Sales" items read the IND/WT flag again when chosen. With the flag off
// they open the local (VAT) sale bill; with it on they stand for a sale bill of
// individually weighed goods that this program does not have: the kind is set as that
// form expected and nothing opens, so the main menu stays in view.
std::function<void(MenuEntry&)> local_sales(int kind_when_flagged)
{
    // The kind is captured by value, because the function lives on in the static table long after
    // local_sales has returned.
    return [kind_when_flagged](MenuEntry& e) {
        // The fresh flag goes into the session as well, so show_allows, which reads it there,
        // switches between the "mnu_karnool" and "mnub" menus at its next call.
        session().ind_wt_flag = read_ind_wt_flag();
        if (session().ind_wt_flag) {
            // Starting from empty values drops whatever the table row had set, so nothing from it
            // is mixed with the kind given below.
            e.values = MenuValues{};
            e.values.sale_bill_type = kind_when_flagged;
            // With no target menu_entry_enabled answers false, so the item counts as disabled for
            // as long as the flag is on.
            e.target.clear();
            e.menu_stays = true;
        } else {
            // This branch fills in everything the sale bill needs, as the two rows differ: "mnuiv"
            // already has this target, kind and return mode, but "mnu_local_sales" has no target
            // and sets no return mode.
            e.values = MenuValues{};
            e.values.sale_bill_type = 1;
            e.values.sales_return_mode = false;
            e.target = "frm_sale_bill";
        }
    };
}

const QKeySequence ctrl(Qt::Key k) { return QKeySequence(Qt::CTRL | k); }

// Names must be unique and parents spelled exactly as the name of their menu, because entries are
// joined by name alone. Row order matters to menu_entry_for_key, which takes the first match among
// items. A new row needs a guard of its own only where it asks for more than the menus above it.
std::vector<MenuEntry> build_table()
{
    using G = MenuGuard;
    using S = MenuShow;
    return {
        menu("mnu_new_main", "Create").guard(G::party),
        item("mnu_new_main", "mnu_create_group", "Group").key(ctrl(Qt::Key_G)).hidden(),
        item("mnu_new_main", "Mnu_new_Aommission_agents", "Party Account", "frmNewArrival").key(ctrl(Qt::Key_P)),
        item("mnu_new_main", "mnu_agent", "Agents Account").key(ctrl(Qt::Key_A)).hidden(),
        item("mnu_new_main", "mno_other", "Other Accounts", "frm_new_acc_mer").key(ctrl(Qt::Key_O)),
        item("mnu_new_main", "mnu_trct", "Transaction Year", "frm_trnct_yr").hidden(),
        item("mnu_new_main", "mnu_order", "Order Groups").hidden(),
        item("mnu_new_main", "mnu_cmdty", "Commodity", "frmadditem").hidden(),

        menu("mnuen", "Purchase Bills").guard(G::pur),
        item("mnuen", "mnu_wiegt_entry", "Purchase Entry", "frm_purchase_entry_TRQM").key(Qt::Key_F2),
        item("mnuen", "mnu_builty", "Builty Purchase(Trading)", "frm_GST_Purchase"),
        item("mnuen", "mnu_Other_gst_bills", "Other GST Bills", "frm_gst_other_purchase"),
        item("mnuen", "mnu_gst_qty_purchase", "Purchase (Quantity Only)", "frm_gst_purchase_qty_only"),
        item("mnuen", "mnu_con", "Verify Purchase Bills", "frm_verify_bill").key(ctrl(Qt::Key_F1)),
        item("mnuen", "sls_ret_vat", "Sales Return VAT", "frm_sale_bill").bill(1, true),
        item("mnuen", "sal_ret", "Sales Return CST", "frm_sale_bill").bill(2, true),
        item("mnuen", "Mnu_H_return", "Sales Return H Form", "frm_sale_bill").bill(3, true),
        item("mnuen", "mnu_t_form", "Tender Form").hidden(),

        item("", "mnu_lot_details", "Check Purchase Bills", "frm_lot_details").guard(G::pur),

        menu("mnud", "Daily Reports"),
        sub("mnud", "mnu_padatal", "Padatal").guard(G::pdtl),
        item("mnu_padatal", "mnuu", "Padatal By Lot Code", "FRM_PTAL").key(Qt::Key_F4),
        item("mnu_padatal", "mnu_manual_entry", "Padatal By Manual Entry", "frm_padatal_manual").key(ctrl(Qt::Key_F4)),
        item("mnu_padatal", "mmdmd", "View A padatal").key(ctrl(Qt::Key_F5)).hidden(),
        item("mnu_padatal", "mnu_combine_padatal", "Combine Padatals").key(ctrl(Qt::Key_F6)).hidden(),
        item("mnud", "mnu_reg", "Purchase List (Summary)", "frm_purchase_list"),
        item("mnud", "mnu_breakeup", "Purchase List (Detailed)", "frm_purchase_breakup").back_to_menu(),
        item("mnud", "mnu_print_akada", "Print Akada", "frm_qtwise"),
        item("mnud", "dfdfdfss", "Transaction Dates", "frm_dts").key(ctrl(Qt::Key_F8)),
        item("mnud", "mnu_avg_details", "Bags For A Day").key(ctrl(Qt::Key_F9)).hidden(),
        item("mnud", "nmnmn", "Purchase Summary").hidden(),
        item("mnud", "mnu_bills_to_be_checked", "Bills To Be Checked", "frm_non_checked_bills"),
        item("mnud", "mnu_nonda", "Nonda", "frm_nonda_final"),
        item("mnud", "mnu_day_smry", "Day Summary", "frm_all_nonda_smry"),
        item("mnud", "mnu_dl_reg", "Day List Register", "frm_dl_reg"),
        item("mnud", "mnu_paisa", "Paisa Wise Purchase Report", "frm_paisa"),
        item("mnud", "mnu_shortage_weight", "Shortage Weight", "frm_shrtg").stays(),
        item("mnud", "mnu_new_nonda", "Purchase And Sales Register", "frm_new_nonda"),

        menu("mnua", "Stock Ledger"),
        item("mnua", "mnu_commission_agent", "Stock Ledger", "frm_stock_ledger"),

        menu("mnude", "Payment List").guard(G::pmt_lst),
        item("mnude", "mnu_bazar_yaadi", "Payables", "frm_bazar_yadi_mer"),
        item("mnude", "mnu_bank_account_details", "Receivables", "frm_sun_db"),
        item("mnude", "mnu_ddl", "DD Less Issue Cheque", "frm_ddl_cheque").hidden(),

        menu("mnucas", "Cash Book").guard(G::cash_or_rprts),
        item("mnucas", "mnu_cash_book_entries", "Cash Transaction", "frm_cash_entries")
            .shown(S::cash_old).guard(G::cash).back_to_menu(),
        item("mnucas", "mnu_multiple", "Bank Transaction", "frm_rtgs").shown(S::cash_old).guard(G::cash),
        item("mnucas", "mnu_cash_bank", "Cash/Bank Transaction", "frm_rtgs")
            .shown(S::cash_new).guard(G::cash).back_to_menu(),
        sub("mnucas", "mnu_jrnl", "Journal Entry").guard(G::cash),
        item("mnu_jrnl", "mnu_gining", "Ginning Bill", "frm_voch_entry").voucher(0, true, true),
        item("mnu_jrnl", "mnu_cold_storage_bill", "Cold Storage Bill", "frm_voch_entry").voucher(0, true, false),
        item("mnu_jrnl", "mnu_others", "Other Entries", "frm_voch_entry").voucher(0, false),
        item("mnucas", "mnu_cash_book_details", "Day Book Printing", "frm_cash_book_details")
            .guard(G::rprts).journal_print(false),
        item("mnucas", "mnu_jrnl_prnt", "Journal Book Printing", "frm_cash_book_details").journal_print(true),
        item("mnucas", "mnu_all_days", "Account Statement", "frm_all_hds").guard(G::rprts),
        item("mnucas", "dfdfdf", "Edit Cash Book Entries", "frm_cash_book_edit").guard(G::cash_ed),
        item("mnucas", "mnu_edit_jrnl", "Edit Journal Entry", "frm_edit_jrnl").guard(G::cash_ed),
        item("mnucas", "mnu_all_acc", "Ledger(Yearly)", "frm_all_accounts").guard(G::rprts),

        menu("mnu_gst_sale_bill", "GST Sale Bills"),
        item("mnu_gst_sale_bill", "mnu_gst_interstate", "Goods Invoice", "frm_gst_sale_bill").bill(6),
        item("mnu_gst_sale_bill", "mnu_gst_local", "Service Invoice", "frm_gst_service_bill"),
        item("mnu_gst_sale_bill", "mnu_debit_note", "Debit Note(Purchase Return)", "frm_gst_debit_note"),
        item("mnu_gst_sale_bill", "mnu_gst_cash_sales", "Cash Sales", "frm_gst_cash_sales"),

        // The sale bill of individually weighed goods is not part of this program: its
        // items keep the kinds they set for it and stay disabled.
        menu("mnu_karnool", "Sale Bill").shown(S::ind_wt_on).guard(G::sls),
        item("mnu_karnool", "mnu_local_sales", "Local Sales").bill(1).decide(local_sales(1)),
        sub("mnu_karnool", "mnu_interstate_sales", "Insterstate Sales"),
        item("mnu_interstate_sales", "mnu_without_c_form", "Without C Form").bill(6, false),
        item("mnu_interstate_sales", "mnu_with_cform", "With C Form").bill(2, false),

        menu("mnub", "Sale Bills").shown(S::ind_wt_off).guard(G::sls),
        item("mnub", "mnuiv", "Local Sales", "frm_sale_bill").bill(1, false).decide(local_sales(5)),
        sub("mnub", "mnu_IS", "Interstate Sales"),
        item("mnu_IS", "mnu_without_c", "Without C Form", "frm_sale_bill").bill(6, false),
        item("mnu_IS", "mnu_vat_Extr", "With C Form", "frm_sale_bill").bill(2, false),
        item("mnu_IS", "mnu_no_tax", "H Form Bill", "frm_sale_bill").bill(5, false),
        item("mnu_IS", "mnu_with_cst", "Consignment (F) Bill", "frm_cons_bill").bill(4),
        item("mnu_IS", "mnu_e_form", "E1 Form Sales", "frm_sale_bill").bill(9, false),
        item("mnu_IS", "mnu_tr_bl", "Transfer Bills").panel("Frame_update_sales").stays(),
        item("mnu_IS", "mnu_export", "Direct Export", "frm_export_bill").bill(10, false).stays(),
        item("mnu_IS", "mnu_purchase_return", "Purchase Return", "frm_sale_bill").bill(11, false).stays(),
        item("mnub", "mnu_cash_Sales", "Cash Sales", "frm_sale_bill").bill(7, false),
        item("mnub", "mnu_stk_trans", "Stock Transfer", "frm_sale_bill").bill(8, false),
        item("mnub", "mnu_comm_bill", "PCA  Bill", "frm_buying_bill").bill(3),
        item("mnub", "mnu_dn", "Debit Note", "frm_debit_note"),
        item("mnub", "mnu_dc", "Generate DC", "frm_dc"),
        item("mnub", "mnu_prcs", "Production", "frm_production").back_to_menu(),
        item("mnub", "mnu_pro_inv", "Profarma Invoice", "frm_pro_inv"),
        item("mnub", "mnu_sls_smry", "Sales Summary", "frm_sales_smry"),
        item("mnub", "mnu_ginning_bill", "Ginning Bill", "frm_gin_bill").bill(20, false),

        menu("mnue", "Edit"),
        sub("mnue", "mnu_personal_details", "Name and Address").hidden(),
        item("mnu_personal_details", "mnu_p_pers_De", "Party Personal_Details"),
        item("mnu_personal_details", "mnu_edit_others", "Other Accounts", "frm_Edit_other_Accounts"),
        item("mnue", "mnu_rem", "Remove Special Characters").hidden().guard(G::party_ed).stays()
            .run(remove_special_characters_asked),
        item("mnue", "mnu_edit_item", "Edit Item", "frm_gst_item"),
        item("mnue", "asfdsfdsf", "Market Rates", "frm_market_rates").stays(),
        item("mnue", "mnu_repo_accgrp", "Edit Accounting Group", "frm_Cls_Account")
            .hidden().guard(G::party_ed).back_to_menu(),
        item("mnue", "mnu_acc_trnsfer", "Account Transfer", "frm_trns").hidden().guard(G::party_ed),
        item("mnue", "mnu_no_transaction", "Account With No Transaction", "frm_unwanted").guard(G::administrator),
        item("mnue", "mnu_Edit_u_nm", "Login Password", "frm_edit_login"),

        menu("mnu_op", "Opening Balance").guard(G::cash),
        item("mnu_op", "mnu_op_entry", "Entry", "frm_opening_balance"),
        item("mnu_op", "mnu_edit_op", "Edit", "frm_edit_opening_balance").guard(G::cash_ed),
        item("mnu_op", "mnu_chi_op", "Openig Stock", "frm_chili_op"),
        item("mnu_op", "fdsfsf", "Account Transfer").hidden(),

        menu("mnu_repo_main", "Reports").guard(G::rprts),
        item("mnu_repo_main", "mnu_repo_preg", "Purchase Register", "frm_purchase_register").back_to_menu(),
        item("mnu_repo_main", "mnu_repo_frm", "Form 140").hidden(),
        item("mnu_repo_main", "mnu_repo_sls", "Sales Register", "frm_sales_register"),
        item("mnu_repo_main", "mnu_sales_return", "Sales Return Register", "frm_sales_return_regesietr"),
        item("mnu_repo_main", "Mnu_gstr1", "GSTR-1", "frm_grtr1"),
        item("mnu_repo_main", "mnu_tax", "Tax Computation", "frm_tax_computation"),
        sub("mnu_repo_main", "mnu_xml", "XML File"),
        item("mnu_xml", "mnu_repo_xml", "Local Purchase", "frm_xml_LP"),
        item("mnu_xml", "mnu_repo_slsx", "Local Sale", "frm_xml_LS"),
        item("mnu_xml", "mnu_xml_ISP", "Interstate Purchase", "frm_xml_ISP"),
        item("mnu_xml", "mnu_xml_ISS", "Interstate Sale", "frm_xml_ISS"),
        item("mnu_xml", "mnu_xml_LDN", "Local Debit Note (Sales Return)", "frm_xml_LDN"),
        item("mnu_xml", "mnu_xml_ISDN", "Interstate Debit Note (Sales Return)", "frm_xml_ISDN"),
        item("mnu_xml", "mnu_direct_export", "Direct Export", "frm_XML_DirectExport"),
        item("mnu_xml", "mnu_d_dbnt", "Direct Export Debit Note"),
        item("mnu_repo_main", "mnu_repo_c", "C Form List", "frm_clist").bill(2),
        item("mnu_repo_main", "mnu_repo_f", "F Form List", "frm_flist"),
        item("mnu_repo_main", "mnu_repo_h", "H Form List", "frm_clist").bill(5),
        item("mnu_repo_main", "mnu_repo_trial", "Trial Balance", "frm_khate").key(Qt::Key_F11),
        item("mnu_repo_main", "mnu_repo_trnd", "Trading Account", "frm_trading").key(Qt::Key_F12)
            .decide([](MenuEntry& e) {
                // The flag is read again and stored before the target is picked from it, so the
                // choice between the two forms follows the current setting, not the one held since
                // the session began.
                session().trd_new_flag = read_trd_flag();
                e.target = session().trd_new_flag ? "frm_new_trading" : "frm_trading";
            }),
        item("mnu_repo_main", "mnu_tds_details", "TDS Details", "frm_new_tds"),
        item("mnu_repo_main", "mnu_commission", "Commission Details", "frm_commission_details").stays(),
        item("mnu_repo_main", "mnu_grp_trial_balance", "Groupwise Trial Balance", "frm_bal_sht_grpwise"),

        item("", "mnu_user", "Create User", "frm_create_user").guard(G::user_administrator).stays(),
        item("", "mnu_CU", "Contact Us", "frm_contact_us").hidden().stays(),

        // Keys of the form itself (the menu shortcuts above are keys too).
        key("key_F1", Qt::Key_F1, "frm_tds_rates").stays(),
        key("key_F3", Qt::Key_F3).same_as("mnu_print_akada"),
        key("key_F5", Qt::Key_F5, "frm_sale_bill").guard(G::sls).bill(2, false),
        key("key_F6", Qt::Key_F6, "frm_sale_bill").guard(G::sls).bill(1, false),
        key("key_F7", Qt::Key_F7, "frm_buying_bill").guard(G::pur).bill(3),
        key("key_F8", Qt::Key_F8, "frm_rtgs").guard(G::cash)
            .decide([](MenuEntry& e) { e.target = session().firm_is_cash_old ? "frm_cash_entries" : "frm_rtgs"; }),
        key("key_F9", Qt::Key_F9, "frm_rtgs").guard(G::cash),
        key("key_F10", Qt::Key_F10).same_as("mnu_reg"),
        key("mouse_right", QKeySequence(), "frm_update_page_no").stays(),
    };
}

// Tests one guard against the rights in the session as they are now; a changed right counts from
// the next call on. Guards of the menus above are not looked at here, that is left to along_path.
bool guard_allows(MenuGuard gd)
{
    const Session& s = session();
    switch (gd) {
    case MenuGuard::none: return true;
    case MenuGuard::party: return s.right_party;
    case MenuGuard::party_ed: return s.right_party_ed;
    case MenuGuard::pur: return s.right_pur;
    case MenuGuard::sls: return s.right_sls;
    case MenuGuard::cash: return s.right_cash;
    case MenuGuard::cash_ed: return s.right_cash_ed;
    case MenuGuard::pdtl: return s.right_pdtl;
    case MenuGuard::rprts: return s.right_rprts;
    case MenuGuard::pmt_lst: return s.right_pmt_lst;
    // For a menu that holds both sorts of item: "mnucas" opens with either right, and its items
    // then ask for the exact one. "mnu_jrnl_prnt" has no guard of its own, so either right is
    // enough for it.
    case MenuGuard::cash_or_rprts: return s.right_cash || s.right_rprts;
    case MenuGuard::administrator: return s.user_type == 1;
    // Asks for multi-user mode besides user type 1, so in single-user mode "mnu_user" is refused
    // even to a user whom MenuGuard::administrator would let through.
    case MenuGuard::user_administrator: return s.multi_user_mode && s.user_type == 1;
    }
    // A guard without a case above is refused, so a newly added one stays closed until it is given
    // its rule.
    return false;
}

// The flag pairs are exact opposites, so one of the two sides shows at a time: with
// firm_is_cash_old set, "mnu_cash_book_entries" and "mnu_multiple" pass and "mnu_cash_bank" does
// not; with it clear, the reverse.
bool show_allows(MenuShow sh)
{
    const Session& s = session();
    switch (sh) {
    case MenuShow::always: return true;
    case MenuShow::never: return false;
    case MenuShow::ind_wt_on: return s.ind_wt_flag;
    case MenuShow::ind_wt_off: return !s.ind_wt_flag;
    case MenuShow::cash_old: return s.firm_is_cash_old;
    case MenuShow::cash_new: return !s.firm_is_cash_old;
    }
    return false;
}

// Runs `test` on the entry and on each menu that holds it.
template <typename Test>
bool along_path(const QString& name, Test test)
{
    const MenuEntry* e = find_menu_entry(name);
    // An unknown name fails the test instead of passing it with nothing checked.
    if (!e) return false;
    // The limit ends the climb should parents ever name each other in a circle. The table's
    // longest path has three steps, for example "mnu_without_c", "mnu_IS", "mnub"; entries above
    // the eighth step would not be tested.
    for (int depth = 0; e && depth < 8; ++depth) {
        if (!test(*e)) return false;
        // A parent name that matches no entry ends the climb just as an empty one does, and the
        // guards above it are then not applied. A parent must therefore be spelled exactly.
        e = e->parent.isEmpty() ? nullptr : find_menu_entry(e->parent);
    }
    return true;
}

// Follows same_as one step only, so it must name an entry that carries its own content. "key_F3"
// gives the row of "mnu_print_akada". The result is null when either name is unknown.
const MenuEntry* followed(const QString& name)
{
    const MenuEntry* e = find_menu_entry(name);
    if (e && !e->same_as.isEmpty()) e = find_menu_entry(e->same_as);
    return e;
}

}

const std::vector<MenuEntry>& menu_entries()
{
    // Built at the first call and unchanged until the program ends. The index and the callers hold
    // pointers into this vector, so it must never grow or be rebuilt.
    static const std::vector<MenuEntry> table = build_table();
    return table;
}

const MenuEntry* find_menu_entry(const QString& name)
{
    static const std::map<QString, const MenuEntry*> index = [] {
        std::map<QString, const MenuEntry*> m;
        // If two rows had the same name, the later one would win here, while the earlier could
        // still be found by its shortcut.
        for (const MenuEntry& e : menu_entries()) m[e.name] = &e;
        return m;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Gives the entry as it stands at this moment, after same_as and decide. For "key_F10" the result
// is the row of "mnu_reg", with that name. An unknown name gives an empty entry, so callers need
// no null check.
MenuEntry resolved_menu_entry(const QString& name)
{
    const MenuEntry* e = followed(name);
    if (!e) return MenuEntry{};
    MenuEntry r = *e;
    // The function being run is stored in `r` itself, so it may rewrite the other fields but must
    // not assign to r.decide.
    if (r.decide) r.decide(r);
    return r;
}

// Says whether choosing the entry can do anything; rights and visibility are separate questions.
// `registered` tells whether a form of that name exists and must be callable, since it is asked
// about each target that is not empty.
bool menu_entry_enabled(const QString& name, const std::function<bool(const QString&)>& registered)
{
    const MenuEntry* e = followed(name);
    if (!e) return false;
    // A menu counts as enabled even when none of its items is, because its items are judged one by
    // one.
    if (e->kind == MenuKind::menu || e->kind == MenuKind::submenu) return true;
    if (e->run || !e->panel.isEmpty()) return true;
    // A choice made at the moment of use is judged by what it would choose now.
    const MenuEntry r = resolved_menu_entry(name);
    // The empty target is ruled out first, so `registered` is never asked about an empty name.
    return !r.target.isEmpty() && registered(r.target);
}

// The entry's own guard and those of the menus above it must all pass. "mnu_edit_op" asks for
// right_cash_ed and its menu "mnu_op" for right_cash, so a user needs both.
bool menu_entry_allowed(const QString& name)
{
    const MenuEntry* e = followed(name);
    return e && along_path(e->name, [](const MenuEntry& x) { return guard_allows(x.guard); });
}

// Hiding a menu hides what it holds: "mnu_edit_others" is not hidden in its own row, yet it is not
// shown, because its parent "mnu_personal_details" is.
bool menu_entry_shown(const QString& name)
{
    const MenuEntry* e = followed(name);
    return e && along_path(e->name, [](const MenuEntry& x) { return show_allows(x.shown); });
}

bool menu_entry_visible(const QString& name) { return menu_entry_shown(name) && menu_entry_allowed(name); }

// Finds the entry only. Hidden or forbidden ones are returned too: Ctrl+G gives
// "mnu_create_group", which is never shown. The row comes back as written, with same_as and decide
// not yet applied.
const MenuEntry* menu_entry_for_key(const QKeySequence& key)
{
    // Many rows have no shortcut, and an empty key would match the first of them. "mouse_right"
    // has an empty one too and can be found only by its name.
    if (key.isEmpty()) return nullptr;
    const MenuEntry* found = nullptr;
    for (const MenuEntry& e : menu_entries()) {
        if (e.shortcut != key) continue;
        // A key of the form itself beats a menu shortcut wherever it stands in the table, so the
        // search goes on after an item has matched. No shortcut is used twice at present, so this
        // matters only when rows are added.
        if (e.kind == MenuKind::key) return &e;
        if (!found) found = &e;
    }
    return found;
}

void remove_special_characters_asked()
{
    // The same question has to be answered Yes three times in a row; any other answer leaves at
    // once, before a name has been touched.
    for (int i = 0; i < 3; ++i)
        if (ui::msg_box("Do You Want To Remove Special Charactors??", ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
            return;
    clean_party_names(session_books());
    ui::msg_box("Details Saved Successfully.", ui::vbOKOnly);
}
