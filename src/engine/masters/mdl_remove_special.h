#pragma once
#include "engine/common/books.h"
#include <QString>
#include <vector>

// Party names made fit for the VAT return files: certain signs dropped, each word
// capitalised.

// The seven characters ( * ) & / \ - are dropped, "." becomes a blank, every other
// character stays; then each blank-separated word gets a capital first letter and small
// letters after it. Blanks are neither trimmed nor collapsed.
QString special_character_proposal(const QString& name);
// A proposal longer than 30 characters is shown in red.
bool proposal_too_long(const QString& proposal);

struct PartyNameRow {
    qint64 hd_id = 0;
    QString name;
    QString proposal;
};
// The current firm's accounts of groups 21 and 22 (creditors and debtors) by name, each
// with its proposal.
std::vector<PartyNameRow> party_name_proposals(const Books& b);
// Stores every non-empty proposal (trimmed) as its account's name, stamped with the
// user, in one transaction; returns how many rows were written.
int save_party_name_proposals(const Books& b, const std::vector<PartyNameRow>& rows);
