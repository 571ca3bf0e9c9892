// The padatal by lot: taking lots into the sheet, the bulk picks, the quality edit and the
// corrections of lot lines.
#include "screens/purchase/padatal/FRM_PTAL.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <unordered_map>

using namespace padatal;

namespace {
// The two refusals are shared by the single take and the bulk picks, so both paths word them
// alike.
const QString kAlreadyUsed = "This Lot Code Is Already Used.      ";
const QString kInvalidLot = "Enter Valid Lot Code.         ";
// Input boxes of the lot lines stand 2000 twips from the left and 500 from the top.
QString ask(const QString& prompt, const QString& proposed = QString())
{
    return ui::input_box(prompt, QString(), proposed, 2000, 500);
}
// Rounding comes before the integer division, so there is no fraction left for it to cut off:
// 125.6 gives 126, where a bare division would give 125. Every lot code read from a box or a grid
// cell in this screen goes through here, which is why codes are compared as numbers and not as
// text.
qint64 code_of(const QString& text) { return figure(text).round(0).units() / Money::kScale; }
}

qint64 FRM_PTAL::chilli_id() { return item_id_by_name(session_books(), "Dry Chillies"); }

// Row 0 holds the captions, so the search starts at row 1. Code 0 matches a line taken from
// outside the records; callers that allow several such lines have to test for 0 themselves.
bool FRM_PTAL::line_has_code(qint64 code) const
{
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (code_of(MSFlexGrid1->text_matrix(r, lc_code)) == code) return true;
    return false;
}

// True means refused: the message has been shown, the lot box emptied and the focus moved to the
// type, so the caller has only to return.
bool FRM_PTAL::refuse_without_type()
{
    if (!cmb_type->currentText().isEmpty()) return false;
    ui::msg_box("Select Type", ui::vbInformation, "Notice");
    txt_ltcd_to->clear();
    cmb_type->setFocus();
    return true;
}

// Shows one lot and remembers it in take_lot_, from which txt_take_wt_Enter later takes the rate,
// date, lot number and agent. The grid row and lbldtls show the lot's whole quantity, while the
// two take boxes propose only what is free.
void FRM_PTAL::show_lot_in_take_frame(const LotForTake& lot)
{
    take_lot_ = lot;
    take_lot_found_ = true;
    const LotQuantity free = lot.free();
    Grid* a = msgflx_actual;
    a->set_cols(7);
    a->set_rows(2);
    // Column 0 gets no width; the six values stand in columns 1 to 6.
    a->set_col_width(0, 0);
    a->set_text_matrix(1, 1, QString::number(lot.lot_code));
    a->set_text_matrix(1, 2, plain(lot.bags));
    a->set_text_matrix(1, 3, format_00_0(lot.weight));
    a->set_text_matrix(1, 4, format_00_00(lot.rate));
    a->set_text_matrix(1, 5, lot.date.isValid() ? lot.date.toString("dd-MM-yyyy") : QString());
    a->set_text_matrix(1, 6, QString::number(lot.lot_number));
    widen_cols_to_texts(a);
    // The take frame grows to the lot's row: its rate and date show whole.
    fit_grid_width_100(a);
    // These texts are more than display: take_lots reads its quantities back from the two boxes.
    txt_take_bags->setText(plain(free.bags));
    txt_take_wt->setText(format_00_0(free.weight));
    lblnm->setText((lot.date.isValid() ? lot.date.toString("dd-MM-yy") : QString()) + "-" + lot.agent);
    lbldtls->setText(plain(lot.bags) + "-Bags" + " Of Weight-" + format_00_0(lot.weight) + "  Rate-" +
                     format_00_00(lot.rate));
    // What is held is the saved quantity plus the quantity taken but not yet saved. With 30 bags
    // saved and 10 taken the label begins "Dispatched-40- Bags"; with no bags and no weight held
    // it stays empty.
    const double held_bags = lot.saved.bags + lot.taken.bags;
    const Weight held_weight = Weight::from_double(lot.saved.weight) + Weight::from_double(lot.taken.weight);
    lbldis->setText(held_bags == 0 && held_weight.is_zero()
                        ? QString()
                        : "Dispatched-" + plain(held_bags) + "- Bags" + " of Weight  " + format_00_0(held_weight));
}

