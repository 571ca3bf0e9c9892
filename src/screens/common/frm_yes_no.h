#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QPushButton;

// The yes/no question: shows its question and gives back the answer (true for Yes). The
// answer is cleared to No when the window opens, so closing it any other way than by Yes
// is a No.
class frm_yes_no : public Form {
public:
    frm_yes_no();
    QLabel* Label1 = nullptr;
    QPushButton* cmd_yes = nullptr;
    QPushButton* cmd_no = nullptr;

    // The question the window shows, and where its answer goes (true only for Yes), written
    // as the answer is given: the window is gone once it closed. Until then the answer is No.
    void set_question(const QString& text, bool* answer);
    const QString& question() const { return question_; }
    // The caller has its answer: a later one goes nowhere but the window's own.
    void forget_answer_place() { answer_to_ = nullptr; }
    bool answer() const { return answer_; }

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;

private:
    void give_answer(bool yes);
    QString question_;
    bool* answer_to_ = nullptr;
    bool answer_ = false;
    bool answered_ = false;
};

// The modal exchange: asks `text` and returns the answer.
bool ask_yes_no(const QString& text);
