#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QLineEdit;
class QPushButton;

// Loads GST items from a workbook: "Import" shows the first sheet's used range in the
// grid, "&Save" adds one item per grid row (name, total GST rate, HSN code) with its
// account in the current firm, skipping names already present. The GST item master
// opens it on F2.
class frm_item_from_excel : public Form {
public:
    frm_item_from_excel();

    QLineEdit* Text1 = nullptr;   // the workbook's name in the program folder, without ".xlsx"
    QPushButton* cmd_import = nullptr;
    QPushButton* cmd_save = nullptr;
    Grid* msgflx = nullptr;

    void cmd_import_Click();
    void cmd_save_Click();

protected:
    void form_load() override;

private:
    // A workbook chosen with the file chooser; kept while the box still shows it.
    QString chosen_path_;
};