// First half of a single take: it checks the code, fills the take frame and leaves the focus in
// the bags box. Enter in the weight box then finishes the take. False means that nothing was
// opened for this code and that the operator has been told why.
bool FRM_PTAL::take_step(const QString& code_text)
{
    if (refuse_without_type()) return false;
    // Setting a line edit's text moves its cursor and drops its undo history, so an unchanged text
    // is left alone.
    if (txt_ltcd_to->text() != code_text) txt_ltcd_to->setText(code_text);
    if (!check_required_field(txt_ltcd_to, "Lot Code From")) return false;
    const qint64 code = code_of(code_text);
    // Code 0 stands for a lot outside the records and may be on several lines, so it is exempt
    // from the duplicate test.
    if (line_has_code(code) && code != 0) {
        ui::msg_box(kAlreadyUsed, ui::vbOKOnly);
        return false;
    }
    txt_take_bags->clear();
    txt_take_wt->clear();
    msgflx_actual->set_cols(7);
    msgflx_actual->set_rows(2);
    msgflx_actual->set_col_width(0, 0);
    msgflx_actual->set_text_matrix(1, 1, QString::number(code));
    // Dropped before the lookup, so that a code which is not found or a failing query cannot leave
    // the previous lot ready to be taken under the new code.
    take_lot_found_ = false;
    if (code != 0) {
        std::optional<LotForTake> lot;
        open_connection();
        lot = lot_for_take(main_db(), session().current_fid, chilli_id(), code);
        // A lot of another item is refused with the same message as a lot that does not exist.
        if (!lot || !lot->chilli) {
            ui::msg_box(kInvalidLot, ui::vbOKOnly);
            return false;
        }
        show_lot_in_take_frame(*lot);
    } else {
        // There is no stored lot to propose a quantity from, so the boxes start at zero and the
        // operator types both figures. Enter in the weight box then goes to take_outside_records.
        txt_take_bags->setText("0");
        txt_take_wt->setText(format_00_0(0));
        lbldis->clear();
    }
    fram_actual->show();
    txt_take_bags->setFocus();
    return true;
}

void FRM_PTAL::txt_ltcd_to_Enter()
{
    report_errors([&] { take_step(txt_ltcd_to->text()); });
}

// The row count includes the caption row, so it serves both as the index of the new row and as its
// serial number: with captions and two lines, rows() is 3 and the new line is row 3, number 3. The
// serial is written after the loop because the loop fills that column too. Cells missing from the
// list come out empty.
void FRM_PTAL::append_lot_line(const QStringList& cells)
{
    const int r = MSFlexGrid1->rows();
    MSFlexGrid1->set_rows(r + 1);
    for (int c = 0; c < lot_cols; ++c) MSFlexGrid1->set_text_matrix(r, c, cells.value(c));
    MSFlexGrid1->set_text_matrix(r, lc_sno, QString::number(r));
    widen_cols_to_texts(MSFlexGrid1);
}

// Second half of a single take. The code is read again from its box, since it may have been
// changed after the frame was filled.
void FRM_PTAL::txt_take_wt_Enter()
{
    report_errors([&] {
        const qint64 code = code_of(txt_ltcd_to->text());
        if (code == 0) return take_outside_records();
        if (line_has_code(code)) return;
        const double bags = figure(txt_take_bags->text()).to_double();
        const double weight = figure(txt_take_wt->text()).to_double();
        // Writing the tests as !(x > 0) also stops a value that is not a number. The comparison
        // with take_lot_ keeps the rate and date of one lot from being put on a line with the code
        // of another. The step ends here without a message.
        if (!(bags > 0) || !(weight > 0) || !take_lot_found_ || take_lot_.lot_code != code) return;
        open_connection();
        // The take is recorded before the line is added, so an error thrown by the recording
        // leaves the sheet without the line.
        record_takes(main_db(), {{code, bags, weight}});
        append_lot_line(lot_line_cells(code, bags, weight, take_lot_.rate, take_lot_.date, take_lot_.lot_number,
                                       take_lot_.agent));
        calculate_all();
        fram_actual->hide();
        txt_ltcd_to->clear();
        txt_ltcd_to->setFocus();
    });
}

