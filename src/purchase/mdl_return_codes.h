#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Connection; }

// The transaction types and purposes of the VAT e-return that an interstate purchase is
// filed under (tables trantype and purpose_master). The standard lists are kept here, in
// code; a table is filled from its list only while it is empty, so a reload never doubles
// it and codes added by the code editor stay.
struct TranTypeCode {
    QString code;
    QString disc;
};
struct PurposeCode {
    int code = 0;
    QString disc;
};
// The standard lists (none shipped yet: the code editor adds the codes).
const std::vector<TranTypeCode>& standard_trantypes();
const std::vector<PurposeCode>& standard_purposes();

void insert_transtypes(db::Connection& c);
void insert_purpose(db::Connection& c);

// Seeds both tables when empty and returns the descriptions for the two lists, in code order.
struct ReturnCodeLists {
    QStringList tran_types;
    QStringList purposes;
};
ReturnCodeLists fill_return_code_lists(db::Connection& c);
