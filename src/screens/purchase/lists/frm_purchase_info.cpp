/*
 * Builds a table of an item's bags and weight by rate band, one row for each band that has sums,
 * and can put a mark on a band's lots. Enter drives it: form_key_down sends the key from the upper
 * rate box to add_band and from the mark box to stamp_mark. Both check the dates through
 * read_dates and end by readying the rate boxes through move_to_next_band. The grid is the only
 * store of the collected bands, and cmd_print_Click reads them back from its cells. In these three
 * actions database work runs inside report_errors, and a false result ends the action.
 */
#include "screens/common/form_keys.h"
#include "screens/purchase/lists/frm_purchase_info.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "engine/common/mdl_report.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace purchase_info;

frm_purchase_info::frm_purchase_info()
{
    setWindowTitle("Purchase Information");
    Label1 = heading_label("Purchase Information", this);
    cmb_item = new QComboBox(this);
    txt_date = new QLineEdit(this);
    txt_to_Dt = new QLineEdit(this);
    for (QLineEdit* box : {txt_date, txt_to_Dt}) {
        make_masked_date_box(box);
        box->setFont(QFont("Courier New", 11));
        box->installEventFilter(this);
    }
    txt_from_rate = new QLineEdit(this);
    txt_to_rate = new QLineEdit(this);
    txt_qnm = new QLineEdit(this);
    MSFlexGrid1 = new Grid(this);
    cmd_print = new QPushButton("&Print", this);
    // Print stays hidden until add_band has completed a query; a changed from-date or the start of
    // another query hides it again.
    cmd_print->hide();

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel("Item", this), 0, 0);
    boxes->addWidget(cmb_item, 0, 1, 1, 3);
    boxes->addWidget(new QLabel("From", this), 1, 0);
    boxes->addWidget(txt_date, 1, 1);
    boxes->addWidget(new QLabel("To", this), 1, 2);
    boxes->addWidget(txt_to_Dt, 1, 3);
    boxes->addWidget(new QLabel("Rate from", this), 2, 0);
    boxes->addWidget(txt_from_rate, 2, 1);
    boxes->addWidget(new QLabel("Rate To", this), 2, 2);
    boxes->addWidget(txt_to_rate, 2, 3);
    boxes->addWidget(new QLabel("Mark", this), 3, 0);
    boxes->addWidget(txt_qnm, 3, 1);
    boxes->addWidget(cmd_print, 3, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(boxes);
    layout->addWidget(MSFlexGrid1, 1);
    setTabOrder(cmb_item, txt_date);
    setTabOrder(txt_date, txt_to_Dt);
    setTabOrder(txt_to_Dt, txt_from_rate);
    setTabOrder(txt_from_rate, txt_to_rate);
    setTabOrder(txt_to_rate, txt_qnm);
    set_key_preview(true);

    move_on_when_chosen(cmb_item);
    // A new from-date copies itself into the to-date, so a single day needs one entry. Code that
    // sets both boxes must set this one first: with 01-05 and 10-05 set in the reverse order, both
    // would end at 01-05.
    connect(txt_date, &QLineEdit::textChanged, this, [this](const QString& text) {
        cmd_print->hide();
        txt_to_Dt->setText(text);
    });
    // The mark is kept in capitals as it is typed.
    connect(txt_qnm, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its position is taken first and put back;
        // otherwise typing in the middle of a mark would jump to its end. setText does not emit
        // textEdited, so the handler does not call itself.
        const int at = txt_qnm->cursorPosition();
        txt_qnm->setText(text.toUpper());
        txt_qnm->setCursorPosition(at);
    });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
}

void frm_purchase_info::form_load()
{
    style_form(this);
    fix_dialog_window(this, 9900, 7200);
    centre_on_screen(this);
    const QString today = QDate::currentDate().toString("dd-MM-yyyy");
    txt_date->setText(today);
    txt_to_Dt->setText(today);
    // The result is not tested here: after a failed fill the headings and the focus are still set.
    report_errors([this] { fill_item_list(cmb_item); });
    set_table_headings();
    cmb_item->setFocus();
}

bool frm_purchase_info::form_key_down(QKeyEvent* e)
{
    if (!forms::is_enter_key(e)) return false;
    QWidget* at = focusWidget();
    if (at == txt_to_rate) {
        add_band();
        return true;
    }
    if (at == txt_qnm) {
        stamp_mark();
        return true;
    }
    // These boxes have no action of their own, so Enter only passes the focus along the tab order
    // set in the constructor.
    if (at == txt_date || at == txt_to_Dt || at == txt_from_rate) {
        focusNextChild();
        return true;
    }
    return false;
}

bool frm_purchase_info::form_event_filter(QObject* watched, QEvent* e)
{
    if ((watched == txt_date || watched == txt_to_Dt) && e->type() == QEvent::FocusIn) {
        select_day_of_date_box(static_cast<QLineEdit*>(watched));
    }
    return Form::form_event_filter(watched, e);
}

