#include "screens/app/frm_main_form_mer.h"
#include "engine/masters/mdl_account_reads.h"
#include "engine/common/mdl_sms.h"
#include "screens/common/sms_boxes.h"
#include "screens/app/frm_select_Firm.h"
#include "engine/app/mdl_menu_map.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_schema_upgrade.h"
#include "engine/app/mdl_start_up.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/masters/frm_tds_rates.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include "screens/purchase/tds/commission_tds_panel.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The values a menu item sets in the screens' state before its form loads.
void apply_menu_values(const MenuValues& v)
{
    AppState& s = app_state();
    if (v.sale_bill_type) s.sale_bill_type = *v.sale_bill_type;
    if (v.sales_return_mode) s.sales_return_mode = *v.sales_return_mode;
    if (v.show_menu_on_close) s.show_menu_on_close = *v.show_menu_on_close;
    if (v.journal_print_mode) s.journal_print_mode = *v.journal_print_mode;
    if (v.voucher_multi_mode) s.voucher_multi_mode = *v.voucher_multi_mode;
    if (v.voucher_special_mode) s.voucher_special_mode = *v.voucher_special_mode;
    if (v.voucher_ginning) s.voucher_ginning = *v.voucher_ginning;
}

// Puts the mnemonic "&" before the first letter of a word (else any letter) that no
// other entry of the same menu uses yet, so every entry is reachable by Alt and a letter.
QString with_mnemonic(const QString& caption, QSet<QChar>& used)
{
    auto take = [&](qsizetype i) {
        used.insert(caption[i].toUpper());
        return caption.left(i) + "&" + caption.mid(i);
    };
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const bool word_start = i == 0 || !caption[i - 1].isLetterOrNumber();
        if (word_start && caption[i].isLetter() && !used.contains(caption[i].toUpper())) return take(i);
    }
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i].isLetter() && !used.contains(caption[i].toUpper())) return take(i);
    return caption;
}

// Shows a database or other failure of a step of the load and lets the load go on: the
// menu must still come up in a usable state.
void load_step(const std::function<void()>& step) { report_errors(step); }


}

frm_main_form_mer::frm_main_form_mer()
{
    setWindowTitle("Main Menu");
    auto* layout = new QVBoxLayout(this);

    menu_bar = new QMenuBar(this);
    menu_bar->setNativeMenuBar(false);
    layout->setMenuBar(menu_bar);
    build_menu_bar();

    // The key legend: plain captions in boxes, not buttons.
    auto* legend = new QFrame(this);
    auto* legend_grid = new QGridLayout(legend);
    const char* const keys[] = {"Purchase Entry[F2]",  "Purchase Summary[F3]", "Padatal[F4]",
                                "Sale Bill-CST[F5]",   "Sale Bill-VAT[F6]",    "PCA Bill[F7]",
                                "Cash Transaction[F8]", "Bank Transaction[F9]", "Purchase List [F10]",
                                "Trial Balance [F11]", "Trading A/c [F12]",    "Party A/c [Ctrl+P]"};
    const QKeySequence sequences[] = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4,  Qt::Key_F5,  Qt::Key_F6,  Qt::Key_F7,
                                      Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12,
                                      QKeySequence(Qt::CTRL | Qt::Key_P)};
    for (int i = 0; i < 12; ++i) {
        auto* l = new QLabel(keys[i], legend);
        key_legend.emplace_back(l, sequences[i]);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setMargin(6);
        legend_grid->addWidget(l, i / 3, i % 3);
    }
    layout->addWidget(legend);

    auto* year_row = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    year_row->addStretch();
    year_row->addWidget(Label1);
    year_row->addWidget(new QLabel("To", this));
    year_row->addWidget(Label2);
    year_row->addStretch();
    layout->addLayout(year_row);

    auto* panels = new QHBoxLayout;

    Frame3 = new QGroupBox("Send Your GSTIN via Message", this);
    auto* f3 = new QVBoxLayout(Frame3);
    auto* cell_caption = new QLabel("Enter 10 Digit Mobile No", Frame3);
    txtcellno = new QLineEdit(Frame3);
    cell_caption->setBuddy(txtcellno);
    lblgstn = new QLabel(Frame3);
    cmd_gst = new QPushButton("Send GSTIN", Frame3);
    connect(cmd_gst, &QPushButton::clicked, this, [this] { cmd_gst_Click(); });
    lbl_internet = new QLabel("Internet Connection Should be there for Sending this Message", Frame3);
    lbl_internet->setWordWrap(true);
    lbl_sms = new QLabel(Frame3);
    lbl_sms->hide();
    f3->addWidget(cell_caption);
    f3->addWidget(txtcellno);
    f3->addWidget(lblgstn);
    f3->addWidget(cmd_gst);
    f3->addWidget(lbl_internet);
    f3->addWidget(lbl_sms);
    panels->addWidget(Frame3);

    auto* places = new QGroupBox("Customers Of A Place", this);
    auto* pl = new QVBoxLayout(places);
    cmb_pls = new QComboBox(places);
    cmb_pls->setMinimumContentsLength(20);
    pl->addWidget(cmb_pls);
    pl->addStretch();
    panels->addWidget(places);
    // Choosing a place (by mouse, or by the arrow keys in the closed list) prints its list;
    // filling the list at load prints nothing.
    connect(cmb_pls, &QComboBox::activated, this, [this](int) { cmb_pls_Click(); });

    Frame_update_sales = new QGroupBox(this);
    auto* fu = new QVBoxLayout(Frame_update_sales);
    MSFlexGrid1 = new Grid(Frame_update_sales);
    fu->addWidget(MSFlexGrid1);
    Frame_update_sales->hide();
    panels->addWidget(Frame_update_sales);

    Frame1 = new CommissionTdsPanel(this);
    Frame1->hide();
    panels->addWidget(Frame1);

    layout->addLayout(panels);
    layout->addStretch();
}

