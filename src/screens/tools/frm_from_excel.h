#pragma once
#include "screens/platform/forms/form.h"
#include "engine/tools/mdl_excel_import.h"
#include <functional>
#include <optional>

class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Import Data From Excel": the migration form opened by F12 on the account master. Each
// load button fills the grid from a workbook (or the opening-balance file) and enables
// the one save that reads that layout; the saves check every row before they write.
class frm_from_excel : public Form {
public:
    frm_from_excel();

    QPushButton* Command1 = nullptr;     // "&Get Excel Data": ob.xlsx
    QPushButton* Command3 = nullptr;     // "&Get OB": the opening-balance file
    QPushButton* cmdcategory = nullptr;  // "&Get Category": cat.xlsx
    QPushButton* Command6 = nullptr;     // "Day Book": ac.xlsx
    QPushButton* Command5 = nullptr;     // "Save Cat"
    QPushButton* Command4 = nullptr;     // "Save OB"
    QPushButton* Command2 = nullptr;     // "&Save": accounts
    QPushButton* Command7 = nullptr;     // "Save Day Book"
    QPushButton* Command8 = nullptr;     // "Delete Cash Book"
    QPushButton* Command9 = nullptr;     // "Account": acst.xlsx
    QPushButton* Command10 = nullptr;    // "&Save": account statement
    QLineEdit* Text1 = nullptr;          // first grid row of the day book to save
    QLineEdit* Text2 = nullptr;          // last grid row
    QLabel* Label1 = nullptr;
    QFrame* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;

    // What fills the grid: each save takes only its own load.
    enum class Loaded { nothing, categories, accounts, opening_balances, day_book, statement };
    Loaded loaded() const { return loaded_; }

    // Fills the grid with the used range of <program folder>/<name>; false (with one
    // "Error" naming file and reason, grid and buttons unchanged) when it cannot be read.
    bool load_workbook_to_grid(const QString& name);

    void cmdcategory_Click();
    void Command5_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command7_Click();
    void Command9_Click();
    void Command10_Click();
    void Command8_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void set_loaded(Loaded kind);
    excel_import::Rows grid_rows() const;
    // Runs a save of the grid when `kind` filled it: a database failure or a refusal is
    // shown and gives nullopt; otherwise the rows written are marked.
    std::optional<excel_import::SaveResult> run_save(
        Loaded kind, const std::function<excel_import::SaveResult(const Books&, const excel_import::Rows&)>& save);
    void mark_rows(const std::vector<int>& rows);

    Loaded loaded_ = Loaded::nothing;
};
