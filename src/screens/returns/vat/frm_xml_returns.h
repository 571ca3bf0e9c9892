/*
 * Gives each kind of VAT return its own window class that can be constructed without arguments.
 * Each constructor passes one vat_return::Kind to vat_return_form and the classes add nothing
 * else, so titles, columns, gathering and keys all follow from that kind in the base class.
 */
#pragma once
#include "screens/returns/vat/vat_return_form.h"

// The seven VAT e-return windows of the main menu's "XML File" menu.
class frm_xml_LS : public vat_return_form {
public:
    frm_xml_LS() : vat_return_form(vat_return::Kind::local_sales) {}
};
class frm_xml_LP : public vat_return_form {
public:
    frm_xml_LP() : vat_return_form(vat_return::Kind::local_purchases) {}
};
class frm_xml_ISP : public vat_return_form {
public:
    frm_xml_ISP() : vat_return_form(vat_return::Kind::interstate_purchases) {}
};
class frm_xml_ISS : public vat_return_form {
public:
    frm_xml_ISS() : vat_return_form(vat_return::Kind::interstate_sales) {}
};
class frm_XML_DirectExport : public vat_return_form {
public:
    frm_XML_DirectExport() : vat_return_form(vat_return::Kind::direct_export) {}
};
class frm_xml_ISDN : public vat_return_form {
public:
    frm_xml_ISDN() : vat_return_form(vat_return::Kind::interstate_debit_notes) {}
};
class frm_xml_LDN : public vat_return_form {
public:
    frm_xml_LDN() : vat_return_form(vat_return::Kind::local_debit_notes) {}
};
