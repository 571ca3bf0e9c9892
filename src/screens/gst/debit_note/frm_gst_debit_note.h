#pragma once
#include "screens/gst/gst_bill_template.h"
#include "engine/gst/debit_note/mdl_gst_debit_note.h"

// The GST debit note (purchase return) for goods by bags, weight a bag and a rate a
// quintal: the family's screen with kind value 11 ("Purchase Return", journal tp 11),
// numbered in the invoice series, its taxes the lines' own, printed by kind alone. It
// checks that an e-way bill number is not on another saved bill, keeps its unsaved lines
// across a reopening, and offers no Cancel, Alt+D, F10 or F3.
class frm_gst_debit_note : public gst_bill_template {
public:
    frm_gst_debit_note() = default;

protected:
    gst_bill::Family family() const override;
    ScreenParts screen_parts() const override;
    void screen_caption_hook() override;
    qint64 write_pending_line(const gst_bill::Line& l) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // The e-way bill number stands on another saved bill: told, and the focus sent back.
    bool eway_refused();
    bool checking_eway_ = false;
};
