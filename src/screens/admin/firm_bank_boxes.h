#pragma once

class QGridLayout;
class QLineEdit;
class QWidget;

// The firm's four bank accounts as the firm forms lay them out on `frame`: a heading row
// "Bank Name", "IFSC Code", "Account No." and a row "Bank 1" to "Bank 4" per account.
// Fills the three box arrays and returns the frame's grid, for the form to add to.
QGridLayout* add_bank_boxes(QWidget* frame, QLineEdit* (&names)[4], QLineEdit* (&ifsc_codes)[4],
                            QLineEdit* (&account_nos)[4]);
