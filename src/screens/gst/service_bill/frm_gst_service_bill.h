#pragma once
#include "screens/gst/gst_bill_template.h"
#include "engine/gst/service_bill/mdl_gst_service_bill.h"

// The GST service invoice: a service charged by weight (ginning and the like), each line
// an inward and an outward weight, the shortage between them and a rate a kilogram, the
// amount on the outward weight. The family's screen with kind value 0 (no journal tp),
// numbered in the invoice series, taxed per rate, printed as a ginning bill when local;
// its HELP shows the GST help picture. No Alt+D or F10.
class frm_gst_service_bill : public gst_bill_template {
public:
    frm_gst_service_bill() = default;

protected:
    gst_bill::Family family() const override;
    ScreenParts screen_parts() const override;
    void screen_caption_hook() override;
    bool form_key_down(QKeyEvent* e) override;
};