// Builds a line from the operator's answers, with the bags and weight already typed in the take
// frame. No take is recorded, and the line is added only after the last question.
void FRM_PTAL::take_outside_records()
{
    QString code_text;
    // Asks again until the code is new to the sheet. Code 0 ends the loop as well, so a line can
    // stand without a lot code of its own.
    for (;;) {
        code_text = ask("Enter Lot Code");
        txt_ltcd_to->setText(code_text);
        const qint64 code = code_of(code_text);
        if (code == 0 || !line_has_code(code)) break;
        ui::msg_box(kAlreadyUsed, ui::vbOKOnly);
    }
    const std::optional<Money> rate = Money::parse(ask("Enter Rate"));
    // A rate that cannot be parsed ends the step with no line added and the take frame still open.
    if (!rate) return show_error("Enter Valid Rate");
    // Text1 serves as a work box here, because complete_date works on a line edit and not on a
    // string.
    Text1->setText(ask("Enter Purchase Date"));
    complete_date(Text1);
    msgflx_actual->set_text_matrix(1, 5, Text1->text());
    msgflx_actual->set_text_matrix(1, 6, ask("Enter Lot Number"));
    // The date, lot number and agent are passed as blanks and then overwritten, so the typed date
    // goes into the line as text and need not pass through a QDate.
    QStringList cells = lot_line_cells(code_of(code_text), figure(txt_take_bags->text()).to_double(),
                                       figure(txt_take_wt->text()).to_double(), *rate, QDate(), 0, QString());
    cells[lc_pdate] = msgflx_actual->text_matrix(1, 5);
    cells[lc_lot_no] = plain(figure(msgflx_actual->text_matrix(1, 6)));
    cells[lc_agent] = ask("Enter Purchase from", "Chi");
    append_lot_line(cells);
    calculate_all();
    fram_actual->hide();
    txt_ltcd_to->clear();
    txt_ltcd_to->setFocus();
}

// Takes the given codes in their order, with lots as the records to find them in. A code that is
// refused or has nothing free is passed over and the rest go on. Recording and recalculation are
// done once at the end for the whole batch.
void FRM_PTAL::take_lots(const std::vector<LotForTake>& lots, const std::vector<qint64>& codes)
{
    std::unordered_map<qint64, const LotForTake*> by_code;
    // The map points into lots and copies nothing, so the vector must stay unchanged while the map
    // is in use.
    for (const LotForTake& l : lots) by_code[l.lot_code] = &l;
    QSet<qint64> on_sheet;
    // The grid is read once into a set instead of being searched again for each code. The set has
    // to be kept up to date as lines are added, so that a code repeated in the list is refused the
    // second time.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) on_sheet.insert(code_of(MSFlexGrid1->text_matrix(r, lc_code)));
    std::vector<Take> takes;
    MSFlexGrid1->set_redraw(false);
    for (qint64 code : codes) {
        txt_ltcd_to->setText(QString::number(code));
        if (code != 0 && on_sheet.contains(code)) {
            ui::msg_box(kAlreadyUsed, ui::vbOKOnly);
            continue;
        }
        const auto it = by_code.find(code);
        if (code != 0 && (it == by_code.end() || !it->second->chilli)) {
            ui::msg_box(kInvalidLot, ui::vbOKOnly);
            continue;
        }
        // Code 0 gets past both refusals and is dropped without a message. This must come before
        // the next line, since the iterator may be at the end for code 0.
        if (code == 0) continue;
        const LotForTake& lot = *it->second;
        show_lot_in_take_frame(lot);
        fram_actual->show();
        const LotQuantity free = lot.free();
        // The quantities are read back from the boxes, so the line carries the figures as they
        // were formatted for the operator.
        const double bags = figure(txt_take_bags->text()).to_double();
        const double weight = figure(txt_take_wt->text()).to_double();
        // A lot with no free bags is skipped even if some weight is left on it.
        if (!(free.bags > 0) || !(bags > 0) || !(weight > 0)) continue;
        takes.push_back({code, bags, weight});
        append_lot_line(lot_line_cells(code, bags, weight, lot.rate, lot.date, lot.lot_number, lot.agent));
        on_sheet.insert(code);
        fram_actual->hide();
        txt_ltcd_to->clear();
    }
    MSFlexGrid1->set_redraw(true);
    // With nothing taken there is no write to the database and the totals stay as they are.
    if (!takes.empty()) {
        open_connection();
        record_takes(main_db(), takes);
        calculate_all();
    }
    txt_ltcd_to->setFocus();
}

