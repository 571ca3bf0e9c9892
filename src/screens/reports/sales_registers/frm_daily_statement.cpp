/*
 * Builds the "Prints" screen and turns its tiles into report runs. The constructor creates the
 * widgets, lays them out and connects their signals, while form_load sets colours and dates. A
 * report handler reads the date pickers and text boxes at the moment of the click, gets a
 * ReportRun from sales_registers and passes its report and formula to print_report with the shared
 * CrystalReport1. Two TypeAheadBox helpers tie the party and item boxes to their lists, and the
 * party's helper also drives the address panel. The remaining tiles lead to other screens.
 */
#include "screens/reports/sales_registers/frm_daily_statement.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/masters/mdl_account_reads.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_dates.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/reports/sales_registers/daily_sheet_panel.h"
#include "engine/reports/sales_registers/mdl_sales_registers.h"
#include <QApplication>
#include <QDateEdit>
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

// Tiles: 2535 x 375 twips, bold 12-point Arial, centred, on sky blue.
QPushButton* statement_tile(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(true);
    // Twips become pixels at 15 to one: 2535 by 375 gives 169 by 25, and 8 more pixels of height
    // make the minimum 169 by 33.
    b->setMinimumSize(2535 / 15, 375 / 15 + 8);
    // The plain state has no border, so the focus rule is what shows a keyboard user which tile is
    // current.
    b->setStyleSheet("QPushButton { background-color: rgb(0,175,240); color: white; border: none; "
                     "font-family: Arial; font-weight: bold; font-size: 12pt; }"
                     "QPushButton:focus { border: 3px solid rgb(0,0,128); }");
    return b;
}

}

