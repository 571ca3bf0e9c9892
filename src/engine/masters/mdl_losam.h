#pragma once
#include "engine/common/books.h"
#include <QFont>
#include <QString>
#include <QStringList>


// Kannada names and places of the accounts, and the lists the account forms show under
// their place, address and Kannada place boxes. Kannada text is Unicode, typed through
// the desktop's input method, and compared and listed as plain text. A typed prefix
// matches literally: "%" and "_" are plain characters.

// Whether the current firm has an account whose Kannada name is the trimmed `name` and
// whose Kannada place is `place` exactly as given.
bool kannada_name_exists(const Books& b, const QString& name, const QString& place);

// The distinct stored values beginning with `prefix`, in order; empty values are left
// out. Places and Kannada places are the current firm's; addresses (add1) those of
// every firm.
QStringList kannada_places_like(const Books& b, const QString& prefix);
QStringList places_like(const Books& b, const QString& prefix);
QStringList addresses_like(const Books& b, const QString& prefix);

// The font of the Kannada boxes and lists: `font_name` (the FONT/NAME setting's font) when
// one is named, then the installed Kannada fonts, at `points`.
QFont kannada_font(const QFont& base, const QString& font_name, int points = 14);