// Takes a run of codes with both ends included.
void FRM_PTAL::txt_lt_to_Enter()
{
    if (cmb_type->currentIndex() < 0) {
        ui::msg_box("Setlect Type.    ", ui::vbOKOnly);
        cmb_type->setFocus();
        return;
    }
    report_errors([&] {
        const qint64 from = code_of(txt_lt_form->text());
        const qint64 to = code_of(txt_lt_to->text());
        LotPick pick;
        pick.code_from = from;
        pick.code_to = to;
        open_connection();
        const std::vector<LotForTake> lots = lots_for_take(main_db(), session().current_fid, chilli_id(), pick);
        std::vector<qint64> codes;
        // Every number in the range is tried, so 101 to 104 gives four codes, and one with no lot
        // behind it draws the invalid lot message. If the first code is above the last, the list
        // is empty and nothing is taken.
        for (qint64 c = from; c <= to; ++c) codes.push_back(c);
        take_lots(lots, codes);
    });
}

// The codes come from the query's own result, so gaps between lot codes raise no message here,
// unlike in the code range. Lots already on the sheet are still refused one by one in take_lots.
void FRM_PTAL::take_pick(const LotPick& pick)
{
    report_errors([&] {
        open_connection();
        const std::vector<LotForTake> lots = lots_for_take(main_db(), session().current_fid, chilli_id(), pick);
        std::vector<qint64> codes;
        for (const LotForTake& l : lots) codes.push_back(l.lot_code);
        take_lots(lots, codes);
    });
}

void FRM_PTAL::txt_dt_Enter()
{
    check_masked_date(txt_dt);
    if (!check_required_field(cmb_type, "Type")) return;
    LotPick pick;
    pick.by = LotPick::By::date;
    pick.date = date_in_box(txt_dt);
    if (!pick.date.isValid()) return show_error("Enter Valid Date");
    take_pick(pick);
}

void FRM_PTAL::txt_qty_nm_Enter()
{
    if (refuse_without_type()) return;
    if (!check_required_field(txt_date, "Date")) return;
    LotPick pick;
    pick.by = LotPick::By::quality;
    pick.date = date_in_box(txt_dt);
    pick.quality = txt_qty_nm->text();
    if (!pick.date.isValid()) return show_error("Enter Valid Date");
    take_pick(pick);
}

void FRM_PTAL::txt_rt_to_Enter()
{
    if (!check_required_field(cmb_type, "Type") || !check_required_field(txt_dt, "Date")) return;
    // The date is read before the sheet is cleared: a pick that cannot run leaves it.
    LotPick pick;
    pick.by = LotPick::By::rate_range;
    pick.date = date_in_box(txt_dt);
    if (!pick.date.isValid()) return show_error("Enter Valid Date");
    // Both texts are copied before clear_all and put back after it, so the operator still sees the
    // range that was picked.
    const QString from = txt_rt_fr->text(), to = txt_rt_to->text();
    pick.rate_from = figure(from);
    pick.rate_to = figure(to);
    // The sheet is emptied first, so it ends up with lots of this rate range only. clear_all keeps
    // the chosen type, which the pick depends on.
    clear_all();
    txt_rt_fr->setText(from);
    txt_rt_to->setText(to);
    take_pick(pick);
}