frm_daily_statement::frm_daily_statement()
{
    lbl_frame = new QLabel("Prints", this);
    lbl_frame->setAlignment(Qt::AlignCenter);
    lbl_grey = new QLabel(this);
    lbl_grey->setMinimumHeight(615 / 15);

    Frame2 = new QGroupBox("Date", this);
    txt_from_date = daily_sheet_launchers::period_picker(Frame2);
    txt_to_date = daily_sheet_launchers::period_picker(Frame2);
    auto* dates = new QHBoxLayout(Frame2);
    auto* from_caption = new QLabel("From", Frame2);
    from_caption->setBuddy(txt_from_date);
    auto* to_caption = new QLabel("To", Frame2);
    to_caption->setBuddy(txt_to_date);
    dates->addWidget(from_caption);
    dates->addWidget(txt_from_date);
    dates->addWidget(to_caption);
    dates->addWidget(txt_to_date);

    txt_party_nm = new QLineEdit(this);
    txt_select_item = new QLineEdit(this);
    for (QLineEdit* box : {txt_party_nm, txt_select_item}) box->setMinimumWidth(3975 / 15);
    lst_nms = new QListWidget(this);
    lst_nms->setFont(QFont("Verdana", 9, QFont::Bold));
    // Neither this list nor the item list is added to a layout, so the form's layouts do not place
    // or size them. Both start hidden.
    lst_nms->hide();
    lst_it_nms = new QListWidget(this);
    lst_it_nms->setStyleSheet("QListWidget { background-color: rgb(192,255,192); }");
    lst_it_nms->setFont(QFont("Verdana", 10));
    lst_it_nms->hide();
    // The helper is handed the box and its list, so both must be created before it. The form is
    // passed as its parent.
    parties_ = new TypeAheadBox(txt_party_nm, lst_nms, TypeAheadKind::debtor_creditor_parties, this);
    parties_->set_search_blank_text(true);
    items_ = new TypeAheadBox(txt_select_item, lst_it_nms, TypeAheadKind::hsn_items, this);
    items_->set_enter_moves_into_list(true);

    fram_show_address = new QGroupBox(this);
    auto* address_caption = new QLabel("Party Address", fram_show_address);
    lst_show_address = new QListWidget(fram_show_address);
    auto* address = new QVBoxLayout(fram_show_address);
    address->addWidget(address_caption);
    address->addWidget(lst_show_address);
    fram_show_address->setFixedSize(5055 / 15, 1935 / 15);
    fram_show_address->hide();

    lbl_daily_sheet1 = statement_tile(" Sales Report", this);
    lbl_daily_sheet2 = statement_tile(" Purchase Report", this);
    lbl_amount = statement_tile("Itemwise Sales", this);
    lbl_gross = statement_tile(" Itemwise Purchase", this);
    lbl_closing = statement_tile("Closing Stock Report", this);
    lbl_ps = statement_tile("Account Statement", this);
    lbl_pd = statement_tile(" Cash Book", this);

    img_amt_summary = daily_sheet_launchers::click_area(this, 2175, 1335);
    img_summary = daily_sheet_launchers::click_area(img_amt_summary, 1695, 975);
    // The offset is (16320 - 15840) / 15 = 32 pixels, counted from the left edge of the outer area
    // and not of the form.
    img_summary->move((16320 - 15840) / 15, 0);

    auto* top = new QHBoxLayout;
    top->addWidget(lbl_frame);
    top->addWidget(lbl_grey, 1);
    auto* pickers = new QGridLayout;
    // Captures by reference, which holds because the lambda is called only while this constructor
    // runs. Both captions and boxes share the grid's two columns, so the boxes line up.
    auto caption = [&](int row, const QString& text, QLineEdit* box) {
        auto* l = new QLabel(text, this);
        l->setFont(QFont("Verdana", 9, QFont::Bold));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(box);
        pickers->addWidget(l, row, 0);
        pickers->addWidget(box, row, 1);
    };
    caption(0, "Select Party", txt_party_nm);
    caption(1, "Select Item", txt_select_item);
    auto* period_row = new QHBoxLayout;
    period_row->addStretch(1);
    period_row->addWidget(Frame2);
    period_row->addStretch(1);
    period_row->addLayout(pickers);
    auto* reports = new QHBoxLayout;
    for (QPushButton* t : {lbl_daily_sheet1, lbl_daily_sheet2, lbl_amount, lbl_gross, lbl_closing}) reports->addWidget(t);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(lbl_ps);
    navigation->addWidget(lbl_pd);
    navigation->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(fram_show_address);
    bottom->addStretch(1);
    bottom->addWidget(img_amt_summary, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(period_row);
    layout->addSpacing(30);
    layout->addLayout(reports);
    layout->addSpacing(30);
    layout->addLayout(navigation);
    layout->addStretch(1);
    layout->addLayout(bottom);

    const QList<QWidget*> order = {txt_from_date, txt_to_date, txt_party_nm, txt_select_item, lbl_daily_sheet1,
                                   lbl_daily_sheet2, lbl_amount, lbl_gross, lbl_closing, lbl_ps, lbl_pd};
    // Each call links one pair, so the chain follows the list from the From date to the Cash Book
    // tile. A new control needs its place in the list to be reached in the right order.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // What Enter does in these two boxes is decided in form_key_down.
    forms::set_own_enter(txt_party_nm);
    forms::set_own_enter(txt_select_item);

    // The signal's argument is ignored because show_address asks parties_ for the id itself.
    connect(parties_, &TypeAheadBox::highlighted, this, [this](int) { show_address(); });
    connect(parties_, &TypeAheadBox::accepted, this, [this] {
        fram_show_address->hide();
        lst_nms->hide();
    });
    connect(items_, &TypeAheadBox::accepted, this, [this] {
        fram_show_address->hide();
        lst_it_nms->hide();
    });
    // textChanged fires for text set by code as well as for typing, so an address is put away
    // whenever the name it belongs to changes in the box.
    connect(txt_party_nm, &QLineEdit::textChanged, this, [this] { fram_show_address->hide(); });
    connect(lbl_daily_sheet1, &QPushButton::clicked, this, [this] { lbl_daily_sheet1_Click(); });
    connect(lbl_daily_sheet2, &QPushButton::clicked, this, [this] { lbl_daily_sheet2_Click(); });
    connect(lbl_amount, &QPushButton::clicked, this, [this] { lbl_amount_Click(); });
    connect(lbl_gross, &QPushButton::clicked, this, [this] { lbl_gross_Click(); });
    connect(lbl_closing, &QPushButton::clicked, this, [this] { lbl_closing_Click(); });
    connect(lbl_ps, &QPushButton::clicked, this, [this] { lbl_ps_Click(); });
    connect(lbl_pd, &QPushButton::clicked, this, [this] { lbl_pd_Click(); });
    daily_sheet_launchers::connect_click_areas(img_amt_summary, img_summary, CrystalReport1, txt_from_date, txt_to_date);
}

void frm_daily_statement::form_load()
{
    daily_sheet_launchers::style_screen(this, lbl_frame, lbl_grey);
    lbl_frame->setMinimumSize(2925 / 15, 1035 / 15);
    fram_show_address->setAutoFillBackground(true);
    set_back_color(fram_show_address, QColor(125, 200, 168));
    // Today's date goes in before FirstLast gets the pickers. In the reverse order both pickers
    // would simply end at today.
    txt_from_date->setDate(QDate::currentDate());
    txt_to_date->setDate(QDate::currentDate());
    FirstLast();
}

void frm_daily_statement::FirstLast() { daily_sheet_launchers::first_last(txt_from_date, txt_to_date); }

// The cancel flag is left untouched, so this form does not hold up its own closing.
void frm_daily_statement::form_unload(bool&)
{
    show_dashboard();
}

// The keys shared by the daily sheet screens come first, and one taken there does not reach the
// Enter rules below. Whatever is left goes to item_box_enter, whose answer is returned as it is.
bool frm_daily_statement::form_key_down(QKeyEvent* e)
{
    if (daily_sheet_launchers::form_key(e, this, CrystalReport1, txt_from_date, txt_to_date)) return true;
    // Enter in the party box does nothing: Down leads into its list.
    if (forms::is_enter_key(e) && QApplication::focusWidget() == txt_party_nm) return true;
    return daily_sheet_launchers::item_box_enter(e, txt_select_item, lst_it_nms);
}

// Runs each time parties_ reports a highlighted row. A party without an address still opens the
// panel, with an empty list.
void frm_daily_statement::show_address()
{
    // Cleared before the lookup, so the lines of the previous party cannot remain under the new
    // one when no address is found or the query fails.
    lst_show_address->clear();
    const qint64 id = parties_->id();
    try {
        if (const auto address = account_address(session_books(), id)) lst_show_address->addItems(address->lines());
    } catch (const db::Error& e) {
        // The plain message box is the fallback, used when show_if_database_failure returns false.
        if (!show_if_database_failure(e)) ui::msg_box(e.text());
        return;
    }
    fram_show_address->show();
    // Raised because the panel shares the form with sibling widgets that could otherwise cover it.
    fram_show_address->raise();
}

qint64 frm_daily_statement::chosen_party() const { return parties_->id(); }

void frm_daily_statement::lbl_daily_sheet1_Click()
{
    const QDate from = txt_from_date->date();
    const QDate to = txt_to_date->date();
    const qint64 fid = session().current_fid;
    try {
        db::Connection& c = main_db();
        // Three states matter here. An empty optional means no party was typed, a positive id
        // names the party, and 0 stands for a typed name that matched none. Turning 0 into an
        // empty optional would make a mistyped name run the report without a party.
        std::optional<qint64> party;
        const QString typed = txt_party_nm->text();
        // Trimming only decides whether the box counts as blank, so a few spaces mean no party.
        // The name lookup receives the text as typed.
        if (!typed.trimmed().isEmpty()) {
            // The party chosen in the list while the box still shows its name; a name typed
            // in full is the firm's party of exactly that name (none: 0, an empty report).
            party = parties_->id() > 0 ? std::optional<qint64>(parties_->id()) : sales_registers::party_by_exact_name(c, fid, typed);
            // Only the lookup by name can leave the optional empty at this point, since an id from
            // the list is always positive. Returning here comes before write_period, so nothing is
            // stored or printed.
            if (!party) {
                ui::msg_box("Several parties have this name: choose the party from the list.", ui::vbInformation,
                            "Notice");
                txt_party_nm->setFocus();
                return;
            }
        }
        // Written before the report is built and printed. If the write throws a db::Error, the
        // handler ends in the catch and no report appears.
        sales_registers::write_period(c, fid, from, to);
        const sales_registers::ReportRun run = sales_registers::panel_sales(from, to, fid, party);
        print_report(session_books(), run.report, false, false, 1, CrystalReport1, run.formula);
    } catch (const db::Error& e) {
        show_error(e);
    }
}

// Takes the two dates and the current firm only; a party or item left in the boxes has no effect
// on this report.
void frm_daily_statement::lbl_daily_sheet2_Click()
{
    const sales_registers::ReportRun run = sales_registers::panel_purchases(txt_from_date->date(), txt_to_date->date(), session().current_fid);
    print_report(session_books(), run.report, false, false, 1, CrystalReport1, run.formula);
}

// Shared by both item-wise tiles. The item is found from the text in the box, not from the row
// picked through items_, so a name typed by hand works the same way.
void frm_daily_statement::run_item_report(bool sales)
{
    std::optional<qint64> item;
    const QString name = txt_select_item->text().trimmed();
    try {
        // A blank box skips the lookup and passes an empty optional on to the report.
        if (!name.isEmpty()) item = item_id_by_name(session_books(), name);
    } catch (const db::Error& e) {
        show_error(e);
        // Without this return a failed lookup would go on with an empty item, and the report would
        // look like one run with a blank box.
        return;
    }
    const QDate from = txt_from_date->date();
    const QDate to = txt_to_date->date();
    const sales_registers::ReportRun run = sales ? sales_registers::panel_item_sales(from, to, session().current_fid, item)
                                : sales_registers::panel_item_purchases(from, to, session().current_fid, item);
    print_report(session_books(), run.report, false, false, 1, CrystalReport1, run.formula);
}

// Despite the handler's name this is the "Itemwise Sales" tile, so it passes true; lbl_gross is
// "Itemwise Purchase" and passes false.
void frm_daily_statement::lbl_amount_Click() { run_item_report(true); }
void frm_daily_statement::lbl_gross_Click() { run_item_report(false); }

void frm_daily_statement::lbl_closing_Click()
{
    // Checked before the panel gives up its place. With no opener for that name the click does
    // nothing and the panel stays.
    if (!form_opener("frm_stock_book")) return;
    forms::open_in_place_of(this, [] { open_form("frm_stock_book"); });
}

void frm_daily_statement::lbl_ps_Click()
{
    if (!form_opener("frm_all_hds")) return;
    // The lambda captures nothing, so it does not depend on the panel still existing when it runs.
    forms::open_in_place_of(this, [] { open_form("frm_all_hds"); });
}

// Opened over the panel, unlike the stock book and account statement, which take its place.
void frm_daily_statement::lbl_pd_Click() { open_form_over_caller("frm_cash_book_details"); }
