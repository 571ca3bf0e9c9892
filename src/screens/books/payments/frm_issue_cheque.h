#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/platform/report/report_control.h"
#include <QDate>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One cheque from one of the firm's bank accounts to one party: saved as a hand voucher
// (the bank credited, the party debited) and printed on the bank's own layout. The two
// forms differ only in their presets and in the payables marks.
class cheque_issue_form : public Form {
public:
    QLabel* lbl_heading = nullptr;
    QComboBox* txt_nm = nullptr;        // "Select Bank"
    QComboBox* Combo1 = nullptr;        // "Select Party "
    QLineEdit* Text1 = nullptr;         // "Cheque No"
    QLineEdit* Text2 = nullptr;         // "Amount"
    QLineEdit* txt_paid_dt = nullptr;   // "Date"
    QCheckBox* Check1 = nullptr;        // "Ignore In Bazar Yaadi"
    QPushButton* cmd_save = nullptr;    // "&Save"
    QPushButton* cmd_chq = nullptr;     // "Pri&nt Cheque"
    report::ReportControl CrystalReport1;

    void cmd_save_Click();
    // Prints the cheque of the typed values; false when a field stopped it.
    bool cmd_chq_Click();

protected:
    explicit cheque_issue_form(const QString& heading);
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

    // The presets of the form: date, amount and party.
    virtual void load_presets() = 0;
    // The purchase bill the cheque pays and whether its rows are marked (0: none).
    virtual qint64 paid_bill() const { return 0; }
    virtual void bank_list_entered() {}
};

// "Issue Cheque": pays the purchase bill on show in the checked agent bill, whose date,
// number and agent (the request) and total (cheque_amount) come preset; the cheque and
// the bill leave the payables list.
class frm_issue_cheque : public cheque_issue_form {
public:
    frm_issue_cheque();

    // The bill the checked agent bill opened the form on; the load reads it.
    ChequeRequest request;

protected:
    void load_presets() override;
    qint64 paid_bill() const override;
    void bank_list_entered() override;
};

// "Issue Single Cheque": a cheque to any party, dated today, without payables marks.
class frm_issue_single_cheque : public cheque_issue_form {
public:
    frm_issue_single_cheque();

protected:
    void load_presets() override;
};
