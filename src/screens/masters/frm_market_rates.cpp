/*
 * Shows, edits and stores the market rates of one commodity for a date. Most rate boxes are
 * registered in rate_boxes_ under a column name, and the defaults, the last stored rates and the
 * save all work through that map, so the name decides which value a box shows and where it goes.
 * Picking a commodity runs cmb_item_Click, which loads the item's settings and then its rates
 * through Command3_Click; Command1_Click collects the boxes, saves them and resets the form. The
 * inventory tick and the sales VAT and CST are stored on their own, outside that path.
 */
#include "screens/masters/frm_market_rates.h"
#include "engine/common/mdl_messages.h"
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_items.h"
#include "engine/masters/mdl_rates.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/ui_seam.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFocusEvent>
#include <QVBoxLayout>

namespace {

// The C, H, unloading and R values show as plain numbers, the rates with two places.
bool shown_plain(const QString& column)
{
    return column == "adv_rt" || column == "perbg" || column == "unld" || column == "rnd_to";
}

// Both the defaults and the stored rates are written through here, so a column looks the same
// whichever of them filled its box.
QString shown_rate(const QString& column, Money m) { return shown_plain(column) ? plain_number_text(m) : m.to_string(2); }


const char* const kSavedWithBlanks = "Details Saved Successfully.    ";

}

