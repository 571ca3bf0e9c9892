#include "screens/common/format_boxes.h"
#include <QLineEdit>

void proper_case_text(QLineEdit* box)
{
    box->setText(proper_case_words(box->text()));
}
