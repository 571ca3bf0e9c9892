#pragma once
#include "screens/common/type_ahead_list_boxes.h"
#include <QObject>
#include <QPointer>
#include <functional>

#include <QLineEdit>
#include <QListWidget>
#include "screens/common/item_lookup_boxes.h"

// Which type-ahead routine serves a box.
enum class TypeAheadKind {
    heads,                       // list_heads_like
    other_heads,                 // list_other_heads_like
    parties,                     // list_parties_like
    debtor_creditor_parties,     // list_debtor_creditor_parties_like
    debtor_creditor_parties_2,   // list_debtor_creditor_parties_like_2
    heads_with_ids,              // list_heads_like_with_ids
    user_heads,                  // list_user_heads_like
    cash_book_heads,             // list_cash_book_heads_like
    cash_book_heads_with_place,  // list_cash_book_heads_with_place_like
    head_labels,                 // list_head_labels_like
    particulars,                 // list_particulars_like
    hsn_items,                   // fill_hsn_items_like
};

// A name box with its type-ahead list, wired as every form wires one:
//  - each change of the box's text (trimmed) refills the list, or hides it when the
//    text is empty; the list shows under the box only when it holds an entry;
//  - Down in the box moves into the list (focus_list_first);
//  - highlighting an entry takes the id and place at the same index of the parallel
//    lists, so id() always belongs to the highlighted name;
//  - Enter in the list takes the name into the box (accept_list_choice), keeps that
//    entry's id and place, and emits accepted().
// Typing into the box afterwards forgets the id, since the text no longer names the
// chosen entry. The list is read once for the screen, not a query a key (lists_since). The form keeps its own box and list as members (the list outside any
// layout: it floats over the fields below the box); the controller only connects them
// and owns the hidden place and id lists.
class TypeAheadBox : public QObject {
    Q_OBJECT
public:
    // Fills the name list (and the parallel lists) for a prefix.
    using Filler = std::function<void(const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids)>;

    // `list` nullptr: a list of the box's own is made on the box's window.
    TypeAheadBox(QLineEdit* box, QListWidget* list, TypeAheadKind kind, QObject* parent = nullptr);
    TypeAheadBox(QLineEdit* box, QListWidget* list, DistinctSource source, QObject* parent = nullptr);
    TypeAheadBox(QLineEdit* box, QListWidget* list, Filler filler, QObject* parent = nullptr);

    static Filler filler_for(TypeAheadKind kind);
    static Filler filler_for(DistinctSource source);

    QLineEdit* box() const { return box_; }
    QListWidget* list() const { return list_; }
    QListWidget* place_list() const { return places_; }
    QListWidget* id_list() const { return ids_; }

    // Id and place of the highlighted or chosen entry (0 and "" when none).
    qint64 id() const { return id_; }
    QString place() const { return place_; }

    // Some forms also move into the list on Enter in the box.
    void set_enter_moves_into_list(bool on) { enter_into_list_ = on; }
    // Some forms search on any text that is not empty (a text of blanks lists every
    // name) and leave the list on screen also when nothing matched.
    void set_search_blank_text(bool on) { search_blank_ = on; }
    void set_keep_empty_list(bool on) { keep_empty_ = on; }
    // Font size of the list (some forms use 9).
    void set_list_font_size(int points);

signals:
    void highlighted(int index);
    void accepted();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void init(QLineEdit* box, QListWidget* list);
    void refill(const QString& text);
    void place_under_box();
    void take_row(int row);
    void accept();

    QPointer<QLineEdit> box_;
    QPointer<QListWidget> list_;
    QPointer<QListWidget> places_;
    QPointer<QListWidget> ids_;
    Filler filler_;
    qint64 id_ = 0;
    QString place_;
    QPointer<QWidget> window_;
    bool window_hidden_ = false;
    bool enter_into_list_ = false;
    bool search_blank_ = false;
    bool keep_empty_ = false;
};
