#pragma once
#include "common/mdl_reads_together.h"
#include "platform/forms/form.h"
#include "platform/money.h"
#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The one row of TDS_Rates, shared by every firm of the database: for commission,
// ginning rent, storage rent and lorry freight in turn, the minimum amount on which
// tax is deducted and the rate, in the table's column order (m_com, c_tds, m_gin,
// gin_tds, m_strg, st_tda, m_lrfr, lr_tds).
using TdsRates = std::array<Money, 8>;

// The stored row (creating the table when missing); nullopt while none is stored.
std::optional<TdsRates> load_tds_rates();
// The same read added to a step's reads (one wait for all): `rates` takes its answer.
void read_tds_rates_with(ReadsTogether& reads, std::optional<TdsRates>& rates);
// Replaces the stored row with `rates` in one transaction: afterwards the table holds
// exactly this row, also when two copies save at once; on failure the old row stays.
void save_tds_rates(const TdsRates& rates);

// Where a save sends the operator next: by default the market rates form, opened
// modeless. Set to an empty function, a save only hides this form.
std::function<void()>& market_rates_opener();

// "Information For TDS": shows and replaces the stored TDS rates. The main menu opens
// it modally while no rates are stored, and modeless on F1.
class frm_tds_rates : public Form {
public:
    frm_tds_rates();

    QLabel* lbl_heading = nullptr;
    QFrame* Frame1 = nullptr;
    QLineEdit* txt_min_cmn = nullptr;
    QLineEdit* txt_cmn_rate = nullptr;
    QLineEdit* txt_min_ginning = nullptr;
    QLineEdit* txt_gin_tds = nullptr;
    QLineEdit* txt_min_strent = nullptr;
    QLineEdit* txt_sttds = nullptr;
    QLineEdit* txt_min_lrfr = nullptr;
    QLineEdit* txt_lrfr_tds = nullptr;
    QPushButton* cmd_save = nullptr;

    // The eight boxes in the table's column order.
    std::array<QLineEdit*, 8> boxes() const;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_stored_rates();
    void cmd_save_Click();
};
