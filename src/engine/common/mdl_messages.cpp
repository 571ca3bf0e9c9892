/*
 * Shows the message boxes shared by the forms and supplies some of their common texts. Errors
 * reach the operator by two ways: show_if_database_failure is for a caller that has already caught
 * an exception, while report_errors runs a whole step and deals with what it throws.
 */
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_bill_common.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"
#include "engine/platform/error_path.h"
#include "engine/platform/operator_seam.h"

void show_saved_message()
{
    // A save that went through is no warning: the information icon.
    ui::msg_box("Details Saved Successfully", ui::vbOKOnly | ui::vbInformation, "Success");
}

void show_saved_message_ok()
{
    ui::msg_box("Details Saved Successfully", ui::vbOKOnly, "Success");
}

void show_saved_message_ok2()
{
    ui::msg_box("Details Saveed Successfully", ui::vbOKOnly, "Success");
}

void show_saved_as(const QString& document)
{
    ui::msg_box("Saved As " + document + ".", ui::vbOKOnly | ui::vbExclamation, "Success");
}

QString msg_details_saved() { return "Details Saved Successfully"; }
QString msg_confirm_save() { return "Are You Sure to Save These Details?"; }
QString msg_date_empty() { return "Date Can not Be Empty"; }
QString msg_invalid_date() { return "Invalid Date Entered"; }

void show_error(const QString& text) { ui::msg_box(text, ui::vbOKOnly | ui::vbCritical, "Error"); }

void show_error(const db::Error& e) { show_error(forms::as_told(e).text()); }

// Returns true only when it has shown the error. An exception of another kind, or a database error
// whose cause is Refused, gives false with nothing shown, so the caller still has to handle it.
bool show_if_database_failure(const std::exception& e)
{
    const auto* de = dynamic_cast<const db::Error*>(&e);
    if (!de || de->cause() == db::Error::Cause::Refused) return false;
    show_error(*de);
    return true;
}

QString message_list(const QStringList& items, int shown)
{
    QString text = items.mid(0, shown).join('\n');
    // With 12 items and `shown` 10, ten lines are followed by "... And 2 More"; with 10 items or
    // fewer nothing is added.
    if (items.size() > shown) text += QString("\n... And %1 More").arg(items.size() - shown);
    return text;
}

bool report_errors(const std::function<void()>& step)
{
    return forms::run_guarded([&] {
        try {
            step();
        } catch (const bill::Refusal& r) {
            // A refusal is told under its own title.
            ui::msg_box(r.text(), r.icon(), r.title());
            // The refusal has had its box, but the step did not finish: throwing on lets
            // run_guarded see that it stopped, where a plain return would look like a normal end.
            throw forms::AlreadyTold{};
        }
    });
}

void show_hubli_rates_missing()
{
    ui::msg_box("Please Enter Hubli Market Rates", ui::vbOKOnly | ui::vbInformation, "No Information");
}

void show_shortage(Weight shortage)
{
    // A shortage of zero or below shows nothing.
    if (shortage > Weight()) ui::msg_box("Shortage=" + plain_number_text(shortage.to_double()) + " kgs", ui::vbOKOnly);
}
