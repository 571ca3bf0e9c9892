/*
 * Fetches each form through forms::get and shows it. The party form is fetched inside the function
 * handed to open_over_caller, so its opening happens under that call's control.
 */
#include "screens/masters/account_forms.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/masters/frmNewArrival.h"
#include "screens/masters/frm_edit_per_dtls.h"
#include "screens/masters/frm_update_tin.h"

void show_party_form_over_caller(bool modal)
{
    open_over_caller([modal] {
        auto* f = forms::get<frmNewArrival>();
        if (modal) f->show_modal();
        else f->show_modeless();
    });
}

void show_update_tin() { forms::get<frm_update_tin>()->show_modal(); }

void show_party_details_editor() { forms::get<frm_edit_per_dtls>()->show_modeless(); }
