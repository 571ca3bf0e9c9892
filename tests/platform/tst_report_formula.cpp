/*
 * Checks how a record-selection formula becomes an SQL condition with a `?` for each bound value,
 * and which error text a malformed one gets. Each accepted formula goes through parse_formula with
 * a list of source tables and the schema resolver, and both the SQL and the values are compared.
 * Two further tests look at the bound values as PostgreSQL would receive them, because the main
 * table compares them in SQLite form. The refusal test takes only a fragment of each message, plus
 * the opening words common to them.
 */
#include "engine/platform/report/report_formula.h"
#include <QTest>

// Record-selection formulas as the printing forms write them, turned into SQL with
// bound parameters; malformed or unsafe ones are refused with a clear text.
class TstReportFormula : public QObject {
    Q_OBJECT

    static std::vector<report::SourceTable> tables(const QStringList& list)
    {
        std::vector<report::SourceTable> out;
        for (const QString& s : list) {
            const QStringList p = s.split('=');
            // "alias=table" gives the two names apart. A plain "cash_book" splits into one piece,
            // so front and back are the same and the table goes by its own name.
            out.push_back({p.front(), p.back()});
        }
        return out;
    }

    // Turns the parameters into plain values in binding order. In this form dates are texts such
    // as "2017-04-01" and money is a whole number of ten-thousandths, which is how the rows below
    // write them.
    static QVariantList values(const db::Params& ps)
    {
        QVariantList out;
        for (const db::Param& p : ps) out << p.to_variant(db::Backend::SQLite);
        return out;
    }

private slots:
    void parses_the_formulas_forms_write_data()
    {
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");

        const QStringList cb_hm{"cash_book", "head_master"};
        // The column's type decides how a number is bound: 10 against credit becomes 100000
        // ten-thousandths, while 3 against fid stays 3. #01-04-2017# is read day first, as 1
        // April.
        QTest::newRow("purchase list: dates, firm, money bound as Money")
            << cb_hm
            << "{Cash_book.tr_dt}=#01-04-2017# and {cash_book.fid}=3 and {cash_book.total_bags}>0 and "
               "{cash_book.credit}>10 and {head_master.gr_id}>20 and {head_master.gr_id}<23"
            << "cash_book.tr_dt = ? AND cash_book.fid = ? AND cash_book.total_bags > ? AND cash_book.credit > ? AND "
               "head_master.gr_id > ? AND head_master.gr_id < ?"
            << QVariantList{"2017-04-01", 3, 0, 100000, 20, 23};
        // With dashes the day or the year leads; with slashes the month leads, so 4/30/2017 is 30
        // April.
        QTest::newRow("period in the three date forms")
            << cb_hm << "{cash_book.tr_dt}>=#2017-04-01# and {cash_book.tr_dt}<=#4/30/2017# and {cash_book.tr_dt}<>#31-03-2018#"
            << "cash_book.tr_dt >= ? AND cash_book.tr_dt <= ? AND cash_book.tr_dt <> ?"
            << QVariantList{"2017-04-01", "2017-04-30", "2018-03-31"};
        // isnull compared with true or false becomes IS NULL or its negation and binds nothing,
        // which leaves 7 as the only value.
        QTest::newRow("purchase bill: isnull()=false, empty text, double blanks")
            << QStringList{"daily_entry_master"}
            << "isnull({daily_entry_master.purchase_bill_number})=false and  {daily_entry_master.hd_id}=7 and "
               "isnull({daily_entry_master.tranct_date})=true"
            << "NOT (daily_entry_master.purchase_bill_number IS NULL) AND daily_entry_master.hd_id = ? AND "
               "daily_entry_master.tranct_date IS NULL"
            << QVariantList{7};
        // Empty text counts as 0 for a number column, and leading zeros are dropped, so '0045'
        // binds 45.
        QTest::newRow("a quoted number against a number column reads as that number")
            << QStringList{"daily_entry_master"} << "{daily_entry_master.purchase_bill_number}<>'' and "
                                                    "{daily_entry_master.purchase_bill_number}<>'0045'"
            << "daily_entry_master.purchase_bill_number <> ? AND daily_entry_master.purchase_bill_number <> ?"
            << QVariantList{0, 45};
        QTest::newRow("text with a doubled apostrophe")
            << cb_hm << " {head_master.pls}='D''Souza Nagar' and {head_master.fid}=1"
            << "head_master.pls = ? AND head_master.fid = ?" << QVariantList{"D'Souza Nagar", 1};
        QTest::newRow("text in double quotes with a doubled quote")
            << cb_hm << "{head_master.hd_nm}=\"Ram \"\"B\"\" Traders\""
            << "head_master.hd_nm = ?" << QVariantList{"Ram \"B\" Traders"};
        // The doubled apostrophe stands for one apostrophe, so the text runs on to the last quote
        // and all of it is bound as a single value.
        QTest::newRow("a quote that tries to end the text stays in the value")
            << cb_hm << "{cash_book.prt}='x'' or 1=1 --'"
            << "cash_book.prt = ?" << QVariantList{"x' or 1=1 --"};
        // A range takes two placeholders, lower bound first, and BETWEEN includes both ends.
        QTest::newRow("in ... to over numbers and dates")
            << cb_hm << "{cash_book.q_id} in 100 to 120 and {cash_book.tr_dt} IN #01-04-2017# TO #30-04-2017#"
            << "cash_book.q_id BETWEEN ? AND ? AND cash_book.tr_dt BETWEEN ? AND ?"
            << QVariantList{100, 120, "2017-04-01", "2017-04-30"};
        // The parentheses round each OR must survive, since AND binds tighter in SQL and would
        // regroup the terms.
        QTest::newRow("not / or / and nesting keeps its grouping")
            << cb_hm << "not ({cash_book.fid}=1 or {cash_book.fid}=2) and ({cash_book.debit}>0 or isnull({cash_book.chno}))"
            << "NOT (cash_book.fid = ? OR cash_book.fid = ?) AND (cash_book.debit > ? OR cash_book.chno IS NULL)"
            << QVariantList{1, 2, 0};
        // Here no parentheses are needed, as AND already binds before OR; only the operand of NOT
        // is wrapped.
        QTest::newRow("or of and-groups")
            << cb_hm << "{cash_book.fid}=1 and {cash_book.hd_id}=2 or {cash_book.fid}=3 and not {cash_book.hd_id}=4"
            << "cash_book.fid = ? AND cash_book.hd_id = ? OR cash_book.fid = ? AND NOT (cash_book.hd_id = ?)"
            << QVariantList{1, 2, 3, 4};
        // A bit field standing alone means "is true" and is bound as 1. The written parentheses
        // go, since they enclose an AND beneath an OR.
        QTest::newRow("bit column against false, and alone")
            << QStringList{"invoice_details_master"}
            << "{invoice_details_master.is_card}=false or ({invoice_details_master.is_card} and {invoice_details_master.tp}<>8)"
            << "invoice_details_master.is_card = ? OR invoice_details_master.is_card = ? AND invoice_details_master.tp <> ?"
            << QVariantList{0, 1, 8};
        // 1250.75 is bound as 12507500 and -5 as -50000: the minus belongs to the value, not to
        // the SQL.
        QTest::newRow("field in parentheses, money with decimals and a minus")
            << cb_hm << "({cash_book.credit})>0 and {cash_book.debit}=1250.75 and {cash_book.credit}>-5"
            << "cash_book.credit > ? AND cash_book.debit = ? AND cash_book.credit > ?"
            << QVariantList{0, 12507500, -50000};
        QTest::newRow("table and keywords without regard to case")
            << QStringList{"invoice_details_master"}
            << "{INVOICE_dETAILS_MASTER.invoice_number}=12 AND  {invoice_Details_master.FID}=1 And {invoice_details_master.tranct_date}=#05-07-2017#"
            << "invoice_details_master.invoice_number = ? AND invoice_details_master.fid = ? AND invoice_details_master.tranct_date = ?"
            << QVariantList{12, 1, "2017-07-05"};
        // The SQL keeps the name before the "=", the one the formula uses; dc_master does not
        // appear in it.
        QTest::newRow("a table known to the report by another name")
            << QStringList{"tmp_inv_vat_extr=dc_master"} << "{tmp_inv_vat_extr.tr_dt}=#01-05-2017# and {tmp_inv_vat_extr.dc_no}=4"
            << "tmp_inv_vat_extr.tr_dt = ? AND tmp_inv_vat_extr.dc_no = ?" << QVariantList{"2017-05-01", 4};
        // PostgreSQL gives an untyped parameter beside an integer column that column's type, which
        // could not hold 1.5; the cast keeps the fraction.
        QTest::newRow("fraction against a whole-number column")
            << cb_hm << "{cash_book.fid}>1.5" << "cash_book.fid > CAST(? AS DOUBLE PRECISION)" << QVariantList{1.5};
        // A comparison without a field is settled while parsing and written as 1 = 1 or 1 = 0.
        // 'a'<>'A' comes out false, so texts are compared without regard to case.
        QTest::newRow("two literals decide at once")
            << cb_hm << "1=1 and {cash_book.fid}=3 and 'a'<>'A'" << "1 = 1 AND cash_book.fid = ? AND 1 = 0"
            << QVariantList{3};
        // A blank formula means no condition: empty SQL and nothing bound, not an error.
        QTest::newRow("empty formula") << cb_hm << "  " << "" << QVariantList{};
    }

