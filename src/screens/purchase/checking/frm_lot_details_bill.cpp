// The bill of the checking form: its load onto the screen, its figures as the operator's
// entries change them, and its save.
#include "screens/purchase/checking/frm_lot_details.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/common/mdl_vat_input.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "engine/common/mdl_return_codes.h"
#include "engine/purchase/day_bill/mdl_show_bill_expenses.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// ".00" / ".000": no digit forced before the point.
QString dot_places(Money m, int places)
{
    QString t = m.round(places, Money::Rounding::HalfAwayFromZero).to_string(places);
    if (t.startsWith("0.")) t.remove(0, 1);
    else if (t.startsWith("-0.")) t.remove(1, 1);
    return t;
}

// "00.000": at least two digits before the point.
QString rate_places(Money m)
{
    QString t = m.round(3, Money::Rounding::HalfAwayFromZero).to_string(3);
    const int point = t.indexOf('.');
    if (point >= 0 && point < 2 && !t.startsWith('-')) t.prepend(QString(2 - point, '0'));
    return t;
}

// "0.00" / "0.0".
QString zero_places(Money m, int places) { return m.round(places, Money::Rounding::HalfAwayFromZero).to_string(places); }

const QColor kBoughtBlue(0, 0, 255);
const QColor kOddWeightRed(255, 0, 0);

}  // namespace

void frm_lot_details::Get_Details()
{
    AppState& s = app_state();
    for (QLineEdit* b : {txt_total_bags, txt_total, txtdd, txtasso, txtpacking, txtsalestax, txtcess, txthamali, txtweight,
                         txtsecondgrand, txt_tds})
        write(b, QString());
    if (s.show_menu_on_close)
        for (size_t i = 0; i < 4; ++i) {
            write(names()[i], QString());
            write(amounts()[i], QString());
        }
    find_item();
    find_agent();
    if (!get_cheked && cmb_dec->currentText().isEmpty()) {
        cmb_dec_Enter();
        return;
    }
    load_bill(get_cheked ? CheckLoad::agents_bill : CheckLoad::paise_code,
              get_cheked ? cmb_agents_bill_numbers->currentText() : cmb_dec->currentText());
}

void frm_lot_details::cmb_dec_Enter()
{
    report_errors([&] {
        MSFlexGrid1->set_rows(1);
        for (QLineEdit* b : {txt_total_bags, txt_total, txtdd, txtasso, txtpacking, txtsalestax, txtcess, txthamali,
                             txtweight, txtsecondgrand, txt_tds})
            write(b, QString());
        find_item();
        find_agent();
        load_bill(CheckLoad::whole_day, QString());
    });
}

void frm_lot_details::load_bill(CheckLoad how, const QString& code)
{
    const Session& s = session();
    CheckBillRequest req;
    req.key = {bill_date(), s.current_fid, found_head_id, found_item_id};
    req.load = how;
    req.code = code;
    req.place = txt_place->text();
    // Another bill taken up; the bill on the screen loaded again (after a lot's correction)
    // is still the same document, and what was typed on it before is still asked about.
    const bool same_bill = bill_loaded_ && bill_.key == req.key && bill_.load == how && bill_.code == code;
    const bool typing_kept = same_bill && held_.changed(this);
    if (!same_bill) {
        forms::document_left(this);
        held_.put_down();
    }
    bill_ = load_check_bill(session_books(), req, bill_ahead_ ? bill_ahead_->bill.get() : nullptr);
    if (bill_.hubli_rates_missing) show_hubli_rates_missing();
    bill_loaded_ = true;
    // A checked bill starts from what it was saved with; any other from the lots alone.
    const CheckingEntries start = initial_check_entries(bill_);
    hamali_per_bag_ = start.hamali_per_bag;
    sub_total_refreshed_ = start.sub_total_refreshed;
    typed_round_off_ = start.round_off;
    if (bill_.load == CheckLoad::agents_bill && bill_.p_bl_no > 0) show_taxable_expense(start.taxable_expense);
    show_pca();
    if (bill_.rows.empty() && how != CheckLoad::whole_day) {
        MSFlexGrid1->set_rows(1);
        return;
    }
    tp = bill_.tp;
    purchase_type = bill_.purchase_type;
    if (how != CheckLoad::whole_day) {
        if (tp == lot_interstate) fill_return_codes();
        else Frame_IS->hide();
    } else if (tp == lot_interstate && Frame_IS->isHidden()) {
        fill_return_codes();
    }
    show_bill();
    if (how != CheckLoad::whole_day) cmb_ddl->setCurrentIndex(std::clamp(bill_.ddl_tp, 0, 2));
    // A bill saved before, shown again: a save of it left unconfirmed is compared with it.
    if (bill_.p_bl_no > 0)
        forms::document_taken_up(this, checked_bill_key(s.current_fid, bill_.p_bl_no), screen_state());
    // What is typed on the bill from now on, saved before or not, is asked about at the close.
    if (!typing_kept) {
        screen_state();
        held_.taken_up(this, bill_.p_bl_no > 0 ? purchase_bill_name(bill_.p_bl_no) : QString(kThisBill));
    }
}

