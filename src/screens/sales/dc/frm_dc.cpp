/*
 * Runs the delivery challan screen, from building its widgets to storing, printing, recalling and
 * cancelling a challan. The boxes and the goods grid are gathered into a save request; the number
 * and revision that come back are kept, so that the next print replaces that same challan. The
 * party id and the recalled number travel beside the boxes, and typing in the party or number box
 * drops the one that belongs to it. While filling_ is set, the freight is not recalculated. A
 * recalled or printed challan is taken up as held once the screen shows it, so that closing can
 * ask about later changes.
 */
#include "screens/sales/dc/frm_dc.h"
#include "screens/books/books_forms.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/common/form_return.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/sales/challan_grid.h"
#include "engine/sales/dc/mdl_dc.h"
#include "screens/sales/sales_screen_commands.h"
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The parent owns the box and deletes it with itself, so the plain pointers kept in the form need
// no delete.
QLineEdit* dc_box(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The list is a child of the form but goes into no layout here, so it starts hidden and takes no
// room among the boxes.
QListWidget* dc_list(QWidget* form, const char* name)
{
    auto* l = new QListWidget(form);
    l->setObjectName(name);
    l->hide();
    return l;
}

}

// Only the widgets and their wiring are made here; the next number is read later, by load_screen
// when the form loads.
frm_dc::frm_dc() { build(); }

