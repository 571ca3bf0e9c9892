#pragma once
#include <QString>

// The firm's heading block of the final accounts' workbooks, as the firm's settings give it.
struct FirmHeading {
    QString firm_name;
    QString firm_title;
    QString firm_address;
    QString firm_place_line;
    QString firm_pan;
};
