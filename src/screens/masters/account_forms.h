#pragma once

// The account master's forms as other forms open them.

// The party account form over a bill or voucher form (their "Create Party"): closing
// it returns there, not to the main menu. Modal for the forms that wait for it.
void show_party_form_over_caller(bool modal);
// Update TIN, modal: F4 of the registers and of the VAT return forms.
void show_update_tin();
// The party details editor, modeless: "Edit TIN" and "Edit GSTIN" of the registers, the
// VAT return forms and the GSTR-1 form.
void show_party_details_editor();