// Builds the widgets first and wires them afterwards. The number checks, the tab order and the
// event filters use the member pointers, so they have to come after the boxes are made.
frm_market_rates::frm_market_rates()
{
    setWindowTitle("Market Rates");
    // Makes a box and, when given a column, registers it in rate_boxes_. A box made without one,
    // such as txt_svat, is passed over by the loops that fill and save rates and has to be handled
    // by name.
    auto box = [this](QWidget* parent, const QString& column = QString()) {
        auto* b = new QLineEdit(parent);
        if (!column.isEmpty()) rate_boxes_[column] = b;
        return b;
    };

    lbl_heading = new QLabel("Market Rates", this);
    lbl_heading->setAlignment(Qt::AlignCenter);
    QFont hf = lbl_heading->font();
    hf.setPointSize(hf.pointSize() + 4);
    lbl_heading->setFont(hf);

    cmb_item = typing_combo(this);
    cmb_item->setMinimumWidth(260);
    Check1 = new QCheckBox("Inventory Item", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Select Commodity", this));
    top->addWidget(cmb_item);
    top->addWidget(Check1);
    top->addStretch();
    top->addWidget(new QLabel("Date", this));
    top->addWidget(txt_date);

    // Farmer's bill: rows by bag kind, columns hamali, packing, weighman fee.
    Frame_farmer_bill = new QGroupBox("In Farmenr Bill", this);
    auto* fg = new QGridLayout(Frame_farmer_bill);
    const QStringList kinds{"Andgi", "Bags", "Bodhs", "Plastic Bags"};
    const QStringList prefixes{"an", "bag", "bodh", "plst"};
    fg->addWidget(new QLabel("Hamali", Frame_farmer_bill), 0, 1);
    fg->addWidget(new QLabel("Packing", Frame_farmer_bill), 0, 2);
    fg->addWidget(new QLabel("Weighman Fee", Frame_farmer_bill), 0, 3);
    // Holds the addresses of the member pointers, so one loop can create the boxes and a later one
    // can reach the same boxes to attach their number checks.
    QLineEdit** farmer[4][3] = {{&txt_adgi_fh, &txt_anpk, &txt_anwtf},
                                {&txtnoofbags_fh, &txt_bgspk, &txt_bgswtf},
                                {&txt_bodh_fh, &txt_bpdhpk, &txt_bodhwtf},
                                {&txt_plst_fh, &txt_plstpk, &txt_plstwtf}};
    for (int k = 0; k < 4; ++k) {
        fg->addWidget(new QLabel(kinds[k], Frame_farmer_bill), k + 1, 0);
        // Joins the bag kind's prefix and the charge's suffix into the column name: k = 0 gives
        // anfhml, anpkng and anfwtf, k = 3 gives plstfhml, plstpkng and plstfwtf. The names must
        // match the keys used by the defaults and the stored rates, or the box is not filled.
        const QString columns[3] = {prefixes[k] + "fhml", prefixes[k] + "pkng", prefixes[k] + "fwtf"};
        for (int j = 0; j < 3; ++j) {
            *farmer[k][j] = box(Frame_farmer_bill, columns[j]);
            fg->addWidget(*farmer[k][j], k + 1, j + 1);
        }
    }

    Frame_sales_bill = new QGroupBox("In Sales Bill", this);
    auto* sg = new QGridLayout(Frame_sales_bill);
    sg->addWidget(new QLabel("Hamali", Frame_sales_bill), 0, 1);
    QLineEdit** sales[4] = {&txt_ankh, &txt_bgskh, &txt_bodh_kh, &txt_plstkh};
    // Uses the same prefixes with the suffix khml, so the sales hamali of bags is bagkhml beside
    // the farmer's bagfhml.
    for (int k = 0; k < 4; ++k) {
        sg->addWidget(new QLabel(kinds[k], Frame_sales_bill), k + 1, 0);
        *sales[k] = box(Frame_sales_bill, prefixes[k] + "khml");
        sg->addWidget(*sales[k], k + 1, 1);
    }
    const struct { QLineEdit** target; const char* column; const char* caption; } charges[] = {
        {&txt_Asf, "asf", "Asso.Fee(%)"}, {&txt_wtf, "wtf", "Wt.Fee"}, {&txt_vat, "vat", "VAT(%)"},
        {&txt_cmn, "cmn", "Dalali(%)"}, {&txt_cess, "cess", "Cess(%)"},
    };
    // Rows 1 to 4 hold the hamali boxes, so the charges take rows 5 to 9, the town box row 10 and
    // the save button row 11.
    int row = 5;
    for (const auto& ch : charges) {
        *ch.target = box(Frame_sales_bill, ch.column);
        add_caption_row(sg, row++, 0, ch.caption, *ch.target);
    }
    lbl_tds = new QLabel("TDS (%)", Frame_sales_bill);
    // Hidden but registered, so a TDS value is still loaded with the other rates and sent back by
    // the save.
    txt_tds = box(Frame_sales_bill, "tds");
    lbl_tds->setVisible(false);
    txt_tds->setVisible(false);
    txt_place = new QLineEdit(Frame_sales_bill);
    // The hidden state of this box is also the form's mode: town_mode reads it, and showing the
    // box makes the save go to a town.
    txt_place->setVisible(false);
    sg->addWidget(txt_place, row++, 1);
    Command1 = new QPushButton("&Save", Frame_sales_bill);
    sg->addWidget(Command1, row++, 1);

    Frame_sales = new QGroupBox("Sales", this);
    auto* vg = new QGridLayout(Frame_sales);
    // The sales VAT and CST boxes get no column, as cmd_sales_Click stores them for all items
    // rather than with one commodity's rates.
    txt_svat = box(Frame_sales);
    add_caption_row(vg, 0, 0, "VAT", txt_svat);
    txt_cst = box(Frame_sales);
    add_caption_row(vg, 1, 0, "CST", txt_cst);
    cmd_sales = new QPushButton("Save", Frame_sales);
    vg->addWidget(cmd_sales, 2, 1);

    Frame_chr = new QGroupBox(this);
    auto* cg = new QGridLayout(Frame_chr);
    cg->addWidget(new QLabel("C          H              R", Frame_chr), 0, 0, 1, 3);
    txt_cmn_rt = box(Frame_chr, "adv_rt");
    txt_per_bg = box(Frame_chr, "perbg");
    txt_rnd_to = box(Frame_chr, "rnd_to");
    cg->addWidget(txt_cmn_rt, 1, 0);
    cg->addWidget(txt_per_bg, 1, 1);
    cg->addWidget(txt_rnd_to, 1, 2);
    txt_unloading = box(Frame_chr, "unld");
    // Hidden on its own account, so it stays out of sight when F2 shows the frame around it. Its
    // value still travels under unld.
    txt_unloading->setVisible(false);
    Frame_chr->setVisible(false);

    Command4 = new QPushButton("&Default Rates", this);

    txt_yr = new QLineEdit(this);
    cmb_grp_nms = new QComboBox(this);
    txt_lst_bg = new QLineEdit(this);
    Command3 = new QPushButton("Get &Last Rates", this);
    // These widgets work unseen: the year, group and last bag kind are read by the save, and the
    // handler of Command3 is called directly when a commodity is picked.
    for (QWidget* w : std::initializer_list<QWidget*>{txt_yr, cmb_grp_nms, txt_lst_bg, Command3}) w->setVisible(false);

    auto* right = new QVBoxLayout;
    right->addWidget(Frame_sales);
    right->addWidget(Frame_chr);
    right->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(Frame_farmer_bill, 3);
    middle->addWidget(Frame_sales_bill, 2);
    middle->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Command4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_heading);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    layout->addStretch();

    // Every rate box holds a number; the captions name it in a refusal. The rates shown
    // with two places take two.
    const QString farmer_charges[3] = {"Hamali", "Packing", "Weighman Fee"};
    // The caption joins bag kind and charge, so k = 1 and j = 2 is named "Bags Weighman Fee" in a
    // refusal.
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 3; ++j)
            make_number_box(*farmer[k][j], NumberKind::Rate, kinds[k] + " " + farmer_charges[j], false, 2);
        make_number_box(*sales[k], NumberKind::Rate, kinds[k] + " Hamali", false, 2);
    }
    for (const auto& ch : charges) make_number_box(*ch.target, NumberKind::Rate, ch.caption, false, 2);
    make_number_box(txt_tds, NumberKind::Rate, "TDS (%)", false, 2);
    make_number_box(txt_svat, NumberKind::Rate, "VAT");
    make_number_box(txt_cst, NumberKind::Rate, "CST");
    make_number_box(txt_cmn_rt, NumberKind::Rate, "C");
    make_number_box(txt_per_bg, NumberKind::Rate, "H");
    make_number_box(txt_rnd_to, NumberKind::Rate, "R");
    make_number_box(txt_unloading, NumberKind::Rate, "Unloading");
    limit_length(cmb_item, item_name_length_limit());
    // Choosing a commodity with Enter loads its rates and moves two places on by itself.
    forms::set_own_enter(cmb_item);

    const QList<QWidget*> order{
        cmb_item, txt_cmn_rt, txt_per_bg, txt_rnd_to, txt_svat, txt_cst,
        txt_adgi_fh, txt_anpk, txt_anwtf, txtnoofbags_fh, txt_bgspk, txt_bgswtf,
        txt_bodh_fh, txt_bpdhpk, txt_bodhwtf, txt_plst_fh, txt_plstpk, txt_plstwtf,
        txt_ankh, txt_bgskh, txt_bodh_kh, txt_plstkh,
        txt_Asf, txt_wtf, txt_vat, txt_cmn, txt_cess, Command1, Command4, cmd_sales, txt_place, txt_date, Check1,
    };
    // Tab passes over hidden boxes, so while the C, H and R frame is hidden the sales VAT and CST
    // boxes come next after the commodity.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // A name is chosen from the list or with Enter. The box also reports a matching
    // name as chosen when the focus leaves it; that must not load the item's last
    // rates over what the operator typed (a click on "&Save" would then store them).
    cmb_item->installEventFilter(this);
    cmb_item->lineEdit()->installEventFilter(this);
    // The dropped list is a window of its own, which the key preview does not see.
    cmb_item->view()->installEventFilter(this);
    connect(cmb_item, &QComboBox::activated, this, [this] {
        if (!leaving_commodity_) cmb_item_Click();
    });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Only the operator's own tick saves; showing an item's stored flag does not.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(cmd_sales, &QPushButton::clicked, this, [this] { cmd_sales_Click(); });
}