// The boxes are emptied and the focus returns to the lot code whether the quality was saved or
// refused, ready for the next lot.
void FRM_PTAL::txt_qlt_nm_Enter()
{
    report_errors([&] {
        open_connection();
        if (set_lot_quality(main_db(), session().current_fid, code_of(txt_qlt_ltcd->text()), txt_qlt_nm->text(),
                            session().current_user_id))
            ui::msg_box("Details Saved Successfully", ui::vbInformation);
        else
            ui::msg_box(kInvalidLot, ui::vbOKOnly);
    });
    txt_qlt_ltcd->clear();
    txt_qlt_nm->clear();
    txt_qlt_ltcd->setFocus();
}

// --- Lot lines -------------------------------------------------------------------------------

void FRM_PTAL::txt_pls_minus_Enter()
{
    report_errors([&] {
        // The correction works on the rate now in each line, so entering it a second time builds
        // on the result of the first. The amount is replaced together with the rate to keep the
        // two in step.
        for (int r = 1; r < MSFlexGrid1->rows(); ++r) {
            const RateCorrection c = corrected_rate(MSFlexGrid1->text_matrix(r, lc_rate),
                                                    MSFlexGrid1->text_matrix(r, lc_weight), txt_pls_minus->text());
            MSFlexGrid1->set_text_matrix(r, lc_rate, c.rate);
            MSFlexGrid1->set_text_matrix(r, lc_amount, c.amount);
        }
        fram_edit_rate->hide();
        calculate_all();
    });
}

// Only looks up and shows: the lot's own figures in the labels, and below them each padatal that
// holds part of it, with a total.
void FRM_PTAL::txt_pdtl_dtls_Enter()
{
    lbldtlss->clear();
    lblnmm->clear();
    report_errors([&] {
        const qint64 code = code_of(txt_pdtl_dtls->text());
        open_connection();
        LotForTake lot;
        // If the lot is not found, lot keeps its default values and the labels are filled from
        // those; the padatals are still looked up by the code.
        if (auto found = lot_for_take(main_db(), session().current_fid, chilli_id(), code)) lot = *found;
        lblnmm->setText((lot.date.isValid() ? lot.date.toString("dd-MM-yy") : QString()) + "-" + lot.agent);
        lbldtlss->setText(plain(lot.bags) + "-Bags" + " Of Weight-" + format_00_0(lot.weight) + "  Rate-" +
                          format_00_00(lot.rate));
        const std::vector<LotInPadatal> held = padatals_of_lot(main_db(), session().current_fid, code);
        Grid* list = lst_pdtls;
        list->clear();
        set_up_columns(list, {2000, 800, 1100}, {"Padatal", "Bags", "Weight"});
        list->set_rows(1);
        if (held.empty()) return;
        // One row for the captions and one for the total besides the padatals: three padatals give
        // five rows, with the total in row 4.
        list->set_rows(2 + int(held.size()));
        double bags = 0;
        Weight weight;
        for (size_t i = 0; i < held.size(); ++i) {
            list->set_text_matrix(int(i) + 1, 0, held[i].name);
            list->set_text_matrix(int(i) + 1, 1, plain(held[i].bags));
            list->set_text_matrix(int(i) + 1, 2, format_00_0(held[i].weight));
            bags += held[i].bags;
            weight += Weight::from_double(held[i].weight);
        }
        const int total = list->rows() - 1;
        list->set_text_matrix(total, 1, plain(bags));
        list->set_text_matrix(total, 2, format_00_0(weight));
        list->set_range_fore_color(total, 1, total, 2, QColor(255, 0, 0));
        widen_cols_to_texts(list);
        list->show();
    });
}

