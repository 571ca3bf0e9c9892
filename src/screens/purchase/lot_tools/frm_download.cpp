/*
 * Takes a lot file into the purchase books in steps that the user starts one by one. Import shows
 * the file in MSFlexGrid1, "Set Lots" stores those rows for the date and fills the agent list,
 * choosing an agent shows the stored lots in MSFlexGrid2, and "Save Purchase" makes the purchase
 * entry from them. The first grid is the only place where the imported rows are kept between
 * steps, while the second merely displays what the database returned. Closing the form brings the
 * purchase entry window back.
 */
#include "screens/purchase/lot_tools/frm_download.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "engine/purchase/lot_tools/mdl_lot_import.h"
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A lot's weight as "000.0" shows it: one decimal, at least three digits before the point.
QString lot_file_weight_text(double kg)
{
    // The sign comes off before the padding and goes back in front afterwards: -5.5 becomes
    // -005.5, where padding the signed text would give 0-5.5. The loop counts the characters
    // before the decimal point, so it relies on format_00_0 writing one.
    QString text = format_00_0(kg);
    const bool negative = text.startsWith('-');
    if (negative) text.remove(0, 1);
    while (text.indexOf('.') < 3) text.prepend('0');
    return negative ? '-' + text : text;
}

}

frm_download::frm_download()
{
    setWindowTitle("Download");
    Text1 = new QLineEdit(this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    for (QLineEdit* b : {Text1, txt_date}) forms::set_own_enter(b);
    txt_date->setMaximumWidth(110);
    Command1 = new QPushButton("Import", this);
    cmd_rearrange = new QPushButton("Set Lots", this);
    Label2 = new QLabel("Select", this);
    cmb_sellers = typing_combo(this);
    cmb_sellers->setMinimumWidth(160);
    MSFlexGrid1 = new Grid(this);
    MSFlexGrid1->set_fixed_cols(0);
    MSFlexGrid2 = new Grid(this);
    cmd_save = new QPushButton("Save Purchase", this);

    auto* top = new QGridLayout;
    add_caption_row(top, 0, 0, "Buyer Code", Text1);
    add_caption_row(top, 0, 2, "Date", txt_date);
    top->addWidget(Command1, 0, 4);
    top->addWidget(cmd_rearrange, 0, 5);
    top->addWidget(Label2, 0, 6);
    top->addWidget(cmb_sellers, 0, 7);
    top->setColumnStretch(8, 1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(MSFlexGrid1, 1);
    grids->addWidget(MSFlexGrid2, 1);
    grids->addWidget(cmd_save, 0, Qt::AlignTop | Qt::AlignLeft);
    grids->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_label("Download", this));
    layout->addLayout(top);
    layout->addLayout(grids, 1);
    const QList<QWidget*> order{txt_date, Text1, MSFlexGrid1, Command1, cmd_rearrange, cmb_sellers, MSFlexGrid2, cmd_save};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    set_key_preview(true);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_rearrange, &QPushButton::clicked, this, [this] { cmd_rearrange_Click(); });
    // activated is raised by the user's choice and not by changes made in code, so refilling the
    // list in fill_sellers does not start a listing.
    connect(cmb_sellers, &QComboBox::activated, this, [this](int) { cmb_sellers_Click(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    // The boxes' focus changes reach eventFilter through the key preview.
}

void frm_download::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    Text1->setText(session().firm_short_code);
    txt_date->setText(QDate::currentDate().toString("dd-MM-yyyy"));
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(4);
    set_grid_headers_4(MSFlexGrid1, "Lot No", "Rate", "Weight", "Agent");
    MSFlexGrid1->set_col_width(1, 1200);
    MSFlexGrid1->set_col_width(3, 1500);
    MSFlexGrid2->set_rows(1);
    MSFlexGrid2->set_cols(5);
    MSFlexGrid2->set_fixed_cols(1);
    // What belongs to a later step starts hidden and is shown by the step that fills it.
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, cmb_sellers, MSFlexGrid1, MSFlexGrid2, cmd_save}) w->hide();
    txt_date->setFocus();
}

