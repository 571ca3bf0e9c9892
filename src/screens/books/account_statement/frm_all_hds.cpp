/*
 * Drives the account statement screen: the operator picks an account and a period, and a fill
 * withdraws the old ledger, looks the account up by name and place, and shows the new one with its
 * totals. Long ledgers stay in lazy_ and give their rows on demand; the others are held whole in
 * shown_. begin_fill has to pass before a fill, since it drops what the last one left behind. From
 * the grid, lines open bills and journal entries, corrections go to the books and refill the
 * ledger, and the prints read back what is shown.
 */
#include "screens/books/account_statement/frm_all_hds.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include <optional>
#include "engine/platform/guard.h"
#include "screens/books/account_statement/ledger_grid.h"
#include "engine/books/account_statement/mdl_statement_tools.h"
#include "engine/books/account_statement/mdl_monthly_summary.h"
#include "screens/books/account_statement/monthly_summary_grid.h"
#include "screens/common/frm_new_cur_value.h"
#include "screens/common/frm_new_dt.h"
#include "screens/common/frm_yes_no.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_alter_table.h"
#include "screens/common/journal/balance_boxes.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_excel_export.h"
#include "screens/common/excel_export_grid.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "engine/platform/db.h"
#include "engine/platform/excel/workbook.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include "screens/books/vouchers/cash_book_grid.h"

namespace {

const QColor kSelectionPurple(128, 0, 128);
const QColor kSilver(192, 192, 192);
const QColor kListGreen(192, 255, 192);
const QColor kEditedOlive(128, 128, 0);

QLineEdit* ledger_box(QWidget* parent, bool read_only = false)
{
    auto* b = new QLineEdit(parent);
    b->setReadOnly(read_only);
    return b;
}

}