// An unregistered dealer's agent's bill number is the screen's own proposal, made again
// each time the box takes the focus: no part of what the operator typed.
forms::ScreenState frm_lot_details::screen_state()
{
    forms::leave_out_of_state(txt_agnts_bill_number, purchase_type == lot_urd);
    return forms::ScreenState::of(this);
}

// The bill is in the taxable-expense mode while its frame shows an expense.
bool frm_lot_details::taxable_expense_mode() const
{
    return fram_purchase_discount->isVisible() && !txt_purchase_disc->text().isEmpty();
}

// The taxable-expense mode as a checked bill was saved in: the frame shown with its
// expense, or closed.
void frm_lot_details::show_taxable_expense(const std::optional<Money>& expense)
{
    write(txt_purchase_disc, expense ? plain_number_text(*expense) : QString());
    fram_purchase_discount->setVisible(expense.has_value());
}

void frm_lot_details::fill_return_codes()
{
    const ReturnCodeLists codes = fill_return_code_lists(main_db());
    // A checked bill opens with the codes it was saved with; any other with none chosen.
    cmb_tranType->clear();
    cmb_tranType->addItems(codes.tran_types);
    cmb_tranType->setCurrentIndex(bill_.trantype ? cmb_tranType->findText(*bill_.trantype) : -1);
    cmb_purpose->clear();
    cmb_purpose->addItems(codes.purposes);
    cmb_purpose->setCurrentIndex(bill_.purpose ? cmb_purpose->findText(*bill_.purpose) : -1);
    Frame_IS->show();
}