// The purchase entry, hidden while this form was open, comes back as it was left.
void frm_download::form_unload(bool&)
{
    // If no purchase entry is open, a new one is opened instead, so closing this form leads to
    // that window either way.
    if (auto* entry = forms::find<frm_purchase_entry_TRQM>()) entry->show_modeless();
    else open_form("frm_purchase_entry_TRQM");
}

bool frm_download::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (forms::is_enter_key(e) && focusWidget() == Text1) {
        Text1_Enter();
        return true;
    }
    return false;
}

bool frm_download::form_event_filter(QObject* watched, QEvent* e)
{
    // Entering either box drops the imported rows, and the file then has to be imported again
    // before "Set Lots" has anything to store.
    if (e->type() == QEvent::FocusIn && (watched == Text1 || watched == txt_date)) {
        cut_file_grid();
        // The lots in MSFlexGrid2 were read for the old date, so they are hidden together with the
        // button that would save them.
        if (watched == txt_date)
            for (QWidget* w : std::initializer_list<QWidget*>{Label2, MSFlexGrid2, cmd_save}) w->hide();
    }
    return Form::form_event_filter(watched, e);
}

void frm_download::cut_file_grid()
{
    // Hiding alone would not be enough, because cmd_rearrange_Click reads the rows out of this
    // grid even while it is hidden.
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->hide();
}

void frm_download::Text1_Enter()
{
    const QString code = Text1->text().trimmed();
    bool stored = false;
    if (!report_errors([&] {
            open_connection();
            stored = store_buyer_code(main_db(), session().current_fid, code);
        }))
        return;
    // The session takes the new code only after the database has stored it, so a refused or failed
    // write leaves the old code in use.
    if (!stored) return;
    show_saved_message();
    session().firm_short_code = code;
    txt_date->setFocus();
}

void frm_download::Command1_Click()
{
    check_masked_date(txt_date);
    const QString path = ui::choose_open_file("Open", QString());
    // A cancelled file dialog gives an empty path, and the grid keeps what it showed.
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::msg_box("The file " + path + " cannot be read: " + file.errorString());
        return;
    }
    const LotFileRead read = parse_lot_file(file.readAll());
    // Content that cannot be parsed comes back without a file but with an error text. The grid is
    // changed only after this check, so such a file does not disturb rows imported earlier.
    if (!read.file) {
        ui::msg_box(read.error);
        return;
    }
    const LotFile& lots = *read.file;
    MSFlexGrid1->set_rows(int(lots.rows.size()) + 1);
    // The file decides the number of columns, while headings are given for four.
    // cmd_rearrange_Click later takes the column count back from the grid.
    MSFlexGrid1->set_cols(lots.columns);
    set_grid_headers_4(MSFlexGrid1, "Lot No", "Rate", "Weight", "Agent");
    MSFlexGrid1->bulk_fill([&](Grid::Bulk& b) {
        for (size_t r = 0; r < lots.rows.size(); ++r)
            for (int c = 0; c < lots.columns; ++c) b.text(int(r) + 1, c, lots.rows[r][c]);
    });
    MSFlexGrid1->show();
}

void frm_download::fill_sellers()
{
    QStringList codes;
    // If the read fails, codes stays empty and the agent box is still shown, with nothing to
    // choose.
    report_errors([&] {
        open_connection();
        codes = waiting_agent_codes(main_db(), session().current_fid, date_in_box(txt_date));
    });
    cmb_sellers->clear();
    cmb_sellers->addItems(codes);
    // Qt selects the first entry when items are added to an empty combo box. Taking the selection
    // away makes the user choose an agent, which is what starts the listing.
    cmb_sellers->setCurrentIndex(-1);
    Label2->show();
    cmb_sellers->show();
}

