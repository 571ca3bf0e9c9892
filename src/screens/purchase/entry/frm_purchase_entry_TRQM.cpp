/*
 * Runs the purchase entry screen, where an item, a date and an agent together decide which lots
 * are listed. Control follows the focus: leaving the item box loads the item's options, leaving
 * the date box draws the day's summary, entering the name box checks item and date and loads the
 * day's rates, and choosing a name fills the lots grid. The ids found on the way stay in
 * found_item_id and found_head_id, and later steps rely on them. The item's options and the
 * weighing flags sit in the shared app state. A change of the name drops the lots shown for the
 * agent before.
 */
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/masters/mdl_account_reads.h"
#include "engine/purchase/entry/mdl_purchase_forms.h"
#include "screens/purchase/entry/frm_apply_expenses.h"
#include "engine/purchase/day_bill/mdl_agent_charge_rates.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_master_lists.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/masters/mdl_rates.h"
#include "engine/platform/db.h"
#include "engine/platform/guard.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A panel that keeps its place in the layout while hidden, so the screen does not jump.
void keep_place(QWidget* w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// Shows a value that code sets. Without a focus policy neither Tab nor a click stops here, so the
// keyboard path runs through the boxes the operator fills.
QLineEdit* read_only_box(QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Tells a move between boxes from focus that changes because a window was switched or a popup
// opened. The focus handlers clear boxes and read the database, which must not happen when the
// operator merely returns to the window.
bool operator_focus(QEvent* e)
{
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// The item's options as the screen keeps them while it works: a name no item has clears
// them and leaves the item found before.
void keep_item_flags(const std::optional<ItemFlags>& f, qint64& found_item_id)
{
    AppState& s = app_state();
    s.item_wt_flag = f ? f->item_wt_flag : 0;
    s.item_pca_flag = f ? f->item_pca_flag : 0;
    s.item_qlty_flag = f ? f->item_qlty_flag : 0;
    s.item_lot_flag = f ? f->item_lot_flag : 0;
    s.item_andgi_flag = f ? f->item_andgi_flag : 0;
    if (f) found_item_id = f->found_item_id;
}



}

// The build order is fixed. build_top makes the form's main layout, build_middle adds the body to
// it, build_side reaches into that body, and wire connects controls that the three have made.
frm_purchase_entry_TRQM::frm_purchase_entry_TRQM()
{
    setWindowTitle("Purchase Entry");
    build_top();
    build_middle();
    build_side();
    wire();
    // The name lists open over the panels laid out after them.
    lst_nms->raise();
    lst_p_nms->raise();
}

void frm_purchase_entry_TRQM::build_top()
{
    Label4 = new QLabel(" Purchase Entry", this);
    QFont hf = Label4->font();
    hf.setPointSize(hf.pointSize() + 5);
    Label4->setFont(hf);

    frame_type = new QGroupBox(this);
    Option3 = new QRadioButton("RD", frame_type);
    Option4 = new QRadioButton("Builty", frame_type);
    Option5 = new QRadioButton("URD", frame_type);
    Option6 = new QRadioButton("Interstate", frame_type);
    tax_rate = new QLineEdit(frame_type);
    tax_rate->setMaximumWidth(60);
    tax_rate->hide();
    // The box appears only for an interstate purchase; its place is kept so that the buttons
    // beside it do not shift.
    keep_place(tax_rate);
    make_number_box(tax_rate, NumberKind::Rate, "Tax Rate");
    auto* tl = new QHBoxLayout(frame_type);
    // The framed rows above the lots are kept low: with the totals and the day's summary
    // shown the whole screen still fits a 768-pixel display.
    tl->setContentsMargins(9, 3, 9, 3);
    for (QWidget* w : {static_cast<QWidget*>(Option3), static_cast<QWidget*>(Option4),
                       static_cast<QWidget*>(Option5), static_cast<QWidget*>(Option6), static_cast<QWidget*>(tax_rate)})
        tl->addWidget(w);

    cmb_item = typing_combo(this);
    cmb_item->setMinimumWidth(200);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setMaximumWidth(110);
    txt_nm = new QLineEdit(this);
    txt_nm->setMinimumWidth(260);
    txt_pls = new QLineEdit(this);
    txt_pls->setMaximumWidth(90);
    txt_pls->setReadOnly(true);
    txt_pls->setFocusPolicy(Qt::NoFocus);
    lst_nms = new QListWidget(this);
    lst_nms->hide();
    lst_show_address = new QListWidget(this);
    // The agent's address: three lines.
    lst_show_address->setFixedHeight(3 * lst_show_address->fontMetrics().lineSpacing() +
                                     2 * lst_show_address->frameWidth() + 4);
    lst_show_address->setFocusPolicy(Qt::NoFocus);
    lst_show_address->hide();
    keep_place(lst_show_address);

    Frame_andgi = new QGroupBox(this);
    txt_adgi = new QLineEdit(Frame_andgi);
    txt_bodh = new QLineEdit(Frame_andgi);
    txt_plst = new QLineEdit(Frame_andgi);
    make_number_box(txt_adgi, NumberKind::Count, "Andgi");
    make_number_box(txt_bodh, NumberKind::Count, "Bodh");
    make_number_box(txt_plst, NumberKind::Count, "Pl Bag");
    auto* al = new QGridLayout(Frame_andgi);
    al->setContentsMargins(9, 3, 9, 3);
    add_caption_row(al, 0, 0, "Andgi", txt_adgi);
    add_caption_row(al, 0, 2, "Bodh", txt_bodh);
    add_caption_row(al, 0, 4, "Pl Bag", txt_plst);
    Frame_andgi->hide();
    keep_place(Frame_andgi);

    cmb_party = typing_combo(this);
    cmb_party->setMinimumWidth(200);
    lst_p_nms = new QListWidget(this);
    lst_p_nms->hide();
    lst_ids = new QListWidget(this);
    lst_ids->hide();
    Check1 = new QCheckBox("Mark For Buying", this);
    // The rate correction the tick opens stands beside it on its line, so the screen does
    // not grow when it shows.
    Frame10 = new QGroupBox(this);
    txt_lt_cd = new QLineEdit(Frame10);
    txt_flex_edit = new QLineEdit(Frame10);
    make_number_box(txt_lt_cd, NumberKind::Count, "Lot Code");
    make_number_box(txt_flex_edit, NumberKind::Rate, "New Rate");
    auto* rt = new QHBoxLayout(Frame10);
    rt->setContentsMargins(9, 3, 9, 3);
    for (auto [caption, box] : {std::pair{" Lot Code", txt_lt_cd}, std::pair{"Enter New Rate", txt_flex_edit}}) {
        auto* label = new QLabel(caption, Frame10);
        label->setBuddy(box);
        rt->addWidget(label);
        rt->addWidget(box);
    }
    Frame10->hide();
    keep_place(Frame10);

    auto* row1 = new QHBoxLayout;
    row1->addWidget(Label4);
    row1->addStretch();
    row1->addWidget(frame_type);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel("Item", this));
    row2->addWidget(cmb_item);
    row2->addWidget(new QLabel("Date", this));
    row2->addWidget(txt_date);
    auto* name_label = new QLabel(" Party Name(Alt+N)", this);
    row2->addWidget(name_label);
    row2->addWidget(txt_nm);
    row2->addWidget(txt_pls);
    row2->addWidget(lst_show_address, 1);
    auto* row3 = new QHBoxLayout;
    row3->addWidget(Frame_andgi);
    row3->addWidget(new QLabel(" PCA To", this));
    row3->addWidget(cmb_party);
    row3->addWidget(Check1);
    row3->addWidget(Frame10);
    row3->addStretch();

    auto* top = new QVBoxLayout;
    top->addLayout(row1);
    top->addLayout(row2);
    top->addLayout(row3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
}

void frm_purchase_entry_TRQM::build_middle()
{
    // The lots grid with its totals.
    msgflx_lots = new Grid(this);
    // This is the grid's own cell editor, not a box made here. Its text is copied into the cell as
    // the operator types, and its keys are handled in form_event_filter.
    txt_lot_entry = msgflx_lots->editor();
    lbl_hint = new QLabel("Double Click In Lot No to Delete    Press F12 to Repeat the Quality", this);
    Frame3 = new QGroupBox(this);
    txt_ttl_bags = read_only_box(Frame3);
    txt_ttlpl = read_only_box(Frame3);
    txt_bastani = read_only_box(Frame3);
    txt_ttla = read_only_box(Frame3);
    txt_ttlbd = read_only_box(Frame3);
    auto* fl = new QHBoxLayout(Frame3);
    fl->addWidget(new QLabel("Totals :", Frame3));
    fl->addWidget(new QLabel("Bags", Frame3));
    fl->addWidget(txt_ttl_bags);
    fl->addWidget(new QLabel("Weight", Frame3));
    fl->addWidget(txt_ttlpl);
    fl->addWidget(new QLabel("Bastani", Frame3));
    fl->addWidget(txt_bastani);
    fl->addWidget(txt_ttla);
    fl->addWidget(txt_ttlbd);
    txt_ttla->hide();
    txt_ttlbd->hide();
    keep_place(Frame3);

    auto* left = new QVBoxLayout;
    left->addWidget(msgflx_lots, 1);
    left->addWidget(lbl_hint);
    left->addWidget(Frame3);

    // The bag weights, with a saved lot's bag list laid over the same place.
    Frame2 = new QGroupBox(this);
    auto* label9 = new QLabel("Individual Weight", Frame2);
    MSFlexGrid1 = new Grid(Frame2);
    // As with the lots grid, the box belongs to the grid and is kept under a name of its own so
    // that its keys and edits can be caught.
    txt_ind_wt = MSFlexGrid1->editor();
    txt_quintal = read_only_box(Frame2);
    txt_kg = read_only_box(Frame2);
    txt_run_amt = read_only_box(Frame2);
    Command4 = new QPushButton("&Save", Frame2);
    auto* f2 = new QGridLayout(Frame2);
    f2->addWidget(label9, 0, 0, 1, 4);
    f2->addWidget(MSFlexGrid1, 1, 0, 1, 4);
    add_caption_row(f2, 2, 0, "Qtls", txt_quintal);
    add_caption_row(f2, 2, 2, "KG", txt_kg);
    add_caption_row(f2, 3, 0, "Bastani", txt_run_amt);
    f2->addWidget(Command4, 3, 3);
    keep_place(Frame2);

    fram_wt_dtls = new QGroupBox(this);
    msg_wts = new Grid(fram_wt_dtls);
    auto* wl = new QVBoxLayout(fram_wt_dtls);
    wl->addWidget(new QLabel("Indiviaul Weights", fram_wt_dtls));
    wl->addWidget(msg_wts);
    fram_wt_dtls->hide();
    // The panel lies over the bag weights in the same place, so it needs a filled background to
    // keep them from showing through.
    fram_wt_dtls->setAutoFillBackground(true);

    auto* weights = new QGridLayout;
    // Both panels go into the same cell of the grid layout; showing fram_wt_dtls covers Frame2
    // without moving anything.
    weights->addWidget(Frame2, 0, 0);
    weights->addWidget(fram_wt_dtls, 0, 0);

    // One kind's weighing.
    fram_weght_entry = new QGroupBox(this);
    msgflx_wts = new Grid(fram_weght_entry);
    txt_wt = new QLineEdit(fram_weght_entry);
    make_number_box(txt_wt, NumberKind::Weight, "Weight");
    txt_sno = read_only_box(fram_weght_entry);
    txt_lot_no = read_only_box(fram_weght_entry);
    Text7 = read_only_box(fram_weght_entry);
    cmd_save_wt = new QPushButton("&Save", fram_weght_entry);
    cmd_save_wt->hide();
    auto* we = new QGridLayout(fram_weght_entry);
    add_caption_row(we, 0, 0, "Lot No", txt_lot_no);
    add_caption_row(we, 0, 2, "S.No", txt_sno);
    add_caption_row(we, 1, 0, "Weight", txt_wt);
    add_caption_row(we, 1, 2, "Total", Text7);
    we->addWidget(msgflx_wts, 2, 0, 1, 4);
    fram_weght_entry->hide();
    keep_place(fram_weght_entry);

    // The lot line: its weight-mode buttons are set and read, never shown.
    auto* lot_line = new QWidget(this);
    // The two buttons serve as the state of the weight mode. F10 and F11 set them, and their
    // toggled signals carry the change onwards.
    Option1 = new QRadioButton("Individual Weight[F10]", lot_line);
    Option2 = new QRadioButton("Total Weight[F11]", lot_line);
    lot_line->hide();

    auto* middle = new QVBoxLayout;
    middle->addLayout(weights, 1);
    middle->addWidget(fram_weght_entry);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(middle, 2);
    // The body must stay the second item of the main layout, at index 1, because build_side finds
    // it there by position.
    static_cast<QVBoxLayout*>(layout())->addLayout(body, 1);
}

void frm_purchase_entry_TRQM::build_side()
{
    fram_list = new QGroupBox(this);
    msgflx_list = new Grid(fram_list);
    auto* ll = new QVBoxLayout(fram_list);
    ll->addWidget(new QLabel("Purchase Summary", fram_list));
    ll->addWidget(msgflx_list);
    msgflx_list->setMinimumHeight(100);   // a few qualities and the total stay readable
    keep_place(fram_list);

    Frame9 = new QGroupBox(this);
    txt_lst_nm = read_only_box(Frame9);
    txt_lst_lot = read_only_box(Frame9);
    txt_lst_bags = read_only_box(Frame9);
    txt_lst_dt = read_only_box(Frame9);
    txt_lot_code = read_only_box(Frame9);
    txt_warn_wt = new QLineEdit(Frame9);
    txt_warn_wt->hide();
    auto* rl = new QGridLayout(Frame9);
    rl->setVerticalSpacing(2);
    rl->addWidget(new QLabel(" Recent Entry", Frame9), 0, 0, 1, 2);
    add_caption_row(rl, 1, 0, "Agents", txt_lst_nm);
    add_caption_row(rl, 2, 0, "Lot No", txt_lst_lot);
    add_caption_row(rl, 3, 0, "Bags", txt_lst_bags);
    add_caption_row(rl, 4, 0, " Date", txt_lst_dt);
    add_caption_row(rl, 5, 0, " Lot Code", txt_lot_code);

    Frame4 = new QGroupBox(" &Cancel Lot", this);
    txt_cancel_lot = new QLineEdit(Frame4);
    make_number_box(txt_cancel_lot, NumberKind::Count, "Lot Code");
    cmd_cancel = new QPushButton("&Cancel", Frame4);
    auto* cl = new QGridLayout(Frame4);
    add_caption_row(cl, 0, 0, "Lot Code", txt_cancel_lot);
    cl->addWidget(cmd_cancel, 0, 2);

    frm_lot_cancel = new QGroupBox(this);
    txt_lot_name = read_only_box(frm_lot_cancel);
    txt_lot_date = read_only_box(frm_lot_cancel);
    txt_lot_bags = read_only_box(frm_lot_cancel);
    auto* lc = new QGridLayout(frm_lot_cancel);
    add_caption_row(lc, 0, 0, "Name", txt_lot_name);
    add_caption_row(lc, 1, 0, "Date", txt_lot_date);
    add_caption_row(lc, 2, 0, "Bags", txt_lot_bags);
    frm_lot_cancel->hide();

    Frame_qlty = new QGroupBox(this);
    Text4 = new QLineEdit(Frame_qlty);
    auto* ql = new QGridLayout(Frame_qlty);
    add_caption_row(ql, 0, 0, "Quality", Text4);
    Frame_qlty->hide();

    Frame5 = new QGroupBox(this);
    lbl_hide_options = new QLabel("Hide Options", Frame5);
    Check2 = new QCheckBox("PCA", Frame5);
    Check3 = new QCheckBox("Quality", Frame5);
    Check4 = new QCheckBox("Total Weight", Frame5);
    Check5 = new QCheckBox("Auto Lot No", Frame5);
    Command6 = new QPushButton("Save", Frame5);
    auto* ol = new QGridLayout(Frame5);
    ol->addWidget(lbl_hide_options, 0, 0, 1, 2);
    ol->addWidget(Check2, 1, 0);
    ol->addWidget(Check3, 1, 1);
    ol->addWidget(Check4, 2, 0);
    ol->addWidget(Check5, 2, 1);
    ol->addWidget(Command6, 3, 1);
    Frame5->setAutoFillBackground(true);
    Frame5->hide();

    frame_report = new QGroupBox("Purchase Report", this);
    cmd_ratewise = new QPushButton("Ratewise", frame_report);
    cmd_variety = new QPushButton("Varietywise", frame_report);
    auto* pr = new QHBoxLayout(frame_report);
    pr->addWidget(cmd_ratewise);
    pr->addWidget(cmd_variety);

    lbl_bgs_of_day = new QLabel("0", this);
    QFont bf = lbl_bgs_of_day->font();
    bf.setPointSize(bf.pointSize() + 3);
    lbl_bgs_of_day->setFont(bf);

    Command2 = new QPushButton("&Open Verify Bill", this);
    cmd_close = new QPushButton("&Close", this);
    cmd_download = new QPushButton("Download", this);
    cmd_Delete_all = new QPushButton("Delete All", this);
    // Stays hidden until a right click on the form brings it out.
    cmd_Delete_all->hide();

    auto* side = new QVBoxLayout;
    side->addWidget(fram_list, 1);
    side->addWidget(Frame9);
    side->addWidget(Frame4);
    side->addWidget(frm_lot_cancel);
    side->addWidget(Frame_qlty);
    side->addWidget(Frame5);
    side->addWidget(frame_report);
    auto* bags_row = new QHBoxLayout;
    bags_row->addWidget(new QLabel("Bags Of Day", this));
    bags_row->addWidget(lbl_bgs_of_day);
    bags_row->addStretch();
    side->addLayout(bags_row);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(cmd_download);
    buttons->addWidget(cmd_close);
    buttons->addWidget(cmd_Delete_all);
    side->addLayout(buttons);

    // Takes the row that build_middle added after the top rows. Index 0 holds those top rows, so
    // another layout put between them would make this cast reach the wrong item.
    auto* body = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(1)->layout());
    body->addLayout(side, 2);

    // This is the way Tab goes, which differs from the order in which the controls were made: from
    // the name to the lots, their bag weights and the save button, and only then to the less used
    // boxes.
    const QList<QWidget*> order{Option3, Option4, Option5, Option6, tax_rate, cmb_item, txt_date, txt_nm,
                                msgflx_lots, MSFlexGrid1, Command4, txt_adgi, txt_bodh, txt_plst, cmb_party,
                                Check1, txt_lt_cd, txt_flex_edit, txt_wt, Text4, txt_cancel_lot, cmd_cancel,
                                Check2, Check3, Check4, Check5, Command6, cmd_ratewise, cmd_variety,
                                Command2, cmd_download, cmd_close, cmd_Delete_all};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Connects the signals of the controls to their handlers. Keys and focus changes are not connected
// here; they come through form_event_filter, for which the last step marks the boxes that treat
// Enter themselves.
void frm_purchase_entry_TRQM::wire()
{
    // The signal comes both when a button goes on and when it goes off. The test for on keeps a
    // button that is being left from moving the focus.
    connect(Option4, &QRadioButton::toggled, this, [this](bool on) { if (on) txt_date->setFocus(); });
    connect(Option5, &QRadioButton::toggled, this, [this](bool on) { if (on) txt_date->setFocus(); });
    connect(Option6, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        tax_rate->show();
        tax_rate->clear();
        tax_rate->setFocus();
    });
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) { if (on) Option1_Click(); });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) { if (on) app_state().item_wt_flag = 1; });

    // The name box: every change resets the entry and lists the agents of that beginning.
    connect(txt_nm, &QLineEdit::textChanged, this, [this] { txt_nm_Change(); });
    // Emptying the list reports row -1, which is no choice; without the test, each refill of the
    // list would run the lookup for it.
    connect(lst_nms, &QListWidget::currentRowChanged, this, [this](int row) { if (row >= 0) lst_nms_highlight(); });
    // The list follows the text of the box. It is hidden first, so an emptied box leaves no old
    // names standing below it.
    connect(cmb_party, &QComboBox::editTextChanged, this, [this](const QString& text) {
        lst_p_nms->hide();
        if (text.trimmed().isEmpty()) return;
        list_heads_like(text.trimmed(), lst_p_nms, lst_ids);
        const QPoint at = mapFromGlobal(cmb_party->mapToGlobal(QPoint(0, cmb_party->height())));
        lst_p_nms->setGeometry(at.x(), at.y(), std::max(cmb_party->width(), 260), 160);
        lst_p_nms->raise();
    });
    // A click in the party list picks the name, as Down and Enter do.
    connect(lst_p_nms, &QListWidget::itemClicked, this, [this] { accept_list_choice(cmb_party, lst_p_nms); });

    connect(msgflx_lots, &Grid::key_pressed, this, [this](QKeyEvent* e) { lots_key(e); });
    connect(msgflx_lots, &Grid::double_clicked, this, [this](int r, int c) { lots_double_click(r, c); });
    // textEdited comes only from the operator's typing, not from setText. The cell therefore
    // follows each keystroke, while code that fills the editor has to write the cell itself, as
    // F12 does.
    connect(txt_lot_entry, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (msgflx_lots->editor_open())
            msgflx_lots->set_text_matrix(msgflx_lots->editor_row(), msgflx_lots->editor_col(), text);
    });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) { bag_grid_key(e); });
    // Only column 1 holds weights to type, so a move into another column is sent back to it. The
    // test on the column count keeps this from running while the grid has no column 1.
    connect(MSFlexGrid1, &Grid::cell_entered, this, [this](int, int c) {
        if (c != 1 && MSFlexGrid1->cols() > 1) MSFlexGrid1->set_col(1);
    });
    connect(txt_ind_wt, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (MSFlexGrid1->editor_open())
            MSFlexGrid1->set_text_matrix(MSFlexGrid1->editor_row(), MSFlexGrid1->editor_col(), text);
    });
    connect(msg_wts, &Grid::double_clicked, this, [this](int r, int c) { msg_wts_double_click(r, c); });
    // Turns the quality into capitals while it is typed. setText puts the cursor at the end, so
    // the place is remembered: a "b" typed between "A" and "C" gives "ABC" with the cursor still
    // after the B. setText does not raise textEdited, so the handler does not call itself.
    connect(Text4, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = Text4->cursorPosition();
        Text4->setText(text.toUpper());
        Text4->setCursorPosition(at);
    });

    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(cmd_save_wt, &QPushButton::clicked, this, [this] { cmd_save_wt_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { cmd_cancel_Click(); });
    connect(cmd_Delete_all, &QPushButton::clicked, this, [this] { cmd_Delete_all_Click(); });
    connect(cmd_variety, &QPushButton::clicked, this, [this] { cmd_variety_Click(); });
    connect(cmd_ratewise, &QPushButton::clicked, this, [] {
        // The purchase information form opens over this one, which stays open behind it.
        open_form("frm_purchase_info");
    });
    // Without a registered opener the button does nothing and this screen stays.
    connect(Command2, &QPushButton::clicked, this, [this] {
        const FormOpener verify = form_opener("frm_verify_bill");
        if (!verify) return;
        forms::open_in_place_of(this, verify);
    });
    connect(cmd_close, &QPushButton::clicked, this, [this] { unload(); });
    // The entry stays loaded behind the import, which shows it again when it closes.
    connect(cmd_download, &QPushButton::clicked, this, [this] {
        const FormOpener download = form_opener("frm_download");
        if (!download) return;
        forms::open_in_place_of(this, download);
    });
    // clicked comes from the operator only. When Esc closes the rate panel and unticks the box in
    // code, Check1_Click does not run.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    // Boxes whose Enter has an action of its own. Their keys and focus changes reach
    // eventFilter through the form's key preview, after form_key_down.
    for (QWidget* w : std::initializer_list<QWidget*>{txt_date, txt_nm, lst_nms, cmb_item, cmb_party, lst_p_nms,
                                                       txt_adgi, txt_bodh, txt_plst, txt_wt, Text4, txt_cancel_lot,
                                                       tax_rate, txt_lt_cd, txt_flex_edit, txt_lot_entry, txt_ind_wt, Command4})
        forms::set_own_enter(w);
}