void frm_dc::build()
{
    setObjectName("frm_dc");
    lbl_title = heading_label("Genarate Delivery Challan", this);
    lbl_title->setObjectName("lbl_title");
    txt_dcno = dc_box(this, "txt_dcno");
    make_number_box(txt_dcno, NumberKind::Count, "Challan Number");
    txt_party_nm = dc_box(this, "txt_party_nm");
    lst_nms = dc_list(this, "lst_nms");
    txt_date = dc_box(this, "txt_date");
    make_masked_date_box(txt_date);
    goods = new ChallanGrid(this, DistinctSource::dc_description, true);
    txt_l_no = dc_box(this, "txt_l_no");
    txt_own = dc_box(this, "txt_own");
    lst_own = dc_list(this, "lst_own");
    txt_dr = dc_box(this, "txt_dr");
    lst_dr = dc_list(this, "lst_dr");
    txt_per_bag = dc_box(this, "txt_per_bag");
    txt_lrfx = dc_box(this, "txt_lrfx");
    txt_lradv = dc_box(this, "txt_lradv");
    txt_lr_bal = dc_box(this, "txt_lr_bal");
    make_number_box(txt_per_bag, NumberKind::Amount, "Frieght/Bag");
    make_number_box(txt_lrfx, NumberKind::Amount, "Frieght");
    make_number_box(txt_lradv, NumberKind::Amount, "Adavance");
    // To Pay is worked out, not typed: freight_changed and recall write it, and without focus it
    // stays out of the tab path.
    txt_lr_bal->setReadOnly(true);
    txt_lr_bal->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* e : {txt_per_bag, txt_lrfx, txt_lradv, txt_lr_bal}) e->setAlignment(Qt::AlignRight);
    txt_from = dc_box(this, "txt_from");
    lst_from = dc_list(this, "lst_from");
    txt_to = dc_box(this, "txt_to");
    lst_to = dc_list(this, "lst_to");
    txt_note = dc_box(this, "txt_note");
    fram_address = new QFrame(this);
    fram_address->setObjectName("fram_address");
    fram_address->setFrameShape(QFrame::StyledPanel);
    for (int k = 0; k < 4; ++k) {
        txt_add[size_t(k)] = dc_box(fram_address, "");
        // Names count from 1 while the array counts from 0: txt_add[0] is txt_add1 and txt_add[3]
        // is txt_add4.
        txt_add[size_t(k)]->setObjectName(QString("txt_add%1").arg(k + 1));
    }
    Command3 = new QPushButton("&Close", fram_address);
    Command3->setObjectName("Command3");
    Command4 = new QPushButton("Clear", fram_address);
    Command4->setObjectName("Command4");
    cmd_print = new QPushButton("&Print", this);
    cmd_print->setObjectName("cmd_print");
    cmd_cancel = new QPushButton("&Cancel DC", this);
    cmd_cancel->setObjectName("cmd_cancel");
    for (QLineEdit* e : {txt_l_no, txt_own, txt_dr, txt_from, txt_to, txt_note}) limit_to_column(e, "dc_master", "lno");
    for (QLineEdit* e : txt_add) limit_to_column(e, "dc_master", "add1");

    auto* a = new QGridLayout(fram_address);
    a->addWidget(new QLabel("Delivery At", fram_address), 0, 0, 1, 2);
    for (int k = 0; k < 4; ++k) a->addWidget(txt_add[size_t(k)], 1 + k, 0, 1, 2);
    a->addWidget(Command3, 5, 0);
    a->addWidget(Command4, 5, 1);
    // A hidden frame takes no room in its layout, so the goods grid has the full width until F4
    // shows the address.
    fram_address->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(lbl_title);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel("DC No", this));
    head->addWidget(txt_dcno, 1);
    head->addWidget(new QLabel("Party", this));
    head->addWidget(txt_party_nm, 4);
    head->addWidget(new QLabel("Date", this));
    head->addWidget(txt_date, 1);
    layout->addLayout(head);
    auto* middle = new QHBoxLayout;
    middle->addWidget(goods->MSFlexGrid1, 1);
    middle->addWidget(fram_address);
    layout->addLayout(middle, 1);
    layout->addLayout(goods->totals_row());
    auto* lorry = new QGridLayout;
    int col = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QLineEdit*>>{
             {"Lorry No", txt_l_no}, {"Lr.own.Nm", txt_own}, {"Driver Name", txt_dr}, {"Frieght/Bag", txt_per_bag},
             {"Frieght", txt_lrfx}, {"Adavance", txt_lradv}, {"To Pay", txt_lr_bal}}) {
        // Four boxes to a row, with two grid columns for each: Adavance has col 5 and lands in row
        // 1, column 2. The seven boxes fill rows 0 and 1, which leaves row 2 for the places and
        // the note.
        add_caption_row(lorry, col / 4, 2 * (col % 4), caption, box);
        ++col;
    }
    add_caption_row(lorry, 2, 0, "From", txt_from);
    add_caption_row(lorry, 2, 2, "To", txt_to);
    add_caption_row(lorry, 2, 4, "Note", txt_note, 3);
    layout->addLayout(lorry);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_print);
    buttons->addWidget(cmd_cancel);
    layout->addLayout(buttons);

    const QList<QWidget*> order = {txt_dcno, txt_party_nm, txt_date, goods->MSFlexGrid1, txt_l_no, txt_own, txt_dr,
                                   txt_per_bag, txt_lrfx, txt_lradv, txt_from, txt_to, txt_note, cmd_print, cmd_cancel};
    // Each pair continues the chain of the pair before it, so a new box belongs in the list at the
    // place where Tab should reach it. The address boxes are not in it; Enter walks through those.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    party_ahead_ = new TypeAheadBox(txt_party_nm, lst_nms, TypeAheadKind::heads_with_ids, this);
    connect(party_ahead_, &TypeAheadBox::accepted, this, [this] {
        party_id_ = party_ahead_->id();
        txt_date->setFocus();
    });
    // textEdited comes from typing only, so the setText in recall does not wipe the id. Once the
    // id is 0, party_id looks the name up instead.
    connect(txt_party_nm, &QLineEdit::textEdited, this, [this] { party_id_ = 0; });
    // The target is captured by value because the connection outlives this call. Accepting a
    // driver jumps to From, past the freight boxes, which Tab still visits.
    const auto ahead = [this](QLineEdit* box, QListWidget* list, DistinctSource s, QWidget* next) {
        auto* a = new TypeAheadBox(box, list, s, this);
        connect(a, &TypeAheadBox::accepted, this, [next] { next->setFocus(); });
    };
    ahead(txt_own, lst_own, DistinctSource::dc_owner, txt_dr);
    ahead(txt_dr, lst_dr, DistinctSource::dc_driver, txt_from);
    ahead(txt_from, lst_from, DistinctSource::head_place, txt_to);
    ahead(txt_to, lst_to, DistinctSource::head_place, txt_note);
    // A lorry box's list goes when the focus settles outside the box and its list.
    on_focus_in(this, [this](QWidget* now, QWidget*) {
        for (auto [box, list] : std::initializer_list<std::pair<QLineEdit*, QListWidget*>>{
                 {txt_own, lst_own}, {txt_dr, lst_dr}, {txt_from, lst_from}, {txt_to, lst_to}})
            if (now != box && now != list) list->hide();
    });
    for (QLineEdit* e : {txt_per_bag, txt_lrfx, txt_lradv})
        connect(e, &QLineEdit::textEdited, this, [this] { freight_changed(); });
    connect(goods, &ChallanGrid::totals_changed, this, [this] { freight_changed(); });
    txt_date->installEventFilter(this);
    // Three connections link the four address boxes, since k + 1 must stay inside the array; the
    // fourth box leads to the Close button instead.
    for (int k = 0; k < 3; ++k) {
        QLineEdit* next = txt_add[size_t(k) + 1];
        connect(txt_add[size_t(k)], &QLineEdit::returnPressed, this, [next] { next->setFocus(); });
    }
    connect(txt_add[3], &QLineEdit::returnPressed, this, [this] { Command3->setFocus(); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        fram_address->hide();
        txt_l_no->setFocus();
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e : txt_add) e->clear();
    });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { cmd_cancel_Click(); });
    // A changed number is another challan: its save is a new challan's.
    connect(txt_dcno, &QLineEdit::textEdited, this, [this] { recalled_number_ = 0; });
}