// Gives null for a column that has no box here; Command3_Click relies on that to pass over such
// columns in the stored rates.
QLineEdit* frm_market_rates::rate_box(const QString& column) const
{
    const auto it = rate_boxes_.find(column);
    return it == rate_boxes_.end() ? nullptr : it->second;
}

// isHidden looks at the box's own flag alone, so the answer does not change when the form around
// it is not on screen.
bool frm_market_rates::town_mode() const { return !txt_place->isHidden(); }

void frm_market_rates::form_load()
{
    load_afresh();
    setWindowState(windowState() | Qt::WindowMaximized);
    cmb_item->setFocus();
}

// Runs at opening and again after a successful save. It empties the commodity and group, puts
// today's date and year and the default rates back, and hides the town box, so a save for a town
// is followed by ordinary mode. Errors from reading the lists are left to the caller.
void frm_market_rates::load_afresh()
{
    style_form(this);
    // A list that cannot be read fails the opening (the form is not shown), as the
    // caption's read would.
    fill_item_list(cmb_item);
    fill_item_group_list(cmb_grp_nms);
    cmb_item->setCurrentIndex(-1);
    cmb_item->clearEditText();
    cmb_grp_nms->setCurrentIndex(-1);
    set_key_preview(true);
    // Filled in while still hidden, so the box already reads Hubli when F12 shows it.
    txt_place->setText("Hubli");
    txt_place->setVisible(false);
    txt_date->setText(QDate::currentDate().toString("dd-MM-yyyy"));
    txt_yr->setText(QString::number(QDate::currentDate().year()));
    Command4_Click();
}

