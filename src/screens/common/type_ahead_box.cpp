#include "screens/common/type_ahead_box.h"
#include "engine/platform/guard.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

TypeAheadBox::TypeAheadBox(QLineEdit* box, QListWidget* list, TypeAheadKind kind, QObject* parent)
    : TypeAheadBox(box, list, filler_for(kind), parent)
{
}

TypeAheadBox::TypeAheadBox(QLineEdit* box, QListWidget* list, DistinctSource source, QObject* parent)
    : TypeAheadBox(box, list, filler_for(source), parent)
{
}

TypeAheadBox::TypeAheadBox(QLineEdit* box, QListWidget* list, Filler filler, QObject* parent)
    : QObject(parent ? parent : box), filler_(std::move(filler))
{
    init(box, list);
}

TypeAheadBox::Filler TypeAheadBox::filler_for(TypeAheadKind kind)
{
    using L = QListWidget*;
    switch (kind) {
    case TypeAheadKind::heads:
        return [](const QString& p, L n, L pl, L) { list_heads_like(p, n, pl); };
    case TypeAheadKind::other_heads:
        return [](const QString& p, L n, L pl, L) { list_other_heads_like(p, n, pl); };
    case TypeAheadKind::parties:
        return [](const QString& p, L n, L pl, L ids) { list_parties_like(p, n, pl, ids); };
    case TypeAheadKind::debtor_creditor_parties:
        return [](const QString& p, L n, L pl, L ids) { list_debtor_creditor_parties_like(p, n, pl, ids); };
    case TypeAheadKind::debtor_creditor_parties_2:
        return [](const QString& p, L n, L pl, L ids) { list_debtor_creditor_parties_like_2(p, n, pl, ids); };
    case TypeAheadKind::heads_with_ids:
        return [](const QString& p, L n, L pl, L ids) { list_heads_like_with_ids(p, n, pl, ids); };
    case TypeAheadKind::user_heads:
        return [](const QString& p, L n, L pl, L) { list_user_heads_like(p, n, pl); };
    case TypeAheadKind::cash_book_heads:
        return [](const QString& p, L n, L, L ids) { list_cash_book_heads_like(p, n, ids); };
    case TypeAheadKind::cash_book_heads_with_place:
        return [](const QString& p, L n, L pl, L) { list_cash_book_heads_with_place_like(p, n, pl); };
    case TypeAheadKind::head_labels:
        return [](const QString& p, L n, L, L ids) { list_head_labels_like(p, n, ids); };
    case TypeAheadKind::particulars:
        return [](const QString& p, L n, L, L) { list_particulars_like(p, n); };
    case TypeAheadKind::hsn_items:
        return [](const QString& p, L n, L, L) { fill_hsn_items_like(n, p); };
    }
    return {};
}

TypeAheadBox::Filler TypeAheadBox::filler_for(DistinctSource source)
{
    return [source](const QString& p, QListWidget* n, QListWidget*, QListWidget*) { list_distinct_like(source, p, n); };
}

void TypeAheadBox::init(QLineEdit* box, QListWidget* list)
{
    box_ = box;
    if (!list) {
        list = new QListWidget(box->window());
        list->setObjectName(box->objectName().isEmpty() ? QString("type_ahead_list") : box->objectName() + "_list");
    }
    list_ = list;
    list_->hide();
    list_->setFocusPolicy(Qt::StrongFocus);
    places_ = new QListWidget(list_->parentWidget());
    ids_ = new QListWidget(list_->parentWidget());
    places_->hide();
    ids_->hide();

    forms::connect(box_, &QLineEdit::textChanged, this, [this](const QString& t) { refill(t); });
    forms::connect(box_, &QLineEdit::textEdited, this, [this](const QString&) {
        id_ = 0;
        place_.clear();
    });
    forms::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0) return;
        take_row(row);
        emit highlighted(row);
    });
    box_->installEventFilter(this);
    list_->installEventFilter(this);
    // The lists the box offers are read once for its screen: from the screen's start, and
    // again once the screen is shown anew after it was hidden.
    lists_since(box_);
    window_ = box_->window();
    if (window_ != box_) window_->installEventFilter(this);
}

void TypeAheadBox::set_list_font_size(int points)
{
    QFont f = list_->font();
    f.setPointSize(points);
    list_->setFont(f);
}

void TypeAheadBox::refill(const QString& text)
{
    const QString prefix = text.trimmed();
    if (search_blank_ ? text.isEmpty() : prefix.isEmpty()) {
        list_->hide();
        return;
    }
    filler_(prefix, list_, places_, ids_);
    if (list_->count() > 0 || keep_empty_) {
        place_under_box();
        list_->show();
        list_->raise();
    } else {
        list_->hide();
    }
}

void TypeAheadBox::place_under_box()
{
    QWidget* p = list_->parentWidget();
    if (!p) return;
    const QPoint top_left = p->mapFromGlobal(box_->mapToGlobal(QPoint(0, box_->height())));
    const int rows = qMin(list_->count(), 8);
    const int row_height = qMax(list_->sizeHintForRow(0), list_->fontMetrics().height());
    const int width = qMax(box_->width(), list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + 4);
    list_->setGeometry(top_left.x(), top_left.y(), width, rows * row_height + 2 * list_->frameWidth() + 2);
}

void TypeAheadBox::take_row(int row)
{
    id_ = (ids_ && row < ids_->count()) ? ids_->item(row)->text().toLongLong() : 0;
    place_ = (places_ && row < places_->count()) ? places_->item(row)->text() : QString();
}

void TypeAheadBox::accept()
{
    const int row = list_->currentRow();
    if (row < 0) return;
    take_row(row);
    const qint64 id = id_;
    const QString place = place_;
    // Taking the text into the box refills the lists; the chosen entry's id stays.
    accept_list_choice(box_, list_);
    id_ = id;
    place_ = place;
    emit accepted();
}

bool TypeAheadBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == window_ && watched != box_) {
        if (e->type() == QEvent::Hide) window_hidden_ = true;
        else if (e->type() == QEvent::Show && window_hidden_) {
            window_hidden_ = false;
            lists_begin_anew(box_);
        }
        return QObject::eventFilter(watched, e);
    }
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == box_) {
        if (key == Qt::Key_Down || (enter && enter_into_list_)) {
            const bool can_move = !list_->isHidden() && list_->count() > 0;
            focus_list_first(list_);
            return can_move;
        }
    } else if (watched == list_ && enter) {
        accept();
        return true;
    }
    return QObject::eventFilter(watched, e);
}
