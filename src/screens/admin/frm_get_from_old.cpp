#include "screens/admin/frm_get_from_old.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/wait_cursor.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace {

enum GetFromOldColumn { kSlNo, kName, kPlace, kCredit, kDebit, kOldId, kCarried, kGetFromOldCols };

const QColor kTotalRed(200, 0, 0);

}

frm_get_from_old::frm_get_from_old()
{
    Command2 = new QPushButton("Get Last Year Closing Balance", this);
    Command1 = new QPushButton("&Save", this);
    MSFlexGrid1 = new Grid(this);
    ProgressBar1 = new QProgressBar(this);
    Label1 = new QLabel(this);
    Label1->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(Label1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(ProgressBar1);
    setTabOrder(Command2, Command1);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_get_from_old::form_load()
{
    report_errors([this] { style_form(this); });
    setWindowState(windowState() | Qt::WindowMaximized);
    Grid* grid = MSFlexGrid1;
    grid->set_rows(1);
    grid->set_cols(kGetFromOldCols);
    grid->set_col_width(kOldId, 0);
    grid->set_col_width(kCarried, 0);
    for (int c = kName; c <= kDebit; ++c) grid->set_col_width(c, 2000);
    set_grid_headers_5(grid, "Sl No", "Name", "Place", "Credit", "Debit");
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    Command2->setFocus();
}

bool frm_get_from_old::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void frm_get_from_old::set_progress(int done, int total)
{
    ProgressBar1->setRange(0, std::max(total, 1));
    ProgressBar1->setValue(done);
}

void frm_get_from_old::Command2_Click()
{
    carry_forward::GetResult r;
    const bool ok = report_errors([&] {
        forms::WaitCursor busy;
        // A previous year's database that cannot be opened is an answer of its own, not a
        // failure; it is tried before this year's connection, as the answer comes first.
        db::Connection* old = nullptr;
        try {
            open_old_connection();
            old = &old_db();
        } catch (const db::Error&) {
        }
        const Books b = session_books();
        const std::optional<Books> last_year = old ? std::optional<Books>(b.on(*old)) : std::nullopt;
        r = carry_forward::get_last_year(b, last_year ? &*last_year : nullptr,
                                         [this](int done, int total) { set_progress(done, total); });
    });
    if (!ok) return;
    switch (r.outcome) {
    case carry_forward::GetOutcome::no_previous_year:
        ui::msg_box(carry_forward::get_refusal_text(r.outcome), ui::vbInformation, "Sorry");
        return;
    case carry_forward::GetOutcome::no_old_accounts:
        ui::msg_box(carry_forward::get_refusal_text(r.outcome), ui::vbOKOnly);
        return;
    case carry_forward::GetOutcome::listed:
        break;
    }
    show_list(r);
}

void frm_get_from_old::show_list(const carry_forward::GetResult& r)
{
    listed_ = r.balances;
    Grid* grid = MSFlexGrid1;
    grid->set_rows(1);
    Label1->hide();
    if (listed_.empty()) return;
    const int n = int(listed_.size());
    grid->set_rows(n + 2);
    grid->bulk_fill([&](Grid::Bulk& b) {
        for (int i = 0; i < n; ++i) {
            const carry_forward::ClosingBalance& a = listed_[size_t(i)];
            const int row = i + 1;
            b.text(row, kSlNo, QString::number(row));
            b.text(row, kName, a.name);
            b.text(row, kPlace, a.place);
            b.text(row, a.is_credit() ? kCredit : kDebit, format_00_00(a.amount()));
            b.text(row, kOldId, QString::number(a.old_hd_id));
            b.text(row, kCarried, "1");
        }
        b.text(n + 1, kCredit, format_00_00(r.credit_total));
        b.text(n + 1, kDebit, format_00_00(r.debit_total));
        b.fore_color(n + 1, kCredit, kTotalRed);
        b.fore_color(n + 1, kDebit, kTotalRed);
    });
    grid->set_range_font_bold(n + 1, kCredit, n + 1, kDebit, true);
    // The accounts' names and places show whole.
    for (int col : {kName, kPlace}) widen_col_to_texts(grid, col);
    Label1->setText("Cash In Hand:" + format_00_00(r.cash_in_hand()));
    Label1->show();
}

void frm_get_from_old::Command1_Click()
{
    if (listed_.empty()) {
        ui::msg_box("Get Last Year Closing Balance First.", ui::vbInformation, "Notice");
        Command2->setFocus();
        return;
    }
    if (ui::msg_box("Are You Sure to Save these Details?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    carry_forward::SaveResult r;
    const bool ok = report_errors([&] {
        forms::WaitCursor busy;
        r = carry_forward::save_opening_balances(session_books(), listed_, [this](int done, int total) { set_progress(done, total); });
    });
    if (!ok) return;
    QString text = "Details Saved Successfully";
    if (!r.unmatched.isEmpty())
        text += "\n\nNot Carried, No Account Of This Year Has Their Last Year's Id:\n" + message_list(r.unmatched);
    ui::msg_box(text, ui::vbInformation, "Notice");
    unload();
}