// --- Opening, activation, closing -----------------------------------------------------

void frm_purchase_entry_TRQM::form_load()
{
    // Registered purchase is the starting kind. The kinds matter later: this one can ask for the
    // agent's expenses, and the other three are sent to another screen for dates after the GST
    // start.
    Option3->setChecked(true);
    AppState& s = app_state();
    s.weighing_andgi = s.weighing_bag = s.weighing_bodh = s.weighing_plastic = false;
    // An exclusive group does not let its checked button be switched off, so the rule is lifted
    // while both are cleared. Starting with neither checked makes the setChecked on Option1
    // further down a real change, which raises toggled and runs Option1_Click.
    Option1->setAutoExclusive(false);
    Option2->setAutoExclusive(false);
    Option1->setChecked(false);
    Option2->setChecked(false);
    Option1->setAutoExclusive(true);
    Option2->setAutoExclusive(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    MSFlexGrid1->set_cols(3);
    // A width of 0 hides the third column while its texts can still be set and read.
    MSFlexGrid1->set_col_width(2, 0);
    set_key_preview(true);
    lst_show_address->setStyleSheet("background-color: rgb(183, 222, 232);");
    // What the screen opens with, read in one wait: the year and firm, the firm's last lot,
    // the items' list and the chillies' options.
    ReadsTogether reads;
    // The reads are only gathered here and in the next steps; they go to the database together at
    // reads.run. What they bring must not be used before that.
    read_year_period_and_firm_with(reads);
    std::optional<RecentLot> lot;
    read_recent_lot_with(reads, session().current_fid, lot);
    lists_since(this);
    master_lists::check_with(reads, main_db(), master_lists::Which::items);
    std::optional<ItemFlags> chilli_flags;
    read_item_flags_by_name_with(reads, "Dry Chillies", chilli_flags);
    try {
        // A failure here is shown and the opening goes on. The recent lot is then skipped and the
        // item flags fall to 0, so the screen still opens with its grids set up.
        open_connection();
        reads.run(main_db());
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
    }
    keep_item_flags(chilli_flags, found_item_id);
    style_form_as_read(this);
    show_recent_lot(lot);
    Label4->setText(" Purchase Entry");
    set_grid_headers_2(MSFlexGrid1, "S.No", "Weight");
    QFont wf("Tahoma");
    wf.setPointSize(10);
    MSFlexGrid1->table()->setFont(wf);

    msgflx_lots->set_cols(7);
    msgflx_lots->set_rows(1);
    set_grid_headers_7(msgflx_lots, "Lot No", "No Of Bags", "Rate", "Quality", "Weight", "", "Bastani");
    // The sixth column has neither heading nor width, so the operator does not see what is kept in
    // it.
    const int widths[7] = {1000, 1500, 1500, 1000, 1500, 0, 2000};
    for (int c = 0; c < 7; ++c) msgflx_lots->set_col_width(c, widths[c]);
    fit_grid_width_100(msgflx_lots);
    Frame3->hide();
    msgflx_list->hide();

    fill_item_list(cmb_item);
    if (cmb_item->count() > 0) cmb_item->setCurrentIndex(0);
    // This sets off Option1_Click through the toggled signal, so it stands after the grids and the
    // item list are ready.
    Option1->setChecked(true);
    txt_warn_wt->setText("50");
    QFont nf("Arial");
    nf.setPointSize(14);
    lst_nms->setFont(nf);
    // The operator starts at the item: Enter there goes on to the date.
    cmb_item->setFocus(Qt::OtherFocusReason);
}

// Coming back to the screen fills the agent's lots again, so changes made to them on another
// screen show. With no name in the box there is nothing to refill.
void frm_purchase_entry_TRQM::form_activate()
{
    if (txt_nm->text().isEmpty()) return;
    try {
        fill_agent_lots(Fill::activation);
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

void frm_purchase_entry_TRQM::form_unload(bool&)
{
    // The flag is raised before the closing work, so an unload that arrives while this one is
    // under way neither repeats the fixes nor opens the menu a second time.
    if (leaving_) return;
    leaving_ = true;
    try {
        purchase_entry_closing_fixes(session_books());
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
    }
    // The menu comes back whatever the fixes did.
    open_main_menu();
}

void frm_purchase_entry_TRQM::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) cmd_Delete_all->show();
    // The base class still gets the click, so its own handling is not lost.
    Form::mousePressEvent(e);
}

// Closes at most one open panel and tells whether it did. The order of the tests is the order in
// which Esc peels them off: with the bag weights and the options both open, the first Esc closes
// the weights, the second the options, and a third finds nothing here and closes the form.
bool frm_purchase_entry_TRQM::close_first_panel()
{
    if (!Frame_qlty->isHidden()) {
        Frame_qlty->hide();
        msgflx_lots->setFocus();
        return true;
    }
    if (!Frame2->isHidden()) {
        Frame2->hide();
        return true;
    }
    if (!Frame5->isHidden()) {
        Frame5->hide();
        return true;
    }
    if (!fram_wt_dtls->isHidden()) {
        fram_wt_dtls->hide();
        txt_nm->setFocus();
        return true;
    }
    if (!fram_weght_entry->isHidden()) {
        // Leaving a kind's weighing drops the rows listed so far and its boxes, and the flags that
        // say which kind is being weighed go down with it.
        msgflx_wts->set_rows(1);
        txt_wt->clear();
        txt_sno->clear();
        Text7->clear();
        fram_weght_entry->hide();
        AppState& s = app_state();
        s.weighing_andgi = s.weighing_bag = s.weighing_bodh = s.weighing_plastic = false;
        return true;
    }
    if (!Frame10->isHidden()) {
        Frame10->hide();
        // The tick goes with the panel it opens, so the two cannot disagree.
        Check1->setChecked(false);
        return true;
    }
    return false;
}

// Sees the keys before the single boxes do. It answers true only where the key is used up, which
// is Esc when it closes the form and Alt+N; the others are passed on after their work is done.
bool frm_purchase_entry_TRQM::form_key_down(QKeyEvent* e)
{
    // Only these three modifiers count, so the keypad's own modifier does not spoil the comparison
    // for Alt+N.
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (e->key()) {
    case Qt::Key_Escape:
        if (close_first_panel()) return false;
        unload();
        return true;
    case Qt::Key_F1:
        show_key_legend(this, "F2   = Create Accounts\n\nF8   = Hide Options\n\nF10 = Individual Weight\n\n"
                              "F11 = Total Weight");
        return false;
    case Qt::Key_F2:
        open_form_over_caller("frmNewArrival");
        return false;
    case Qt::Key_F8:
        show_options_panel();
        return false;
    case Qt::Key_F10:
        // Setting a button that is already checked raises no signal, so the handler is called
        // directly in that case; otherwise the change of state calls it.
        if (Option1->isChecked()) Option1_Click();
        else Option1->setChecked(true);
        return false;
    case Qt::Key_F11:
        Option2->setChecked(true);
        // The flag is written here as well because the button may already be checked, and then no
        // toggled signal would write it.
        app_state().item_wt_flag = 1;
        return false;
    case Qt::Key_N:
        if (mods == Qt::AltModifier) {
            txt_nm->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return false;
    case Qt::Key_F12: {
        // The last row is the one being entered and row 0 is the heading, so two rows or fewer
        // mean there is no lot above to copy from. With 5 rows, the quality of row 3 goes into row
        // 4.
        const int rows = msgflx_lots->rows();
        if (rows <= 2) return false;
        const QString above = msgflx_lots->text_matrix(rows - 2, col_quality).trimmed();
        msgflx_lots->set_text_matrix(rows - 1, col_quality, above);
        // An editor open on that cell has a text of its own, and it must be given the copied
        // quality too, or it would go on showing the old one.
        if (msgflx_lots->editor_open() && msgflx_lots->editor_row() == rows - 1 &&
            msgflx_lots->editor_col() == col_quality)
            txt_lot_entry->setText(above);
        return false;
    }
    default:
        return false;
    }
}

// The form watches the whole program's events (its key preview): the keys of its own
// controls come here after form_key_down has seen them, with their focus changes. Their
// handlers run inside the error path, as the form's own events do.
bool frm_purchase_entry_TRQM::form_event_filter(QObject* watched, QEvent* e)
{
    // The base class comes first; what it uses up is not handled a second time here.
    if (Form::form_event_filter(watched, e)) return true;
    if (!isVisible() || is_unloading()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Events of the whole program pass through, so those of other windows, such as a dialog opened
    // over this one, are turned away.
    if (!w || w->window() != this) return false;
    const QEvent::Type type = e->type();
    if (type == QEvent::FocusIn && operator_focus(e)) {
        // Setting the name from the list can bring the focus to the name box for a moment.
        // choosing_agent_ shuts out txt_nm_GotFocus then, since that would clear the name just
        // chosen.
        if (watched == txt_date) txt_date_GotFocus();
        else if (watched == txt_nm && !choosing_agent_) txt_nm_GotFocus();
        else if (watched == lst_nms) txt_bastani->clear();
        return false;
    }
    if (type == QEvent::FocusOut && operator_focus(e)) {
        // The place the focus goes to decides how a check is run and whether the item box has been
        // left at all.
        QWidget* next = QApplication::focusWidget();
        // A box left for a command that opens another screen: its check is that opening's
        // first step, and a failure of the database in it says the screen was not opened.
        const auto left = [&](void (frm_purchase_entry_TRQM::*check)()) {
            if (next == cmd_download || next == Command2) forms::as_opening_step([&] { (this->*check)(); });
            else (this->*check)();
        };
        if (watched == txt_date) left(&frm_purchase_entry_TRQM::txt_date_LostFocus);
        else if (watched == cmb_item || watched == cmb_item->lineEdit()) {
            // The combo box and its line edit count as one control. Focus passing between the two
            // is not a departure, so the item is not checked until the operator goes elsewhere.
            if (next != cmb_item && next != cmb_item->lineEdit()) left(&frm_purchase_entry_TRQM::cmb_item_LostFocus);
        }
        return false;
    }
    if (type != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // The cell editors get their keys whole, not just Enter, because their handlers decide about
    // each one.
    if (watched == txt_lot_entry) return lot_entry_key(k);
    if (watched == txt_ind_wt) return bag_editor_key(k);
    const bool enter = forms::is_enter_key(k);
    if (watched == txt_date) {
        if (k->key() == Qt::Key_Left) {
            // Left goes back to the previous box as Shift+Tab does, instead of moving within the
            // date.
            send_keys("+{TAB}");
            return true;
        }
        if (enter) {
            txt_date_Enter();
            return true;
        }
        return false;
    }
    if (watched == cmb_item || watched == cmb_item->lineEdit()) {
        if (enter) {
            txt_date->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    if (watched == txt_nm) {
        if (k->key() == Qt::Key_Down) {
            focus_list_first(lst_nms);
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            send_keys("+{TAB}");
            return true;
        }
        return enter;  // Enter in the name box chooses nothing
    }
    if (watched == lst_nms) {
        if (enter) {
            lst_nms_Enter();
            return true;
        }
        // Up on the first name, or with no name chosen, leads out of the list and back to the name
        // box; further down the list moves as usual.
        if (k->key() == Qt::Key_Up && lst_nms->currentRow() <= 0) {
            txt_nm->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    if (watched == cmb_party || watched == cmb_party->lineEdit()) {
        if (k->key() == Qt::Key_Down) {
            focus_list_first(lst_p_nms);
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            send_keys("+{TAB}");
            return true;
        }
        if (enter) {
            // After the party comes the lot itself, so Enter goes to the lot number cell of the
            // entry row.
            focus_entry_cell(col_lot_no);
            return true;
        }
        return false;
    }
    if (watched == lst_p_nms && enter) {
        accept_list_choice(cmb_party, lst_p_nms);
        return true;
    }
    // From here on only Enter matters. Each box named below has one action for it, and a control
    // without one lets the key go on.
    if (!enter) return false;
    if (watched == Command4) Command4_Click();
    else if (watched == tax_rate) cmb_item->setFocus(Qt::TabFocusReason);
    else if (watched == txt_adgi) open_kind_weighing(BagKind::andgi);
    else if (watched == txt_bodh) open_kind_weighing(BagKind::bodh);
    else if (watched == txt_plst) focus_entry_cell(col_bags);
    else if (watched == txt_wt) txt_wt_Enter();
    else if (watched == Text4) Text4_Enter();
    else if (watched == txt_cancel_lot) txt_cancel_lot_Enter();
    else if (watched == txt_lt_cd) txt_flex_edit->setFocus(Qt::TabFocusReason);
    else if (watched == txt_flex_edit) txt_flex_edit_Enter();
    else return false;
    return true;
}

// --- The date and the day's summary -----------------------------------------------------

QDate frm_purchase_entry_TRQM::entry_date() const { return date_in_box(txt_date); }

// Entering the date box drops the summary and the lots, since both belong to the date about to
// change. The item is looked up at the same time, and an unknown one sends the operator back to
// choose it.
void frm_purchase_entry_TRQM::txt_date_GotFocus()
{
    try {
        found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
        msgflx_list->clear();
        msgflx_list->set_rows(1);
        msgflx_lots->cancel_editor();
        msgflx_lots->set_rows(1);
        Frame3->hide();
        msgflx_list->hide();
        if (found_item_id == 0) {
            purchase_forms::show_sorry("Invalid Item");
            cmb_item->setFocus(Qt::OtherFocusReason);
        }
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
    }
}

void frm_purchase_entry_TRQM::txt_date_Enter()
{
    if (masked_date_is_blank(txt_date)) {
        ui::msg_box("Enter Date.......");
        return;
    }
    check_masked_date(txt_date);
    // The check may leave the box blank; Enter then ends here and the focus does not move on.
    if (masked_date_is_blank(txt_date)) return;
    // The date must fall within the open year before the name can be entered. Otherwise the
    // operator is told and stays in the date box.
    if (date_in_year(entry_date())) {
        txt_nm->setFocus(Qt::TabFocusReason);
        return;
    }
    ui::msg_box("Date Does not belongs to Trasaction Period", ui::vbInformation, "Notice");
    txt_date->setFocus(Qt::OtherFocusReason);
}

// Draws the day's summary by quality. fill_agent_lots calls it as well after a save, so the
// summary takes in the new lot without the operator visiting the date box.
void frm_purchase_entry_TRQM::txt_date_LostFocus()
{
    if (masked_date_is_blank(txt_date)) return;
    const QDate date = entry_date();
    if (!date.isValid()) {
        purchase_forms::show_sorry("Enter Valid Date");
        return;
    }
    try {
        msgflx_list->set_rows(1);
        const std::vector<SummaryLine> lines = GET_Purchase_Summary(session_books(), date);
        // For a day without purchases only the heading row is left. On the way through the date
        // box the grid has been hidden already and stays so.
        if (lines.empty()) return;
        msgflx_list->set_cols(4);
        set_grid_headers_4(msgflx_list, "S.No", "Quality", "Bags", "Weight");
        const int widths[4] = {650, 550, 800, 1200};
        for (int c = 0; c < 4; ++c) msgflx_list->set_col_width(c, widths[c]);
        msgflx_list->set_col_width(1, 1200);
        fit_grid_width_100(msgflx_list);
        // One row more than there are lines, for the heading: three qualities give 4 rows, and the
        // lines fill rows 1 to 3.
        msgflx_list->set_rows(int(lines.size()) + 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int r = int(i) + 1;
            msgflx_list->set_text_matrix(r, 0, QString::number(r));
            msgflx_list->set_text_matrix(r, 1, lines[i].quality);
            msgflx_list->set_text_matrix(r, 2, plain_number_text(lines[i].bags));
            msgflx_list->set_text_matrix(r, 3, format_00_00(Money::from_double(lines[i].weight)));
        }
        msgflx_list->set_col_alignment(1, Qt::AlignLeft | Qt::AlignVCenter);
        // The total is taken while column 3 still holds plain weights. The loop below then turns
        // that column into quintals with the total row included, so the two steps must not change
        // places.
        add_total_row_2_mixed(msgflx_list, 2, 3);
        msgflx_list->show();
        fram_list->show();
        for (int r = 1; r < msgflx_list->rows(); ++r)
            msgflx_list->set_text_matrix(r, 3,
                                         weight_to_quintals(read_leading_number(msgflx_list->text_matrix(r, 3)).to_double()));
        // The converted weights can be longer than the plain ones, so the columns are widened to
        // the texts last and then fitted to the grid again.
        widen_cols_to_texts(msgflx_list);
        fit_grid_width_100(msgflx_list);
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

// --- The item -------------------------------------------------------------------------

void frm_purchase_entry_TRQM::cmb_item_LostFocus()
{
    try {
        // Only a name that stands in the list is accepted, letter for letter. For another one the
        // agent's name is cleared too, which through txt_nm_Change also takes away the lots shown.
        if (cmb_item->findText(cmb_item->currentText(), Qt::MatchExactly) < 0) {
            ui::msg_box("Select Item From List..Don't Type");
            txt_nm->clear();
            lst_nms->hide();
            cmb_item->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The bag-kind boxes follow the item chosen.
        load_item_options();
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
    }
}

// The item's options, and the bag-kind boxes for an item with andgi rates.
void frm_purchase_entry_TRQM::load_item_options()
{
    // An unknown item sets the flags to 0, so the bag-kind boxes disappear, while found_item_id
    // keeps its earlier value.
    keep_item_flags(load_item_flags_by_name(session_books(), cmb_item->currentText()), found_item_id);
    Frame_andgi->setVisible(app_state().item_andgi_flag == 1);
}

// Raising a panel would put it above an open name list, so the lists that are visible are raised
// again after it.
void frm_purchase_entry_TRQM::raise_panel(QWidget* panel)
{
    panel->raise();
    for (QListWidget* list : {lst_nms, lst_p_nms})
        if (list->isVisible()) list->raise();
}

void frm_purchase_entry_TRQM::show_options_panel()
{
    try {
        Frame5->setStyleSheet("QGroupBox { background-color: rgb(255, 0, 0); }");
        Frame5->show();
        raise_panel(Frame5);
        // The options are read again before the ticks are set, so the panel shows what is stored
        // for the item in the box and not what the last item left in the app state.
        load_item_options();
        const AppState& s = app_state();
        Check2->setChecked(s.item_pca_flag == 1);
        Check3->setChecked(s.item_qlty_flag == 1);
        Check4->setChecked(s.item_wt_flag == 1);
        Check5->setChecked(s.item_lot_flag == 1);
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
    }
}

void frm_purchase_entry_TRQM::Command6_Click()
{
    try {
        // False means that no item has this name. The panel then stays open with the ticks as the
        // operator set them.
        if (!save_item_options(session_books(), cmb_item->currentText(), Check2->isChecked(), Check3->isChecked(),
                               Check4->isChecked(), Check5->isChecked())) {
            purchase_forms::show_sorry("Invalid Item");
            return;
        }
        ui::msg_box("Details Saved Successfully");
        Frame5->hide();
        // Reading the options back brings the app state and the bag-kind boxes into line with what
        // was just saved.
        load_item_options();
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
    }
}

// --- The agent -----------------------------------------------------------------------

void frm_purchase_entry_TRQM::txt_nm_Change()
{
    // All that is emptied here belongs to the agent named before. The handler runs for changes
    // made in code too, so clearing the name box is enough to reset the entry from other places.
    txt_adgi->clear();
    txt_bodh->clear();
    txt_plst->clear();
    Frame1.no_of_bags.clear();
    Frame1.rate.clear();
    Frame1.total_weight.clear();
    lst_show_address->hide();
    lst_show_address->clear();
    // An open cell editor is given up before its row goes, or it would stand over a row that no
    // longer exists.
    msgflx_lots->cancel_editor();
    msgflx_lots->set_rows(1);
    txt_lot_entry->clear();
    Frame3->hide();
    lst_nms->clear();
    lst_nms->hide();
    const QString prefix = txt_nm->text().trimmed();
    if (prefix.isEmpty()) return;
    try {
        list_debtor_creditor_parties_like(prefix, lst_nms, nullptr, nullptr);
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
        return;
    }
    if (lst_nms->count() == 0) {
        lst_nms->hide();
        return;
    }
    // The position goes through screen coordinates into those of the form, which owns the list,
    // with a gap of 3 below the box.
    const QPoint at = mapFromGlobal(txt_nm->mapToGlobal(QPoint(0, txt_nm->height() + 3)));
    // As wide as its longest name, so no name is cut.
    const int names = lst_nms->sizeHintForColumn(0) + 2 * lst_nms->frameWidth() +
                      lst_nms->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // The width is the largest of the box, 300 and the longest name, but it stops at the form's
    // right edge. On a form 1366 wide with the list at 500, a name needing 420 gives 420, and one
    // needing 900 is held to 866.
    lst_nms->setGeometry(at.x(), at.y(), std::min(std::max({txt_nm->width(), 300, names}), width() - at.x()), 220);
    lst_nms->show();
    lst_nms->raise();
}

// Shows the agent's address and puts his place into txt_pls, where bill_expenses_needed reads it.
// An agent without an address leaves the list empty, and one without a place leaves txt_pls as it
// was.
void frm_purchase_entry_TRQM::show_agent_address(qint64 hd_id)
{
    lst_show_address->clear();
    open_connection();
    const auto address = account_address(session_books(), hd_id);
    if (!address) return;
    lst_show_address->addItems(address->lines());
    if (address->place) txt_pls->setText(*address->place);
    lst_show_address->show();
}

void frm_purchase_entry_TRQM::lst_nms_highlight()
{
    try {
        // The place is cleared before the lookup, so the place of the name highlighted before
        // cannot be taken for this agent's.
        txt_pls->clear();
        QListWidgetItem* it = lst_nms->currentItem();
        if (!it) return;
        found_head_id = head_id_by_name(session_books(), it->text());
        show_agent_address(found_head_id);
    } catch (const db::Error& e) {
        purchase_forms::show_sorry(e);
    }
}

// True means that the choice of the agent must stop. That happens for a registered purchase from
// an agent whose place is neither of the two named below and for whom no VAT basis is stored.
bool frm_purchase_entry_TRQM::bill_expenses_needed()
{
    if (!Option3->isChecked()) return false;
    // The place comes from the address shown when the name was highlighted in the list, so it is
    // there before Enter is pressed.
    const QString place = txt_pls->text();
    if (place == "Hubli" || place == "Rerovo") return false;
    if (agent_vat_to(session_books(), found_head_id)) return false;
    ui::msg_box("For This Tender Purchase Save the Purchase Bill Expenses OR You Need To Select Builty Purchase",
                ui::vbInformation);
    // Kept aside before the dialog opens, to find the same agent in the list afterwards.
    const QString agent = txt_nm->text();
    show_apply_expenses(found_head_id);
    // The choice stops here. The name list comes back on the agent, so the next Enter
    // chooses him again with his expenses saved and goes on to his lots; the name box
    // would take that Enter for nothing and the lot's keys for a new name.
    const QList<QListWidgetItem*> named = lst_nms->findItems(agent, Qt::MatchFixedString);
    if (named.isEmpty()) {
        txt_nm->setFocus(Qt::OtherFocusReason);
        txt_nm->selectAll();
        return true;
    }
    lst_nms->show();
    lst_nms->raise();
    lst_nms->setCurrentItem(named.first());
    lst_nms->setFocus(Qt::OtherFocusReason);
    return true;
}

// Takes the highlighted agent, or the name as typed if none is highlighted, and lists his lots.
// Totals are emptied first, the expenses question may end the choice, and a blank date sends the
// operator back before the lots are read.
void frm_purchase_entry_TRQM::lst_nms_Enter()
{
    try {
        QListWidgetItem* it = lst_nms->currentItem();
        if (!check_required_field(txt_nm, "Name")) return;
        txt_ttla->clear();
        txt_ttlbd->clear();
        txt_ttlpl->clear();
        txt_bastani->clear();
        txt_ttl_bags->setText("0");
        found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
        lst_show_address->show();
        if (it && txt_nm->text() != it->text()) {
            choosing_agent_ = true;
            // This runs txt_nm_Change, which empties the name list and so deletes the row that it
            // points to. The pointer must not be used after this line.
            txt_nm->setText(it->text());
            txt_nm->setCursorPosition(0);
            choosing_agent_ = false;
        }
        lst_nms->hide();
        // Looked up again from the final text of the box, since the text may have been typed
        // without a highlighted row behind it.
        found_head_id = head_id_by_name(session_books(), txt_nm->text().trimmed());
        if (bill_expenses_needed()) return;
        show_agent_address(found_head_id);
        msgflx_lots->set_rows(1);
        if (masked_date_is_blank(txt_date)) {
            ui::msg_box("Enter Date. ");
            txt_date->setFocus(Qt::OtherFocusReason);
            return;
        }
        fill_agent_lots(Fill::agent_choice);
    } catch (const std::exception& e) {
        // An error thrown while the name was being set would otherwise leave the flag up, and the
        // name box would no longer react to getting the focus.
        choosing_agent_ = false;
        purchase_forms::show_sorry(e);
    }
}

// Entering the name box begins a new agent. Item and date must hold first, because the rates are
// loaded for the two together; a missing one takes the focus back to its own box.
void frm_purchase_entry_TRQM::txt_nm_GotFocus()
{
    try {
        const QDate date = entry_date();
        // The start date itself still counts as before the change: only from the day after it are
        // the three other kinds of purchase sent to the other screen.
        const bool gst_era = date.isValid() && date > session().gst_start_date;
        if (gst_era && (Option4->isChecked() || Option5->isChecked() || Option6->isChecked())) {
            ui::msg_box("Enter This Transaction in Builty Purchase Entry Section", ui::vbInformation, "Notice");
            if (const FormOpener gst = form_opener("frm_GST_Purchase")) forms::open_in_place_of(this, gst);
            return;
        }
        get_recent_purchase_entry();
        if ((found_item_id = item_id_by_name(session_books(), cmb_item->currentText())) == 0) {
            purchase_forms::show_sorry("Invalid Item");
            cmb_item->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!date.isValid()) {
            txt_date->setFocus(Qt::OtherFocusReason);
            return;
        }
        load_rates_of_date(session_books(), found_item_id, date);
        fram_wt_dtls->hide();
        // Cleared last, once every check has passed. The change empties the lots and boxes of the
        // previous agent, while a failed check leaves them standing.
        txt_nm->clear();
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

void frm_purchase_entry_TRQM::reset_agent_totals()
{
    txt_ttla->clear();
    txt_ttlbd->clear();
    txt_ttlpl->clear();
    txt_bastani->clear();
    txt_ttl_bags->setText("0");
}

// Lists the chosen agent's lots, with the filter set by the caller. Activation takes all of them,
// the choice of an agent those without a purchase bill, and a save those without the agent's bill.
// The agent choice resets nothing here because lst_nms_Enter has already done so.
void frm_purchase_entry_TRQM::fill_agent_lots(Fill caller)
{
    LotFilter filter = LotFilter::all;
    if (caller == Fill::activation) {
        reset_agent_totals();
        // The ids are found again from the boxes, since the form may come back after other screens
        // have been used.
        found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
        lst_nms->hide();
        found_head_id = head_id_by_name(session_books(), txt_nm->text().trimmed());
        msgflx_lots->cancel_editor();
        msgflx_lots->set_rows(1);
        if (masked_date_is_blank(txt_date)) {
            ui::msg_box("Enter Date. ");
            txt_date->setFocus(Qt::OtherFocusReason);
            return;
        }
    } else if (caller == Fill::agent_choice) {
        filter = LotFilter::without_purchase_bill;
    } else {
        reset_agent_totals();
        msgflx_lots->cancel_editor();
        msgflx_lots->set_rows(1);
        filter = LotFilter::without_agents_bill;
    }
    const QDate date = entry_date();
    // The callers in this class that can reach this with an unreadable date catch the error and
    // show it, and no lots are read.
    if (!date.isValid()) throw db::Error("Enter Valid Date");
    const AgentDay day = agent_lots_of_day(session_books(), found_head_id, date, found_item_id, filter);
    entry_row_lot_code_ = 0;
    if (day.lots.empty()) {
        // Without lots the grid gets the heading and one empty row, and the cursor waits in its
        // lot number, ready for the first lot.
        msgflx_lots->set_rows(2);
        msgflx_lots->set_row(1);
        msgflx_lots->set_col(col_lot_no);
        msgflx_lots->setFocus();
        // After a save the bag weights of that lot are done with and the day's figures have
        // changed, so the weights are emptied and the summary is drawn again, here as well as for
        // a day with lots.
        if (caller == Fill::after_save) {
            MSFlexGrid1->cancel_editor();
            MSFlexGrid1->set_rows(1);
            txt_run_amt->clear();
            txt_date_LostFocus();
        }
        return;
    }
    show_lots(day);
    Frame3->show();
    if (caller == Fill::after_save) {
        MSFlexGrid1->cancel_editor();
        MSFlexGrid1->set_rows(1);
        txt_run_amt->clear();
        txt_date_LostFocus();
    } else {
        load_item_options();
    }
}

void frm_purchase_entry_TRQM::show_lots(const AgentDay& day)
{
    Grid* g = msgflx_lots;
    // Drawing is held back while the rows are filled and switched on again once the widths are
    // set, so the operator sees the finished grid in one step.
    g->set_redraw(false);
    g->cancel_editor();
    g->set_rows(1);
    // Two rows more than lots: the heading and the empty entry row at the end. Three lots give 5
    // rows, with the lots in 1 to 3 and row 4 free for the next one.
    g->set_rows(int(day.lots.size()) + 2);
    int r = 0;
    for (const DayLot& l : day.lots) {
        ++r;
        g->set_text_matrix(r, col_lot_no, QString::number(l.lot_number));
        // A value that was never entered is shown as a blank, not as 0; the amount too stays blank
        // where there is no rate to work it out from.
        g->set_text_matrix(r, col_bags, l.bags ? plain_number_text(*l.bags) : QString());
        g->set_text_matrix(r, col_rate, l.rate ? format_00_00(*l.rate) : QString());
        g->set_text_matrix(r, col_quality, l.quality);
        g->set_text_matrix(r, col_weight, format_00_0(l.weight));
        g->set_text_matrix(r, col_code, QString::number(l.lot_code));
        g->set_text_matrix(r, col_amount, l.rate ? format_00_00(l.amount) : QString());
    }
    // A long quality shows whole; the grid keeps the width of its columns.
    widen_col_to_texts(g, col_quality);
    fit_grid_width_100(g);
    g->set_redraw(true);
    txt_ttl_bags->setText(plain_number_text(day.bags));
    txt_ttlpl->setText(format_00_00(day.weight));
    txt_bastani->setText(day.amount.to_string(2));
    txt_ttla->clear();
    txt_ttlbd->clear();
    // The cursor ends on the empty last row and the grid scrolls to it, so typing goes on with the
    // next lot even when the day's list is long.
    g->set_row(g->rows() - 1);
    g->set_col(col_lot_no);
    g->show_cell(g->rows() - 1, col_lot_no);
    g->setFocus();
}

void frm_purchase_entry_TRQM::Get_todays_entries4() { fill_agent_lots(Fill::after_save); }

// --- The recent entry and the day's bags ------------------------------------------------

void frm_purchase_entry_TRQM::get_recent_purchase_entry() { show_recent_lot(recent_lot(session_books())); }

// Takes a lot already read, so that form_load can bring it in together with its other reads.
// Without one the boxes stay as they are.
void frm_purchase_entry_TRQM::show_recent_lot(const std::optional<RecentLot>& lot)
{
    if (!lot) return;
    // A lot without a number leaves the number shown before; missing bags, by contrast, blank
    // their box.
    if (lot->lot_number) txt_lst_lot->setText(QString::number(*lot->lot_number));
    txt_lst_nm->setText(lot->agent_name);
    // A name longer than the box shows from its start.
    txt_lst_nm->setCursorPosition(0);
    txt_lst_bags->setText(lot->bags ? plain_number_text(*lot->bags) : QString());
    txt_lst_dt->setText(lot->date.toString("dd-MM-yyyy"));
    txt_lot_code->setText(QString::number(lot->lot_code));
    if (lot->book_no) Frame1.book_no = QString::number(*lot->book_no);
}

void frm_purchase_entry_TRQM::show_bags_of_day()
{
    const QDate date = entry_date();
    // The count is for the item found last and the date in the box. An unreadable date shows 0
    // without asking the database.
    lbl_bgs_of_day->setText(date.isValid() ? plain_number_text(bags_of_day(session_books(), date, found_item_id)) : "0");
}
