/*
 * Turns the shared GST bill screen of gst_bill_template into a cash sales screen. The constructor
 * rearranges the base's layout, and the overrides then change wording, line tax, grid columns and
 * totals while the base does the shared work of each step. Customer details go from the boxes into
 * the bill in screen_bill and back in show_bill, so the two must name the same fields. Buttons and
 * function keys lead to the same command methods, which save, print, clear or list the day's
 * bills. The type caption moves between local sale and bill of supply as items are shown, boxes
 * entered and lines written.
 */
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include "screens/common/date_boxes.h"

using namespace gst_bill;

namespace {
// The goods grid's columns: the shown ones, the line's taxes (hidden) and its key.
enum CashCol { cc_net = 9, cc_sgst = 10, cc_cgst = 11, cc_key = 15, cc_count = 16 };

// Prefers the text a db::Error carries itself; any other exception gives its what().
QString cash_error_text(const std::exception& e)
{
    if (const auto* de = dynamic_cast<const db::Error*>(&e)) return de->text();
    return QString::fromStdString(e.what());
}

const QColor kCommand(0, 175, 240);
}

// The base has built its screen by the time this body runs, so layout() and the shared boxes are
// there to be moved about.
frm_gst_cash_sales::frm_gst_cash_sales() { build_cash_layout(); }

