/*
 * Runs a form's command and turns what it throws into a message, so a caller needs just the
 * returned success or failure. Refusals and other exceptions take separate paths, and both end in
 * false. The dispatch reader works on any form that follows the same control names.
 */
#include "screens/sales/sales_screen_commands.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/common/mdl_format.h"
#include <QLineEdit>
#include <QWidget>

namespace sales_screen {

QString failure_text(const std::exception& e)
{
    // A database failure is told by its own text instead of what().
    if (const auto* de = dynamic_cast<const db::Error*>(&e)) return de->text();
    return QString::fromStdString(e.what());
}

void show_refusal(QWidget* form, const bill::Refusal& r)
{
    if (r.text().isEmpty()) return;
    ui::msg_box(r.text(), r.icon(), r.title());
    if (r.field().isEmpty()) return;
    // The focus moves after the message is dismissed; when no control has that name it stays where
    // it was.
    if (auto* w = form->findChild<QWidget*>(r.field())) w->setFocus();
}

bool attempt(QWidget* form, const std::function<void()>& command,
             const std::function<void(const bill::Refusal&)>& on_refusal)
{
    try {
        command();
        return true;
    } catch (const bill::Refusal& r) {
        if (on_refusal) on_refusal(r);
        else show_refusal(form, r);
    } catch (const std::exception& e) {
        ui::msg_box(failure_text(e), ui::vbCritical, "Error");
    }
    return false;
}

dc::Challan challan_dispatch(const QWidget* form)
{
    const auto text = [form](const QString& name) {
        const auto* box = form->findChild<const QLineEdit*>(name);
        // A form without one of the boxes gives empty text for it.
        return box ? box->text() : QString();
    };
    dc::Challan ch;
    ch.lorry = text("txt_l_no");
    ch.owner = text("txt_own");
    ch.driver = text("txt_dr");
    ch.per_bag = read_leading_number(text("txt_per_bag"));
    ch.freight = read_leading_number(text("txt_lrfx"));
    ch.advance = read_leading_number(text("txt_lradv"));
    // k from 0 to 3 reads txt_add1 to txt_add4.
    for (int k = 0; k < 4; ++k) ch.address[size_t(k)] = text(QString("txt_add%1").arg(k + 1));
    ch.from = text("txt_from");
    ch.to = text("txt_to");
    return ch;
}

}
