/*
 * Builds a grid on the caller's frame and hands its twelve edit boxes back through the caller's
 * arrays, index 0 being Bank 1.
 */
#include "screens/admin/firm_bank_boxes.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

QGridLayout* add_bank_boxes(QWidget* frame, QLineEdit* (&names)[4], QLineEdit* (&ifsc_codes)[4],
                            QLineEdit* (&account_nos)[4])
{
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel("Bank Name", frame), 0, 1);
    grid->addWidget(new QLabel("IFSC Code", frame), 0, 2);
    grid->addWidget(new QLabel("Account No.", frame), 0, 3);
    for (int i = 0; i < 4; ++i) {
        // Row 0 holds the headings, so i = 2 lands in grid row 3 as Bank 3. The frame owns the
        // boxes; the arrays only point at them.
        grid->addWidget(new QLabel(QString("Bank %1").arg(i + 1), frame), i + 1, 0);
        names[i] = new QLineEdit(frame);
        ifsc_codes[i] = new QLineEdit(frame);
        account_nos[i] = new QLineEdit(frame);
        grid->addWidget(names[i], i + 1, 1);
        grid->addWidget(ifsc_codes[i], i + 1, 2);
        grid->addWidget(account_nos[i], i + 1, 3);
    }
    return grid;
}