// The number is already proposed by load_screen, so typing starts at the party.
void frm_dc::form_load()
{
    set_key_preview(true);
    load_screen();
    setWindowState(windowState() | Qt::WindowMaximized);
    txt_party_nm->setFocus();
}

// The load, also run after a cancel: every box and the goods emptied, the next number;
// the date box keeps its text.
void frm_dc::load_screen()
{
    // Emptying the goods may report new totals, and filling_ keeps freight_changed from answering
    // them. The result of report_errors is not looked at: after a failed read the ids are still
    // zeroed and the flag is still released.
    filling_ = true;
    report_errors([this] {
        style_form(this);
        goods->reset();
        proposed_number_ = dc::next_number(main_db(), bill::Context::of(session_books()));
        txt_dcno->setText(QString::number(proposed_number_));
    });
    for (QListWidget* l : {lst_nms, lst_own, lst_dr, lst_from, lst_to, goods->lst_disc}) l->hide();
    party_id_ = 0;
    // With 0 here the next print counts as a new challan, not as a replacement.
    recalled_number_ = 0;
    held_.put_down();
    filling_ = false;
}

void frm_dc::form_unload(bool& cancel)
{
    // The question comes before anything is left: a refusal sets cancel and returns, so neither
    // the opener nor the menu is brought up.
    if (!held_.may_close(this)) {
        cancel = true;
        return;
    }
    unload_to_opener_or_menu(this, cancel);
}

// The challan as stored is on the screen: its changes from now on are asked about at the
// close. The number box finds another challan: no part of this one.
void frm_dc::challan_shown(qint64 number)
{
    forms::leave_out_of_state(txt_dcno);
    held_.taken_up(this, "DC No " + QString::number(number));
}

