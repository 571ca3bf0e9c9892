#pragma once
#include "engine/platform/weight.h"
#include <QTest>

// A weight compared in a suite with the kilograms a case writes, or with another weight;
// a failure shows both as kilograms.
namespace QTest {
inline bool qCompare(const Weight& actual, double expected, const char* a, const char* e, const char* file, int line)
{
    return qCompare(actual, Weight::from_double(expected), a, e, file, line);
}
inline bool qCompare(const Weight& actual, const Weight& expected, const char* a, const char* e, const char* file,
                     int line)
{
    return compare_helper(actual == expected, "Compared weights are not the same",
                          [&] { return toString(actual.to_string(4)); }, [&] { return toString(expected.to_string(4)); },
                          a, e, file, line);
}
}  // namespace QTest
