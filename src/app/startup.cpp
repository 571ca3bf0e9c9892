#include "app/startup.h"
#include "common/mdl_connection.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_seam.h"
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// A plain window that proves the database opens; the start-up form replaces it.
class frm_first_window : public Form {
protected:
    void form_load() override
    {
        setWindowTitle("YardBooks");
        auto* lay = new QVBoxLayout(this);
        auto* title = new QLabel("YardBooks", this);
        QFont f = title->font();
        f.setPointSize(f.pointSize() * 2);
        f.setBold(true);
        title->setFont(f);
        lay->addWidget(title);
        status_ = new QLabel(this);
        lay->addWidget(status_);
        try {
            open_connection();
            const qint64 firms = main_db().scalar("SELECT count(*) FROM firm_master").toLongLong();
            status_->setText(QString("Database %1 is open: %2 firm(s).").arg(current_catalog()).arg(firms));
        } catch (const db::Error& e) {
            ui::msg_box(e.text(), ui::vbCritical, "Error");
            status_->setText("The database could not be opened.");
        }
        resize(420, 160);
    }
private:
    QLabel* status_ = nullptr;
};
}

int run_startup(QApplication& app)
{
    forms::get<frm_first_window>()->show_modeless();
    return app.exec();
}