void FRM_PTAL::txt_edt_dt_Enter()
{
    complete_date(txt_edt_dt);
    if (txt_edt_dt->text().isEmpty()) return;
    // The one date goes to every lot line, replacing dates already there. Only the grid changes at
    // this point.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) MSFlexGrid1->set_text_matrix(r, lc_pdate, txt_edt_dt->text());
    txt_edt_dt->clear();
    fram_date->hide();
}

void FRM_PTAL::grid_right_click(int row)
{
    if (row < 1 || row >= MSFlexGrid1->rows()) return;
    report_errors([&] {
        MSFlexGrid1->set_row(row);
        MSFlexGrid1->set_col(lc_weight);
        // The cell is coloured before the question is asked, so the operator can see which line
        // the weight is for.
        MSFlexGrid1->set_cell_back_color(QColor(255, 192, 192));
        const QString answer = ask("Enter Weight");
        if (!text_is_number(answer)) return;
        // The answer is a weight to be added and does not replace the old one. Extra, weight and
        // amount come back together and must be written together, or the line would no longer
        // agree with itself.
        const ExtraWeight w = add_extra_weight(MSFlexGrid1->text_matrix(row, lc_weight),
                                               MSFlexGrid1->text_matrix(row, lc_extra),
                                               MSFlexGrid1->text_matrix(row, lc_rate), answer);
        MSFlexGrid1->set_text_matrix(row, lc_extra, w.extra);
        MSFlexGrid1->set_text_matrix(row, lc_weight, w.weight);
        MSFlexGrid1->set_text_matrix(row, lc_amount, w.amount);
        calculate_all();
    });
}

// The column decides the action: the serial number drops the line, the figures and the date are
// edited, and the code removes the lot after a question.
void FRM_PTAL::grid_double_click(int row, int col)
{
    Grid* grid = MSFlexGrid1;
    if (row < 1 || row >= grid->rows()) return;
    report_errors([&] {
        switch (col) {
        case lc_sno:
            // More than two rows means at least two lot lines, so the last one cannot be dropped
            // this way.
            if (grid->rows() > 2) grid->remove_item(row);
            return;
        case lc_bags:
        case lc_weight:
        case lc_rate:
            return ask_line_figure(row, col, lc_bags, lc_weight, lc_rate, lc_amount);
        case lc_pdate:
            Text1->setText(ask("Enter Date"));
            complete_date(Text1);
            grid->set_text_matrix(row, lc_pdate, Text1->text());
            return;
        case lc_code: {
            if (ui::msg_box("Want to Remove This Lot??", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes) return;
            const qint64 code = code_of(grid->text_matrix(row, lc_code));
            open_connection();
            // With a padatal named in the box, the lot is taken out of the stored padatal and the
            // name's Enter step is run again, instead of the row being removed by hand. Without a
            // name, only the pending takes and the grid are involved.
            if (!txt_pdtl_nm->text().trimmed().isEmpty()) {
                if (ui::msg_box("Are You Sure To Delete this Lot from The Current Padatal??",
                                ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes)
                    return;
                const DeleteResult r = remove_lot_from_padatal(main_db(), session().current_fid, txt_pdtl_nm->text(), code,
                                                               has_right(Right::pdtl_ed));
                if (r == DeleteResult::no_right) return show_right_refused();
                txt_pdtl_nm_Enter();
                return calculate_all();
            }
            // While other lines remain, only this lot's takes are forgotten. For the last line the
            // whole table of takes is emptied and the grid goes back to its caption row.
            if (grid->rows() > 2) {
                forget_takes(main_db(), code);
                grid->remove_item(row);
            } else {
                clear_table(session_books(), "tmp_for_padatal");
                grid->set_rows(1);
            }
            return calculate_all();
        }
        default:
            return;
        }
    });
}