bool frm_dc::form_key_down(QKeyEvent* e)
{
    // The grid's cell editor has first claim on a key; otherwise Escape inside a cell would close
    // the whole form.
    if (goods->editor_key(e)) return true;
    // Enter is used up only on the number and the date. Elsewhere false is returned, which leaves
    // the key to the focused box and its own returnPressed.
    if (forms::is_enter_key(e)) {
        QWidget* w = QApplication::focusWidget();
        if (w == txt_dcno) recall();
        else if (w == txt_date) date_enter();
        else return false;
        return true;
    }
    switch (e->key()) {
    case Qt::Key_F4:
        fram_address->show();
        txt_add[0]->setFocus();
        return true;
    case Qt::Key_F1:
        show_key_legend(this, "F4   = Delivery Address");
        return true;
    case Qt::Key_Escape:
        // Escape works in two steps: the first closes an open address frame, the next leaves the
        // form.
        if (!fram_address->isHidden()) {
            fram_address->hide();
            return true;
        }
        unload();
        return true;
    default:
        break;
    }
    return false;
}

bool frm_dc::form_event_filter(QObject* watched, QEvent* e)
{
    // Selecting the whole date on entry lets the first typed digit replace the old one. The event
    // still goes on to the base class.
    if (watched == txt_date && e->type() == QEvent::FocusIn) txt_date->selectAll();
    return Form::form_event_filter(watched, e);
}

void frm_dc::date_enter()
{
    // A blank date is not checked here, so Enter can pass it and go on to the goods.
    if (!masked_date_is_blank(txt_date)) check_masked_date(txt_date);
    goods->start();
}

// The freight follows bags × per bag while a per-bag rate is given; to pay is the freight
// less the advance.
void frm_dc::freight_changed()
{
    // recall writes the stored freight box by box; recalculating halfway would mix the new
    // challan's figures with the old one's.
    if (filling_) return;
    dc::Challan ch;
    ch.per_bag = read_leading_number(txt_per_bag->text());
    ch.freight = read_leading_number(txt_lrfx->text());
    ch.advance = read_leading_number(txt_lradv->text());
    ch.lines = goods->lines();
    // For example, 120 bags at 15 a bag with an advance of 500 give a freight of 1800 and 1300 to
    // pay.
    const dc::Freight f = dc::freight_of(ch);
    const QSignalBlocker quiet(txt_lrfx);
    // Without a per-bag rate the freight is the user's own figure and is left as typed.
    if (!ch.per_bag.is_zero()) txt_lrfx->setText(format_00_00(f.freight));
    // Read after the freight has been written, so a calculated freight counts as well. With both
    // boxes empty To Pay is blank instead of a zero.
    const bool any = !txt_lrfx->text().isEmpty() || !txt_lradv->text().isEmpty();
    txt_lr_bal->setText(any ? format_00_00(f.to_pay) : QString());
}

// The name lookup reads the books and can fail, which is why cmd_print_Click calls this inside
// attempt. The kept id spares the lookup when the party was picked or recalled.
qint64 frm_dc::party_id() const
{
    if (party_id_ > 0) return party_id_;
    return head_id_by_name(session_books(), txt_party_nm->text().trimmed());
}