void frm_download::cmd_rearrange_Click()
{
    for (QWidget* w : std::initializer_list<QWidget*>{MSFlexGrid1, MSFlexGrid2, cmd_save}) w->hide();
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbInformation, "Sorry");
        // Focus arriving in the date box also runs cut_file_grid, so after this message the file
        // has to be imported again.
        txt_date->setFocus();
        return;
    }
    // The file is put together again from the texts in the grid. Row 0 holds the headings and is
    // left out, so a grid with 3 rows gives 2 lots.
    LotFile file;
    file.columns = MSFlexGrid1->cols();
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < file.columns; ++c) cells << MSFlexGrid1->text_matrix(r, c);
        file.rows.push_back(cells);
    }
    SetLotsResult result;
    if (!report_errors([&] {
            open_connection();
            result = set_lots(main_db(), session().current_fid, date, file);
        }))
        return;
    // A refusal without an exception brings its own message and title. The agent list is then not
    // refilled, as nothing was stored.
    if (!result.stored) {
        ui::msg_box(result.message, ui::vbInformation, result.title);
        return;
    }
    ui::msg_box("Lots Set..Save the Purchase Entry By Selecting The Agent Code", ui::vbInformation, "Notice");
    fill_sellers();
    cmb_sellers->setFocus();
}

void frm_download::cmb_sellers_Click()
{
    // The previous agent's lots and the save button go first, so whichever way the method ends
    // early, nothing is left on offer to save.
    MSFlexGrid2->set_rows(1);
    MSFlexGrid2->set_cols(5);
    set_grid_headers_5(MSFlexGrid2, "S.No", "Lot No", "Bags", "Rate", "Weight");
    cmd_save->hide();
    const QDate date = date_in_box(txt_date);
    std::vector<ImportedLot> lots;
    try {
        // An invalid date is thrown so that it takes the same way out as a refusal raised while
        // the lots are read.
        if (!date.isValid()) throw db::Error("Enter Valid Date");
        open_connection();
        lots = imported_lots(main_db(), session().current_fid, date, cmb_sellers->currentText());
    } catch (const db::Error& e) {
        // Database failures are shown by the shared routine; other errors, such as the invalid
        // date above, appear here as a plain notice.
        if (!show_if_database_failure(e)) ui::msg_box(e.text(), ui::vbInformation, "Sorry");
        return;
    }
    if (lots.empty()) return;
    MSFlexGrid2->set_rows(int(lots.size()) + 1);
    for (size_t i = 0; i < lots.size(); ++i) {
        const int r = int(i) + 1;
        // The serial number is the grid row itself, as the heading takes row 0: the first lot is
        // in row 1 and gets number 1.
        MSFlexGrid2->set_text_matrix(r, 0, QString::number(r));
        MSFlexGrid2->set_text_matrix(r, 1, plain_number_text(lots[i].lot_no));
        MSFlexGrid2->set_text_matrix(r, 2, QString::number(lots[i].bags));
        MSFlexGrid2->set_text_matrix(r, 3, format_00_00(Money::from_double(lots[i].rate)));
        MSFlexGrid2->set_text_matrix(r, 4, lot_file_weight_text(lots[i].weight));
    }
    MSFlexGrid2->show();
    cmd_save->show();
    // The total row follows once the lots are in place, and the width is fitted last so that the
    // totals are taken into account.
    add_total_row(MSFlexGrid2, 2);
    fit_grid_width_600(MSFlexGrid2);
}

void frm_download::cmd_save_Click()
{
    if (ui::msg_box("Are You Sure To Save these Details?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes) return;
    // Only the firm, year, date, agent and user are handed over. The lots are not taken from
    // MSFlexGrid2, so a change to its cells would not reach the purchase.
    ImportSave save;
    save.fid = session().current_fid;
    save.yr_id = session().current_yr_id;
    save.date = date_in_box(txt_date);
    save.agent_code = cmb_sellers->currentText();
    save.user_id = session().current_user_id;
    ImportSaveResult result;
    if (!report_errors([&] {
            // Thrown inside the guarded call, an invalid date is reported like any other error and
            // stops the save before the connection is opened.
            if (!save.date.isValid()) throw db::Error("Enter Valid Date");
            open_connection();
            result = save_imported_purchase(main_db(), save);
        }))
        return;
    if (!result.saved) {
        // The save can be refused without a message. The grid and the button stay up in either
        // case, so the user can try again.
        if (!result.message.isEmpty()) ui::msg_box(result.message, ui::vbInformation, result.title);
        return;
    }
    ui::msg_box("Purchase Entry Completed Successfully");
    MSFlexGrid2->hide();
    cmd_save->hide();
    // The waiting agents are read again after the save, which also leaves the box without a
    // selection for the next one.
    fill_sellers();
    cmb_sellers->setFocus();
}