// Both dates are written even when the result is false, so callers use them only after true. The
// from-date is tested first: with both boxes invalid there is one message and the focus goes to
// the from-date.
bool frm_purchase_info::read_dates(QDate& from, QDate& to)
{
    from = date_in_box(txt_date);
    to = date_in_box(txt_to_Dt);
    for (const auto& [date, box] : {std::pair{from, txt_date}, {to, txt_to_Dt}}) {
        if (!date.isValid()) {
            ui::msg_box("Enter valid Date", ui::vbInformation, "Sorry");
            box->setFocus();
            return false;
        }
    }
    return true;
}

void frm_purchase_info::set_table_headings()
{
    MSFlexGrid1->set_cols(5);
    MSFlexGrid1->set_fixed_cols(0);
    const QStringList headings{"S.No", "From Rate", "To Rate", "Bags", "Weight"};
    const int widths[] = {650, 2000, 2000, 1000, 2000};
    for (int c = 0; c < 5; ++c) {
        MSFlexGrid1->set_text_matrix(0, c, headings[c]);
        MSFlexGrid1->set_col_width(c, widths[c]);
    }
    // A single blank row under the headings is cut away, so that the first band takes row 1. Once
    // a band is there its first cell holds "1" and the row is kept, which lets add_band call this
    // before every band.
    if (MSFlexGrid1->rows() == 2 && MSFlexGrid1->text_matrix(1, 0).isEmpty()) MSFlexGrid1->set_rows(1);
}

// The upper rate just used gives the next band's lower rate, so it has to be read before its box
// is cleared.
void frm_purchase_info::move_to_next_band()
{
    txt_from_rate->setText(plain_number_text(next_rate_from(read_leading_number(txt_to_rate->text()))));
    txt_to_rate->clear();
}

void frm_purchase_info::add_band()
{
    QDate from, to;
    if (!read_dates(from, to)) return;
    // Hidden before the query, so a failed one leaves no Print button; a query that succeeds
    // brings it back even when it gives no sums.
    cmd_print->hide();
    set_table_headings();
    std::optional<BandSums> sums;
    const bool ok = report_errors([&] {
        const qint64 item = item_id_by_name(session_books(), cmb_item->currentText());
        open_connection();
        sums = band_sums(main_db(), session().current_fid, item, from, to, read_leading_number(txt_from_rate->text()),
                         read_leading_number(txt_to_rate->text()));
    });
    if (!ok) return;
    cmd_print->show();
    // Without sums no row is added, and the rates stay in their boxes to be changed.
    if (!sums) return;
    // The old row count is both the new row's index and its serial number: with the headings and
    // two bands rows() is 3, so the third band goes into row 3 as number 3.
    const int r = MSFlexGrid1->rows();
    MSFlexGrid1->set_rows(r + 1);
    MSFlexGrid1->set_text_matrix(r, 0, QString::number(r));
    MSFlexGrid1->set_text_matrix(r, 1, txt_from_rate->text());
    MSFlexGrid1->set_text_matrix(r, 2, txt_to_rate->text());
    MSFlexGrid1->set_text_matrix(r, 3, QString::number(sums->bags));
    MSFlexGrid1->set_text_matrix(r, 4, format_00_00(sums->weight_kg));
    MSFlexGrid1->show();
    move_to_next_band();
    txt_to_rate->setFocus();
}

void frm_purchase_info::stamp_mark()
{
    QDate from, to;
    if (!read_dates(from, to)) return;
    if (!check_required_field(txt_from_rate, "From Rate")) return;
    if (!check_required_field(txt_to_rate, "To Rate")) return;
    const Money rate_from = read_leading_number(txt_from_rate->text());
    const Money rate_to = read_leading_number(txt_to_rate->text());
    // The upper rate must be strictly greater: 50 to 50 is refused just as 60 to 50 is.
    if (!(rate_to > rate_from)) {
        ui::msg_box("Invalid Rate Range", ui::vbInformation, "Sorry");
        return;
    }
    // The boxes move on to the next band only after the stamp has gone through; on a failure the
    // rates and the mark stay as typed.
    if (!report_errors([&] {
            const qint64 item = item_id_by_name(session_books(), cmb_item->currentText());
            open_connection();
            stamp_band(main_db(), session().current_fid, item, from, to, rate_from, rate_to, txt_qnm->text());
        }))
        return;
    show_saved_message();
    move_to_next_band();
    txt_to_Dt->setFocus();
}

void frm_purchase_info::cmd_print_Click()
{
    QDate from, to;
    if (!read_dates(from, to)) return;
    std::vector<Band> bands;
    // Row 0 holds the headings, so reading starts at 1 and a table without bands gives an empty
    // list. The cells are parsed in the column order in which add_band writes them.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        bands.push_back({read_leading_number(MSFlexGrid1->text_matrix(r, 1)),
                         read_leading_number(MSFlexGrid1->text_matrix(r, 2)),
                         read_leading_whole_number(MSFlexGrid1->text_matrix(r, 3)),
                         read_leading_weight(MSFlexGrid1->text_matrix(r, 4))});
    // The bands are written before the report is started, and a failed write stops the print.
    if (!report_errors([&] {
            open_connection();
            write_print_bands(main_db(), session().current_fid, from, to, bands);
        }))
        return;
    print_report(session_books(), "Purchase_Ratewise", false, false, 1, CrystalReport1, QString());
}
