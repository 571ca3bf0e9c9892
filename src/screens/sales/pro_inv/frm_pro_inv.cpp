/*
 * Adapts the shared bill screen to proformas by setting its flags, overriding its hooks and
 * connecting a few signals of its own. The template still loads the screen, reads the boxes and
 * works out the totals, while family() directs it to the proforma's rules and numbers. A save
 * comes back through after_save, which prints and then starts the next document, and a refusal
 * through show_refusal, which may propose another number. The filling_ flag is raised around
 * writes made here so that handlers testing it pass over them.
 */
#include "screens/sales/pro_inv/frm_pro_inv.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

frm_pro_inv::frm_pro_inv()
{
    setObjectName("frm_pro_inv");
    set_party_source(TypeAheadKind::heads_with_ids);
    // With this flag show_lines_5_to_7 keeps the later charge rows visible even when empty;
    // otherwise each run of the totals would hide them again.
    all_charge_lines_ = true;
    cmd_bills_list = new QPushButton("Print Bills List", this);
    cmd_bills_list->setObjectName("cmd_bills_list");
    // The template's constructor has already run, so its button row exists, and the new button
    // goes straight after the summary button.
    buttons_row_->insertWidget(buttons_row_->indexOf(cmd_sls_smry) + 1, cmd_bills_list);
    // The freight is typed by hand on this screen, so its box is limited to amounts here; the
    // template leaves it as a plain box.
    make_number_box(txt_lr_fr, NumberKind::Amount, "Lorry Frieght");
    connect(cmd_bills_list, &QPushButton::clicked, this, [this] { print_bills_list(); });
    // A date typed before the party is asked for the party.
    connect(txt_date, &QLineEdit::textEdited, this, [this] {
        if (filling_ || !txt_party_nm->text().isEmpty()) return;
        ui::msg_box("Please Select Party Name", ui::vbInformation, "Notice");
        txt_party_nm->setFocus();
    });
    // Another number is another proforma: its save is a new one's.
    connect(txt_inv_no, &QLineEdit::textEdited, this, [this] {
        recalled_number_ = 0;
        bill_recalled = false;
    });
    connect(txt_lr_fr, &QLineEdit::textEdited, this, [this] { caclculate_total(); });
    // clicked is raised by the operator alone. A recall that sets the options through
    // set_freight_mode does not come here.
    connect(Option1, &QRadioButton::clicked, this, [this] { freight_option_clicked(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { freight_option_clicked(); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { remove_line(r, c); });
}

vat_bill::Family frm_pro_inv::family() const { return proforma_family(); }

void frm_pro_inv::screen_caption_hook()
{
    Label10->setText("Pro Forma Bill");
    // The template runs this hook after writing its own preset rate, so the value set here is the
    // one that stays.
    filling_ = true;
    txt_tax_per->setText("2");
    filling_ = false;
    Option1->setText("Lorry Frieght Less");
    Option2->setText("Lorry Frieght Plus");
    cmd_sls_smry->setText("Party Wise Summary");
    cmd_sls_smry->show();
    // What the proforma has none of, with the captions beside them.
    const QList<QWidget*> unused = {cmb_item, txt_po, txt_ttl_bds, Command5, Command7, cmd_Sms, cmd_sal_ret,
                                    Frame_sls_ret, cmd_grnd_ttl};
    // A caption is found through its buddy, the link build_upper sets between label and box. A
    // label without a buddy would stay visible beside a hidden box.
    for (QLabel* l : findChildren<QLabel*>())
        if (unused.contains(l->buddy())) l->hide();
    for (QWidget* w : unused) w->hide();
    // load_screen hides the charge rows from index 4 on, which is the fifth row, at each load, so
    // they have to be shown again at each load.
    for (int k = 4; k < vat_bill::kCharges; ++k) {
        txt_prt[size_t(k)]->show();
        txt_amt_k[size_t(k)]->show();
    }
}

QString frm_pro_inv::legend_text() const { return "F2   = Edit Accounts\r\n\r\nF4   = Delivery Address"; }

// The narration names the firm's own place as the goods' starting point.
QString frm_pro_inv::narration_from() const { return session().firm_place; }

QString frm_pro_inv::zero_text(int, bool) const { return "Sorry Weight Van Not Be Zero"; }

bool frm_pro_inv::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_F2) {
        open_form_over_caller("frm_new_acc_mer");
        return true;
    }
    // The sale bill's other keys and panels are not the proforma's.
    if (key == Qt::Key_F3 || key == Qt::Key_F5 || key == Qt::Key_F6 || key == Qt::Key_F8 || key == Qt::Key_F9 ||
        key == Qt::Key_F10 || key == Qt::Key_F11 || key == Qt::Key_F12 ||
        (key == Qt::Key_D && e->modifiers() == Qt::AltModifier))
        return false;
    // The keys turned away above return false without reaching the template; the rest are handled
    // there.
    return vat_bill_template::form_key_down(e);
}

bool frm_pro_inv::form_event_filter(QObject* watched, QEvent* e)
{
    if (!filling_ && e->type() == QEvent::FocusIn) {
        // The freight is typed in its own box, and the lorry number only rebuilds the
        // narration: the sale bill's lorry panel is not the proforma's.
        if (watched == txt_lr_fr) return Form::form_event_filter(watched, e);
        if (watched == txt_lr_no) {
            // The narration is composed after the focus event has been dealt with. By then the
            // focus may have moved on, hence the second test of hasFocus. remove_line relies on
            // this path when it sends the focus to the lorry number.
            QMetaObject::invokeMethod(
                this, forms::guarded([this] { if (txt_lr_no->hasFocus()) compose_narration(); }), Qt::QueuedConnection);
            return Form::form_event_filter(watched, e);
        }
    }
    // All events of this box go round the template, whereas the two boxes above do so just when
    // the focus arrives.
    if (watched == txt_lradv) return Form::form_event_filter(watched, e);
    return vat_bill_template::form_event_filter(watched, e);
}

void frm_pro_inv::freight_option_clicked()
{
    filling_ = true;
    // A blank freight stays blank; anything typed is read as a number and rewritten in the amount
    // format before the totals are worked out.
    if (!txt_lr_fr->text().trimmed().isEmpty()) txt_lr_fr->setText(format_00_00(read_leading_number(txt_lr_fr->text())));
    filling_ = false;
    caclculate_total();
}

// A double click on S.No removes that line while another remains; the narration follows
// from the lorry number.
void frm_pro_inv::remove_line(int row, int col)
{
    Grid* g = MSFlexGrid1;
    // rows() counts the heading, so 2 means a single line is left. With rows() at 3 there are two
    // lines and one may go; the heading at row 0 is refused too.
    if (col != vat_bill::c_sno || row < 1 || row >= g->rows() || g->rows() <= 2) return;
    // The editor is closed before the rows shift, so that no open edit is left over a cell that
    // now belongs to another line.
    g->cancel_editor();
    g->remove_item(row);
    caclculate_total();
    txt_lr_no->setFocus();
}

// The saved proforma is printed and the screen starts the next one.
void frm_pro_inv::after_save(const vat_bill::SaveResult& res)
{
    const QDate date = ::date_in_box(txt_date);
    Command2->setEnabled(true);
    // Each AfterSave lives just as long as the step it covers, which is why the print has its own
    // block: a failure while printing and one while loading the next proforma are told with
    // different endings. The print comes first because Command1_Click empties the boxes.
    const QString saved = family().document_word + " No " + QString::number(res.number) + " is saved, but ";
    {
        const forms::AfterSave told(saved + kNotPrinted);
        show_print(vat_bill::proforma_print(res.number, session().current_fid, date));
    }
    const forms::AfterSave next(saved + kNextNotShown);
    Command1_Click();
}

// A number another proforma holds is answered with the next free one.
void frm_pro_inv::show_refusal(const vat_bill::Refusal& r)
{
    vat_bill_template::show_refusal(r);
    // The template has already shown its message. A refusal with any other text needs no new
    // number and ends here.
    if (r.text() != family().number_used_text) return;
    attempt([this] {
        // Besides taking the next number, the recalled state is dropped, so the coming save is
        // treated as that of a new proforma.
        proposed_number_ = vat_bill::next_number(main_db(), vat_bill::Context::of(session_books()), family(), 0);
        recalled_number_ = 0;
        bill_recalled = false;
        filling_ = true;
        txt_inv_no->setText(QString::number(proposed_number_));
        filling_ = false;
    });
}

void frm_pro_inv::Command2_Click()
{
    const QDate date = ::date_in_box(txt_date);
    if (!date.isValid()) return;
    // Just the number, the firm and the date are handed over; the other boxes are not passed to
    // the print.
    show_print(vat_bill::proforma_print(read_leading_whole_number(txt_inv_no->text().trimmed()), session().current_fid, date));
}

void frm_pro_inv::cmd_sls_smry_Click()
{
    if (txt_party_nm->text().isEmpty()) return;
    qint64 hid = 0;
    // A failed lookup has already shown its message, and a name that yields id 0 ends quietly.
    if (!attempt([&] { hid = head_id_by_name_escaped(session_books(), txt_party_nm->text()); }) || hid == 0) return;
    show_print(vat_bill::proforma_party_print(hid, session().current_fid));
}

void frm_pro_inv::print_bills_list() { show_print(vat_bill::proforma_list_print(session().current_fid)); }

void frm_pro_inv::cmd_cancel_bill_Click()
{
    if (ui::msg_box("Are you sure to cancel this Profarma Invoice?", ui::vbYesNo, "Caution") != ui::vbYes) return;
    const qint64 number = read_leading_whole_number(txt_inv_no->text().trimmed());
    const qint64 hid = read_leading_whole_number(txt_hd_id->text());
    const QDate date = ::date_in_box(txt_date);
    // The document is identified by the number, party and date as they stand in the boxes. When
    // the cancel is refused or fails, the message is shown and the screen stays as it was;
    // otherwise recall() brings the document up again.
    if (!attempt([&] { vat_bill::cancel_document(main_db(), vat_bill::Context::of(session_books()), family(), number, hid, date); }))
        return;
    show_saved_message();
    recall(true);
}
