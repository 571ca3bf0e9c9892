#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_firm_rows.h"
#include "engine/common/mdl_reads_together.h"
#include <QDate>
#include <QString>
#include <optional>

namespace db { class Connection; }

// Taking the current firm and financial year into the session (session()).

// Makes the firm of that name current and loads its options and letterhead values
// (current_fid, fid_arg, sms_sender_id, sms_password, firm_short_code, import_folder,
// firm_title, firm_address, firm_place_line, firm_pan, firm_is_tds, firm_gstn,
// firm_is_cash_old). Those values are cleared first, so a NULL column leaves its value
// empty or off. Names match without regard to letter case; of several firms with the
// same name the one with the lowest id is taken. No such firm: "The Name of this Firm is
// Not Saved" (Notice) and the current firm stays as it was (its cleared values too).
void select_firm_by_name(const QString& name);
// The same for a firm chosen by its id, so two firms sharing a name can both be chosen.
// No such firm: the same message.
void select_firm_by_id(qint64 fid);
// The same read added to a step's reads (one wait for all); `row`, when given, takes the
// firm's row as read.
void select_firm_by_id_with(ReadsTogether& reads, qint64 fid, std::optional<db::Row>* row = nullptr);

// Reloads firm_name (five blanks when current_fid has no row), firm_place (kept when
// there is no row, empty when NULL) and firm_name_caption (firm_name with its first "&"
// doubled, for labels that read "&" as a mnemonic). The argument is not used: the firm is
// always current_fid.
void load_firm_name_and_place(qint64 fid_unused = 0);

// firm_tin and firm_filing_type ("M" unless the firm's f_tp says otherwise) of current_fid.
void load_firm_tin_and_type();

// Makes the firm of that name current (current_fid and fid_arg); false and nothing
// changed when there is none.
bool firm_id_by_name(const Books& b, const QString& firm_name);
// Makes the firm of that local-language name current (current_fid only); when
// there is none shows "The Name of this Firm is Not Saved" and returns false.
bool firm_id_by_local_name(const Books& b, const QString& local_name);

// Reloads the current year and tells whether the date lies in it, both ends included.
bool date_in_year(const QDate& date);

// Sets current_yr_id to 1 when it is 0 (whatever the argument), then loads year_from and
// year_to from the trnct_master row of `yr_id`; with no such row they keep their values.
void load_year_period(qint64 yr_id);
// Both of the current year and firm (load_year_period, load_firm_name_and_place) in one
// wait: what every screen reads as it opens.
void load_year_period_and_firm();
// The same reads added to a step's reads (one wait for all), of the year and firm current
// when they are added.
void read_year_period_and_firm_with(ReadsTogether& reads);