// Builds the widgets first and connects their signals after that, so setting their first state
// starts no fill. The widgets have a parent, directly or through a layout, and Qt deletes them
// together with the form.
frm_all_hds::frm_all_hds()
{
    setWindowTitle("Account Statement");

    Check2 = new QCheckBox("Detailed", this);
    Check1 = new QCheckBox("Month Wise", this);

    Frame2 = new QGroupBox(this);
    txt_fr_dt = new QLineEdit(Frame2);
    txt_to_Dt = new QLineEdit(Frame2);
    make_masked_date_box(txt_fr_dt);
    make_masked_date_box(txt_to_Dt);
    auto* period = new QHBoxLayout(Frame2);
    period->addWidget(txt_fr_dt);
    period->addWidget(new QLabel("To", Frame2));
    period->addWidget(txt_to_Dt);

    Frame3 = new QGroupBox(this);
    Combo1 = ledger_box(Frame3);
    Combo1->setMinimumWidth(320);
    // Shows the place that belongs to the name in Combo1. It is half of the key by which
    // find_statement_account looks the account up, so it takes no focus and no typing; its text
    // comes from names_.
    txtpls = ledger_box(Frame3, true);
    txtpls->setFocusPolicy(Qt::NoFocus);
    txt_rt = ledger_box(Frame3);
    txt_rt->setMaximumWidth(80);
    make_number_box(txt_rt, NumberKind::Rate, "Rate/Year");
    auto* account = new QHBoxLayout(Frame3);
    account->addWidget(new QLabel("Select", Frame3));
    account->addWidget(Combo1, 3);
    account->addWidget(new QLabel("Place ", Frame3));
    account->addWidget(txtpls, 1);
    account->addWidget(new QLabel("Rate/Year", Frame3));
    account->addWidget(txt_rt);

    cmd_asc = new QPushButton(" 0  to  9", this);
    cmd_dec = new QPushButton("9  to 0", this);
    cmb_cr_dr_only = new QComboBox(this);

    // The ledger frame.
    Frame1 = new QGroupBox("Account Details", this);
    opt_payment = new QRadioButton("Payments Only", Frame1);
    opt_receipts = new QRadioButton("Receipts Only", Frame1);
    opt_tds = new QRadioButton("TDS Only", Frame1);
    MSFlexGrid1 = new Grid(Frame1);
    cmd_csv = new QPushButton("CSV", Frame1);
    cmd_to_Excel = new QPushButton("To Excel", Frame1);
    Command2 = new QPushButton("P&rint Int", Frame1);
    // Stays hidden until txt_rt_KeyPress has worked out the interest, because the interest print
    // needs the columns written there.
    Command2->setVisible(false);
    Frame5 = new QGroupBox("Period Transaction", Frame1);
    txt_prd_crd = ledger_box(Frame5, true);
    txt_prd_dbt = ledger_box(Frame5, true);
    auto* period_totals = new QGridLayout(Frame5);
    period_totals->addWidget(new QLabel("Credit", Frame5), 0, 0);
    period_totals->addWidget(new QLabel("Debit", Frame5), 0, 1);
    period_totals->addWidget(txt_prd_crd, 1, 0);
    period_totals->addWidget(txt_prd_dbt, 1, 1);
    Command1 = new QPushButton("&Print", Frame1);
    txt_total_credit = ledger_box(Frame1, true);
    txt_total_jamaa = ledger_box(Frame1, true);
    txt_cl_balance = ledger_box(Frame1, true);
    txt_ttl_int = ledger_box(Frame1, true);
    // Column 1 of this small grid is the credit side and column 2 the debit side. The closing
    // balance sits in row 1 and moves between the two columns (place_closing_balance), so the grid
    // is kept in totals_.
    auto* totals_box = new QWidget(Frame1);
    totals_ = new QGridLayout(totals_box);
    totals_->setContentsMargins(0, 0, 0, 0);
    totals_->addWidget(new QLabel("Total", totals_box), 0, 0);
    totals_->addWidget(txt_total_credit, 0, 1);
    totals_->addWidget(txt_total_jamaa, 0, 2);
    totals_->addWidget(new QLabel(" Cl.Bal", totals_box), 1, 0);
    totals_->addWidget(txt_cl_balance, 1, 2);
    totals_->addWidget(new QLabel(" Total Interest", totals_box), 2, 0);
    totals_->addWidget(txt_ttl_int, 2, 1);

    auto* options = new QHBoxLayout;
    options->addWidget(opt_payment);
    options->addWidget(opt_receipts);
    options->addWidget(opt_tds);
    options->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_csv);
    auto* excel = new QVBoxLayout;
    excel->addWidget(cmd_to_Excel);
    excel->addWidget(Command2);
    buttons->addLayout(excel);
    buttons->addWidget(Frame5);
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(totals_box);
    auto* ledger_layout = new QVBoxLayout(Frame1);
    ledger_layout->addLayout(options);
    ledger_layout->addWidget(MSFlexGrid1, 1);
    ledger_layout->addLayout(buttons);

    // The panels that lie over the ledger area.
    Frame_tds = new QFrame(this);
    Frame_tds->setFrameShape(QFrame::StyledPanel);
    Label22 = new QLabel("Delete TDS On Commission", Frame_tds);
    MSFlexGrid2 = new Grid(Frame_tds);
    MSFlexGrid2->setMinimumSize(300, 260);
    Label5 = new QPushButton("         Delete All", Frame_tds);
    Label5->setFlat(true);
    Label5->setAutoFillBackground(true);
    auto* tds_layout = new QVBoxLayout(Frame_tds);
    tds_layout->addWidget(Label22);
    tds_layout->addWidget(MSFlexGrid2, 1);
    tds_layout->addWidget(Label5);

    fram_tr = new QGroupBox(this);
    cmb_transfer_to = typing_combo(fram_tr);
    cmb_transfer_to->setMinimumWidth(300);
    cmd_transfer = new QPushButton("OK", fram_tr);
    auto* tr_layout = new QHBoxLayout(fram_tr);
    tr_layout->addWidget(new QLabel("Transfer To", fram_tr));
    tr_layout->addWidget(cmb_transfer_to, 1);
    tr_layout->addWidget(cmd_transfer);

    fram_day_entries = new QGroupBox(this);
    msgflx_day_entries = new Grid(fram_day_entries);
    auto* day_layout = new QVBoxLayout(fram_day_entries);
    day_layout->addWidget(new QLabel("Edit/Delete Entries", fram_day_entries));
    day_layout->addWidget(msgflx_day_entries, 1);

    fram_update_hid = new QGroupBox(this);
    txt_old_nm = ledger_box(fram_update_hid, true);
    txt_old_pls = ledger_box(fram_update_hid, true);
    Text5 = ledger_box(fram_update_hid);
    // Holds a place and not a number: it is filled from to_names_->place() or from the entry's
    // place, and save_transfer looks the account up with it.
    txt_id = ledger_box(fram_update_hid);
    lst_nms = new QListWidget(fram_update_hid);
    lst_nms->setVisible(false);
    txt_sr_No = ledger_box(fram_update_hid, true);
    // The entry number that save_transfer reads back; txt_sr_No shows the same number and is not
    // read again here.
    txt_csh_sr_no = ledger_box(fram_update_hid, true);
    txt_edit_prt = ledger_box(fram_update_hid);
    auto* upd = new QGridLayout(fram_update_hid);
    upd->addWidget(new QLabel("Transffer A Transaction", fram_update_hid), 0, 0, 1, 3);
    upd->addWidget(new QLabel("From", fram_update_hid), 1, 0);
    upd->addWidget(txt_old_nm, 1, 1);
    upd->addWidget(txt_old_pls, 1, 2);
    upd->addWidget(new QLabel("To", fram_update_hid), 2, 0);
    upd->addWidget(Text5, 2, 1);
    upd->addWidget(txt_id, 2, 2);
    upd->addWidget(lst_nms, 3, 1, 1, 2);
    upd->addWidget(new QLabel("S.No", fram_update_hid), 4, 0);
    upd->addWidget(txt_sr_No, 4, 1);
    upd->addWidget(txt_csh_sr_no, 4, 2);
    upd->addWidget(txt_edit_prt, 5, 1, 1, 2);

    fram_mnth = new QGroupBox(this);
    msgflx_mnth = new Grid(fram_mnth);
    cmd_mnth_print = new QPushButton("Pri&nt", fram_mnth);
    auto* mnth_layout = new QVBoxLayout(fram_mnth);
    mnth_layout->addWidget(new QLabel("Monthwise Summary", fram_mnth));
    mnth_layout->addWidget(msgflx_mnth, 1);
    mnth_layout->addWidget(cmd_mnth_print, 0, Qt::AlignRight);

    Option1 = new QCheckBox("Detailed", this);
    Option1->setVisible(false);

    lstnms = new QListWidget(this);
    lstnms->setVisible(false);
    {
        QPalette p = lstnms->palette();
        p.setColor(QPalette::Base, kListGreen);
        lstnms->setPalette(p);
    }
    names_ = new TypeAheadBox(Combo1, lstnms, TypeAheadKind::cash_book_heads_with_place, this);
    lst_ids = names_->place_list();

    // Window layout: the check boxes, the period, account and order row, then the ledger
    // area where the panels lie over the ledger frame.
    auto* top = new QHBoxLayout;
    top->addWidget(Check2);
    top->addWidget(Check1);
    top->addStretch();
    auto* second = new QHBoxLayout;
    second->addWidget(Frame2);
    second->addWidget(Frame3, 1);
    second->addWidget(cmd_asc);
    second->addWidget(cmd_dec);
    // The ledger frame and the panels share the one cell 0,0 of this grid, so they overlap. The
    // methods that show a panel also raise it, or it could come up behind another.
    auto* area = new QGridLayout;
    area->addWidget(Frame1, 0, 0);
    area->addWidget(fram_day_entries, 0, 0);
    area->addWidget(fram_mnth, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    area->addWidget(Frame_tds, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    area->addWidget(fram_update_hid, 0, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    area->addWidget(fram_tr, 0, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    area->addWidget(cmb_cr_dr_only, 0, 0, Qt::AlignRight | Qt::AlignTop);
    area->setRowStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addLayout(area, 1);
    // Check2 starts hidden with the panels; F10 toggles it from the keyboard, and its state still
    // goes into the fills.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, fram_day_entries, fram_mnth, Frame_tds, fram_update_hid,
                                                      fram_tr, cmb_cr_dr_only, Check2})
        w->setVisible(false);

    setTabOrder(Combo1, txt_fr_dt);
    setTabOrder(txt_fr_dt, txt_to_Dt);
    setTabOrder(txt_to_Dt, cmd_asc);
    setTabOrder(cmd_asc, cmd_dec);
    setTabOrder(cmd_dec, txt_rt);
    setTabOrder(txt_rt, Check1);

    // Enter in the To box fills the ledger.
    connect(txt_to_Dt, &QLineEdit::returnPressed, this, [this] { txt_to_Dt_KeyPress(13); });
    forms::set_own_enter(txt_to_Dt);
    connect(cmd_asc, &QPushButton::clicked, this, [this] { cmd_asc_Click(); });
    connect(cmd_dec, &QPushButton::clicked, this, [this] { cmd_dec_Click(); });
    // toggled fires on ticking and on clearing alike, so both refill the ledger. Check2 has no
    // such connection: the F10 key calls its handler by hand, and load_window can clear it without
    // starting a fill.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(opt_payment, &QRadioButton::clicked, this, [this] { opt_payment_Click(); });
    connect(opt_receipts, &QRadioButton::clicked, this, [this] { opt_receipts_Click(); });
    connect(opt_tds, &QRadioButton::clicked, this, [this] { opt_tds_Click(); });
    connect(cmd_csv, &QPushButton::clicked, this, [this] { cmd_csv_Click(); });
    connect(cmd_to_Excel, &QPushButton::clicked, this, [this] { cmd_to_Excel_Click(); });
    connect(cmd_mnth_print, &QPushButton::clicked, this, [this] { cmd_mnth_print_Click(); });
    connect(cmd_transfer, &QPushButton::clicked, this, [this] { cmd_transfer_Click(); });
    connect(Label5, &QPushButton::clicked, this, [this] { Label5_Click(); });

    // The statement tools.
    connect(msgflx_day_entries, &Grid::double_clicked, this, [this] { msgflx_day_entries_DblClick(); });
    to_names_ = new TypeAheadBox(Text5, lst_nms, TypeAheadKind::heads_with_ids, this);
    // Both signals copy the place, so txt_id follows the list while the operator moves through it
    // and still fits the name once one is taken.
    connect(to_names_, &TypeAheadBox::highlighted, this, [this] { txt_id->setText(to_names_->place()); });
    connect(to_names_, &TypeAheadBox::accepted, this, [this] { txt_id->setText(to_names_->place()); });
    forms::set_own_enter(Text5);
    forms::set_own_enter(txt_edit_prt);
    connect(Text5, &QLineEdit::returnPressed, this, [this] { save_transfer(); });
    connect(txt_edit_prt, &QLineEdit::returnPressed, this, [this] { save_transfer(); });
    // Enter is tested by its key, because its text is a control character and not printable. Keys
    // without printable text, such as the arrows, go on to the grid. A typed "5" reaches the
    // handler as 53, and Enter as 13.
    connect(msgflx_mnth, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const QString t = e->text();
        if (!enter && (t.isEmpty() || !t.at(0).isPrint())) return;
        e->accept();
        msgflx_mnth_KeyPress(enter ? 13 : t.at(0).unicode());
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    forms::set_own_enter(txt_rt);
    connect(txt_rt, &QLineEdit::returnPressed, this, [this] { txt_rt_KeyPress(13); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Typing a new period withdraws the statement shown.
    for (QLineEdit* b : {txt_fr_dt, txt_to_Dt}) {
        // textEdited fires on typing and not on setText, so load_window and the month's view can
        // write new dates into these boxes without hiding the ledger.
        connect(b, &QLineEdit::textEdited, this, [this] { Frame1->setVisible(false); });
        b->installEventFilter(this);
    }

    // Every change of the name hides the ledger and the tool frames; the names list
    // follows the text (TypeAheadBox).
    connect(Combo1, &QLineEdit::textChanged, this, [this] {
        for (QWidget* w : std::initializer_list<QWidget*>{fram_mnth, Frame1, fram_day_entries, fram_update_hid})
            w->setVisible(false);
    });
    connect(names_, &TypeAheadBox::highlighted, this, [this] { txtpls->setText(names_->place()); });
    // The place is written before the fill starts, because the fill finds the account by the name
    // and this place together.
    connect(names_, &TypeAheadBox::accepted, this, [this] {
        txtpls->setText(names_->place());
        Combo1_Click();
    });
    lstnms->installEventFilter(this);
    lst_nms->installEventFilter(this);

    // The ledger grid: a double-click, Enter or a typed character opens the line; a cell
    // of the first column selects the whole row.
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this] { MSFlexGrid1_DblClick(); });
    // Arrows and function keys have no printable text and return unaccepted, so the grid can still
    // be moved through without opening a line.
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const QString t = e->text();
        const bool character = !t.isEmpty() && t.at(0).isPrint();
        if (!enter && !character) return;
        e->accept();
        MSFlexGrid1_DblClick();
    });
    connect(MSFlexGrid1, &Grid::cell_entered, this, [this](int r, int c) {
        if (c != 0) return;
        MSFlexGrid1->set_row_sel(r);
        MSFlexGrid1->set_col_sel(MSFlexGrid1->cols() - 1);
    });
}

