#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>
#include "engine/platform/db.h"

namespace db { class Connection; }
class ReadsTogether;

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
// The same in two steps: both lists read with a step's other reads, then the tables seeded
// (and read again) only where the lists read came back empty.
void read_return_code_lists_with(ReadsTogether& reads, ReturnCodeLists& out);
ReturnCodeLists fill_return_code_lists(db::Connection& c, ReturnCodeLists read);

// ---- The codes editor ----------------------------------------------------------------------

// A save the editor refuses: the text the operator sees and the box that takes the focus
// ("code", "disc", "item", "main", "sub"). Nothing was written.
struct CodeRefusal {
    QString text;
    QString field;
};

// An item's commodity codes as the editor's boxes show them ("" for none), or nullopt when
// no item has that name.
struct ItemCodeTexts {
    QString main;
    QString sub;
};
std::optional<ItemCodeTexts> item_code_texts(db::Connection& c, const QString& item_name);

// The descriptions of the transaction types and of the purposes, in the tables' order.
QStringList trantype_descriptions(db::Connection& c);
QStringList purpose_descriptions(db::Connection& c);

// A stored code with its description, found by the description.
struct CodeEntry {
    QString code;
    QString disc;
};
std::optional<CodeEntry> trantype_by_description(db::Connection& c, const QString& disc);
std::optional<CodeEntry> purpose_by_description(db::Connection& c, const QString& disc);

// The code stored for a description (a row with `code`, none when no entry has it), as
// the statement and its values, read alone or with a step's other reads.
std::pair<QString, db::Params> trantype_code_read(const QString& disc);
std::pair<QString, db::Params> purpose_code_read(const QString& disc);

// Stores an item's main and sub commodity codes: whole numbers of 0 or more, an empty box
// storing none. A name that is no item is refused ("Invalid Item").
std::optional<CodeRefusal> save_item_codes(db::Connection& c, const QString& item_name, const QString& main,
                                           const QString& sub);

// Stores a transaction type or a purpose under `disc` with `code`. `old_disc` names the
// stored entry being changed (every row of that description); when none is stored under it
// a new row is added. The code and description are required (not blank); a description
// stored already under another entry is refused ("Duplicate Entry.    "); a purpose code is
// a whole number, a transaction-type code at most 10 characters. `updated` tells whether
// an entry was changed rather than added.
std::optional<CodeRefusal> save_trantype(db::Connection& c, const QString& old_disc, const QString& disc,
                                         const QString& code, bool* updated);
std::optional<CodeRefusal> save_purpose(db::Connection& c, const QString& old_disc, const QString& disc,
                                        const QString& code, bool* updated);