// Stores first and prints afterwards, by the number the save gave back; if the number boxes fail
// their check or the save fails, nothing is printed.
void frm_dc::cmd_print_Click()
{
    if (!check_number_boxes(this)) return;
    dc::SaveRequest req;
    dc::Challan& ch = req.challan;
    req.number = read_leading_whole_number(txt_dcno->text());
    req.recalled = recalled_number_;
    req.revision = recalled_revision_;
    // True only for a new challan still under the proposed number. With 41 proposed, leaving 41
    // lets the save take the next free number, while typing 45 asks for 45 itself.
    req.take_next = recalled_number_ == 0 && proposed_number_ > 0 && req.number == proposed_number_;
    // This assigns the whole challan, so the date, note and lines have to be set after it or they
    // would be overwritten.
    ch = sales_screen::challan_dispatch(this);
    ch.date = date_in_box(txt_date);
    ch.note = txt_note->text();
    ch.lines = goods->lines();
    dc::SaveResult res;
    if (!sales_screen::attempt(this, [&] {
            ch.hid = party_id();
            res = dc::save(main_db(), bill::Context::of(session_books()), req);
        }))
        return;
    // The printed challan stays on the form: printing it again replaces it.
    filling_ = true;
    txt_dcno->setText(QString::number(res.number));
    filling_ = false;
    // From here the form holds the stored challan: its number and revision go into the next
    // request, and clearing the proposal keeps take_next false for a reprint.
    recalled_number_ = res.number;
    recalled_revision_ = res.revision;
    proposed_number_ = 0;
    challan_shown(res.number);
    // Another copy took the proposed number meanwhile: the challan's own is told before it prints.
    if (res.number != req.number) show_saved_as("DC No " + QString::number(res.number));
    const bill::PrintChoice p = dc::print_choice(res.number, session().current_fid, ch.date);
    // This object lives to the end of the function, so a failure while printing falls under its
    // message and the user learns that the challan itself is stored.
    const forms::AfterSave told("DC No " + QString::number(res.number) + " is saved, but it was not printed");
    print_report(session_books(), p.report, false, false, p.copies, CrystalReport1, p.formula);
}

void frm_dc::recall()
{
    const qint64 number = read_leading_whole_number(txt_dcno->text());
    std::optional<dc::Stored> s;
    // A failed read returns before anything is touched, so the screen and the held challan stay as
    // they were.
    if (!report_errors([&] { s = dc::load(main_db(), bill::Context::of(session_books()), number); })) return;
    held_.put_down();
    if (!s) {
        // An unknown number empties only the goods; the other boxes keep their text, and a print
        // from here stores a new challan.
        goods->show_lines({});
        recalled_number_ = 0;
    } else {
        filling_ = true;
        const dc::Challan& ch = s->challan;
        txt_date->setText(ch.date.toString("dd-MM-yyyy"));
        txt_party_nm->setText(s->party_name);
        party_id_ = ch.hid;
        txt_l_no->setText(ch.lorry);
        txt_own->setText(ch.owner);
        txt_dr->setText(ch.driver);
        // A zero rate is shown as blank, the form in which freight_changed finds no per-bag rate
        // and leaves the freight alone.
        txt_per_bag->setText(ch.per_bag.is_zero() ? QString() : plain_number_text(ch.per_bag));
        txt_lrfx->setText(format_00_00(ch.freight));
        txt_lradv->setText(plain_number_text(ch.advance));
        txt_lr_bal->setText(format_00_00(s->to_pay));
        for (int k = 0; k < 4; ++k) txt_add[size_t(k)]->setText(ch.address[size_t(k)]);
        txt_from->setText(ch.from);
        txt_to->setText(ch.to);
        txt_note->setText(ch.note);
        filling_ = false;
        // The goods come after the boxes and with filling_ released, so a recalculation set off by
        // their totals already reads this challan's rate, freight and advance.
        goods->show_lines(ch.lines);
        recalled_number_ = number;
        recalled_revision_ = s->revision;
    }
    for (QListWidget* l : {lst_nms, lst_own, lst_dr, lst_from, lst_to}) l->hide();
    // Taken up last, because later changes are judged against the screen as it stands at this
    // moment.
    if (s) challan_shown(number);
}

void frm_dc::cmd_cancel_Click()
{
    if (ui::msg_box("Are You sure to Cancel This DC?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    // The number in the box decides which challan is cancelled, whether or not it was recalled
    // first.
    const qint64 number = read_leading_whole_number(txt_dcno->text());
    if (!sales_screen::attempt(this, [&] { dc::cancel(main_db(), bill::Context::of(session_books()), number); })) return;
    // Reached only after a successful cancel; a failed one leaves the challan on the screen.
    load_screen();
    show_saved_message();
    txt_party_nm->setFocus();
}
