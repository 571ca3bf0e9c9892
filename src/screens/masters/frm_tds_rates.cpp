/*
 * Shows eight stored TDS figures, four minimum amounts each followed by its rate, and replaces
 * them on save. The boxes and the stored rates are matched by position alone, so boxes() must keep
 * the order of TdsRates. A save checks every box before it writes, reloads what was stored, hides
 * the form and hands over to the function held by market_rates_opener().
 */
#include "screens/masters/frm_tds_rates.h"
#include "engine/app/session.h"
#include "screens/masters/frm_market_rates.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "engine/common/mdl_particulars.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The amounts hold at most 14 digits before the point; a longer number would
// otherwise be read as 0 and saved without a word.
bool fits_amount(const QString& text)
{
    // Counts the leading digits, passing over spaces and stopping at the first other character:
    // "12 345.67" counts 5. Leading zeros count too. Fourteen digits pass and fifteen fail.
    int digits = 0;
    for (QChar c : text) {
        if (c == ' ') continue;
        if (!c.isDigit()) break;
        ++digits;
    }
    return digits <= 14;
}

}

std::function<void()>& market_rates_opener()
{
    // One function object serves the whole program. It is returned by reference, so assigning to
    // the result changes what later saves open.
    static std::function<void()> open = [] { forms::get<frm_market_rates>()->show_modeless(); };
    return open;
}

frm_tds_rates::frm_tds_rates()
{
    QFont f("Arial");
    f.setPointSize(12);
    setFont(f);

    lbl_heading = new QLabel("Information For TDS", this);
    QFont hf = lbl_heading->font();
    hf.setBold(true);
    lbl_heading->setFont(hf);
    lbl_heading->setAlignment(Qt::AlignCenter);

    Frame1 = new QFrame(this);
    auto* grid = new QGridLayout(Frame1);
    const char* const captions[8] = {"Minimum Commission", "TDS Rate", "Minimum Ginning Rent", "TDS Rate",
                                     "Minimum Storage Rent", "TDS Rate", "Minimum Lorry Frieght", "TDS Rate"};
    // Addresses of the member pointers, so the loop can store each new box in its own member. The
    // order must match the captions and boxes(): even places hold amounts, odd places rates.
    QLineEdit** targets[8] = {&txt_min_cmn, &txt_cmn_rate, &txt_min_ginning, &txt_gin_tds,
                              &txt_min_strent, &txt_sttds, &txt_min_lrfr, &txt_lrfr_tds};
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(captions[i], Frame1);
        auto* box = new QLineEdit(Frame1);
        // A box holds a number: the minimums amounts, the others rates; every one is shown
        // "00.00", so it takes two decimals.
        make_number_box(box, i % 2 == 0 ? NumberKind::Amount : NumberKind::Rate, captions[i], false, 2);
        label->setBuddy(box);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        *targets[i] = box;
    }
    cmd_save = new QPushButton("&Save", Frame1);
    grid->addWidget(cmd_save, 8, 1);
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });

    // boxes() can be used only from here on, once the loop above has set all the pointers. After
    // this loop previous is the last box, which leads on to the button.
    QWidget* previous = nullptr;
    for (QLineEdit* box : boxes()) {
        if (previous) setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, cmd_save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_heading);
    layout->addWidget(Frame1);
}

std::array<QLineEdit*, 8> frm_tds_rates::boxes() const
{
    return {txt_min_cmn, txt_cmn_rate, txt_min_ginning, txt_gin_tds,
            txt_min_strent, txt_sttds, txt_min_lrfr, txt_lrfr_tds};
}

void frm_tds_rates::form_load()
{
    show_stored_rates();
    // The size is settled before centring, since a later change of size would put the form off
    // centre.
    adjustSize();
    centre_on_screen(this);
}

void frm_tds_rates::show_stored_rates()
{
    style_form(this);
    set_key_preview(true);
    try {
        // When no rates are stored the boxes are left as they are. HalfEven sends a tie to the
        // even digit, so 2.345 would show as 2.34.
        if (const auto rates = load_tds_rates(session_books())) {
            const auto b = boxes();
            for (int i = 0; i < 8; ++i) b[i]->setText(format_00_00((*rates)[i], Money::Rounding::HalfEven));
        }
    } catch (const db::Error& e) {
        show_error(e);
    }
}

bool frm_tds_rates::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return false;
}

void frm_tds_rates::cmd_save_Click()
{
    if (!check_number_boxes(this)) return;
    TdsRates rates;
    const auto b = boxes();
    // The first box that is too long ends the save with its text selected for retyping. Nothing
    // has been written by then, as the store comes after the loop.
    for (int i = 0; i < 8; ++i) {
        if (!fits_amount(b[i]->text())) {
            ui::msg_box("The Value Is Too Large.", ui::vbCritical, "Error");
            b[i]->setFocus();
            select_all_text(b[i]);
            return;
        }
        rates[i] = read_leading_number(b[i]->text());
    }
    try {
        save_tds_rates(session_books(), rates);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    // Reads the rates back so that the boxes show the stored values in the "00.00" form instead of
    // the text as typed.
    show_stored_rates();
    // The copy makes the two tests and the call below use the same function, even if the opener is
    // replaced while a message is open. Calling an empty std::function throws, hence the tests.
    const std::function<void()> open_market_rates = market_rates_opener();
    if (open_market_rates)
        ui::msg_box("Enter Market Rates For All Commodities", ui::vbOKOnly | ui::vbInformation, "RESTART");
    // Hidden, not unloaded: shown again it still holds the saved rates.
    hide();
    if (open_market_rates) open_market_rates();
}