void frm_all_hds::form_load() { load_window(); }

// Brings the screen to its opening state. It runs when the form loads and again after
// cmd_transfer_Click has moved an account's entries, so what it sets must hold for a screen
// already in use.
void frm_all_hds::load_window()
{
    Session& s = session();
    report_errors([&] {
        setWindowState(windowState() | Qt::WindowMaximized);
        lstnms->setVisible(false);
        Check2->setChecked(false);
        Option1->setVisible(false);
        // Has to come before the dates are written: it reads the year's period, and s is a
        // reference to the session, so year_from below has the value just read.
        style_form(this);
        // The account names, the journal's amountless rows and its latest date, in one wait.
        const StatementOpening opening = statement_opening(session_books().of_firm(s.fid_arg));
        fill_head_names(cmb_transfer_to, opening.head_names);
        // No entry is selected and the edit text is emptied as well, so the target of a transfer
        // has to be chosen anew after every load.
        cmb_transfer_to->setCurrentIndex(-1);
        cmb_transfer_to->clearEditText();
        place_closing_balance(true);
        // If a name was in the box, the change of text also hides the ledger, the month summary
        // and the tool frames.
        Combo1->clear();
        set_back_color(Check1, Qt::white);
        set_back_color(Check2, Qt::white);
        // (The firm's name and place and the year's period as style_form read them.)
        ensure_column(main_db(), "tmp_hd_dtls", "Run_cb", "Money");
        set_key_preview(true);
        txt_fr_dt->setText(s.year_from.toString("dd-MM-yyyy"));
        // Rows without an amount carry nothing; they would only show as empty lines: they
        // went with the opening's read, before the latest date was taken.
        txt_to_Dt->setText(opening.to_date.toString("dd-MM-yyyy"));
        // The delete key of the TDS panel stands out in red (a button paints its own role).
        QPalette red = Label5->palette();
        red.setColor(QPalette::Button, QColor(255, 0, 0));
        Label5->setPalette(red);
        set_back_color(Label5, QColor(255, 0, 0));
        cmb_cr_dr_only->clear();
        cmb_cr_dr_only->addItems(ledger::kind_captions());
        // The list's index goes into each request as its kind, so a load returns the ledger to the
        // first kind even when another was picked before.
        cmb_cr_dr_only->setCurrentIndex(0);
        cmb_cr_dr_only->setVisible(false);
        Command2->setEnabled(false);
    });
    // Stands outside report_errors, so the account box gets the focus even when the opening read
    // failed and was reported.
    Combo1->setFocus();
}

void frm_all_hds::form_unload(bool&)
{
    // Back to the daily statement of a quantity-billing firm, else to the main menu.
    if (!(session().qty_billing && open_form("frm_daily_statement"))) open_main_menu();
}

// Handles the screen's shortcut keys. True means the key was used up here; false leaves it to the
// control that has the focus.
bool frm_all_hds::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // Closes one layer for each press, starting with the panel opened last: a transfer opened
        // from the day's entries goes first, then the entries, which bring the ledger back, then
        // the ledger. With none of these four in view the form itself unloads. isHidden asks for a
        // panel's own state, whether or not the form is on the screen.
        if (!fram_update_hid->isHidden()) {
            fram_update_hid->setVisible(false);
        } else if (!fram_day_entries->isHidden()) {
            fram_day_entries->setVisible(false);
            Frame1->setVisible(true);
        } else if (!Frame1->isHidden()) {
            Frame1->setVisible(false);
        } else if (!Frame_tds->isHidden()) {
            Frame_tds->setVisible(false);
        } else {
            unload();
        }
        return true;
    case Qt::Key_F1:
        show_key_legend(this, "F4   = Delete TDS Amount\r\n\r\nF10 = Toggles Details Check\r\n\r\nF12 = Search");
        return true;
    case Qt::Key_F4:
        show_commission_tds();
        return true;
    case Qt::Key_F5:
        fram_tr->setVisible(true);
        fram_tr->raise();
        cmb_transfer_to->setFocus();
        return true;
    case Qt::Key_F6:
        open_form("frm_opening_balance");
        return true;
    case Qt::Key_F10:
        // A partly checked box is left alone. Otherwise the state is flipped first and the handler
        // called after it, because the fill reads Check2 when it builds its request.
        if (Check2->checkState() != Qt::PartiallyChecked) {
            Check2->setChecked(!Check2->isChecked());
            Check2_Click();
        }
        return true;
    case Qt::Key_Right:
        // Right walks from the first date to the second and on to the account, and Left goes back
        // from the second date to the first. In other controls the arrows keep their usual
        // meaning.
        if (QApplication::focusWidget() == txt_fr_dt) {
            txt_to_Dt->setFocus();
            return true;
        }
        if (QApplication::focusWidget() == txt_to_Dt) {
            Combo1->setFocus();
            return true;
        }
        return false;
    case Qt::Key_Left:
        if (QApplication::focusWidget() == txt_to_Dt) {
            txt_fr_dt->setFocus();
            return true;
        }
        return false;
    case Qt::Key_F12:
        // Picking a kind does not refill by itself; its index is read by the next fill.
        cmb_cr_dr_only->setVisible(true);
        cmb_cr_dr_only->raise();
        return true;
    default:
        return false;
    }
}

bool frm_all_hds::form_event_filter(QObject* watched, QEvent* e)
{
    // A date box entered selects its whole text, so typing replaces the date.
    if (e->type() == QEvent::FocusIn && (watched == txt_fr_dt || watched == txt_to_Dt)) {
        QLineEdit* b = static_cast<QLineEdit*>(watched);
        // The selection waits for the next turn of the event loop, because the mouse press that
        // gave the focus would otherwise set the cursor afterwards and undo it. With b as the
        // context, the call is dropped if the box is deleted first.
        QTimer::singleShot(0, b, forms::guarded([b] { select_all_text(b); }));
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace) {
        if (watched == lstnms) {
            // Back to typing; the name stays as it was.
            Combo1->setFocus();
            return true;
        }
        if (watched == lst_nms) {
            Text5->setFocus();
            // Unlike the account list above, this one also takes the last character away, so
            // Backspace in the list acts as if the operator were still typing in Text5.
            Text5->backspace();
            return true;
        }
    }
    return Form::form_event_filter(watched, e);
}

// A right click that reaches the form shows the account id looked up last. Fills and prints set
// it, but so do the transfer and the TDS list, so it can differ from shown_hd_id_, the account of
// the statement in view.
void frm_all_hds::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) ui::msg_box(QString::number(found_head_id), ui::vbOKOnly);
    Form::mousePressEvent(e);
}

