#pragma once
#include <QDate>

// The day a new entry proposes in the seeded 2017-18 year: today's day and month inside it
// (28 February for a 29th the year lacks).
inline QDate proposed_day_in_2017_18()
{
    const QDate today = QDate::currentDate();
    const int year = today.month() >= 4 ? 2017 : 2018;
    const QDate day(year, today.month(), today.day());
    return day.isValid() ? day : QDate(year, 2, 28);
}