void frm_main_form_mer::build_menu_bar()
{
    std::map<QString, QMenu*> menus;
    for (const MenuEntry& e : menu_entries()) {
        if (e.kind == MenuKind::key) continue;
        QMenu* holder = e.parent.isEmpty() ? nullptr : menus[e.parent];
        QAction* a = nullptr;
        if (e.kind == MenuKind::menu || e.kind == MenuKind::submenu) {
            QMenu* m = holder ? holder->addMenu(e.caption) : menu_bar->addMenu(e.caption);
            menus[e.name] = m;
            a = m->menuAction();
        } else {
            a = holder ? holder->addAction(e.caption) : menu_bar->addAction(e.caption);
            const QString name = e.name;
            connect(a, &QAction::triggered, this, [this, name] { run_menu_entry(name, Reach::menu); });
        }
        a->setObjectName(e.name);
        actions_[e.name] = a;
    }
}

// Captions with their Alt letters, chosen among the entries each menu shows, and the key
// beside an item: the form's key handler acts on the key, so it reaches its item once
// and the right is checked on every path.
void frm_main_form_mer::label_menu_entries()
{
    std::map<QString, QSet<QChar>> used;
    for (const MenuEntry& e : menu_entries()) {
        QAction* a = menu_action(e.name);
        if (!a || !a->isVisible()) continue;
        QString text = with_mnemonic(e.caption, used[e.parent]);
        if (e.kind == MenuKind::item && !e.shortcut.isEmpty())
            text += "\t" + e.shortcut.toString(QKeySequence::NativeText);
        a->setText(text);
    }
}