// The bill's lots in the grid, its totals, the expense lines it carries and its figures.
void frm_lot_details::show_bill()
{
    const bool whole_day = bill_.whole_day();
    const bool chillies = dry_chillies();
    Grid* gr = MSFlexGrid1;
    gr->set_rows(int(bill_.rows.size()) + 1);
    gr->set_fixed_rows(1);
    const QStringList heads{"Lot Code", "Lot No", "Bodh", "Bags", "Pl Bags", "Quintal", "Kg", "Rate/Qtl", "Amount"};
    const int widths[] = {1200, 850, 0, 850, 0, 1000, 700, 1400, 1950};
    for (int c = 0; c < 9; ++c) {
        gr->set_text_matrix(0, c, heads[c]);
        gr->set_col_width(c, widths[c]);
    }
    for (size_t i = 0; i < bill_.rows.size(); ++i) {
        const CheckBillRow& row = bill_.rows[i];
        const ShowBillRow& r = row.row;
        const int gi = int(i) + 1;
        const QString rate = whole_day ? plain_number_text(r.lot.rate)
                                       : chillies ? format_00_00(r.lot.rate)
                                                  : rate_places(r.lot.rate);
        const QStringList cells{QString::number(r.lot.lot_code),
                                QString::number(r.lot.lot_number),
                                row.bodhs ? plain_number_text(*row.bodhs) : QString(),
                                plain_number_text(r.lot.bags),
                                row.plastics ? plain_number_text(*row.plastics) : QString(),
                                plain_number_text(r.quintals),
                                r.kg.round(1).to_string(1),
                                rate,
                                format_00_00(r.amount)};
        for (int c = 0; c < 9; ++c) gr->set_text_matrix(gi, c, cells[c]);
        gr->set_range_fore_color(gi, 0, gi, 8, row.for_buying ? kBoughtBlue : QColor());
        gr->set_range_font_bold(gi, 0, gi, 8, row.for_buying);
        gr->set_range_back_color(gi, 6, gi, 6, QColor());
        if (!whole_day && !cells[6].endsWith('0') && !cells[6].endsWith('5'))
            gr->set_range_back_color(gi, 6, gi, 6, kOddWeightRed);
    }
    if (!bill_.agents_bill_number.isEmpty()) txt_agnts_bill_number->setText(bill_.agents_bill_number);
    txt_bill_number->setText(bill_.p_bl_no > 0 ? QString::number(bill_.p_bl_no) : QString());
    // The expense amounts as their boxes showed them once left; in the taxable-expense
    // mode the first line shows the taxable expense as its box holds it.
    const bool taxable_line = fram_purchase_discount->isVisible();
    for (size_t i = 0; i < 4; ++i) {
        if (!bill_.expense_amounts[i]) continue;
        write(amounts()[i], i == 0 && taxable_line ? txt_purchase_disc->text()
                                                   : expense_amount_text(*bill_.expense_amounts[i]));
        write(names()[i], bill_.expense_names[i]);
        name_lists()[i]->hide();
    }
    const ShowBillTotals& t = bill_.totals;
    write(Text5, format_00_0(t.weight()));
    write(txt_ttla, plain_number_text(bill_.lots));
    write(txt_ttlbd, plain_number_text(bill_.bodhs));
    write(txt_ttlpl, plain_number_text(bill_.plastics));
    write(txt_total_bags, plain_number_text(t.bags));
    write(txt_total, dot_places(t.amount, whole_day || chillies ? 2 : 3));
    show_figures();
    cmd_ok->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame7, Frame2, Frame4}) w->show();
    txt_round_off->setFocus();
}

void frm_lot_details::show_pca()
{
    const PcaPart& p = bill_.pca;
    const DayBillFigures& f = p.figures;
    write(txt_byuing_amt, format_00_00(p.amount));
    write(txt_buying_bags, QString("%1-%2-%3-%4").arg(qRound64(p.andgi)).arg(qRound64(p.bodh)).arg(qRound64(p.bags))
                               .arg(qRound64(p.plastic)));
    write(txt_buying_et, format_00_0(p.weight));
    write(txt_b_asf, format_00_00(f.association_fee));
    write(txt_b_cess, format_00_00(f.cess));
    write(txt_b_dd, format_00_00(f.commission));
    write(txt_b_hml, format_00_00(f.hamali));
    write(txt_b_pk, format_00_00(f.packing));
    write(txt_b_wt, format_00_00(f.weighing_fee));
    write(txt_b_vat, format_00_00(f.tax));
    write(txt_pca_rndf, format_00_00(f.round_off));
    Frame10->show();
}

CheckingEntries frm_lot_details::entries_from_boxes() const
{
    CheckingEntries e;
    for (const QLineEdit* a : amounts()) e.others += box(a);
    if (taxable_expense_mode()) e.taxable_expense = box(txt_purchase_disc);
    e.round_off = typed_round_off_;
    e.hamali_per_bag = hamali_per_bag_;
    e.sub_total_refreshed = sub_total_refreshed_;
    return e;
}

// The figures of the bill as the boxes show them.
void frm_lot_details::show_figures()
{
    if (!bill_loaded_) return;
    const CheckingEntries e = entries_from_boxes();
    const DayBillFigures f = check_bill_figures(bill_, e);
    // The charges of an RD bill show in the taxable-expense mode too, though its total
    // leaves them out.
    const bool charges = tp == lot_rd;
    const bool whole_day = bill_.whole_day();
    write(txtdd, charges ? dot_places(f.commission, 2) : QString());
    write(txtasso, charges ? dot_places(f.association_fee, 2) : QString());
    // F5's hamali shows on any bill.
    write(txthamali, e.hamali_per_bag ? format_00_00(f.hamali) : charges ? zero_places(f.hamali, 2) : QString());
    write(txtcess, charges ? dot_places(f.cess, 2) : QString());
    write(txtpacking, charges ? zero_places(f.packing, whole_day ? 1 : 2) : QString());
    write(txtweight, charges ? dot_places(f.weighing_fee, 2) : QString());
    write(txtfirstgrand, f.has_sub_total ? dot_places(f.sub_total, 2) : QString());
    if (e.taxable_expense) write(txtsalestax, plain_number_text(f.tax));
    else if (tp == lot_rd || e.hamali_per_bag || f.tax.is_zero()) write(txtsalestax, dot_places(f.tax, 2));
    else write(txtsalestax, format_00_00(f.tax));
    write(txt_tds, zero_places(e.others, 2));
    write(txt_round_off, format_00_00(f.round_off));
    write(txtsecondgrand, f.rounded ? format_00_00(f.grand_total) : dot_places(f.grand_total, 2));
}

