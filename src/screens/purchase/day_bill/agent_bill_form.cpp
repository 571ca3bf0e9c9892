#include "screens/purchase/day_bill/agent_bill_form.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/form_style.h"
#include "engine/purchase/day_bill/mdl_show_bill_expenses.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "engine/common/mdl_return_codes.h"
#include "engine/common/mdl_master_lists.h"
#include "screens/common/type_ahead_list_boxes.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kEditedLot(255, 197, 197);

// A figure the bill works out: shown, copied with the mouse, passed over by Tab.
QLineEdit* figure_box(QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

Money box_value(const QLineEdit* b) { return read_leading_number(b->text()); }

}  // namespace

agent_bill_form::agent_bill_form(const QString& caption)
{
    setWindowTitle(caption);
    Label1 = new QLabel(this);
    Label11 = new QLabel("To Delete Double Click On Lot No     To Edit Weight  Double Click On Quintal    To Edit "
                         "Rate Double Click On Rate",
                         this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_bill_no = new QLineEdit(this);
    msgflx_list = new Grid(this);
    txt_pkng = figure_box(this);
    txt_hml = figure_box(this);
    txt_wtf = figure_box(this);
    txt_txbl = figure_box(this);
    txt_dd = figure_box(this);
    txt_cess = figure_box(this);
    lbl_tax = new QLabel("VAT", this);
    txt_vat = figure_box(this);
    txt_cgst = figure_box(this);
    txt_sgst = figure_box(this);
    txt_others = figure_box(this);
    txt_rndf = new QLineEdit(this);
    make_number_box(txt_rndf, NumberKind::Amount, "Round Off", true);
    txt_grand = figure_box(this);
    auto* expenses = new QGroupBox("Other Expences", this);
    auto* el = new QGridLayout(expenses);
    for (int i = 0; i < 4; ++i) {
        auto* name = new QLineEdit(expenses);
        auto* amount = new QLineEdit(expenses);
        make_number_box(amount, NumberKind::Amount, "Other Expences", true);
        el->addWidget(name, i, 0);
        el->addWidget(amount, i, 1);
        (i == 0 ? txt_prt1 : i == 1 ? txt_prt2 : i == 2 ? txt_prt3 : txt_prt4) = name;
        (i == 0 ? txt_amt1 : i == 1 ? txt_amt2 : i == 2 ? txt_amt3 : txt_amt4) = amount;
        connect(amount, &QLineEdit::textChanged, this, [this] {
            if (!loading_) add_other_expenses();
        });
    }
    Frame_IS = new QGroupBox(this);
    cmb_tranType = new QComboBox(Frame_IS);
    cmb_purpose = new QComboBox(Frame_IS);
    auto* il = new QGridLayout(Frame_IS);
    il->addWidget(new QLabel("Tran Type", Frame_IS), 0, 0);
    il->addWidget(cmb_tranType, 0, 1);
    il->addWidget(new QLabel("Purpose", Frame_IS), 1, 0);
    il->addWidget(cmb_purpose, 1, 1);

    auto* figures = new QGridLayout;
    const auto row = [&](int r, const QString& caption, QWidget* w) {
        figures->addWidget(new QLabel(caption, this), r, 0);
        figures->addWidget(w, r, 1);
    };
    row(0, "Packing", txt_pkng);
    row(1, "Hamali", txt_hml);
    row(2, "Weighman Charges", txt_wtf);
    row(3, "Taxable Amount", txt_txbl);
    row(4, "Commission", txt_dd);
    row(5, "Cess", txt_cess);
    figures->addWidget(lbl_tax, 6, 0);
    figures->addWidget(txt_vat, 6, 1);
    // The two GST halves share the width of one figure box: each is kept wide enough for a
    // five-figure amount.
    auto* halves = new QHBoxLayout;
    for (QLineEdit* half : {txt_cgst, txt_sgst}) {
        half->setMinimumWidth(half->fontMetrics().horizontalAdvance("000000.00") + 16);
        halves->addWidget(half);
    }
    figures->addLayout(halves, 7, 1);
    row(8, "Others", txt_others);
    row(9, "Round Off", txt_rndf);
    row(10, "Grand Total", txt_grand);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Alter Date", this));
    top->addWidget(txt_date);
    top->addStretch(1);
    top->addWidget(new QLabel("Bill No", this));
    top->addWidget(txt_bill_no);
    // The agent's rates and the SMS stand in a column of their own beside the figures and
    // the interstate codes: one side column would not fit the height of a 768-line screen.
    // The expense lines run under both, wide enough for an account's whole name.
    auto* charges = new QVBoxLayout;
    charges->addLayout(figures);
    charges->addWidget(Frame_IS);
    charges->addStretch(1);
    auto* panels = new QVBoxLayout;
    panels->addStretch(1);
    auto* side = new QGridLayout;
    side->addLayout(charges, 0, 0);
    side->addLayout(panels, 0, 1);
    side->addWidget(expenses, 1, 0, 1, 2);
    side->setRowStretch(2, 1);
    side->setColumnStretch(0, 1);
    side->setColumnStretch(1, 1);
    el->setColumnStretch(0, 3);
    el->setColumnStretch(1, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(msgflx_list, 3);
    body->addLayout(side, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addWidget(Label11);

    set_key_preview(true);
    forms::set_own_enter(txt_bill_no);
    forms::set_own_enter(txt_rndf);
    build_corrections();
    build_expense_panels(panels);
    // Hidden lists and panels are skipped by Tab. The grid takes part by its table, which
    // holds its focus: ordered by the grid itself, the boxes after it would come in between.
    const QList<QWidget*> order{txt_bill_no, txt_prt1, lst_acnms, txt_amt1, txt_prt2, lst_acnms2, txt_amt2,
                                txt_prt3, lst_acnms3, txt_amt3, txt_prt4, lst_acnms4, txt_amt4, txt_rndf,
                                cmb_tranType, cmb_purpose, txt_date, txt_transfer_lot, txt_nm, lst_transfer_nm,
                                cmd_transfer_bill, cmd_delete, msgflx_list->focusProxy(), cmb_vatto, txt_commission,
                                txt_pk, txth, txtw, txt_from, txt_sms_bill_no, txt_wrong, txt_cell_no};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void agent_bill_form::form_load() { Form_Load(); }

void agent_bill_form::Form_Load()
{
    loading_ = true;
    style_form(this);
    msgflx_list->clear();
    msgflx_list->set_cols(8);
    msgflx_list->set_rows(1);
    msgflx_list->set_fixed_rows(1);
    const QStringList captions{"S.No", "Lot No", "Bags", "Quintal ", "Kg", "Rate", "Amount", ""};
    const int widths[] = {650, 1000, 1000, 1000, 1000, 1500, 1500, 0};
    for (int c = 0; c < 8; ++c) {
        msgflx_list->set_text_matrix(0, c, captions[c]);
        msgflx_list->set_col_width(c, widths[c]);
    }
    bill_ = {};
    load_bill();
    // The bill's read checked the screen's lists: the expense lines' names take them as they are.
    if (bill_.lists_since) lists_checked_since(this, *bill_.lists_since);
    fit_grid_width_600(msgflx_list);
    load_expense_panels();
    loading_ = false;
    // The bill as the screen shows it opened: a save of it left unconfirmed is compared with
    // it. The agent's bill number is the Save's own box (Enter in it saves), typed with it.
    forms::leave_out_of_state(txt_bill_no);
    // The tools hold nothing of the bill to save: the bag weights, the moves, the agent's
    // rates and the SMS each write (or send) at their own Enter.
    for (QWidget* tool : std::initializer_list<QWidget*>{fram_wt_dtls, txt_date, txt_transfer_lot, txt_nm, fram_gadag,
                                                         txt_from, txt_sms_bill_no, txt_wrong, txt_cell_no})
        forms::leave_out_of_state(tool);
    forms::document_taken_up(this, day_bill_key(key_), forms::ScreenState::of(this));
    const QString name = held_name();
    held_.taken_up(this, name.isEmpty() ? QString(kThisBill) : name);
}

void agent_bill_form::form_unload(bool& cancel)
{
    if (!held_.may_close(this)) {
        cancel = true;
        return;
    }
    held_.put_down();
    closed();
}

void agent_bill_form::unload_written()
{
    held_.put_down();
    unload();
}

void agent_bill_form::prepare_bill(bool gst_era, int lot_type, const std::optional<ReturnCodeLists>& read)
{
    txt_date->setText(key_.date.toString("dd-MM-yyyy"));
    lbl_tax->setText(gst_era ? "Total GST" : "VAT");
    const ReturnCodeLists codes = read ? *read : fill_return_code_lists(main_db());
    cmb_tranType->clear();
    cmb_tranType->addItems(codes.tran_types);
    cmb_tranType->setCurrentIndex(-1);
    cmb_purpose->clear();
    cmb_purpose->addItems(codes.purposes);
    cmb_purpose->setCurrentIndex(-1);
    Frame_IS->setVisible(lot_type == lot_interstate);
}

void agent_bill_form::show_bill()
{
    if (bill_.rows.empty()) return;
    msgflx_list->set_rows(int(bill_.rows.size()) + 1);
    for (size_t i = 0; i < bill_.rows.size(); ++i) {
        const ShowBillRow& r = bill_.rows[i];
        const int gr = int(i) + 1;
        const QStringList cells{QString::number(gr), QString::number(r.lot.lot_number), plain_number_text(r.lot.bags),
                                plain_number_text(r.quintals), format_00_00(r.kg),
                                format_00_00(r.lot.rate), format_00_00(r.amount), QString::number(r.lot.lot_code)};
        for (int c = 0; c < 8; ++c) msgflx_list->set_text_matrix(gr, c, cells[c]);
        if (r.lot.is_edited) color_grid_row(msgflx_list, gr, kEditedLot);
    }
    add_total_row_4(msgflx_list, 2, 3, 4, 6);
    // The summed kilograms may pass 100: the totals row shows the weight made regular.
    const int t = msgflx_list->rows() - 1;
    msgflx_list->set_text_matrix(t, 3, plain_number_text(bill_.totals.quintals));
    msgflx_list->set_text_matrix(t, 4, format_00_00(bill_.totals.kg));
    for (size_t i = 0; i < 4; ++i) {
        if (!bill_.expense_accounts[i]) continue;
        names()[i]->setText(bill_.expense_names[i]);
        amounts()[i]->setText(expense_amount_text(bill_.expense_amounts[i]));
    }
    show_figures();
}

void agent_bill_form::show_figures()
{
    const DayBillFigures& f = bill_.figures;
    if (!f.computed) return;
    // A total that keeps the stored round-off shows both as they are.
    const bool plain = f.round_off_kept && !bill_.expenses_added;
    txt_grand->setText(plain ? plain_number_text(f.grand_total) : format_00_00(f.grand_total));
    txt_rndf->setText(f.round_off_kept ? plain_number_text(f.round_off) : format_00_00(f.round_off));
    txt_pkng->setText(format_00_00(f.packing));
    txt_hml->setText(format_00_00(f.hamali));
    txt_wtf->setText(format_00_00(f.weighing_fee));
    txt_vat->setText(format_00_00(f.tax));
    txt_dd->setText(format_00_00(f.commission));
    txt_cess->setText(format_00_00(f.cess));
    if (f.sgst) {
        txt_sgst->setText(plain_number_text(*f.sgst));
        txt_cgst->setText(plain_number_text(*f.cgst));
    }
    txt_txbl->setText(format_00_00(f.taxable_value));
    if (bill_.expenses_added) txt_others->setText(QString::number(f.others.to_double(), 'f', 2));
}

void agent_bill_form::show_stored_figures(const StoredBillFigures& stored, std::optional<Money> round_off,
                                          AgentBillRules::Unfigured shown)
{
    using U = AgentBillRules::Unfigured;
    if (bill_.figures.computed || bill_.rows.empty()) return;
    if (shown == U::stored_round_off && round_off) txt_rndf->setText(plain_number_text(*round_off));
    if (shown != U::stored_figures) return;
    const std::pair<QLineEdit*, std::optional<Money>> boxes[] = {
        {txt_pkng, stored.packing},   {txt_hml, stored.hamali}, {txt_wtf, stored.weighing_fee},
        {txt_vat, stored.vat},        {txt_dd, stored.commission}, {txt_cess, stored.cess},
        {txt_rndf, stored.round_off}};
    for (const auto& [box, value] : boxes) box->setText(format_00_00(value.value_or(Money())));
}

void agent_bill_form::add_other_expenses()
{
    if (box_value(txt_grand) <= Money()) return;
    const int t = msgflx_list->rows() - 1;
    const Money a = t >= 1 ? read_leading_number(msgflx_list->text_matrix(t, 6)) : Money();
    Money e;
    for (QLineEdit* b : amounts()) e += box_value(b);
    // A GST bill whose total was made with the two rounded halves, not the rounded tax,
    // adds the same halves, so the expense lines move that total by exactly their sum.
    const DayBillFigures& f = bill_.figures;
    const Money tax = f.computed && f.total_on_halves ? box_value(txt_sgst) + box_value(txt_cgst) : box_value(txt_vat);
    const Money total = a + box_value(txt_pkng) + box_value(txt_hml) + box_value(txt_wtf) + tax + box_value(txt_dd) +
                        box_value(txt_cess) + e + box_value(txt_rndf);
    txt_grand->setText(format_00_00(total.round(2, Money::Rounding::HalfEven)));
    txt_others->setText(QString::number(e.to_double(), 'f', 2));
}

BillScope agent_bill_form::bill_scope() const
{
    const Session& s = session();
    return {key_.date, s.current_fid, s.current_user_id};
}

DayBillSave agent_bill_form::bill_of_boxes() const
{
    const Session& s = session();
    DayBillSave b;
    b.key = key_;
    b.agents_bill_number = txt_bill_no->text();
    const auto item = master_lists::listed_item(main_db(), key_.it_id);
    b.item_name = item ? item->text("it_nm") : QString();
    b.grand_total = box_value(txt_grand);
    b.taxable_value = box_value(txt_txbl);
    b.packing = box_value(txt_pkng);
    b.hamali = box_value(txt_hml);
    b.weighing_fee = box_value(txt_wtf);
    b.vat = box_value(txt_vat);
    b.sgst = box_value(txt_sgst);
    b.cgst = box_value(txt_cgst);
    b.commission = box_value(txt_dd);
    b.cess = box_value(txt_cess);
    b.round_off = box_value(txt_rndf);
    b.others = box_value(txt_others);
    for (size_t i = 0; i < 4; ++i) {
        b.expense_names[i] = names()[i]->text();
        b.expense_amounts[i] = box_value(amounts()[i]);
    }
    b.lot_codes = grid_lot_codes();
    b.totals = bill_.totals;
    b.rate_vat = bill_.rate_vat;
    b.return_codes_shown = !Frame_IS->isHidden();
    if (cmb_tranType->currentIndex() >= 0) b.trantype = cmb_tranType->currentText();
    if (cmb_purpose->currentIndex() >= 0) b.purpose = cmb_purpose->currentText();
    b.firm_is_tds = s.firm_is_tds;
    b.year_from = s.year_from;
    b.year_to = s.year_to;
    b.user_id = s.current_user_id;
    return b;
}

void agent_bill_form::save_bill()
{
    if (!check_number_boxes(this)) return;
    AppState& s = app_state();
    DayBillSave b;
    if (!report_errors([&] { b = bill_of_boxes(); })) return;
    using R = DayBillSaveResult;
    R r;
    std::optional<db::SavedDocument> settled;
    if (!report_errors([&] {
            settled = forms::save_settled(main_db(), this, day_bill_key(key_), forms::ScreenState::of(this),
                                          [&] { r = save(b); });
        }))
        return;
    // A save left unconfirmed that was stored after all: the bill is saved, as it was told.
    if (settled) {
        r.kind = R::saved;
        r.p_bl_no = settled->number;
    }
    if (r.kind == R::no_information) {
        ui::msg_box("Sorry,No Information To Save", ui::vbInformation, "Wrong Action");
        return;
    }
    if (r.kind != R::saved) {
        ui::msg_box(bill_save_refusal_text(r));
        if (r.kind == R::no_purpose) cmb_purpose->setFocus();
        if (r.kind == R::no_tran_type || r.kind == R::return_code_missing) cmb_tranType->setFocus();
        if (r.kind == R::expense_account) names()[size_t(r.line - 1)]->setFocus();
        if (r.kind == R::bill_number_used) {
            txt_bill_no->setFocus();
            select_all_text(txt_bill_no);
        }
        return;
    }
    s.next_number_result = r.p_bl_no;
    if (!settled) {
        s.current_voucher_id = r.q_id;
        ui::msg_box("Purchase Entry Saved.Purchase Reference No is " + QString::number(r.p_bl_no));
    }
    style_form(this);
    Label1->setText(QString());
    unload_written();
}

bool agent_bill_form::form_key_down(QKeyEvent* e)
{
    const bool enter = forms::is_enter_key(e);
    if (corrections_key_down(e)) return true;
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (enter && focusWidget() == txt_bill_no) {
        save_bill();
        return true;
    }
    if (enter && focusWidget() == txt_rndf) {
        txt_rndf_Enter();
        return true;
    }
    if (enter && focusWidget() == txtw) {
        txtw_Enter();
        return true;
    }
    if (enter && focusWidget() == txt_cell_no) {
        txt_cell_no_Enter();
        return true;
    }
    return false;
}
