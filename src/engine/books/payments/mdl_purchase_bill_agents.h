#pragma once
#include "engine/common/books.h"
#include <QDate>
#include <optional>

// The agent of a numbered purchase bill of a day: the account of the first lot (by lot
// code) of the books' firm that carries the bill number on that date; nullopt when no lot
// does.
std::optional<qint64> agent_of_purchase_bill(const Books& b, qint64 bill_no, const QDate& date);