void frm_lot_details::recompute()
{
    if (!bill_loaded_) return;
    show_figures();
}

// An expense amount changed: "Others" follows, and the bill is totalled and rounded again.
void frm_lot_details::amounts_changed()
{
    if (writing_ || !bill_loaded_) return;
    // The taxable-expense mode re-totals nothing on an expense line: a typed round-off stays.
    if (bill_.rules.rupee_rounding && !taxable_expense_mode()) typed_round_off_.reset();
    sub_total_refreshed_ = true;
    recompute();
}

// A round-off typed: the total takes it as it is; in the taxable-expense mode it stands
// as typed and the total stays.
void frm_lot_details::round_off_typed()
{
    if (writing_ || !bill_loaded_) return;
    typed_round_off_ = box(txt_round_off);
    if (taxable_expense_mode()) return;
    const DayBillFigures f = check_bill_figures(bill_, entries_from_boxes());
    write(txtsecondgrand, dot_places(f.grand_total, 2));
}

// A taxable expense typed: the bill is the goods, the expense and the VAT on both, and the
// expense is the first expense line, "Purchase Discount".
void frm_lot_details::taxable_expense_changed()
{
    if (writing_ || !bill_loaded_) return;
    typed_round_off_.reset();
    const QString typed = txt_purchase_disc->text();
    write(txt_prt1, "Purchase Discount");
    write(txt_amt1, typed);
    lst_acnms->hide();
    recompute();
}

// --- The save ------------------------------------------------------------------------------

CheckedBillSave frm_lot_details::bill_to_save() const
{
    const Session& s = session();
    CheckedBillSave b;
    b.key = {bill_date(), s.current_fid, found_head_id, found_item_id};
    const std::vector<qint64> codes = grid_lot_codes();
    for (const CheckBillRow& r : bill_.rows)
        if (std::find(codes.begin(), codes.end(), r.row.lot.lot_code) != codes.end()) b.rows.push_back(r);
    b.tp = tp;
    b.purchase_type = purchase_type;
    b.p_bl_no = read_leading_whole_number(txt_bill_number->text());
    b.revision = bill_.revision;
    b.agents_bill_number = txt_agnts_bill_number->text();
    b.item_name = cmb_item->currentText();
    b.tin = txt_tin->text();
    b.pan = txt_pan->text();
    b.goods = box(txt_total);
    b.packing = box(txtpacking);
    b.hamali = box(txthamali);
    b.weighing_fee = box(txtweight);
    b.association_fee = box(txtasso);
    b.vat = box(txtsalestax);
    b.commission = box(txtdd);
    b.cess = box(txtcess);
    b.others = box(txt_tds);
    b.round_off = box(txt_round_off);
    b.total = box(txtsecondgrand);
    b.sub_total = box(txtfirstgrand);
    b.bags = box(txt_total_bags).to_double();
    b.weight = read_leading_weight(Text5->text());
    const CheckingEntries entries = entries_from_boxes();
    b.taxable_expense_mode = entries.taxable_expense.has_value();
    b.entries = entries_to_keep(bill_, entries);
    b.pca_amount = box(txt_byuing_amt);
    b.pca_packing = box(txt_b_pk);
    b.pca_hamali = box(txt_b_hml);
    b.pca_weighing_fee = box(txt_b_wt);
    b.pca_association_fee = box(txt_b_asf);
    b.pca_vat = box(txt_b_vat);
    b.pca_commission = box(txt_b_dd);
    b.pca_cess = box(txt_b_cess);
    b.pca_round_off = box(txt_pca_rndf);
    for (size_t i = 0; i < 4; ++i) {
        b.expense_names[i] = names()[i]->text();
        b.expense_amounts[i] = box(amounts()[i]);
    }
    b.return_codes_shown = Frame_IS->isVisible();
    if (cmb_tranType->currentIndex() >= 0) b.trantype = cmb_tranType->currentText();
    if (cmb_purpose->currentIndex() >= 0) b.purpose = cmb_purpose->currentText();
    b.ddl = std::max(cmb_ddl->currentIndex(), 0);
    b.rate_vat = bill_.rates.vat;
    b.year_from = s.year_from;
    b.year_to = s.year_to;
    b.user_id = s.current_user_id;
    return b;
}