// --- Ledger fills -----------------------------------------------------------------

void frm_all_hds::place_closing_balance(bool under_debit)
{
    closing_under_debit_ = under_debit;
    totals_->removeWidget(txt_cl_balance);
    totals_->addWidget(txt_cl_balance, 1, under_debit ? 2 : 1);
}

// Clears what the last statement left and checks the period; the caller may fill only on true. The
// ledger is hidden before the checks, so after a refused date the operator does not see old rows
// beside a new period. complete_to_date has the To date completed first, and hide_month_summary is
// false where the caller still needs to know whether the summary is in view.
bool frm_all_hds::begin_fill(bool complete_to_date, bool hide_month_summary)
{
    if (complete_to_date) check_masked_date(txt_to_Dt);
    if (hide_month_summary) fram_mnth->setVisible(false);
    txt_ttl_int->clear();
    // From here the grid's cells are the fill's own again, so filled_cell goes back to reading the
    // grid.
    interest_sheet_ = false;
    // show_ledger prefers lazy_ when shown_ has no rows. A ledger left here would therefore show
    // the former account's rows in place of an empty statement.
    lazy_.reset();
    MSFlexGrid1->clear();
    MSFlexGrid1->set_rows(1);
    Frame1->setVisible(false);
    fram_day_entries->setVisible(false);
    fram_update_hid->setVisible(false);
    place_closing_balance(true);
    if (!check_required_field(txt_fr_dt, "Date")) return false;
    if (!check_valid_date_tint_form(txt_fr_dt, this)) return false;
    if (!check_valid_date_tint_form(txt_to_Dt, this)) return false;
    txt_total_jamaa->setText("0");
    txt_total_credit->setText("0");
    txt_prd_crd->clear();
    txt_prd_dbt->clear();
    return true;
}

// 13 is Enter. Check2_Click and Combo1_Click pass it too, as their way to ask for the plain fill
// of the period.
void frm_all_hds::txt_to_Dt_KeyPress(int key_ascii)
{
    if (key_ascii != 13) return;
    run_fill(ledger::Fill::period);
}

void frm_all_hds::cmd_asc_Click() { run_fill(ledger::Fill::ascending); }
void frm_all_hds::cmd_dec_Click() { run_fill(ledger::Fill::descending); }
void frm_all_hds::opt_payment_Click() { run_fill(ledger::Fill::payments); }
void frm_all_hds::opt_receipts_Click() { run_fill(ledger::Fill::receipts); }
void frm_all_hds::opt_tds_Click() { run_fill(ledger::Fill::tds_only); }

// Without a name there is no account to fill, so the tick just waits for the next one chosen.
void frm_all_hds::Check1_Click()
{
    if (!Combo1->text().isEmpty()) Combo1_Click();
}

void frm_all_hds::Check2_Click() { txt_to_Dt_KeyPress(13); }

// The shared path of the date box, the two order buttons and the three options: clear and check,
// find the account, then fill. An error on the way is reported, and the ledger stays hidden,
// because show_ledger brings it back as its last steps.
void frm_all_hds::run_fill(ledger::Fill fill)
{
    report_errors([&] {
        if (!begin_fill(true, true)) return;
        const qint64 hd_id = found_head_id = ledger::find_statement_account(session_books(), Combo1->text(), txtpls->text());
        const bool hourglass = fill == ledger::Fill::ascending || fill == ledger::Fill::descending;
        if (hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            fill_and_show(fill, hd_id);
        } catch (...) {
            // Override cursors are stacked, so each one set must be taken off once. Without this
            // the hourglass would stay after a failed read.
            if (hourglass) QApplication::restoreOverrideCursor();
            throw;
        }
        if (hourglass) QApplication::restoreOverrideCursor();
    });
}

// Refills for the account in the box, and the corrections call it to show their result. Without
// Check1 it is the period fill; with Check1 it shows the month summary, or the ledger by kind when
// the summary is already in view.
void frm_all_hds::Combo1_Click()
{
    if (!Check1->isChecked()) {
        txt_to_Dt_KeyPress(13);
        return;
    }
    report_errors([&] {
        // The second argument must be false: with the summary hidden here, the test below would
        // find it hidden each time and the ledger by kind could not be reached.
        if (!begin_fill(false, false)) return;
        const qint64 hd_id = found_head_id = ledger::find_statement_account(session_books(), Combo1->text(), txtpls->text());
        if (fram_mnth->isHidden()) {
            // Set here because this way does not pass through show_ledger, and the month summary's
            // print takes its account from it.
            shown_hd_id_ = hd_id;
            show_month_summary(hd_id);
            return;
        }
        fill_and_show(ledger::Fill::by_kind, hd_id);
        Combo1->setFocus();
    });
}

void frm_all_hds::show_month_summary(qint64 hd_id)
{
    fill_monthly_summary(hd_id, msgflx_mnth, fram_mnth);
    fram_mnth->setVisible(true);
    fram_mnth->raise();
}

// Turns the screen's state into a request and runs it. begin_fill must have passed: the dates are
// read from the boxes unchecked here, and lazy_ has to be empty for the branch that fills shown_
// whole.
void frm_all_hds::fill_and_show(ledger::Fill fill, qint64 hd_id)
{
    ledger::Request r;
    r.fid = session().current_fid;
    r.hd_id = hd_id;
    r.from = date_in_box(txt_fr_dt);
    r.to = date_in_box(txt_to_Dt);
    r.from_text = txt_fr_dt->text();
    r.kind = cmb_cr_dr_only->currentIndex();
    r.detailed = Check2->isChecked();
    r.fill = fill;
    if (ledger::LazyLedger::serves(r)) {
        // A long account's ledger shows at once: its rows are composed as they come into view.
        lazy_ = std::make_shared<const ledger::LazyLedger>(session_books(), r);
        // The summary brings the totals and the column count without the rows; the empty row list
        // is what show_ledger goes by to take them from lazy_.
        shown_ = lazy_->summary();
    } else {
        shown_ = ledger::fill_ledger(session_books(), r);
    }
    show_ledger(hd_id);
}

// Gives the lazy ledger only while it matches the grid row for row, else null. With 5000 ledger
// rows the grid has 5001, the heading included; once open_purchase_bill cuts it to 1, the counts
// differ. lazy_ keeps the ownership, so the pointer must not be held past the next begin_fill.
const ledger::LazyLedger* frm_all_hds::shown_lazily() const
{
    // The grid's rows are the ledger's while no sheet took columns over and no row went.
    if (!lazy_ || interest_sheet_ || MSFlexGrid1->rows() - 1 != lazy_->row_count()) return nullptr;
    return lazy_.get();
}

// Puts the filled ledger and its totals on the screen. The frame is shown after the texts are in,
// so the old totals are not seen beside new rows.
void frm_all_hds::show_ledger(qint64 hd_id)
{
    shown_hd_id_ = hd_id;
    if (lazy_ && shown_.rows.empty()) write_ledger_grid(MSFlexGrid1, lazy_);
    else write_ledger_grid(MSFlexGrid1, shown_);
    txt_total_credit->setText(shown_.credit_total_text());
    // The box named jamaa takes the debit total, which is why it stands in column 2 of the totals
    // and why print_header reads the debits from it.
    txt_total_jamaa->setText(shown_.debit_total_text());
    txt_prd_crd->setText(shown_.period_credit_text());
    txt_prd_dbt->setText(shown_.period_debit_text());
    txt_cl_balance->setText(shown_.closing_text());
    place_closing_balance(shown_.closing_under_debit());
    Frame1->setVisible(true);
    Combo1->setEnabled(true);
}

// Reads a grid cell with its bounds checked, so callers may ask for any ledger column whatever the
// fill's width.
QString frm_all_hds::cell(int row, int col) const
{
    // The narrower grids of some fills have no balance or paid column: such a cell reads empty.
    if (row < 0 || row >= MSFlexGrid1->rows() || col < 0 || col >= MSFlexGrid1->cols()) return QString();
    return MSFlexGrid1->text_matrix(row, col);
}