// Goes through the boxes rather than the defaults, so a box whose column has no default is emptied
// instead of keeping the previous item's rate.
void frm_market_rates::Command4_Click()
{
    const RateValues defaults = default_market_rates();
    for (const auto& [column, b] : rate_boxes_) {
        const auto it = defaults.find(column);
        b->setText(it == defaults.end() ? QString() : shown_rate(column, it->second));
    }
    // Not in rate_boxes_, so the loop above does not reach it. The CST box is left as it is.
    txt_svat->setText("2");
}

// Loads what belongs to the item itself, then lets Command3_Click fill in the rates, and last
// moves the focus on. Command3_Click reports its own database errors, so the focus moves even when
// the rates could not be read.
void frm_market_rates::cmb_item_Click()
{
    try {
        const QString name = cmb_item->currentText().trimmed();
        found_item_id = item_id_by_name(session_books(), name);
        const ItemRateSettings item = item_rate_settings(session_books(), name);
        // The hidden box keeps the item's stored last bag kind, which the save writes back.
        txt_lst_bg->setText(item.found ? QString::number(item.lstbag) : QString());
        // Items made by the GST item master or the import carry no group.
        QString group;
        // Caught separately so that a failed group lookup costs only the group: the name stays
        // empty and the tick and the rates are still loaded.
        try {
            if (item.grp_id) group = item_group_name_by_id(session_books(), item.grp_id);
        } catch (const db::Error& e) {
            show_trapped_lookup_error(e);
        }
        // findText gives -1 for a name that is not in the list, which leaves no group selected,
        // and the save then sends an empty group name.
        cmb_grp_nms->setCurrentIndex(cmb_grp_nms->findText(group));
        Check1->setChecked(item.is_trading);
        Command3_Click();
        send_keys("{TAB}{TAB}");
    } catch (const db::Error& e) {
        ui::msg_box(e.text(), ui::vbOKOnly | ui::vbCritical, "Error");
    }
}

// Lays the item's last stored rates over the boxes without clearing them first. For an item with
// no stored rates the boxes keep what they show, which after a reset is the defaults.
void frm_market_rates::Command3_Click()
{
    if (!check_required_field(cmb_item, "Item")) return;
    try {
        const qint64 it_id = found_item_id = item_id_by_name(session_books(), cmb_item->currentText().trimmed());
        if (const auto last = last_rates_of_item(session_books(), it_id)) {
            for (const auto& [column, value] : *last) {
                QLineEdit* b = rate_box(column);
                if (!b) continue;
                // A column stored without a value empties its box, so an old cess does not linger;
                // only tds falls back to 10.00.
                if (value) b->setText(shown_rate(column, *value));
                else b->setText(column == "tds" ? QString("10.00") : QString());
            }
        }
        const ItemRateSettings item = item_rate_settings(session_books(), cmb_item->currentText());
        // VAT and CST come from the item's settings, not from its last rates, and a missing one
        // leaves its box alone, so the default 2 can remain as VAT.
        if (item.vat) txt_svat->setText(plain_number_text(*item.vat));
        if (item.cst) txt_cst->setText(plain_number_text(*item.cst));
    } catch (const db::Error& e) {
        ui::msg_box(e.text(), ui::vbOKOnly | ui::vbCritical, "Error");
    }
}