// The cash bill over the family's screen: the customer row under the date and number,
// the item code before the line, the discount boxes ending the line, the totals of the
// goods, discount, tax and round-off, and the command labels with the day's list.
void frm_gst_cash_sales::build_cash_layout()
{
    // The cast is unchecked: it relies on the base's top layout being a box layout, and the fixed
    // positions 2, 3 and 5 below rely on the order of its items.
    auto* main = static_cast<QBoxLayout*>(layout());
    // Puts the caption in row 0 and a new box in row 1 of the column. The box goes out through the
    // reference into the member, and the label is returned for a caller that keeps it, as lbl_card
    // does.
    const auto field = [this](QGridLayout* g, int col, const QString& caption, QLineEdit*& e) {
        auto* l = new QLabel(caption, this);
        e = new QLineEdit(this);
        g->addWidget(l, 0, col);
        g->addWidget(e, 1, col);
        return l;
    };
    auto* customer = new QGridLayout;
    field(customer, 0, "Customer Name", txt_customer_name);
    field(customer, 1, "Customer Place", txt_customer_place);
    field(customer, 2, "Mobile No", txt_cell_no);
    field(customer, 3, "Refered By", txt_ref_by);
    lbl_card = field(customer, 4, "Card Details", txt_card);
    // Only the name and card columns have a stretch factor, so spare width goes to those two.
    customer->setColumnStretch(0, 2);
    customer->setColumnStretch(4, 2);
    // Going in at 2 moves the later items down by one. The positions 3 and 5 used below already
    // count this row.
    main->insertLayout(2, customer);

    // The item code box stands before the item's name.
    if (QLayoutItem* item = main->takeAt(3); item && item->layout()) {
        auto* row = new QHBoxLayout;
        auto* code = new QVBoxLayout;
        code->addWidget(new QLabel("Item Code", this));
        code->addWidget(txt_sno);
        row->addLayout(code);
        // takeAt has released the line's layout from main, so the new row can adopt it; Qt refuses
        // a layout that still has a parent.
        row->addLayout(item->layout(), 1);
        // The new row returns to the position just emptied, so the items after it keep their
        // places.
        main->insertLayout(3, row);
    }

    // Output only: Calculate_Round_off writes the figure, and the box can be neither typed in nor
    // reached by Tab.
    txt_ttl_discount = new QLineEdit(fram_totals);
    txt_ttl_discount->setReadOnly(true);
    txt_ttl_discount->setFocusPolicy(Qt::NoFocus);
    ld = new QLabel("Total Discount", fram_totals);
    lrf = new QLabel("Round Off", fram_totals);

    lprint = new QPushButton("Print Bill [F2]", this);
    lbillist = new QPushButton("Bill List [F4]", this);
    lcreate = new QPushButton("Create Item [F6]", this);
    lclear = new QPushButton("Clear [F8]", this);
    lbl_list_print = new QPushButton("Print List [F10]", this);
    lbl_olny_cash = new QPushButton("Only Cash [F12]", this);
    lbl_olny_card = new QPushButton("Only Card", this);
    msgflx_bill_list = new Grid(this);
    msgflx_bill_list->hide();
    // The labels and the day's list keep one column of the list's width at the right, and
    // the goods grid keeps to the left, whether or not the totals or the list are shown.
    auto* command_column = new QWidget(this);
    // 950, 1200 and 1600 are the column widths lbillist_Click gives the list, so change them
    // together. The sum is 3950, and the whole-number division by 15 gives 263.
    command_column->setFixedWidth((950 + 1200 + 1600 + 200) / 15);
    auto* commands = new QVBoxLayout(command_column);
    commands->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {lprint, lbillist, lcreate, lclear, lbl_list_print, lbl_olny_cash, lbl_olny_card}) {
        // Without a focus policy a click on a command leaves the cursor in the box the operator
        // was using.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(2400 / 15, 450 / 15);
        b->setStyleSheet(QString("QPushButton { background-color: %1; color: white; border: none; font-weight: bold; }")
                             .arg(kCommand.name()));
        commands->addWidget(b);
    }
    // Once shown, the list takes the spare height through its factor of 1; while it is hidden, the
    // stretch after it holds the buttons at the top.
    commands->addWidget(msgflx_bill_list, 1);
    commands->addStretch();
    auto* body = qobject_cast<QBoxLayout*>(main->itemAt(5)->layout());
    if (body) body->addWidget(command_column);
    if (body) lay_out_totals(body);

    // Enter moves through the customer row to the item code, then the line.
    const QList<QWidget*> order = {txt_date, txt_inv_no, txt_customer_name, txt_customer_place, txt_cell_no,
                                   txt_ref_by, txt_card, txt_sno, txt_item};
    // Each call links a box to the one before it in the list, hence the start at 1.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    for (QLineEdit* e : {txt_sno, txt_bagwt, txt_bags}) e->installEventFilter(this);

    connect(lprint, &QPushButton::clicked, this, [this] { lprint_Click(); });
    connect(lbillist, &QPushButton::clicked, this, [this] { lbillist_Click(); });
    connect(lcreate, &QPushButton::clicked, this, [this] { create_item(); });
    connect(lclear, &QPushButton::clicked, this, [this] { clear_asked(); });
    connect(lbl_list_print, &QPushButton::clicked, this, [this] { print_day_list(); });
    connect(lbl_olny_cash, &QPushButton::clicked, this, [this] { print_day_list(false); });
    connect(lbl_olny_card, &QPushButton::clicked, this, [this] { print_day_list(true); });
    connect(msgflx_bill_list, &Grid::double_clicked, this, [this](int r, int) { bill_list_double_click(r); });
    // textEdited comes from the operator's typing only, so the clear() in screen_caption_hook does
    // not hide the day's list.
    connect(txt_sno, &QLineEdit::textEdited, this, [this] { msgflx_bill_list->hide(); });
    // A discount above 100 % is no discount.
    connect(txt_disc_perc, &QLineEdit::textChanged, this, [this] {
        // The test runs on each change: 100 stays, while typing 150 empties the box at its last
        // digit. The clear() runs the handler once more, on an empty text.
        if (read_leading_number(txt_disc_perc->text()) > Money(100)) txt_disc_perc->clear();
    });
}

