/*
 * Lists the commission agents of the financial year, shows one agent's commissions with running
 * totals in a grid, and posts the TDS on them. A double click on an agent loads, totals and saves
 * in one go; the run over all agents either repeats that for each row of the list or hands all
 * their ids to a single call. agent_ says whose table is on screen, and shown_ keeps the loaded
 * rows behind the grid. prepare must run before use, as it fills the months and sets the columns.
 */
#include "screens/purchase/tds/commission_tds_panel.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/wait_cursor.h"
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Runs a step of the panel and shows a failure in the error box.
template <typename Work>
void panel_step(Work work)
{
    // A throw ends the step where it stands, but the caller goes on after it. Catching here keeps
    // exceptions from leaving a Qt slot, and db::Error comes first so that it reaches its own
    // show_error overload.
    try {
        work();
    } catch (const db::Error& e) {
        show_error(e);
    } catch (const std::exception& e) {
        show_error(QString::fromStdString(e.what()));
    }
}

}

CommissionTdsPanel::CommissionTdsPanel(QWidget* parent) : QGroupBox("Frame1", parent)
{
    setObjectName("Frame1");
    List1 = new QListWidget(this);
    Frame2 = new QGroupBox("Date Range", this);
    cmb_mnth = new QComboBox(Frame2);
    txt_fr_dt = new QLineEdit(Frame2);
    txt_to_Dt = new QLineEdit(Frame2);
    make_masked_date_box(txt_fr_dt);
    make_masked_date_box(txt_to_Dt);
    txt_tds_rate = new QLineEdit(Frame2);
    auto* f2 = new QGridLayout(Frame2);
    lbl_mnth = new QLabel("Month", Frame2);
    lbl_rate = new QLabel("Rate", Frame2);
    f2->addWidget(lbl_mnth, 0, 0);
    f2->addWidget(cmb_mnth, 0, 1);
    f2->addWidget(new QLabel("From", Frame2), 1, 0);
    f2->addWidget(txt_fr_dt, 1, 1);
    f2->addWidget(new QLabel("To", Frame2), 2, 0);
    f2->addWidget(txt_to_Dt, 2, 1);
    f2->addWidget(lbl_rate, 3, 0);
    f2->addWidget(txt_tds_rate, 3, 1);

    msgflx_list = new Grid(this);
    msgflx_list->set_fixed_cols(0);
    cmd_running_total = new QPushButton("Command1", this);
    cmd_save = new QPushButton("&Save", this);
    cmd_Save_all = new QPushButton("&Save", this);
    txt_min_yr = new QLineEdit(this);
    txt_max_yr = new QLineEdit(this);
    txt_min_yr->hide();
    txt_max_yr->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(Frame2);
    left->addWidget(List1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_running_total);
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_Save_all);
    auto* right = new QVBoxLayout;
    right->addWidget(msgflx_list, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // eventFilter sees only these two boxes: focus on the month box and Enter in the "To" box.
    cmb_mnth->installEventFilter(this);
    txt_to_Dt->installEventFilter(this);
    forms::connect(cmb_mnth, &QComboBox::activated, this, [this](int) { cmb_mnth_Click(); });
    forms::connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    forms::connect(cmd_running_total, &QPushButton::clicked, this, [this] { cmd_running_total_Click(); });
    forms::connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    forms::connect(cmd_Save_all, &QPushButton::clicked, this, [this] { cmd_Save_all_Click(); });
}

void CommissionTdsPanel::prepare()
{
    const Session& s = session();
    cmb_mnth->clear();
    cmb_mnth->addItems({"April", "May", "June", "July", "August", "September", "October", "November", "December",
                        "January", "February", "March"});
    // No month is chosen at the start, so the dates are not filled until the operator picks one.
    cmb_mnth->setCurrentIndex(-1);
    msgflx_list->set_cols(7);
    // Zero width keeps the party name and the bill columns out of view while their texts stay in
    // the grid, where table_in_grid reads the name back.
    const int widths[] = {850, 0, 1200, 1200, 1200, 0, 0};
    for (int c = 0; c < 7; ++c) msgflx_list->set_col_width(c, widths[c]);
    txt_min_yr->setText(QString::number(s.year_from.year()));
    txt_max_yr->setText(QString::number(s.year_to.year()));
    hide();
}

