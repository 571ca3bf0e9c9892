#pragma once
#include "engine/platform/db.h"

// The session's opening of its databases and the settings it reads for them and for the
// screens. "Opening" is cheap: one pooled connection per database is made on first use
// and kept; a changed DATABASE/PATH setting takes effect at the next opening. The pool
// (engine/app/mdl_connection_pool.h) holds the connections; the engine's routines work on
// the connection of the books they are given and read none of this.

// Makes sure the current-year database is open (creating its base schema and this
// copy's scratch tables on first use); sets database_name and server_name.
void open_connection();
// Kept for the callers' bracketing; the pooled connection stays open.
void close_connection();

// The setting DATABASE/TIMEOUT: the longest wait for the database server, in seconds
// (60 when empty or not a whole number above 0; at most 86400).
int database_timeout_seconds();

// What the start tells of a settings file that is missing, cannot be read, is empty or
// has lines the program does not take: the file, what was read of it and the database the
// program goes on with. Empty when the file is in order.
QString settings_notice();
// What the start tells of a DATABASE/PATH that reaches its server over the network without
// having its certificate checked (see db::unverified_link_notice); empty otherwise, and
// when the setting cannot be read (the opening then says why).
QString database_link_notice();
// The embedded database's file that the first opening would make (DATABASE/PATH names the
// embedded database and its current-year file is not there); empty otherwise.
QString embedded_database_to_make();

// The current year's catalog name ("Q1718"); tests point it at a database of their own.
QString current_catalog();

// The settings the forms read afresh each time (a changed file counts at the next read);
// each returns the value the session keeps under its name.
// font_name: FONT/NAME as written.
QString read_font_name();
// trd_new_flag: TRD/NEW is YES.
bool read_trd_flag();
// ind_wt_flag: IND/WT is YES.
bool read_ind_wt_flag();
// rmc_flag: RMC/NEED is YES.
bool read_rmc_flag();
// hubli_flag: HUBLI/REQ is YES.
bool read_hubli_flag();
// three_digits_flag: DIGITS/THREE is YES.
bool read_three_digits_flag();
// cash_old_flag: CASH/REQ is OLD.
bool read_cash_old_flag();
// tri_flag: TRI/NEW is YES.
bool read_tri_flag();