// The bill's totals stand in a column beside the goods grid, each caption above its box
// in the bill's order (goods, discount, taxable amount, tax, round-off, grand total, then
// the two taxes), and the boxes and quantity in a row under the grid. Both keep their
// room while the bill has no line, so the grid stands as high before the first line as
// after it.
void frm_gst_cash_sales::lay_out_totals(QBoxLayout* body)
{
    qty_totals_ = new QWidget(this);
    auto* qty = new QHBoxLayout(qty_totals_);
    qty->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit* e : {txt_ttl_bags, txt_ttl_wt}) {
        QLabel* caption = field_caption(e);
        for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(e)}) {
            w->setParent(qty_totals_);
            qty->addWidget(w);
            // setParent leaves a widget hidden, so each is shown again inside its new parent.
            w->show();
        }
    }
    qty->addStretch(1);
    // isHidden tells whether the totals themselves were hidden; isVisible would also be false
    // merely because the form is not on screen yet.
    qty_totals_->setVisible(!fram_totals->isHidden());
    keep_room(qty_totals_);
    // The row shows and hides with the totals.
    fram_totals->installEventFilter(this);

    // A widget holds one layout at a time, so the old one must go before the new column is made.
    // Deleting a layout leaves its widgets alive as children of fram_totals.
    delete fram_totals->layout();
    auto* column = new QVBoxLayout(fram_totals);
    column->setSpacing(2);
    const auto above = [column](QWidget* caption, QWidget* box) {
        column->addWidget(caption);
        column->addWidget(box);
    };
    auto* line5 = new QFrame(fram_totals);
    line5->setFrameShape(QFrame::HLine);
    above(field_caption(txt_ttl_amt), txt_ttl_amt);
    above(ld, txt_ttl_discount);
    column->addWidget(Line3);
    above(l2, txt_sub_total);
    above(l1, txt_ttl_tax);
    // Of the four txt_amt_k boxes only the last, the round-off, is used here; the other three are
    // hidden below.
    above(lrf, txt_amt_k[3]);
    above(lblg, txt_grand);
    column->addWidget(line5);
    column->addWidget(fram_tax);
    // Never shown on this screen: the freight and the other charges.
    for (QWidget* w : std::initializer_list<QWidget*>{l3, txt_frieght, txt_prt[0], txt_prt[1], txt_prt[2], txt_prt[3],
                                                      txt_amt_k[0], txt_amt_k[1], txt_amt_k[2]}) {
        column->addWidget(w);
        // Hidden rather than deleted, since code still writes to them: Calculate_Round_off sets
        // txt_frieght.
        w->hide();
    }
    column->addStretch(1);

    // The totals leave the goods area and the quantity row takes their place there. Position 1 of
    // the body puts them ahead of the command column, which was added before this call.
    goods_area_->removeWidget(fram_totals);
    goods_area_->addWidget(qty_totals_);
    body->insertWidget(1, fram_totals);
}

// The day's list, its printed report and the totals' foot all take their family from here, so they
// stay in agreement.
Family frm_gst_cash_sales::family() const { return gst_cash_bill_family(); }

// Designated initialisers must follow the order in which ScreenParts declares its fields.
gst_bill_template::ScreenParts frm_gst_cash_sales::screen_parts() const
{
    return {.deemed = false,
            .state_code = false,
            .delivery_state = false,
            .cancel = false,
            .recall_notice = true,
            .line_discount = true,
            .description = false,
            .lorry = false,
            .joins_recalled = true,
            .bill_buttons = false,
            .totals_before_lines = false};
}

// Gives the shared labels their cash wording, hides what a cash bill does not use and ends with
// the focus in the customer's name. field_caption can return null, so its results are tested
// before use.
void frm_gst_cash_sales::screen_caption_hook()
{
    lbl_frame->setText("Cash Sales");
    lbl_type->setText(caption_of(Kind::local));
    // filling_ marks a text as set by the screen and not by the operator. It is lowered straight
    // after, since form_event_filter passes over focus changes while it is up.
    filling_ = true;
    txt_party_nm->setText("Cash Sales");
    filling_ = false;
    for (QWidget* w : {txt_ord_by, txt_eway, txt_party_nm, txt_state, txt_gstn})
        show_field(w, false);
    txt_sno->show();
    txt_sno->clear();
    set_back_color(txt_sno, QColor(192, 255, 192));
    lbl_select_item->setText("Item Description");
    lp->setText("Qty/Box");
    lq->setText("No Of Box");
    lt->setText("Total Qty");
    lr->setText("Rate");
    if (QLabel* l = field_caption(txt_amt)) l->setText("Amount");
    if (QLabel* l = field_caption(txt_net)) l->setText("Net Amount");
    if (QLabel* l = field_caption(txt_ttl_amt)) l->setText("Goods Value");
    if (QLabel* l = field_caption(txt_ttl_bags)) l->setText("Total Box");
    if (QLabel* l = field_caption(txt_ttl_wt)) l->setText("Total Qty");
    l1->setText("Total GST");
    for (QWidget* w : std::initializer_list<QWidget*>{txt_prt[0], txt_prt[1], txt_prt[2], txt_prt[3], txt_amt_k[0],
                                                      txt_amt_k[1], txt_amt_k[2]})
        w->hide();
    // A local sale bears SGST and CGST, so the IGST total has nothing to show.
    show_field(txt_ttl_igst, false);
    show_totals_area(false);
    txt_customer_name->setFocus();
}

