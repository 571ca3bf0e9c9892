#pragma once
#include "engine/common/mdl_account_lookups.h"
#include <QStringList>
#include <functional>

class QLineEdit;
class QWidget;

// Small pieces the cash book and voucher forms share.

// A box that only shows a figure: read-only, passed over by the focus.
QLineEdit* shown_box(QWidget* parent, Qt::Alignment alignment = Qt::AlignRight);
// Calls `handler(now, old)` each time the focus enters a widget of `form` (the old
// widget may be anywhere or nullptr): the forms' "got focus" steps.
void on_focus_in(QWidget* form, std::function<void(QWidget* now, QWidget* old)> handler);