    void parses_the_formulas_forms_write()
    {
        QFETCH(QStringList, source);
        QFETCH(QString, formula);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        const report::Condition c = report::parse_formula(formula, tables(source), report::schema_resolver());
        QCOMPARE(c.sql, sql);
        QCOMPARE(values(c.params), params);
        // Placeholders and values are matched by position, so a differing count would shift or
        // break the binding. It also catches a row whose own expectations disagree.
        QCOMPARE(c.sql.count('?'), int(c.params.size()));
    }

    void money_is_bound_as_ten_thousandths_not_as_a_double()
    {
        const auto c = report::parse_formula("{cash_book.credit}>=0.1", tables({"cash_book"}), report::schema_resolver());
        const QVariant v = c.params.at(0).to_variant(db::Backend::PostgreSQL);
        // The type is checked as well as the value, because a double of 1000.0 would pass the
        // comparison below. 0.1 * 10000 is 1000.
        QCOMPARE(v.typeId(), int(QMetaType::LongLong));
        QCOMPARE(v.toLongLong(), 1000);
    }

    void date_literal_reads_back()
    {
        // Day 31 cannot be a month, so a swap of day and month in writing or reading would show as
        // a failure, not as another valid date.
        const QDate d(2018, 3, 31);
        const auto c = report::parse_formula("{cash_book.tr_dt}=" + report::date_literal(d), tables({"cash_book"}),
                                             report::schema_resolver());
        QCOMPARE(report::date_literal(d), QString("#31-03-2018#"));
        QCOMPARE(c.params.at(0).to_variant(db::Backend::PostgreSQL).toDate(), d);
    }