void frm_gst_cash_sales::go_home()
{
    if (session().qty_billing) show_dashboard();
    else open_main_menu();
}

// Written by hand beside form_key_down: a command moved to another key there must be changed here
// too.
QString frm_gst_cash_sales::legend_text() const
{
    return QStringList{"F2   = Print Bill", "F4   = Bill List", "F6   = Create Item", "F8   = Clear",
                       "F10  = Print List"}
        .join("\r\n\r\n");
}

// A cash bill is a local sale: each line at its own item's SGST and CGST.
LineTax frm_gst_cash_sales::item_tax(const Item& it, Money amount) const
{
    return line_tax(Kind::local, false, it, amount);
}

// Returns 0 without calling the base when the cash sales account cannot be read, so nothing of the
// line is stored; otherwise returns the base's result. The line is copied because the description
// may have to be filled in.
qint64 frm_gst_cash_sales::write_pending_line(const Line& l)
{
    Line line = l;
    // A line without a description is described by its item.
    if (line.des.trimmed().isEmpty()) line.des = line.item_name.trimmed();
    // show_item may have left the bill of supply caption, so the local one is put back before the
    // base writes the line.
    lbl_type->setText(caption_of(Kind::local));
    try {
        txt_hd_id->setText(QString::number(cash_sales_account(main_db(), Context::of(session_books()))));
    } catch (const std::exception& e) {
        // show_if_database_failure returns true when it has told the operator itself, so the box
        // here appears only for other errors.
        if (!show_if_database_failure(e)) ui::msg_box(cash_error_text(e), ui::vbOKOnly);
        return 0;
    }
    return gst_bill_template::write_pending_line(line);
}

// A rate that is not set differs from a rate of zero: only an SGST set to zero changes the
// caption.
void frm_gst_cash_sales::show_item(const Item& it)
{
    gst_bill_template::show_item(it);
    // An item without GST makes the bill a bill of supply until the next line is stored.
    if (it.sgst && it.sgst->is_zero()) lbl_type->setText(caption_of(Kind::bill_of_supply));
}

void frm_gst_cash_sales::set_grid_headings()
{
    gst_bill_template::set_grid_headings();
    Grid* gr = msgflx_kot;
    gr->set_cols(cc_count);
    const int widths[10] = {650, 1500, 1000, 1200, 1500, 1500, 1500, 950, 1000, 1500};
    // The ten widths serve columns 0 to 9, up to cc_net. Columns 10 to 15 get width 0: out of
    // sight, but still able to hold the taxes and the key.
    for (int c = 0; c < cc_count; ++c) gr->set_col_width(c, c < 10 ? widths[c] : 0);
    fit_grid_width_100(gr);
    set_grid_headers_11(gr, "S.No", "Item", "Qty/Box", "No Of Box", "Total Qty", "Rate", "Amount", "Disc %",
                        "Disc Amt", "Net Amount", "");
}

void frm_gst_cash_sales::write_grid_row(int r, const Line& l)
{
    Grid* gr = msgflx_kot;
    gr->set_text_matrix(r, 0, QString::number(r));
    gr->set_text_matrix(r, 1, l.item_name);
    // A quantity of zero or less leaves the cell blank instead of showing 0; the next column does
    // the same.
    gr->set_text_matrix(r, 2, l.bodh > 0 ? plain_number_text(l.bodh) : QString());
    gr->set_text_matrix(r, 3, l.bags > 0 ? plain_number_text(l.bags) : QString());
    // The weight is a double, so it is rounded to two places, a tie going to the even digit: 0.125
    // becomes 0.12 and 0.375 becomes 0.38.
    gr->set_text_matrix(r, 4, plain_number_text(Money::from_double(l.wt).round(2, Money::Rounding::HalfEven)));
    gr->set_text_matrix(r, 5, format_00_00(l.rate));
    gr->set_text_matrix(r, 6, format_00_00(l.gross()));
    gr->set_text_matrix(r, 7, format_00_00(l.disc_perc));
    gr->set_text_matrix(r, 8, format_00_00(l.disc_amt));
    gr->set_text_matrix(r, cc_net, format_00_00(l.amt));
    gr->set_text_matrix(r, cc_sgst, format_00_00(l.tax.sgst));
    gr->set_text_matrix(r, cc_cgst, format_00_00(l.tax.cgst));
    // Column 0 holds just the row's position; the line's own sr_no travels with the row in this
    // hidden column.
    gr->set_text_matrix(r, cc_key, QString::number(l.sr_no));
}

