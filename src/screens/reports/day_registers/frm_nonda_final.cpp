/*
 * Builds and prints the register of the day in the date box, either typed or taken from a list of
 * days. Command1_Click fills date_list_ with the balanced days and puts date_list_position_ on the
 * first. The panel's buttons move that position, which counts from 1, and show_position shows the
 * date or closes the panel past the end. Printing from the panel copies the date into the hidden
 * box and calls build_day_register, so both ways share one path. show_panel swaps the date entry
 * and the panel.
 */
#include "screens/reports/day_registers/frm_nonda_final.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_rates.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/wait_cursor.h"
#include "engine/platform/settings.h"
#include "engine/reports/day_registers/mdl_day_register.h"
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

frm_nonda_final::frm_nonda_final()
{
    Label1 = new QLabel("Purchase And Sales Register", this);
    Label1->setAlignment(Qt::AlignCenter);
    txt_datde = new QLineEdit(this);
    make_masked_date_box(txt_datde);
    forms::set_own_enter(txt_datde);
    Command1 = new QPushButton("Print All", this);

    Frame1 = new QFrame(this);
    lbl_date = new QLabel("Date", Frame1);
    lbl_date->setAlignment(Qt::AlignCenter);
    Command2 = new QPushButton("Print", Frame1);
    Command4 = new QPushButton("Exit", Frame1);
    Command3 = new QPushButton("Next", Frame1);
    Command5 = new QPushButton("Previous", Frame1);
    auto* panel = new QGridLayout(Frame1);
    panel->addWidget(lbl_date, 0, 0, 1, 2);
    panel->addWidget(Command2, 1, 0);
    panel->addWidget(Command4, 1, 1);
    panel->addWidget(Command3, 2, 0);
    panel->addWidget(Command5, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(txt_datde, 0, Qt::AlignHCenter);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    layout->addWidget(Frame1);
    layout->addStretch(1);
    setTabOrder(txt_datde, Command1);
    resize(420, 260);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

void frm_nonda_final::form_load()
{
    style_form(this);
    set_key_preview(true);
    // Sets the starting state: panel hidden, date box and "Print All" shown, focus in the date
    // box.
    show_panel(false);
}

// A blank or invalid date ends quietly. An empty report name after successful work means there is
// nothing to print for the day, and only that case gets the message.
void frm_nonda_final::build_day_register()
{
    if (masked_date_is_blank(txt_datde)) return;
    check_masked_date(txt_datde);
    const QDate day = date_in_box(txt_datde);
    if (!day.isValid()) return;
    const qint64 fid = session().current_fid;
    QString report;
    {
        // The cursor object lives only in this block, so it is gone before the message box or the
        // print.
        forms::WaitCursor busy;
        if (!report_errors([&] {
                open_connection();
                // The market-commission sides carry the day's rates of the item.
                std::optional<day_register::CommissionRates> rates;
                // The rates are looked up only for a day that has commission sides. On other days
                // the optional stays empty and is passed on like that.
                if (day_register::has_commission_sides(main_db(), fid, day)) {
                    const qint64 found_item_id = item_id_by_name(session_books(), "Dry Chillies");
                    const RatesOfDate s = load_rates_of_date(session_books(), found_item_id, day);
                    // Filled by position, so the order here must follow the member order of
                    // CommissionRates.
                    rates = day_register::CommissionRates{s.rate_bagpkng, s.rate_bagfhml, s.rate_cmn, s.rate_asf,
                                                          s.rate_vat,     s.rate_cess,    s.rate_wtf};
                }
                report = day_register::day_register_report(
                    day_register::build_day_register(session_books().of_firm(fid), day, rates));
            }))
            return;
    }
    if (report.isEmpty()) {
        ui::msg_box("No Transaction On This Date.");
        return;
    }
    print_report(session_books(), report, false, false, 1, CrystalReport1, day_register::day_register_formula(day, fid),
                 {{"day", day.toString("dd-MM-yyyy")}});
}

void frm_nonda_final::Command1_Click()
{
    if (ui::msg_box("Do You Want To Print All Day`s Nonda?", ui::vbQuestion | ui::vbYesNo) != ui::vbYes) return;
    const Session& s = session();
    std::vector<day_register::DayBalance> days;
    {
        forms::WaitCursor busy;
        if (!report_errors([&] {
                open_connection();
                days = day_register::bill_posting_days(main_db(), s.current_fid, s.year_from, s.year_to);
            }))
            return;
    }
    // Cleared only after the days were read, so a failed read leaves the earlier list and position
    // as they were.
    date_list_.clear();
    for (const day_register::DayBalance& d : days) {
        // Each unbalanced day gets its own message and stays out of the list. With the 1st, 2nd
        // and 3rd read and the 2nd unbalanced, the list holds the 1st and the 3rd.
        if (d.balanced)
            date_list_.push_back(d.day);
        else
            ui::msg_box("Nonda Differance On '" + d.day.toString("dd-MM-yyyy") + "'  ");
    }
    // With no balanced date the label shows "Date : " alone and Print has nothing to do.
    lbl_date->setText("Date : " + (date_list_.empty() ? QString() : date_list_.front().toString("dd-MM-yyyy")));
    // Positions count from 1, so position 1 is element 0, the date the label has just been given.
    date_list_position_ = 1;
    show_panel(true);
}

// Expects a position of at least 1, because the element is position - 1. With three dates,
// position 3 shows element 2 and position 4 closes the panel. With an empty list position 1 is
// already past the end.
void frm_nonda_final::show_position()
{
    if (date_list_position_ > int(date_list_.size())) {
        show_panel(false);
        return;
    }
    lbl_date->setText("Date : " + date_list_[size_t(date_list_position_ - 1)].toString("dd-MM-yyyy"));
}

// Prints the current date and moves to the next. With two dates, the first press prints element 0
// and shows element 1; the second prints element 1, moves to position 3 and so closes the panel.
// The position moves on whether or not build_day_register printed.
void frm_nonda_final::Command2_Click()
{
    if (date_list_.empty()) return;
    // 0 is the member's initial value and would give an index below the first element.
    if (date_list_position_ == 0) date_list_position_ = 1;
    if (date_list_position_ <= int(date_list_.size())) {
        // The box is hidden while the panel is shown, but build_day_register takes its day from
        // it, so it has to be filled first.
        txt_datde->setText(date_list_[size_t(date_list_position_ - 1)].toString("dd-MM-yyyy"));
        build_day_register();
    }
    ++date_list_position_;
    show_position();
}

// Skips the current date without printing it. On the last date this closes the panel.
void frm_nonda_final::Command3_Click()
{
    ++date_list_position_;
    show_position();
}

void frm_nonda_final::Command5_Click()
{
    // Stops at the first date, where the label simply stays the same.
    if (date_list_position_ > 1) --date_list_position_;
    show_position();
}

// The list and the position are kept; the next successful "Print All" sets both anew.
void frm_nonda_final::Command4_Click() { show_panel(false); }

void frm_nonda_final::show_panel(bool on)
{
    // The panel stands in the place of the date box and "Print All" while it is shown.
    txt_datde->setVisible(!on);
    Command1->setVisible(!on);
    Frame1->setVisible(on);
    // The focus is set after the visibility, so that it goes to a widget that is now shown.
    if (on)
        Command2->setFocus();
    else
        txt_datde->setFocus();
}

// Unlike build_day_register, this answers a blank or invalid date with a message. The lines are
// read completely before the file is written, so a database error never reaches the file.
void frm_nonda_final::write_text_print()
{
    const QDate day = date_in_box(txt_datde);
    if (!day.isValid()) {
        ui::msg_box("Enter Valid Date");
        return;
    }
    QStringList lines;
    if (!report_errors([&] {
            open_connection();
            lines = day_register::text_lines(day_register::text_bills(main_db(), session().current_fid, day));
        }))
        return;
    const QString path = QDir(platform::program_folder()).filePath("text.txt");
    // A failed write comes back as false and needs its own message, since this call stands outside
    // report_errors.
    if (!day_register::write_text_file(path, lines))
        show_error(QString("The file %1 cannot be written.").arg(QDir::toNativeSeparators(path)));
}

// Clicks that a child widget accepts do not arrive here. The press is still passed on to the base
// class after the file is written.
void frm_nonda_final::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) write_text_print();
    Form::mousePressEvent(e);
}

bool frm_nonda_final::form_key_down(QKeyEvent* e)
{
    // While the panel is shown the date box is hidden and cannot have the focus, so Enter is then
    // not taken here. Esc unloads the whole window even with the panel open.
    if (forms::is_enter_key(e) && focusWidget() == txt_datde) {
        build_day_register();
        return true;
    }
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void frm_nonda_final::form_unload(bool&) { open_main_menu(); }