    void refuses_malformed_formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::newRow("ends after =") << "{cash_book.fid}=" << "ends where a value is expected";
        QTest::newRow("ends after and") << "{cash_book.fid}=1 and" << "ends where a value is expected";
        // The form is right but February has no 31st; the next row has the wrong form and gets a
        // different message.
        QTest::newRow("no such date") << "{cash_book.tr_dt}=#31-02-2017#" << "there is no such date";
        QTest::newRow("date form") << "{cash_book.tr_dt}=#1 April 2017#" << "a date must be written";
        QTest::newRow("unclosed date") << "{cash_book.tr_dt}=#01-04-2017" << "closing # of a date";
        QTest::newRow("unclosed text") << "{cash_book.prt}='abc" << "closing ' of a text";
        QTest::newRow("unknown column") << "{cash_book.nosuch}=1" << "not known in this report: {cash_book.nosuch}";
        // Only cash_book is passed to the parser, so a field of another table is refused even if
        // that table exists.
        QTest::newRow("table outside the report") << "{ledger_master.fid}=1" << "not known in this report";
        QTest::newRow("missing )") << "({cash_book.fid}=1" << "the ) is missing";
        QTest::newRow("extra )") << "{cash_book.fid}=1)" << "not expected here";
        QTest::newRow("statement separator") << "{cash_book.fid}=1; delete from cash_book" << "sign is not understood";
        QTest::newRow("function call") << "{cash_book.fid}=1 or sleep(5)" << "word is not known: \"sleep\"";
        QTest::newRow("bad field name") << "{cash_book.fid or 1=1}=1" << "field name is not valid";
        QTest::newRow("formula field") << "{@total}>0" << "field name is not valid";
        // The column's type limits what it may be compared with; this row and the next two cover
        // text, date and money columns.
        QTest::newRow("text field against number") << "{cash_book.prt}=5" << "cannot be compared with a number";
        QTest::newRow("date field against text") << "{cash_book.tr_dt}='01-04-2017'" << "cannot be compared with a text";
        QTest::newRow("money against a word") << "{cash_book.credit}>'ten'" << "cannot be compared with a text";
        // A number field alone is no condition, unlike the bit field that may stand alone in the
        // accepted formulas.
        QTest::newRow("lone value") << "{cash_book.fid}" << "a condition is expected here";
        QTest::newRow("isnull ordered") << "isnull({cash_book.chno})>true" << "only by = and <>";
        QTest::newRow("isnull of a value") << "isnull(5)" << "isnull takes a field";
        QTest::newRow("two conditions side by side") << "{cash_book.fid}=1 {cash_book.fid}=2" << "not expected here";
        QTest::newRow("in without to") << "{cash_book.fid} in 1 2" << "\"to\" is expected";
        // A number must end at a blank or a sign; "1or" is not split into 1 and or.
        QTest::newRow("number glued to a word") << "{cash_book.fid}=1or 2" << "this is not a number";
    }

    void refuses_malformed_formulas()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        try {
            report::parse_formula(formula, tables({"cash_book"}), report::schema_resolver());
            // Reached only when nothing was thrown. QFAIL records the failure and returns, so it
            // does not end up in the handler below.
            QFAIL("the formula was accepted");
        } catch (const report::Error& e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
            // Each refusal must begin by giving a character position; the number itself is not
            // compared.
            QVERIFY2(e.text().startsWith("Error in the selection formula at character "), qPrintable(e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TstReportFormula)
#include "tst_report_formula.moc"