// --- Opening a line -------------------------------------------------------------

void frm_all_hds::MSFlexGrid1_DblClick()
{
    report_errors([&] {
        Session& s = session();
        // Starts from an empty request, so a bill number or party handed over for an earlier line
        // does not travel with this one.
        handed = LedgerRequest{};
        handed.party_id = shown_hd_id_;
        const int r = MSFlexGrid1->row();
        // Row 0 is the heading and carries no keys.
        if (r < 1) return;
        {
            QPalette p = MSFlexGrid1->table()->palette();
            p.setColor(QPalette::Highlight, kSelectionPurple);
            MSFlexGrid1->table()->setPalette(p);
        }
        // This key is read as the fill wrote it, even after the interest sheet has written over
        // grid columns; the other keys come from the grid.
        const LineKeys keys = line_keys([&](int c) { return c == ledger::col_ignore ? filled_cell(r, c) : cell(r, c); });
        const LineAction action = line_action(keys, MSFlexGrid1->col(), s.gst_start_date);
        // These actions put the date into a request or a report's formula, or compare it. An
        // invalid QDate sorts before every valid one, so a purchase bill without a readable date
        // would be taken for one from before GST. The transfer needs just the entry number and is
        // left out.
        const bool needs_date = action == LineAction::paid_bill || action == LineAction::gst_sale_bill ||
                                action == LineAction::vat_invoice_report || action == LineAction::purchase_bill ||
                                action == LineAction::day_entries;
        if (needs_date && !keys.date.isValid()) throw std::runtime_error("The line's date cannot be read.");
        switch (action) {
        case LineAction::paid_bill:
            ui::msg_box("Payment Already Made for This Bill,,So No Edit Allowed", ui::vbOKOnly | ui::vbInformation,
                        "Alert");
            print_report(session_books(), "Purchase_bill", false, false, 1, CrystalReport1,
                         paid_bill_formula(keys.date, s.current_fid, shown_hd_id_));
            break;
        case LineAction::gst_sale_bill:
            handed.date = keys.date;
            open_form("frm_gst_sale_bill", GstSaleBillRequest{keys.inv_no, keys.date});
            break;
        case LineAction::vat_invoice_report:
            handed.date = keys.date;
            print_report(session_books(), "invoice_Multiple", false, false, 1, CrystalReport1,
                         invoice_formula(keys.inv_no, s.current_fid, shown_hd_id_, keys.date));
            break;
        case LineAction::purchase_bill:
            open_purchase_bill(keys);
            break;
        case LineAction::transfer_entry:
            // The cell colour applies to the current cell, so the column is set first; the silver
            // cell marks the line being transferred while the panel lies over the grid.
            MSFlexGrid1->set_col(1);
            MSFlexGrid1->set_cell_back_color(kSilver);
            show_transfer_entry(keys.sr_no);
            break;
        case LineAction::day_entries:
            show_day_entries(keys.date, keys.sr_no);
            break;
        case LineAction::other_document:
        case LineAction::nothing:
            break;
        }
    });
}

// Chooses the screen for a purchase bill and hands it the request. The ledger is emptied only once
// the bill is found and the target has an opener.
void frm_all_hds::open_purchase_bill(const LineKeys& keys)
{
    Session& s = session();
    // The bill is looked up first, so a bill that is gone leaves the ledger in view.
    const auto lot = find_purchase_bill_lot(session_books(), keys.p_bl_no);
    if (!lot) {
        ui::msg_box("Purchase Bill No " + QString::number(keys.p_bl_no) + " Is Not Found.",
                    ui::vbOKOnly | ui::vbInformation, "Sorry");
        return;
    }
    handed.voucher_id = keys.q_id;
    handed.purchase_bill_no = keys.p_bl_no;
    handed.date = keys.date;
    handed.party.clear();
    app_state().next_number_result = keys.p_bl_no;
    QString target;
    // The date decides before the type: a bill from before the start date opens in the older
    // screen whatever its type, and one dated on the start date itself already goes by its type
    // and its recorded form.
    if (keys.date < s.gst_start_date) {
        target = "frm_display_checked_bill";
    } else if (lot->type == 1) {
        target = "frm_verified_gst_bill";
    } else {
        // The screen that wrote the bill opens it; older bills carry no mark.
        target = lot->bill_form.isEmpty() ? QString("frm_GST_Purchase") : lot->bill_form;
        app_state().show_menu_on_close = false;
        handed.party = Combo1->text();
    }
    const RequestOpener<LedgerRequest> open = request_opener<LedgerRequest>(target);
    // An empty opener means that the target cannot take this request; returning here keeps the
    // ledger in view.
    if (!open) return;
    // With just the heading left, the row count no longer fits lazy_, so shown_lazily returns null
    // until the next fill.
    MSFlexGrid1->set_rows(1);
    Frame1->setVisible(false);
    open(handed);
}

// Fills the transfer panel for one journal entry and shows it; nothing is written until
// save_transfer. from_statement tells whether it was opened from the ledger, where the target
// starts as the entry's own account, or from the day's entries, where it starts empty.
void frm_all_hds::show_transfer_entry(qint64 sr_no, bool from_statement)
{
    for (QLineEdit* b : {Text5, txt_id, txt_old_nm, txt_old_pls, txt_sr_No, txt_csh_sr_no}) b->clear();
    txt_sr_No->setText(QString::number(sr_no));
    txt_csh_sr_no->setText(QString::number(sr_no));
    // The journal row's account, place and particulars; the cash book's journal
    // maintenance routines (load_entry_account, load_entry_particulars) read the same.
    const EntryForTransfer entry = read_entry_for_transfer(session_books(), sr_no);
    txt_old_nm->setText(entry.name);
    txt_old_pls->setText(entry.place);
    if (from_statement) {
        // The "To" account starts as the row's own.
        Text5->setText(entry.name);
        txt_id->setText(entry.place);
    }
    // The names list follows the text of Text5, so it is hidden after that text has been set and
    // not before.
    lst_nms->setVisible(false);
    txt_edit_prt->setText(entry.particulars);
    fram_update_hid->setVisible(true);
    fram_update_hid->raise();
    Text5->setFocus();
}

// Lists the entries in a grid of eight columns. The last three have no width and carry keys: the
// entry number in 5, the voucher's q_id in 6 and v_bl_no in 7. The panel takes the place of the
// ledger, and Escape brings the ledger back.
void frm_all_hds::show_day_entries(const QDate& date, qint64 sr_no)
{
    // The day's hand entries of the line's voucher (or the line alone), as the cash
    // book's journal maintenance lists them (fill_voucher_grid_by_voucher, _by_entry).
    Grid* grid = msgflx_day_entries;
    fram_day_entries->setVisible(false);
    grid->clear();
    grid->set_rows(1);
    const std::vector<DayEntry> entries = read_day_entries(session_books(), date, sr_no);
    // Without entries the grid keeps its single row and the panel still opens; the double-click
    // handler then finds no row to act on.
    if (!entries.empty()) {
        grid->set_rows(int(entries.size()) + 1);
        grid->set_cols(8);
        grid->set_fixed_cols(0);
        const QStringList headings{"", "Date", "Particulars", "Credit", "Debit"};
        for (int c = 0; c < headings.size(); ++c) grid->set_text_matrix(0, c, headings[c]);
        const int widths[] = {850, 1500, 4000, 2000, 2000, 0, 0, 0};
        for (int c = 0; c < 8; ++c) grid->set_col_width(c, widths[c]);
        for (size_t i = 0; i < entries.size(); ++i) {
            const DayEntry& e = entries[i];
            const int r = int(i) + 1;
            grid->set_text_matrix(r, 0, QString::number(r));
            grid->set_text_matrix(r, 1, e.date.toString("dd-MM-yyyy"));
            grid->set_text_matrix(r, 2, e.name + "-" + e.particulars);
            // An amount that is not there leaves its cell empty, which differs from a stored zero;
            // the double-click passes the cell's text to day_action when it chooses what to do.
            if (e.credit) grid->set_text_matrix(r, 3, format_dot_00(*e.credit));
            if (e.debit) {
                grid->set_text_matrix(r, 4, format_dot_00(*e.debit));
                if (e.v_bl_no) grid->set_text_matrix(r, 7, QString::number(*e.v_bl_no));
            }
            grid->set_text_matrix(r, 5, QString::number(e.sr_no));
            if (e.q_id) {
                grid->set_text_matrix(r, 6, QString::number(*e.q_id));
                // Entries that belong to a voucher stand out in blue from the date to the debit
                // column; the row number in column 0 keeps its colour.
                grid->set_range_fore_color(r, 1, r, 4, ledger::kDetailBlue);
            }
        }
    }
    fram_day_entries->setVisible(true);
    fram_day_entries->raise();
    Frame1->setVisible(false);
}

