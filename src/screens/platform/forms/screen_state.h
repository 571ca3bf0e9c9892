#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

// A new bill, as the questions before Clear or the screen's close drop what was typed name it
// on every bill screen.
inline constexpr const char* kThisBill = "This bill";

// What a screen holds of the document on it, to be compared with what it holds later: the
// texts of its boxes, the ticks and choices, the texts of its combo boxes and the cells of
// its grids, in the order the screen made them. A box the program hides for itself (a key,
// a counter, the list a list box shows) and the lists dropped under the boxes are no part
// of it, nor is a part of the screen left out below; a panel hidden by the operator is.
// A figure counts by its value: "100", "100.00" and "1,00.00" hold the same, so a box the
// program writes again in its own format is no change.
namespace forms {

class ScreenState {
public:
    ScreenState() = default;
    static ScreenState of(const QWidget* screen);
    friend bool operator==(const ScreenState&, const ScreenState&) = default;

private:
    QStringList values_;
};

// Leaves `part` (and everything on it) out of its screen's state: a tool of the screen that
// holds nothing of its document (a forced delete's number, the net-rate tool, the number
// typed to find another document).
void leave_out_of_state(QWidget* part, bool left_out = true);

// The document a screen recalled (or saved), as the screen showed it then; on a screen that
// keys a new document until its Save (a voucher, a party's details), the screen as it stood
// empty (opened, cleared, saved). A screen that holds what was typed until its Save asks
// before it closes, or is cleared, with changes no Save has stored: Yes drops them, No
// keeps the screen as it is.
class HeldDocument {
public:
    // The screen shows `name` ("Bill No 5", "This Voucher") as it is stored: for a new
    // document, empty.
    void taken_up(const QWidget* screen, const QString& name);
    // The screen holds no stored document now (a new one, cleared, deleted).
    void put_down();
    // Only what the operator types on `screen` changes the document from now on: a box the
    // screen fills itself (an account or amount it proposes as the focus comes) is no
    // change until a key is typed, a choice made or a grid's cell clicked on the screen
    // after the document was taken up.
    void count_typing_only(QWidget* screen);
    bool held() const { return shown_.has_value(); }
    // Whether the screen holds changes of the document no Save has stored.
    bool changed(const QWidget* screen) const;
    // At the screen's close: true when it may close (nothing unsaved, or the operator
    // answered Yes to the question).
    bool may_close(const QWidget* screen) const;
    // The same at the screen's Clear.
    bool may_clear(const QWidget* screen) const;

private:
    QString name_;
    std::optional<ScreenState> shown_;
    // With count_typing_only: whether the operator typed since the document was taken up.
    std::shared_ptr<bool> typed_;
};

// The question before a screen closes with unsaved changes of `document`: true for Yes.
bool close_without_saving(const QString& document);
// The question before a screen's Clear drops unsaved changes of `document`: true for Yes.
bool clear_without_saving(const QString& document);

}
