#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The reading of a workbook an import shows in its grid: the used range of its first sheet
// (excel::read_used_range), read on a thread of its own while the window goes on answering.
// Once the reading has taken a moment a progress window titled `caption` stands over the
// form, and its Cancel stops the reading. A workbook that cannot be read is told in the
// "Error" box, which says why (the file and the bound it passes). nullopt when it was
// refused or stopped; also at once, reading nothing, when a reading is already under way (a
// click that reached the form meanwhile).
std::optional<std::vector<QStringList>> read_workbook_rows(const QString& caption, const QString& path);