void frm_lot_details::cmd_ok_Click()
{
    Session& s = session();
    if (!check_required_field(txt_agnts_bill_number, "Agents Bill Number")) {
        txt_agnts_bill_number->setFocus();
        return;
    }
    if (!bill_loaded_ || MSFlexGrid1->rows() <= 1) {
        ui::msg_box("Sorry,No Information To Save", ui::vbInformation, "Wrong Action");
        return;
    }
    if (!check_number_boxes(this)) return;
    if (!s.mode_flag && !saving_all_bills &&
        ui::msg_box("Want To Save this Bill?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes)
        return;
    const CheckedBillSave b = bill_to_save();
    using R = CheckedBillResult;
    R r;
    // A save of this bill left unconfirmed is settled by its own Save first (a bill saved
    // before by its number, a new one while the screen still shows it): found stored, the
    // operator is told so ("Saved As Purchase Bill No 3.") and nothing is stored again.
    std::optional<db::SavedDocument> settled;
    const QString again = b.p_bl_no > 0 ? checked_bill_key(s.current_fid, b.p_bl_no) : QString();
    qint64 stored_agents_bill = 0;
    if (!report_errors([&] {
            settled = forms::save_settled(main_db(), this, again, screen_state(),
                                          [&] { r = save_checked_bill(session_books(), b); });
            if (settled) stored_agents_bill = agents_bill_of_purchase_bill(session_books(), settled->number);
        }))
        return;
    if (settled) {
        r.kind = R::saved;
        r.p_bl_no = settled->number;
        r.revision = settled->revision;
        // The screen becomes the stored bill: its agent's bill number as stored (an
        // unregistered dealer's box has proposed the next number since), which the print
        // below goes by; a number as typed stays as typed.
        if (stored_agents_bill > 0 && read_leading_whole_number(txt_agnts_bill_number->text()) != stored_agents_bill)
            txt_agnts_bill_number->setText(QString::number(stored_agents_bill));
    }
    if (r.kind != R::saved) {
        ui::msg_box(bill_save_refusal_text(r));
        if (r.kind == R::expense_account) names()[size_t(r.line - 1)]->setFocus();
        if (r.kind == R::no_purpose) cmb_purpose->setFocus();
        if (r.kind == R::no_tran_type) cmb_tranType->setFocus();
        return;
    }
    txt_bill_number->setText(QString::number(r.p_bl_no));
    bill_.revision = r.revision;
    // The bill is stored: a failure from here on (its print, the screen made ready for the
    // next) says what could not be done, never that it was not saved.
    const forms::AfterSave told(purchase_bill_name(r.p_bl_no) + " is saved, but the screen was not refreshed");
    // The save found stored was announced with its number ("Saved As ..."), and its voucher
    // is not known here.
    if (!settled) app_state().current_voucher_id = r.q_id;
    if (tp == lot_interstate) {
        if (s.mode_flag && !settled) ui::msg_box("Details Saved Successfully.    ");
        clear_after_save();
        return;
    }
    if (saving_all_bills) return;
    if (!settled) {
        ui::msg_box("Details Saved Successfully", ui::vbInformation, "Success");
        ui::msg_box(QString::number(r.p_bl_no));
    }
    if (cmd_urd_print->isVisible()) cmd_urd_print_Click();
    if (!cmb_dec->currentText().isEmpty() && cmb_dec->currentIndex() >= 0) cmb_dec->removeItem(cmb_dec->currentIndex());
    if (cmb_select_comoodity->isVisible() && s.mode_flag) {
        cmb_select_comoodity_Click();
        clear_after_save();
        return;
    }
    if (!get_cheked && !lots_removed_flag && cmb_dec->count() == 0) {
        const int at = cmb_commission_agents_name->currentIndex();
        if (at >= 0) cmb_commission_agents_name->removeItem(at);
        cmb_commission_agents_name->setEditText(QString());
    }
    cmd_ok->setEnabled(false);
    if (cmb_ddl->currentIndex() < 0) cmb_ddl->setCurrentIndex(0);
    clear_after_save();
}

void frm_lot_details::clear_after_save()
{
    forms::document_left(this);
    held_.put_down();
    for (QLineEdit* b : {txt_byuing_amt, txt_buying_bags, txt_buying_et, txt_total_bags, txt_total, txtdd, txtasso,
                         txtpacking, txtsalestax, txtcess, txthamali, txtweight, txtsecondgrand, txt_tds, txtfirstgrand,
                         txt_round_off, txt_b_asf, txt_b_cess, txt_b_dd, txt_b_hml, txt_b_pk, txt_b_vat, txt_b_wt,
                         txt_pca_rndf})
        write(b, QString());
    expense_account_ids = {};
    for (QLineEdit* a : amounts()) write(a, QString());
    for (QLineEdit* n : names()) write(n, QString());
    for (QListWidget* l : name_lists()) l->hide();
    bill_loaded_ = false;
    bill_ = {};
    MSFlexGrid1->set_rows(1);
    write(Text5, QString());
    txt_agnts_bill_number->clear();
    txt_bill_number->clear();
    cmb_ddl->setCurrentIndex(0);
    fram_purchase_discount->show();
    if (get_cheked) {
        if (cmb_agents_bill_numbers->currentIndex() < cmb_agents_bill_numbers->count() - 1)
            cmb_agents_bill_numbers->setFocus();
        else
            cmb_commission_agents_name->setFocus();
        return;
    }
    if (!cmb_dec->currentText().isEmpty() || cmb_dec->count() > 0) {
        cmb_commission_agents_name_Click();
        cmb_commission_agents_name->setFocus();
        return;
    }
    cmb_commission_agents_name->setEditText(QString());
    cmb_commission_agents_name->clear();
    txt_op_date_Enter();
    if (cmb_item->count() > 0 && cmb_item->currentIndex() < 0) {
        cmb_item->setCurrentIndex(0);
        cmb_item_Click();
    }
    Frame6->show();
    // The day's list, filled again, offers the next bill; without one, the agents.
    if (fram_bill_list->isVisible() && msgflx_list->rows() > 1) focus_bill_list();
    else cmb_commission_agents_name->setFocus();
}

void frm_lot_details::set_clear_all()
{
    forms::document_left(this);
    held_.put_down();
    MSFlexGrid1->set_rows(1);
    Frame1->hide();
    for (QLineEdit* b : {txt_byuing_amt, txt_buying_bags, txt_buying_et, txt_total_bags, txt_total, txtdd, txtasso,
                         txtpacking, txtsalestax, txtcess, txthamali, txtweight, txtsecondgrand, txt_tds, txtfirstgrand,
                         txt_round_off, txt_b_asf, txt_b_cess, txt_b_dd, txt_b_hml, txt_b_pk, txt_b_vat, txt_b_wt,
                         txt_pca_rndf})
        write(b, QString());
    write(Text5, QString());
    txt_agnts_bill_number->clear();
    bill_loaded_ = false;
}

void frm_lot_details::cmd_Save_all_Click()
{
    saving_all_bills = true;
    for (int a = 0; a < cmb_commission_agents_name->count(); ++a) {
        cmb_commission_agents_name->setCurrentIndex(a);
        cmb_commission_agents_name_Click();
        for (int b = 0; b < cmb_agents_bill_numbers->count(); ++b) {
            cmb_agents_bill_numbers->setCurrentIndex(b);
            cmb_agents_bill_numbers_Click();
            txt_agnts_bill_number->setText(cmb_agents_bill_numbers->itemText(b));
            cmd_ok_Click();
        }
    }
    saving_all_bills = false;
    ui::msg_box("Details ReSaved Successfully.  ");
}