bool CommissionTdsPanel::eventFilter(QObject* watched, QEvent* e)
{
    // Coming to the month box hides the previous results. Closing its drop-down returns the focus
    // with PopupFocusReason, which is left out, as hiding then could take away a list that the
    // pick has just filled.
    if (watched == cmb_mnth && e->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        msgflx_list->hide();
        cmd_save->hide();
        List1->hide();
    }
    if (watched == txt_to_Dt && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txt_to_Dt_Enter();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, e);
}

void CommissionTdsPanel::cmb_mnth_Click()
{
    // Without a period for the chosen index the date boxes keep their texts, and the agents are
    // listed all the same.
    if (const auto period = month_period(cmb_mnth->currentIndex(), 4, txt_min_yr->text(), txt_max_yr->text())) {
        txt_fr_dt->setText(period->from);
        txt_to_Dt->setText(period->to);
    }
    txt_to_Dt_Enter();
}

// The agents of the whole financial year, whatever the month.
void CommissionTdsPanel::txt_to_Dt_Enter()
{
    check_masked_date(txt_to_Dt);
    List1->clear();
    panel_step([this] {
        open_connection();
        const Session& s = session();
        for (const CommissionAgent& a : commission_agents(main_db(), s.current_fid, s.year_from, s.year_to)) {
            auto* item = new QListWidgetItem(a.name, List1);
            // The id travels with the item, which List1 owns; the double click and the run over
            // all agents read it back from here, so names need not be unique.
            item->setData(Qt::UserRole, a.hd_id);
        }
    });
    // As wide as its longest name, so no agent is cut.
    List1->setMinimumWidth(List1->sizeHintForColumn(0) + 2 * List1->frameWidth() +
                           List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    // An empty result does not bring a hidden list back into view.
    if (List1->count() > 0) List1->show();
}

// Gathers the firm, the year and today's voucher date for one agent. The run over all agents
// passes 0 here and gives the ids separately.
TdsRun CommissionTdsPanel::run_for(qint64 agent) const
{
    const Session& s = session();
    TdsRun run;
    run.route = TdsRoute::panel;
    run.fid = s.current_fid;
    run.agent = agent;
    run.year_from = s.year_from;
    run.year_to = s.year_to;
    run.voucher_date = QDate::currentDate();
    run.processing_form = options_.processing_form;
    return run;
}

void CommissionTdsPanel::List1_DblClick()
{
    QListWidgetItem* item = List1->currentItem();
    // With no current item agent_ becomes 0, which cmd_save_Click refuses.
    agent_ = item ? item->data(Qt::UserRole).toLongLong() : 0;
    panel_step([this] {
        open_connection();
        CommissionTable table = load_agent_commissions(main_db(), run_for(agent_));
        show_table(table);
        // An agent without commissions still replaces the earlier table, leaving the heading
        // alone, and nothing is posted.
        if (table.empty()) return;
        cmd_save->show();
        // The totals come before the save, because the save reads them from the grid. The save
        // follows at once, without waiting for the button.
        cmd_running_total_Click();
        cmd_save_Click();
    });
}

void CommissionTdsPanel::show_table(const CommissionTable& table)
{
    // Kept in step with the grid: grid row r belongs to shown_[r - 1], and table_in_grid relies on
    // that pairing.
    shown_ = table;
    msgflx_list->set_rows(1);
    set_grid_headers_5(msgflx_list, "S.No", "Party Name", "Date", "Commission Amt", "Day Total");
    msgflx_list->set_rows(int(table.size()) + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        const CommissionRow& row = table[i];
        const int r = int(i) + 1;
        msgflx_list->set_text_matrix(r, 0, QString::number(r));
        msgflx_list->set_text_matrix(r, 1, row.hd_nm);
        msgflx_list->set_text_matrix(r, 2, row.tr_dt.toString("dd-MM-yyyy"));
        msgflx_list->set_text_matrix(r, 3, format_00_00(row.commission));
        msgflx_list->set_text_matrix(r, 4, format_00_00(row.running_total));
        if (options_.processing_form) {
            msgflx_list->set_text_matrix(r, 5, processing_form_bill_cell(row));
        } else {
            msgflx_list->set_text_matrix(r, 5, QString::number(row.p_bl_no));
            msgflx_list->set_text_matrix(r, 6, row.agents_bill_number);
        }
    }
    // "Commission Amt" and a large day total are wider than the columns' designed widths.
    widen_cols_to_texts(msgflx_list);
}

// The posting works on the grid's figures; each row's bills are those it was loaded with.
CommissionTable CommissionTdsPanel::table_in_grid() const
{
    CommissionTable table;
    for (int r = 1; r < msgflx_list->rows() && size_t(r) <= shown_.size(); ++r) {
        // Starts from the loaded row, so the fields that the grid does not give back survive;
        // name, date and the two amounts are then taken from the cells.
        CommissionRow row = shown_[size_t(r) - 1];
        row.hd_nm = msgflx_list->text_matrix(r, 1);
        row.tr_dt = read_typed_date(msgflx_list->text_matrix(r, 2));
        row.commission = read_leading_number(msgflx_list->text_matrix(r, 3));
        row.running_total = read_leading_number(msgflx_list->text_matrix(r, 4));
        table.push_back(row);
    }
    return table;
}

void CommissionTdsPanel::cmd_running_total_Click()
{
    // Row 1 keeps its loaded total as the starting figure, so the loop begins at row 2 and must
    // run downwards, each row reading the total just written above it. With 500.00 in row 1 and
    // commissions of 200.00 and 300.50 below, the totals become 700.00 and 1000.50.
    for (int r = 2; r < msgflx_list->rows(); ++r) {
        const Money total = (read_leading_number(msgflx_list->text_matrix(r - 1, 4)) +
                             read_leading_number(msgflx_list->text_matrix(r, 3)))
                                .round(2, Money::Rounding::HalfEven);
        msgflx_list->set_text_matrix(r, 4, format_00_00(total));
    }
}

void CommissionTdsPanel::cmd_save_Click()
{
    if (agent_ <= 0) return;
    panel_step([this] {
        open_connection();
        CommissionTable table = table_in_grid();
        // The table may come back changed, so it is shown again, which also renews shown_. If the
        // posting throws, the grid stays as it was.
        cmd_tds_Save(session_books(), run_for(agent_), table);
        // After a first deduction the agent was loaded again from its new position.
        show_table(table);
    });
}

void CommissionTdsPanel::cmd_Save_all_Click()
{
    if (options_.run_all_afresh) {
        if (ui::msg_box("Are You Sure Run TDS?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes) return;
        // Set as the last act of the step, so a failed run shows its error without "Processing
        // Done"; after_run_all is called either way.
        bool done = false;
        {
            // The inner block ends the wait cursor before the message box opens.
            forms::WaitCursor busy;
            std::vector<qint64> agents;
            for (int i = 0; i < List1->count(); ++i) agents.push_back(List1->item(i)->data(Qt::UserRole).toLongLong());
            panel_step([&] {
                open_connection();
                CommissionTable last;
                run_tds_afresh(session_books(), run_for(0), agents, &last);
                // back() needs a non-empty list. The last agent becomes the current one, so that
                // agent_, the selected row and the table on screen agree.
                if (!agents.empty()) {
                    List1->setCurrentRow(List1->count() - 1);
                    agent_ = agents.back();
                    show_table(last);
                }
                done = true;
            });
        }
        if (done) ui::msg_box("Processing Done", ui::vbInformation, "OK");
        if (options_.after_run_all) options_.after_run_all();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int count = List1->count();
    for (int i = 0; i < count; ++i) {
        // The row must be made current first, because List1_DblClick takes its agent from the
        // current item. An error for one agent is shown inside that call and the loop goes on to
        // the next.
        List1->setCurrentRow(i);
        List1_DblClick();
    }
    // Override cursors stack in Qt, so the one set above needs exactly this one restore.
    QApplication::restoreOverrideCursor();
}
