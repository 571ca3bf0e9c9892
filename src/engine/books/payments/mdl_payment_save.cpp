#include "engine/books/payments/mdl_payment_save.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/common/mdl_amount_in_words.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_document_save.h"
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace payments {

// The posting, in the order of its steps:
//  1. in one wait: the paid rows' accounts and the bank, the parties each cheque number was issued
//     to before on the bank, the day's largest batch number, and a voucher id a paid row;
//  2. the refusals (nothing written), then the number lock (the server reads the first
//     wait's reads again under it) and every row, sent with COMMIT.
namespace {
struct Paid {
    int index;
    Money amount;
    QString chno;
    std::shared_ptr<db::Rows> issued;
    document_save::TakenVoucherId voucher;
};

QString party_of_row(db::Connection& c, const PaymentRow& row, qint64 hd_id)
{
    if (!row.name.isEmpty()) return row.name;
    return heads::name_in_any_firm(c, hd_id).value_or(QString());
}

// One cheque may pay several rows of one party (several bills of an agent), as typed; a
// number given to two parties in the list, or to a party other than the one it was issued
// to before on the bank, is refused, naming the rows and the parties.
void refuse_cheques_of_two_parties(db::Connection& c, const PaymentList& list, const std::vector<Paid>& paid,
                                   const std::vector<qint64>& accounts)
{
    auto row_of = [&](size_t k) {
        return "row " + QString::number(paid[k].index + 1) + " (" +
               party_of_row(c, list.rows[size_t(paid[k].index)], accounts[k]) + ")";
    };
    std::map<QString, size_t> first_row;  // by the number as the database compares texts, case aside
    for (size_t k = 0; k < paid.size(); ++k) {
        const Paid& p = paid[k];
        const auto [at, fresh] = first_row.emplace(p.chno.toLower(), k);
        if (!fresh && accounts[at->second] != accounts[k])
            throw PaymentRefused(QString(kChequeAlreadyIssued) + "\nCheque No " + p.chno + " is given to two parties: " +
                                 row_of(at->second) + " and " + row_of(k) + ".");
        if (const std::optional<QString> other = cheque_issued_to_another(*p.issued, accounts[k]))
            throw PaymentRefused(QString(kChequeAlreadyIssued) + "\nCheque No " + p.chno + " of " + row_of(k) +
                                 " was issued to " + *other + ".");
    }
}

// A payment list's save, its steps as document_save::run_steps runs them: declare_reads the
// first wait's reads (above); check_read the refusals on what was read; post each paid row's
// voucher, with the day's next batch number.
class PaymentSave : public document_save::Document {
public:
    PaymentSave(db::Connection& c, const Books& b, const PaymentList& list) : c(c), b(b), list(list), fid(b.fid) {}

    std::vector<PostedPayment> result() const { return out; }

    // Batch numbers are "largest of the day plus one": the largest is read again by the
    // server once the save holds the firm's number lock, with the rows.
    QString lock_key() const override { return "cash_book"; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        QStringList names;
        std::vector<qint64> ids{list.bank_id};
        for (int i = 0; i < int(list.rows.size()); ++i) {
            const PaymentRow& row = list.rows[size_t(i)];
            if (!is_paid_row(row.to_pay, row.cheque_no)) continue;
            paid.push_back({i, read_leading_number(row.to_pay), list.prefix + row.cheque_no, nullptr, {}});
            if (row.hd_id > 0) ids.push_back(row.hd_id);
            else names << row.name;
        }
        accounts_read = ahead.accounts(fid, names, ids, {});
        // The parties a cheque number was issued to before on this bank (its rows other than the
        // bank's own).
        for (Paid& p : paid) {
            const auto [sql, params] = cheque_parties_read(fid, list.bank_id, p.chno);
            p.issued = ahead.rows(sql, params);
        }
        largest_batch = ahead.rows("SELECT MAX(batch_no) AS b FROM cash_book WHERE tr_dt = ? AND fid = ?", {list.paid_date, fid});
        for (Paid& p : paid) p.voucher = ahead.voucher_id(list.paid_date);
    }
    void check_read() override
    {
        for (const Paid& p : paid) {
            const PaymentRow& row = list.rows[size_t(p.index)];
            const qint64 hd_id = row.hd_id > 0 ? (accounts_read.found(row.hd_id) ? row.hd_id : 0)
                                               : head_of_firm_named(c, fid, row.name).value_or(0);
            if (hd_id == 0) throw PaymentRefused("Account Not Found : " + row.name);
            accounts.push_back(hd_id);
        }
        refuse_cheques_of_two_parties(c, list, paid, accounts);
        if (!paid.empty() && !accounts_read.found(list.bank_id)) throw PaymentRefused("Select Bank Name");
    }
    std::optional<db::SavedDocument> take_number() override { return std::nullopt; }
    void write_rows(document_save::Ahead&) override {}
    void post() override
    {
        qint64 batch = largest_batch->empty() ? 0 : largest_batch->front().i64("b");
        for (size_t k = 0; k < paid.size(); ++k) {
            const Paid& p = paid[k];
            const PaymentRow& row = list.rows[size_t(p.index)];
            posting::Posting post;
            post.fid = fid;
            post.date = list.paid_date;
            post.entr_tp = 1;
            post.voucher = posting::VoucherId::fresh;
            post.common = {{"tranct_date", list.paid_date},
                           {"chno", p.chno},
                           {"ac_pay", is_account_payee(row.ac_pay) ? 1 : 0},
                           {"bnk_id", list.bank_id}};
            QString bank_prt, party_prt;
            if (list.kind == ListKind::ddl) {
                journal::mark_purchase_bill_paid(c, fid, row.p_bl_no);
                post.common.push_back({"p_bl_no", row.p_bl_no});
                bank_prt = row.name + "-" + row.particulars;
                party_prt = row.particulars;
            } else {
                bank_prt = party_prt = payment_particulars(list.prefix, row.cheque_no, row.particulars);
            }
            // Each payment's party row takes the day's next batch number.
            ++batch;
            post.lines = {posting::Line::credit(list.bank_id, p.amount, {{"prt", bank_prt}}),
                          posting::Line::debit(accounts[k], p.amount,
                                               {{"prt", party_prt},
                                                {"inwrds", amount_in_words(p.amount)},
                                                {"batch_no", batch}})};
            posting::given_voucher_sent_ahead(post, p.voucher.value());
            const posting::Result r = posting::post(b, post);
            out.push_back({p.index, r.q_id, batch});
        }
    }

private:
    db::Connection& c;
    const Books& b;
    const PaymentList& list;
    const qint64 fid;
    std::vector<Paid> paid;
    std::shared_ptr<db::Rows> largest_batch;
    document_save::AccountsRead accounts_read;
    std::vector<qint64> accounts;
    std::vector<PostedPayment> out;
};
}

std::vector<PostedPayment> post_payment_list(const Books& b, const PaymentList& list)
{
    return document_save::run<PaymentSave>(b.db, b.fid, b, list);
}

}