void frm_gst_cash_sales::show_bill(const StoredBill& s)
{
    gst_bill_template::show_bill(s);
    const Header& h = s.bill.header;
    txt_customer_name->setText(h.customer_name);
    txt_customer_place->setText(h.customer_place);
    txt_cell_no->setText(h.cell_no);
    txt_ref_by->setText(h.ref_by);
    txt_card->setText(h.card);
    msgflx_bill_list->hide();
}

// The counterpart of show_bill. A customer field added to one must be added to the other, or a
// recalled bill would lose it when read back from the screen.
Bill frm_gst_cash_sales::screen_bill() const
{
    Bill b = gst_bill_template::screen_bill();
    Header& h = b.header;
    h.customer_name = txt_customer_name->text();
    h.customer_place = txt_customer_place->text();
    h.cell_no = txt_cell_no->text();
    h.ref_by = txt_ref_by->text();
    h.card = txt_card->text();
    return b;
}

void frm_gst_cash_sales::Calculate_Round_off()
{
    // The cash bill carries no freight.
    filling_ = true;
    // Set before the base works out the totals, so that an earlier freight figure cannot enter
    // them.
    txt_frieght->setText("00.00");
    filling_ = false;
    gst_bill_template::Calculate_Round_off();
    TotalsInput in = screen_bill().totals_input();
    in.foot = family().foot;
    const Totals t = bill_totals(in);
    // t.goods is the value after discount, so adding the discount back gives the value before it:
    // goods of 950 with a discount of 50 show as 1000 and 50. This follows the base call so that
    // these figures are the ones left in the boxes.
    txt_ttl_amt->setText(format_00_00(t.goods + t.discount));
    txt_ttl_discount->setText(format_00_00(t.discount));
}

// Finds an item by its typed code and fills the line as a choice by name would. An unknown code,
// like a failed read, leaves the line and the focus as they were.
void frm_gst_cash_sales::item_code_enter()
{
    std::optional<Item> it;
    try {
        it = item_by_code(main_db(), txt_sno->text());
    } catch (const std::exception& e) {
        if (!show_if_database_failure(e)) ui::msg_box(cash_error_text(e), ui::vbOKOnly);
        return;
    }
    if (!it) return;
    filling_ = true;
    txt_item->setText(it->name);
    filling_ = false;
    lst_it_nms->hide();
    show_item(*it);
    // An item with no SGST set keeps the operator at the item box; a rate of zero counts as set
    // and goes on to txt_bagwt.
    if (!it->sgst) txt_item->setFocus();
    else txt_bagwt->setFocus();
}

void frm_gst_cash_sales::create_item()
{
    open_form_over_caller("frm_gst_item");
}

void frm_gst_cash_sales::lprint_Click()
{
    cmd_save_Click();
    // Only a bill the save stored is printed.
    if (saved_last()) cmd_print_Click();
}