// --- Exports --------------------------------------------------------------------

void frm_all_hds::cmd_csv_Click()
{
    const QString folder = ledger_csv_folder(session().firm_name);
    if (!report_errors([&] {
            // Each row written as it is read (a long statement's grid composes its rows a
            // block at a time); a failed read leaves the file as it was.
            write_ledger_csv(ledger_csv_path(folder, Combo1->text()), MSFlexGrid1->rows(), [&](int r) {
                QStringList fields = ledger_csv_fields(cell(r, ledger::col_date), cell(r, ledger::col_particulars),
                                                       cell(r, ledger::col_credit), cell(r, ledger::col_debit),
                                                       cell(r, ledger::col_balance));
                // A failed read is raised while the writer is still at this row, so it ends the
                // writing; without this the row's fields would go into the file as they stand.
                rethrow_rows_failure(MSFlexGrid1);
                return fields;
            });
        }))
        return;
    ui::msg_box("File Created Successfully at " + QDir::toNativeSeparators(folder), ui::vbOKOnly);
}

void frm_all_hds::cmd_to_Excel_Click()
{
    report_errors([&] {
        // Every row composed first: a failed read is told before anything is written.
        for (int r = 1; r < MSFlexGrid1->rows(); ++r) cell(r, ledger::col_date);
        // The loop above reads one cell of a row just to have the row composed and drops the text.
        // A failure met on the way is raised here, ahead of the export.
        rethrow_rows_failure(MSFlexGrid1);
        export_grid_to_excel(MSFlexGrid1, MSFlexGrid1->rows(), 6, "Account Statement", 1, "Account Statement",
                             ExportTable::whole_grid);
    });
}

// Prints the month summary from the grid's own texts. The rows are stored first and the report
// reads them, so a failed write ends the method before a report could show the rows of an earlier
// print.
void frm_all_hds::cmd_mnth_print_Click()
{
    std::vector<MonthRow> rows;
    for (int r = 1; r < msgflx_mnth->rows(); ++r) {
        // A column the grid does not have reads as empty text, so a narrower summary does not lead
        // to a read past its edge.
        const auto text = [&](int c) { return c < msgflx_mnth->cols() ? msgflx_mnth->text_matrix(r, c) : QString(); };
        rows.push_back({text(0), read_leading_number(text(1)), read_leading_number(text(2))});
    }
    if (!report_errors([&] { write_month_summary(session_books(), rows, shown_hd_id_); })) return;
    print_report(session_books(), "ind_account_smry", false, false, 1, CrystalReport1, QString());
}

// --- Corrections ----------------------------------------------------------------

void frm_all_hds::cmd_transfer_Click()
{
    report_errors([&] {
        if (!check_right(Right::cash_ed)) return;
        // The source is found as the fills find the ledger's account, by name and place.
        const qint64 from = ledger::find_statement_account(session_books(), Combo1->text(), txtpls->text());
        const qint64 to = found_head_id = head_id_by_name_escaped(session_books(), cmb_transfer_to->currentText().trimmed());
        switch (move_account_entries(session_books(), from, to)) {
        // Nothing was moved and nothing is said; the panel stays open with the operator's choice.
        case MoveResult::account_missing:
            return;
        case MoveResult::same_account:
            ui::msg_box("Both Names Are Of The Same Account. Choose Another Account To Transfer To.",
                        ui::vbOKOnly | ui::vbExclamation, "Sorry");
            cmb_transfer_to->setFocus();
            return;
        case MoveResult::moved:
            break;
        }
        ui::msg_box("Done", ui::vbOKOnly | ui::vbInformation, "Success");
        fram_tr->setVisible(false);
        // The rows shown belong to the state before the move, so they go before load_window clears
        // the account name and the dates return to the opening period.
        MSFlexGrid1->set_rows(1);
        load_window();
        Combo1->setFocus();
    });
}