QAction* frm_main_form_mer::menu_action(const QString& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void frm_main_form_mer::apply_menu_visibility()
{
    for (const auto& [name, action] : actions_) {
        action->setVisible(menu_entry_visible(name));
        action->setEnabled(menu_entry_enabled(name, form_registered));
    }
    // A key whose form is not built yet does nothing: its caption says so as its menu item does.
    for (const auto& [label, key] : key_legend) {
        const MenuEntry* e = menu_entry_for_key(key);
        label->setEnabled(e && menu_entry_enabled(e->name, form_registered));
        // The form's colours are set for every state: a greyed caption is greyed here.
        QPalette p = label->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
        label->setPalette(p);
    }
    label_menu_entries();
}

void frm_main_form_mer::form_load()
{
    Session& s = session();
    // The TDS rates, the places the menu shows and the year and firm its styling shows are
    // read in the upgrade's first wait.
    std::optional<TdsRates> rates;
    std::optional<QStringList> places;
    load_step([&] {
        open_connection();
        ReadsTogether also;
        read_tds_rates_with(session_books(), also, rates);
        read_year_period_and_firm_with(also);
        read_firm_places_with(session_books(), also, places);
        run_schema_upgrade(session_books(), UpgradeCaller::main_menu, also);
        close_connection();
    });

    app_state().outside_menu_mode = false;
    app_state().returns_screen_flag = false;
    lblgstn->setText(s.firm_gstn);

    session().ind_wt_flag = read_ind_wt_flag();
    set_mode_flag();
    app_state().cash_old_flag = read_cash_old_flag();
    set_up_session_user();

    app_state().show_menu_on_close = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    // Styling shows the year and the firm (read with the places, else read now, in one
    // wait): the year's labels show what was read.
    load_step([&] {
        if (places) style_form_as_read(this);
        else style_form(this);
    });
    Label1->setText(s.year_from.toString("dd-MM-yyyy"));
    Label2->setText(s.year_to.toString("dd-MM-yyyy"));
    // Firm name and GSTIN again: styling reloads the firm, and a label keeps its text.
    lblgstn->setText(s.firm_gstn);
    set_fore_color(lbl_internet, QColor(255, 0, 0));

    s.gst_start_date = QDate::fromString("30-06-2017", "dd-MM-yyyy");

    // (Read with the places: without them, as when the upgrade failed, it is read now.)
    load_step([&] { load_tds_commission_rates(places ? std::optional(rates) : std::nullopt); });
    set_mode_flag();
    load_step([] { finish_schema_upgrade(session_books()); });
    load_step([&] { load_places(places); });
    Frame1->prepare();
    apply_menu_visibility();
}

// The TDS rates on commission. While none are stored the operator enters them first; the
// load then goes on, so the menu comes up complete whatever the rate form's outcome.
void frm_main_form_mer::load_tds_commission_rates(const std::optional<std::optional<TdsRates>>& read)
{
    AppState& s = app_state();
    auto rates = read ? *read : load_tds_rates(session_books());
    if (!rates) {
        hide();
        forms::get<frm_tds_rates>()->show_modal();
        rates = load_tds_rates(session_books());
    }
    if (rates) {
        s.tds_commission_minimum = (*rates)[0].round(2, Money::Rounding::HalfEven);
        s.tds_commission_rate = (*rates)[1].round(2, Money::Rounding::HalfEven);
    }
}

void frm_main_form_mer::load_places(const std::optional<QStringList>& read)
{
    cmb_pls->clear();
    open_connection();
    const QStringList places = read ? *read : firm_places(session_books());
    close_connection();
    cmb_pls->addItems(places);
    cmb_pls->setCurrentIndex(-1);
}

QString customer_list_formula(const QString& place, qint64 fid)
{
    return " {head_master.pls}='" + escape_quotes(place) + "'" + " and {head_master.fid}=" +
           QString::number(fid);
}

void frm_main_form_mer::cmd_gst_Click()
{
    const QString mobile = txtcellno->text();
    if (mobile.trimmed().size() != 10) {
        ui::msg_box("Enter 10 Digit Mobile Number", ui::vbInformation, "Sorry");
        return;
    }
    const QString message = "Please note GSTIN of " + session().firm_name + " is " + lblgstn->text();
    try {
        send_sms(message, mobile, lbl_sms);
    } catch (const std::exception& e) {
        ui::msg_box(QString::fromStdString(e.what()), ui::vbOKOnly);
    }
}

void frm_main_form_mer::cmb_pls_Click()
{
    if (cmb_pls->currentIndex() < 0) return;
    print_report(session_books(), "customer_list", false, false, 1, CrystalReport1,
                 customer_list_formula(cmb_pls->currentText(), session().current_fid));
}

void frm_main_form_mer::run_menu_entry(const QString& name, Reach how)
{
    const MenuEntry* e = find_menu_entry(name);
    if (!e) return;
    // A menu shortcut works only while its item stands on the menu; the form's own keys
    // work whatever the menu shows. Rights are checked on every path.
    if (how == Reach::key && e->kind != MenuKind::key && !menu_entry_shown(name)) return;
    if (!menu_entry_allowed(name)) {
        show_right_refused();
        return;
    }
    const MenuEntry act = resolved_menu_entry(name);
    if (act.run) {
        apply_menu_values(act.values);
        act.run();
        return;
    }
    if (act.panel == "Frame_update_sales") {
        Frame_update_sales->show();
        return;
    }
    FormOpener open;
    if (!act.target.isEmpty()) {
        open = form_opener(act.target);
        if (!open) return;   // the form is not part of this build yet
    }
    // The form reads these values in its load: they are set before it is shown.
    apply_menu_values(act.values);
    if (!open) return;
    if (act.menu_stays) report_errors(open);
    else report_errors([&] { forms::open_in_place_of(this, open); });
    // The menu never stays hidden with nothing in its place.
    if (!isVisible() && !forms::other_form_visible(this)) show_modeless();
}

bool frm_main_form_mer::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (ui::msg_box("Want to Close this Application?", ui::vbYesNo | ui::vbQuestion, "Quit?") == ui::vbYes)
            unload();
        return true;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const MenuEntry* m = menu_entry_for_key(QKeySequence(QKeyCombination(mods, Qt::Key(e->key()))));
    // A shortcut of an item off the menu is not the menu's: the key goes on to the
    // control (Ctrl+A still selects a box's text).
    if (!m || (m->kind != MenuKind::key && !menu_entry_shown(m->name))) return false;
    run_menu_entry(m->name, Reach::key);
    return true;
}

void frm_main_form_mer::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) run_menu_entry("mouse_right", Reach::key);
    Form::mousePressEvent(e);
}

void frm_main_form_mer::form_unload(bool&)
{
    // Leaving the firm closes every window still on screen, whatever opened it (a working
    // form, one opened over it, the market rates, a preview): the firm chooser is all
    // that stays.
    const LeavingFirm leaving;
    forms::close_other_windows(this);
    show_firm_chooser();
}

void show_main_menu()
{
    if (leaving_firm()) return;
    forms::get<frm_main_form_mer>()->show_modeless();
}

std::function<void()>& firm_chooser_opener()
{
    static std::function<void()> open;
    return open;
}

void show_firm_chooser()
{
    if (const auto& open = firm_chooser_opener()) open();
    else forms::get<frm_select_Firm>()->show_modeless();
}