// Clears the entry, then lists the bills of the date in the box. A failed read returns early,
// leaving just the heading row in the grid.
void frm_gst_cash_sales::lbillist_Click()
{
    cmd_clear_Click();
    Grid* gr = msgflx_bill_list;
    gr->set_cols(3);
    // Cutting the grid to its heading drops the rows and the total of the list before.
    gr->set_rows(1);
    gr->set_fixed_rows(1);
    gr->set_fixed_cols(0);
    set_grid_headers_3(gr, "S.No", "Bill No", "Amount");
    gr->set_col_width(0, 950);
    gr->set_col_width(1, 1200);
    gr->set_col_width(2, 1600);
    fit_grid_width_200(gr);
    std::vector<DayBill> bills;
    try {
        bills = day_bills(main_db(), Context::of(session_books()), family(), date_in_box());
    } catch (const std::exception& e) {
        if (!show_if_database_failure(e)) ui::msg_box(cash_error_text(e), ui::vbOKOnly);
        return;
    }
    if (bills.empty()) {
        gr->hide();
        return;
    }
    // One row more than there are bills, for the heading: bill i goes to row i + 1, so three bills
    // fill rows 1 to 3 of 4.
    gr->set_rows(int(bills.size()) + 1);
    for (int i = 0; i < int(bills.size()); ++i) {
        gr->set_text_matrix(i + 1, 0, QString::number(i + 1));
        gr->set_text_matrix(i + 1, 1, QString::number(bills[size_t(i)].number));
        gr->set_text_matrix(i + 1, 2, format_00_00(bills[size_t(i)].grand));
        // Bills with card details stand out in grey among the cash ones.
        if (bills[size_t(i)].card) color_grid_row(gr, i + 1, QColor(217, 217, 217));
    }
    // Comes after the loop, once column 2 holds its amounts.
    add_total_row_shaded(gr, 2);
    gr->show();
}

// Recalls a bill as if its number had been typed and Enter pressed, so both ways share one path.
void frm_gst_cash_sales::bill_list_double_click(int row)
{
    txt_inv_no->setText(QString::number(read_leading_whole_number(msgflx_bill_list->text_matrix(row, 1))));
    zer_bill = false;
    txt_inv_no_KeyPress_enter();
    msgflx_bill_list->hide();
}

// Only Cash passes false and Only Card true, while Print List gives no argument; the value goes
// unchanged into the report's selection formula.
void frm_gst_cash_sales::print_day_list(std::optional<bool> card)
{
    // Read once, so the selection and the printed heading speak of the same day.
    const QDate date = date_in_box();
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly);
        return;
    }
    // The day is the screen's, not a bill's: a day without bills prints its date too.
    print_report(session_books(), "bill_list", false, false, 1, CrystalReport1,
                 day_list_formula(family(), session().current_fid, date, card), {{"list_date", date.toString("dd-MM-yyyy")}});
}

bool frm_gst_cash_sales::form_event_filter(QObject* watched, QEvent* e)
{
    // These two events also come when the totals are shown or hidden while the form itself is off
    // screen, so the quantity row keeps in step even then.
    if (watched == fram_totals && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        qty_totals_->setVisible(!fram_totals->isHidden());
    // Entering the item or txt_bags takes back a bill of supply caption left by show_item. Focus
    // moves made while filling_ is up do not count.
    if (e->type() == QEvent::FocusIn && !filling_ && (watched == txt_item || watched == txt_bags))
        lbl_type->setText(caption_of(Kind::local));
    return gst_bill_template::form_event_filter(watched, e);
}

// Returning true ends the key here; the keys not handled go on to the base. Enter on either part
// of the keyboard looks up the code when the cursor is in txt_sno, but not with Ctrl or Alt held.
bool frm_gst_cash_sales::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && QApplication::focusWidget() == txt_sno &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        item_code_enter();
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
        if (msgflx_bill_list->isVisible()) {
            msgflx_bill_list->hide();
            txt_sno->setFocus();
        }
        // Escape ends here even with no list open, so the base's own handling of it is not
        // reached.
        return true;
    case Qt::Key_F1:
    case Qt::Key_F10:
        print_day_list();
        return true;
    case Qt::Key_F2:
        lprint_Click();
        return true;
    case Qt::Key_F4:
        lbillist_Click();
        return true;
    case Qt::Key_F6:
        create_item();
        return true;
    case Qt::Key_F8:
        // The focus moves only when clear_asked reports true; otherwise the operator stays in the
        // same box.
        if (clear_asked()) txt_sno->setFocus();
        return true;
    case Qt::Key_F3:
    case Qt::Key_F5:
    case Qt::Key_F9:
    case Qt::Key_F12:
        return true;
    default:
        break;
    }
    return gst_bill_template::form_key_down(e);
}