// Lists the TDS postings on commission for deletion. The account id and the postings stay in
// tds_hd_id_ and tds_postings_, and Label5_Click deletes from exactly that list, not from a new
// read.
void frm_all_hds::show_commission_tds()
{
    report_errors([&] {
        if (!check_right(Right::cash_ed)) return;
        if (ui::msg_box("Do You Want To Delete TDS On Commission?", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
        // The account is created when the books have none by this name, so looking can write to
        // them; the list is then empty and the message below appears.
        tds_hd_id_ = found_head_id = head_id_by_name_or_create(session_books(), "TDS On Commission");
        tds_postings_ = list_commission_tds(session_books(), tds_hd_id_);
        Grid* grid = MSFlexGrid2;
        grid->clear();
        grid->set_cols(4);
        grid->set_rows(int(tds_postings_.size()) + 1);
        const QStringList headings{"Sl No", "Date", "Amount", ""};
        const int widths[] = {900, 1300, 1500, 0};
        for (int c = 0; c < 4; ++c) {
            grid->set_text_matrix(0, c, headings[c]);
            grid->set_col_width(c, widths[c]);
        }
        if (tds_postings_.empty()) {
            Frame_tds->setVisible(false);
            ui::msg_box("There Is No Transaction Of TDS On Commiosion.", ui::vbOKOnly);
            return;
        }
        for (size_t i = 0; i < tds_postings_.size(); ++i) {
            const TdsPosting& p = tds_postings_[i];
            const int r = int(i) + 1;
            grid->set_text_matrix(r, 0, QString::number(r));
            grid->set_text_matrix(r, 1, p.date.toString("dd-MM-yyyy"));
            // A posting without a credit leaves its amount empty; it still has its row and stays
            // in the list to be deleted.
            if (p.credit) grid->set_text_matrix(r, 2, p.credit->to_string(2));
            if (p.q_id) grid->set_text_matrix(r, 3, QString::number(*p.q_id));
        }
        Frame_tds->setVisible(true);
        Frame_tds->raise();
    });
}

// Deletes the postings listed in the panel once the operator has agreed twice and holds the right.
void frm_all_hds::Label5_Click()
{
    report_errors([&] {
        const QString question = "Do You Want To Delete TDS On Commission?";
        if (ui::msg_box(question, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
        // The same question a second time: one Yes pressed by mistake deletes nothing.
        if (ui::msg_box(question, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
        // Checked again because the panel can stay open for a while after show_commission_tds has
        // checked the right.
        if (!check_right(Right::cash_ed)) return;
        delete_commission_tds(session_books(), tds_hd_id_, tds_postings_);
        // Emptied once the delete has gone through, so another click cannot send the same postings
        // again. After an error the list stays, and the panel with it.
        tds_postings_.clear();
        show_saved_message();
        Frame_tds->setVisible(false);
    });
}

// --- Statement tools --------------------------------------------------------------

QString frm_all_hds::filled_cell(int row, int col) const
{
    if (!interest_sheet_) return cell(row, col);
    const size_t at = size_t(row - 1);
    // For row 0 the unsigned index wraps round to a huge value, so the row is tested here before
    // anything is read with it.
    if (row < 1 || at >= shown_.rows.size() || col < 0 || col >= ledger::kMaxColumns) return QString();
    return shown_.rows[at].cells[size_t(col)];
}

// Acts on the clicked cell of the day's entries: the column and its text choose between a new
// amount, a new date, a delete and a transfer. Changes go straight to the books and the statement
// is filled again.
void frm_all_hds::msgflx_day_entries_DblClick()
{
    using namespace statement_tools;
    report_errors([&] {
        Grid* gr = msgflx_day_entries;
        const int r = gr->row();
        const int c = gr->col();
        {
            QPalette p = gr->table()->palette();
            p.setColor(QPalette::Highlight, kSelectionPurple);
            gr->table()->setPalette(p);
        }
        if (r < 1 || r >= gr->rows()) return;
        const QString text = gr->text_matrix(r, c);
        const qint64 sr_no = read_leading_whole_number(gr->text_matrix(r, day_sr_no));
        const DayAction action = day_action(c, text);
        if (action == DayAction::nothing) return;
        // Handled ahead of the check of rights, since opening the panel changes nothing;
        // save_transfer checks the right before it writes.
        if (action == DayAction::transfer) {
            gr->set_col(day_date);
            gr->set_cell_back_color(kSilver);
            show_transfer_entry(sr_no, false);
            return;
        }
        if (!check_right(Right::cash_ed)) return;
        switch (action) {
        case DayAction::credit:
        case DayAction::debit: {
            gr->set_cell_fore_color(kEditedOlive);
            const Money amount = ask_new_amount(read_leading_number(text));
            // Zero and negative amounts are refused alike. The return leaves the list open and
            // skips the refill, as nothing was written.
            if (amount <= Money()) {
                ui::msg_box("Enter Amount.", ui::vbOKOnly | ui::vbInformation, "Sorry");
                return;
            }
            const auto side = action == DayAction::credit ? posting::Side::credit : posting::Side::debit;
            // The amount is revised on the side that was clicked. An entry refused as a multiple
            // one stays as it is, and the operator is told so.
            if (revise_entry_amount(session_books(), sr_no, side, amount) == journal::AmountResult::refused_multiple) {
                ui::msg_box(journal::kMultipleDebitEntry, ui::vbOKOnly | ui::vbInformation, "Sorry");
                return;
            }
            break;
        }
        case DayAction::remove:
            if (!ask_yes_no("Are You Sure to Delete This Row?")) return;
            delete_entry(session_books(), sr_no);
            break;
        case DayAction::move_date: {
            gr->set_cell_fore_color(kEditedOlive);
            const QDate old_date = QDate::fromString(gr->text_matrix(r, day_date).trimmed(), "dd-MM-yyyy");
            if (ask_yes_no("Are You Sure to Change the Date?")) {
                const QDate d = ask_new_date(old_date);
                // An invalid date or the old one moves nothing, but the statement is still filled
                // again below; that also holds when the change was declined.
                if (d.isValid() && d != old_date) move_entry(session_books(), sr_no, d);
            }
            break;
        }
        default:
            return;
        }
        // Its begin_fill hides the day's entries, so the list does not stay on the screen with
        // amounts or dates that have just changed.
        Combo1_Click();
    });
}

// Writes the transfer prepared by show_transfer_entry. Enter in the name box and in the
// particulars box both end here, and the particulars are saved together with the new account.
void frm_all_hds::save_transfer()
{
    report_errors([&] {
        // The chosen list entry's account, else the account of the typed name and the place shown.
        qint64 to = to_names_->id();
        if (to <= 0) to = statement_tools::account_by_name_and_place(session_books(), Text5->text(), txt_id->text());
        // No account fits the name and place: nothing is saved and the panel stays open for
        // another try.
        if (to <= 0) return;
        if (!check_right(Right::cash_ed)) return;
        statement_tools::transfer_entry(session_books(), read_leading_whole_number(txt_csh_sr_no->text()), to, txt_edit_prt->text());
        show_saved_message();
        fram_update_hid->setVisible(false);
        // The entry may have left the account in view, so the ledger is filled anew from the
        // books.
        Combo1_Click();
    });
}

// Opens the ledger of the month chosen in the summary. A key other than Enter just takes the
// operator to the To date.
void frm_all_hds::msgflx_mnth_KeyPress(int key_ascii)
{
    using namespace statement_tools;
    if (key_ascii != 13) {
        txt_to_Dt->setFocus();
        return;
    }
    report_errors([&] {
        Grid* m = msgflx_mnth;
        const int r = m->row();
        // Reads empty text when the current row or the column lies outside the grid, so
        // check_month_row gets something to judge in every case.
        const auto text = [&](int c) { return c < m->cols() && r < m->rows() ? m->text_matrix(r, c) : QString(); };
        switch (check_month_row(r, text(1), text(2))) {
        case MonthCheck::no_transactions:
            ui::msg_box("Sorry No Transactions In the Month You Selected", ui::vbOKOnly | ui::vbInformation, "Sorry");
            return;
        case MonthCheck::invalid_month:
            ui::msg_box("Invalid Month", ui::vbOKOnly | ui::vbInformation, "Sorry");
            return;
        case MonthCheck::ok:
            break;
        }
        const Session& s = session();
        // When no period comes back for the row, the boxes keep their dates and the fill below
        // runs with those.
        if (const auto period = month_period(r, text(0), s.year_from, s.year_to)) {
            txt_fr_dt->setText(period->first.toString("dd-MM-yyyy"));
            txt_to_Dt->setText(period->second.toString("dd-MM-yyyy"));
        }
        // Hidden by hand because begin_fill is told to leave the summary alone. With Check1 still
        // ticked, the next Combo1_Click therefore starts from the summary again.
        fram_mnth->setVisible(false);
        if (!begin_fill(false, false)) return;
        const qint64 hd_id = found_head_id = ledger::find_statement_account(session_books(), Combo1->text(), txtpls->text());
        const ledger::Request month = month_ledger_request(s.current_fid, hd_id, date_in_box(txt_fr_dt),
                                                           date_in_box(txt_to_Dt), txt_fr_dt->text(),
                                                           Check2->isChecked());
        // Detailed, the month's view puts a line's keys on its last detail row too: it is
        // composed whole (a month of the account).
        if (ledger::LazyLedger::serves(month) && !month.detailed) {
            // begin_fill has just emptied lazy_; setting it here makes show_ledger take the rows
            // from it, as fill_and_show does.
            lazy_ = std::make_shared<const ledger::LazyLedger>(session_books(), month);
            shown_ = lazy_->summary();
        } else {
            shown_ = fill_month_ledger(session_books().of_firm(month.fid), month.hd_id, month.from, month.to, month.from_text, month.detailed);
        }
        show_ledger(hd_id);
        // From the To date, Enter fills the same month again as a plain period ledger.
        txt_to_Dt->setFocus();
    });
}

// Looks the account up anew from the boxes instead of taking shown_hd_id_, and leaves the id in
// found_head_id as the fills do.
qint64 frm_all_hds::print_account() const
{
    // The account of the name and the place shown, found as the statement finds it ("-----"
    // marks an account without a place; a place left empty finds the account by its name).
    return found_head_id = ledger::find_statement_account(session_books(), Combo1->text(), txtpls->text());
}

// Gathers what the two prints have in common. It throws when a date cannot be read, so it has to
// be called inside report_errors, and ahead of the work on the rows.
statement_tools::PrintHeader frm_all_hds::print_header() const
{
    statement_tools::PrintHeader h;
    h.from = date_in_box(txt_fr_dt);
    h.to = date_in_box(txt_to_Dt);
    if (!h.from.isValid() || !h.to.isValid()) throw std::runtime_error("Enter Valid Date");
    h.hid = print_account();
    // The totals are those in the boxes, read back from their texts, so the print carries the same
    // figures as the screen.
    h.credits = read_leading_number(txt_total_credit->text());
    h.debits = read_leading_number(txt_total_jamaa->text());
    h.closing_text = txt_cl_balance->text();
    return h;
}

// Prints the statement in one of three ways: a paged preview that reads the lazy ledger itself, a
// copy of the lazy ledger written block by block, or the grid's rows written in one go. The last
// serves ledgers held whole and those changed since the fill.
void frm_all_hds::Command1_Click()
{
    using namespace statement_tools;
    report_errors([&] {
        const PrintHeader h = print_header();
        // The running balance as the fill wrote it; a ledger without that column (the
        // month's, the views) gets it summed here.
        const bool has_balance = shown_.columns > ledger::col_balance;
        // The heading row does not count, so an empty statement gives 0 and does not go to the
        // paged preview.
        const int rows = MSFlexGrid1->rows() - 1;
        if (shown_lazily() && rows > 0 && !ui::seam().active) {
            // The preview reads the statement as the grid does, a block at a time as it lays
            // out the page in view: any page shows at once, and nothing holds them all.
            print_paged_report(session_books(), ledger_report_name(h), CrystalReport1, ledger_print_common(session_books(), h),
                               ledger_print_source(lazy_, rows, shown_.columns));
            return;
        }
        // May carry a running balance from line to line, so the rows have to pass through this one
        // object in ledger order, once each.
        PrintLines print_lines(has_balance);
        // A long account's rows take a while: the operator sees how far it has come and
        // may cancel, and nothing is printed then.
        std::optional<ui::Progress> progress(std::in_place, "Account Statement", "Reading the statement's rows");
        if (const ledger::LazyLedger* led = shown_lazily()) {
            // Read from the ledger a block at a time, as the grid reads it, and written a
            // block at a time: the statement's rows are never all held.
            constexpr int kBlock = 4096;
            // Takes the lines of one block at a time. With 10000 rows the loop asks for rows 0 to
            // 4095, 4096 to 8191 and 8192 to 9999; std::min cuts the last block to the rows there
            // are.
            LedgerPrintRows out(session_books(), h);
            std::vector<PrintLine> lines;
            for (int first = 0; first < rows; first += kBlock) {
                // False means the operator cancelled: the method ends before print_report,
                // whatever blocks have been added by then.
                if (!progress->step(first, rows)) return;
                // Only the lines are emptied between blocks; print_lines goes on, so a balance
                // summed here runs across the block's edge.
                lines.clear();
                // The print shows no hidden keys: they are not composed.
                for (const ledger::Row& row : led->rows(first, std::min(rows, first + kBlock) - 1, false)) {
                    // A ledger with fewer columns gives empty text for those it lacks, as cell
                    // does for the grid.
                    const auto text = [&](int c) { return c < shown_.columns ? row.cells[size_t(c)] : QString(); };
                    lines.push_back(print_lines.line(text(ledger::col_date), text(ledger::col_particulars),
                                                     text(ledger::col_credit), text(ledger::col_debit),
                                                     text(ledger::col_balance)));
                }
                out.add(lines);
            }
            if (!progress->step(rows, rows)) return;
        } else {
            std::vector<PrintLine> lines;
            for (int r = 1; r < MSFlexGrid1->rows(); ++r) {
                // Reported once in a thousand rows, so the progress window does not slow the
                // reading down; a ledger of fewer rows passes without a step here.
                if (r % 1000 == 0 && !progress->step(r, rows)) return;
                // The balance is taken as the fill wrote it, since the interest sheet puts
                // balances of its own into the grid.
                lines.push_back(print_lines.line(cell(r, ledger::col_date), cell(r, ledger::col_particulars),
                                                 cell(r, ledger::col_credit), cell(r, ledger::col_debit),
                                                 filled_cell(r, ledger::col_balance)));
            }
            // A row that could not be read ends the print here, before any line is written for the
            // report.
            rethrow_rows_failure(MSFlexGrid1);
            if (!progress->step(rows, rows, "Writing the statement's rows")) return;
            write_ledger_print(session_books(), lines, h);
        }
        // Closes the progress window before the report opens; the optional is there so that this
        // can happen ahead of the end of the block.
        progress.reset();
        print_report(session_books(), ledger_report_name(h), false, false, 1, CrystalReport1, QString());
    });
}

// Works out the interest at the rate typed and lays the result over grid columns 11 to 13. The
// lines are read and the whole sheet computed before a cell is changed, so an error up to that
// point leaves the grid as it was.
void frm_all_hds::txt_rt_KeyPress(int key_ascii)
{
    using namespace statement_tools;
    if (key_ascii != 13) return;
    report_errors([&] {
        // Command2_Click goes by this text: if the calculation fails, the empty total keeps an
        // interest print from going out.
        txt_ttl_int->clear();
        Grid* gr = MSFlexGrid1;
        std::vector<SheetLine> lines;
        for (int r = 1; r < gr->rows(); ++r)
            lines.push_back({cell(r, ledger::col_date), cell(r, ledger::col_credit), cell(r, ledger::col_debit),
                             cell(r, 11)});
        rethrow_rows_failure(gr);
        const SheetResult sheet = interest_sheet(lines, date_in_box(txt_to_Dt), read_leading_number(txt_rt->text()));
        // The columns the sheet takes over keep what the fill wrote, for the prints (a
        // ledger composed as it was shown has its rows in the grid alone).
        if (shown_.rows.empty() && !interest_sheet_) {
            // Has to happen before the columns are written over. At a second rate interest_sheet_
            // is already set, so the sheet's own figures are not stored as if the fill had written
            // them.
            shown_.rows.resize(size_t(std::max(0, gr->rows() - 1)));
            for (int r = 1; r < gr->rows(); ++r)
                for (int c = 0; c < ledger::kMaxColumns; ++c) shown_.rows[size_t(r - 1)].cells[size_t(c)] = cell(r, c);
        }
        // The ledger may be narrower than the sheet needs, so the grid is widened before cells 11
        // to 13 are written.
        gr->set_cols(ledger::kMaxColumns);
        // The results run parallel to the lines: element 0 belongs to grid row 1, below the
        // heading.
        for (size_t i = 0; i < lines.size(); ++i) {
            const int r = int(i) + 1;
            gr->set_text_matrix(r, 11, sheet.balances[i]);
            gr->set_text_matrix(r, 12, QString::number(sheet.days[i]));
            gr->set_text_matrix(r, 13, format_00_00(sheet.interest[i]));
        }
        // Tells filled_cell to read shown_.rows from now on, and shown_lazily that the grid no
        // longer equals the lazy ledger.
        interest_sheet_ = true;
        gr->set_col_width(11, 2000);
        gr->set_col_width(12, 1200);
        gr->set_col_width(13, 1600);
        // The particulars make room for the new columns. Their width is 0 but the text is kept,
        // and the interest print still uses it.
        gr->set_col_width(ledger::col_particulars, 0);
        gr->set_text_matrix(0, 11, "Balance");
        gr->set_text_matrix(0, 12, "Period");
        gr->set_text_matrix(0, 13, "Int Amt");
        txt_ttl_int->setText(format_00_00(sheet.total));
        Command2->setVisible(true);
        Command2->setEnabled(true);
    });
}

// Prints the statement with its interest. The balance, days and interest come from the grid, where
// the sheet wrote them, while the particulars are read as the fill left them.
void frm_all_hds::Command2_Click()
{
    using namespace statement_tools;
    // An empty total means that no interest stands for this ledger: begin_fill clears it for each
    // new statement, so columns from the last one are not printed.
    if (txt_ttl_int->text().isEmpty()) return;
    report_errors([&] {
        const PrintHeader h = print_header();
        std::vector<PrintLine> lines;
        for (int r = 1; r < MSFlexGrid1->rows(); ++r)
            lines.push_back({cell(r, ledger::col_date), filled_cell(r, ledger::col_particulars), cell(r, ledger::col_credit),
                             cell(r, ledger::col_debit), cell(r, 11), cell(r, 12), cell(r, 13)});
        write_interest_print(session_books(), lines, h);
        print_report(session_books(), "ind_account_ln", false, false, 1, CrystalReport1, QString());
    });
}