// Checks the commodity, the numbers, the date and, in town mode, the town before anything is
// written; a refusal returns with the entries still in the boxes.
void frm_market_rates::Command1_Click()
{
    if (!check_required_field(cmb_item, "Item Name")) return;
    if (!check_number_boxes(this)) return;
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) {
        show_error("Enter Valid Date");
        txt_date->setFocus();
        return;
    }
    MarketRatesEntry entry;
    if (town_mode()) {
        entry.town = rate_town_from_text(txt_place->text());
        if (!entry.town) {
            // Only the two market towns have rate tables; saving under any other name
            // would keep nothing.
            ui::msg_box("Market Rates Are Kept Only For Hubli And Gadag. Enter Hubli or Gadag.",
                        ui::vbOKOnly | ui::vbExclamation, "Sorry");
            txt_place->setFocus();
            select_all_text(txt_place);
            return;
        }
    }
    entry.commodity = cmb_item->currentText();
    entry.date = date;
    // units() counts in steps of 1 / kScale, so the division brings the year back: 2024 is held as
    // 2024 times kScale and comes out as 2024.
    entry.yr = read_leading_number(txt_yr->text()).units() / Money::kScale;
    entry.group_name = cmb_grp_nms->currentText();
    // The box is empty when the picked name had no stored settings; lstbag is then left untouched
    // instead of being given a number.
    if (!txt_lst_bg->text().trimmed().isEmpty()) entry.lstbag = read_leading_number(txt_lst_bg->text()).to_double();
    // The VAT(%) box of the sales bill serves twice: as the tax rate for an item the save has to
    // create, and as the vat column among the rates. The separate sales VAT box plays no part
    // here.
    entry.new_item_tax_rate = read_leading_number(txt_vat->text());
    // Takes in the hidden boxes as well, so the unloading, C, H and R values are sent even if F2
    // was never pressed.
    for (const auto& [column, b] : rate_boxes_) entry.rates[column] = read_leading_number(b->text());

    MarketRatesSaved saved;
    try {
        saved = save_market_rates(session_books(), entry);
    } catch (const db::Error& e) {
        show_error(e.text());
        return;
    }
    // Taken from the save's result because a new commodity has its id only once the save has
    // created it.
    found_item_id = saved.it_id;
    if (saved.item_created)
        ui::msg_box("Item Created Successfully", ui::vbOKOnly | ui::vbInformation, "Success");
    // The rates are saved: a list that cannot be read again is told, and so is the save.
    try {
        load_afresh();
    } catch (const db::Error& e) {
        show_error(e.text());
    }
    cmb_item->setFocus();
    ui::msg_box("Details Saved Successfully", ui::vbOKOnly, "Notice");
}

// clicked arrives after the box has changed, so isChecked() is already the wanted value, and a
// refusal has to flip it back. setChecked does not raise clicked, so flipping it does not call
// this handler again.
void frm_market_rates::Check1_Click()
{
    const QString name = cmb_item->currentText().trimmed();
    try {
        if (name.isEmpty() || !item_rate_settings(session_books(), name).found) {
            // Nothing would change: say so rather than report a save.
            Check1->setChecked(!Check1->isChecked());
            ui::msg_box("Choose an Item First", ui::vbOKOnly | ui::vbExclamation, "Sorry");
            cmb_item->setFocus();
            return;
        }
        set_item_inventory_flag(session_books(), name, Check1->isChecked());
    } catch (const db::Error& e) {
        show_error(e.text());
        return;
    }
    ui::msg_box(kSavedWithBlanks, ui::vbOKOnly);
}

// Needs no commodity, since the two rates go to all items at once. This is the only place in the
// form that stores these two boxes.
void frm_market_rates::cmd_sales_Click()
{
    if (!check_number_box(txt_svat) || !check_number_box(txt_cst)) return;
    try {
        set_sales_tax_of_all_items(session_books(), read_leading_number(txt_svat->text()), read_leading_number(txt_cst->text()));
    } catch (const db::Error& e) {
        show_error(e.text());
        return;
    }
    ui::msg_box(kSavedWithBlanks, ui::vbOKOnly);
}

bool frm_market_rates::form_event_filter(QObject* watched, QEvent* e)
{
    // Esc with the commodity list dropped is the form's Esc all the same.
    if (watched == cmb_item->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // The list is closed first because escape_pressed may close the whole form. Returning true
        // keeps the list from handling the same key.
        cmb_item->hidePopup();
        escape_pressed();
        return true;
    }
    // A filter sees the event before the widget does, so the flag is already set when the box,
    // losing the focus, reports a matching name through activated. Without the exception for the
    // popup, a pick from the dropped list would count as leaving and load nothing.
    if (watched == cmb_item || watched == cmb_item->lineEdit()) {
        // The list popping up takes the focus for a moment; the operator stays in the box.
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            leaving_commodity_ = true;
        else if (e->type() == QEvent::FocusIn)
            leaving_commodity_ = false;
    }
    return Form::form_event_filter(watched, e);
}

// Works in two stages: with the C, H and R frame open the first Esc only hides it, and the next
// one closes the form.
void frm_market_rates::escape_pressed()
{
    if (!Frame_chr->isHidden()) Frame_chr->setVisible(false);
    else unload();
}

bool frm_market_rates::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        escape_pressed();
        return true;
    case Qt::Key_F2:
        Frame_chr->setVisible(true);
        return true;
    case Qt::Key_F12:
        // Showing the box also switches the form to town mode, which lasts until load_afresh hides
        // it again; Esc does not end it.
        txt_place->setVisible(true);
        return true;
    default:
        return false;
    }
}
