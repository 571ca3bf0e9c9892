/*
 * Turns a record-selection formula into the text of an SQL condition and the list of values bound
 * to its question marks. The text is first cut into tokens, then read by recursive descent in
 * which or binds loosest, then and, not, and a single comparison. Reading yields nodes that are
 * either values or finished conditions, and a value becomes SQL only when a comparison, a range or
 * a condition test uses it. Fields are checked through a resolver callback, whose column kinds
 * decide how a literal beside a field is bound. Problems are thrown as an Error that carries a
 * character position.
 */
#include "engine/platform/report/report_formula.h"
#include "engine/platform/schema_base.h"
#include <QRegularExpression>

namespace report {

// Sorts a declared column type into the kind that later decides which literals may stand beside
// the column. Types that carry a size are matched by prefix or by a contained word, so
// "decimal(10,2)" gives Real and "varchar(30)" gives Text. A name that fits no test gives Unknown,
// which the comparison checks accept with any kind of literal.
ColumnKind kind_of_type(const QString& old_type)
{
    QString t = old_type.trimmed().toLower();
    // One leading ~ is dropped, so "~int" and "int" give the same kind.
    if (t.startsWith('~')) t.remove(0, 1);
    if (t == "money" || t == "smallmoney") return ColumnKind::Money;
    if (t == "bigint" || t == "int" || t == "integer" || t == "smallint" || t == "tinyint") return ColumnKind::Integer;
    if (t == "float" || t == "real" || t.startsWith("decimal") || t.startsWith("numeric")) return ColumnKind::Real;
    if (t == "datetime" || t == "date" || t == "smalldatetime" || t == "timestamp") return ColumnKind::Date;
    if (t == "bit") return ColumnKind::Bit;
    if (t.contains("char") || t.contains("text")) return ColumnKind::Text;
    return ColumnKind::Unknown;
}

// Builds the lookup that tells whether a table has a column and of what kind. The returned
// function keeps the bare pointer `c`, so the connection must outlive it; with a null pointer only
// the schema is asked.
ColumnResolver schema_resolver(const db::Connection* c)
{
    return [c](const QString& table, const QString& column) -> std::optional<ColumnInfo> {
        // The schema comes first because it knows the column's type. A column that the schema's
        // table lacks is still looked for in the database's own catalogue below.
        if (const schema::TableDef* t = schema::find_table(table)) {
            for (const schema::ColumnDef& col : t->columns)
                if (column.compare(col.name, Qt::CaseInsensitive) == 0)
                    return ColumnInfo{QString(col.name), kind_of_type(col.type)};
        }
        if (c && db::is_identifier(table) && c->catalog().table_exists(table)) {
            // The catalogue search yields names only, so the kind stays Unknown and comparisons
            // with such a column are not checked by kind.
            for (const QString& name : c->catalog().columns_of(table))
                if (column.compare(name, Qt::CaseInsensitive) == 0) return ColumnInfo{name, ColumnKind::Unknown};
        }
        return std::nullopt;
    };
}

// The dashes matter: read_date takes dd-mm-yyyy as day first but the same digits with slashes as
// month first. An invalid date gives "##", which read_date refuses.
QString date_literal(const QDate& d) { return "#" + d.toString("dd-MM-yyyy") + "#"; }

namespace {

// The default type is End, so a token made without setting anything but its position serves as the
// end mark of the list.
struct Token {
    enum Type { End, Field, Number, Text, Date, Word, Op, LParen, RParen } type = End;
    QString text;     // field "t.c", number text, text value, keyword (lower case), operator
    QDate date;
    int pos = 0;      // 1-based character position, for messages
};

// A parsed piece: either a value (field or literal) or a condition already turned
// into SQL with its parameters.
struct Node {
    enum Kind { Field, Number, Text, Date, Bool, Cond } kind = Cond;
    QString sql;
    db::Params params;
    // How tightly the SQL text binds; wrap compares it with what the surrounding connective needs
    // to decide on parentheses.
    int prec = 3;                        // Cond: 1 or-list, 2 and-list, 3 single term
    ColumnKind col = ColumnKind::Unknown;  // Field
    QString text;                        // Number: as written; Text: the value; Field: as written
    QDate date;
    bool b = false;
    int pos = 0;
};

// Reads one formula, once: the token list and the position in it are never reset. The formula, the
// tables and the resolver are held by reference and must live until run returns.
class Parser {
public:
    Parser(const QString& formula, const std::vector<SourceTable>& tables, const ColumnResolver& resolve)
        : f_(formula), tables_(tables), resolve_(resolve) {}

    Condition run()
    {
        tokenize();
        Node n = parse_or();
        // parse_or stops at the first token it cannot use, so anything left over is an error here:
        // the second sign in "{a.b} = 1 = 2", the minus in "5 - 3" or a spare closing parenthesis.
        if (cur().type != Token::End) fail(cur().pos, "this is not expected here: \"" + shown(cur()) + "\"");
        // The whole formula may be a lone bit field or a plain true, which still has to become a
        // condition.
        Node c = to_cond(n);
        return Condition{c.sql, c.params};
    }

private:
    const QString& f_;
    const std::vector<SourceTable>& tables_;
    const ColumnResolver& resolve_;
    std::vector<Token> toks_;
    size_t at_ = 0;

    // Being noreturn, it may end a function that returns a value, or a switch case, with no return
    // or break after it.
    [[noreturn]] void fail(int pos, const QString& what) const
    {
        // The message and the formula go in through one arg call, so a "%1" or "%3" typed inside
        // the formula is not mistaken for a place to fill.
        throw Error(QString("Error in the selection formula at character %1: %2.\n%3").arg(pos).arg(what, f_));
    }

    static QString shown(const Token& t)
    {
        switch (t.type) {
        case Token::Field: return "{" + t.text + "}";
        case Token::Text: return "'" + t.text + "'";
        case Token::Date: return "#" + t.date.toString("dd-MM-yyyy") + "#";
        case Token::LParen: return "(";
        case Token::RParen: return ")";
        case Token::End: return "the end";
        default: return t.text;
        }
    }

    // Reads the text between two # signs, which may have blanks around it. The separator and the
    // place of the year choose the order: 01-04-2017 is 1 April, 01/04/2017 is 4 January. Wrong
    // shape and impossible day are told apart, so 31-02-2017 matches a pattern but fails as no
    // such date.
    QDate read_date(const QString& s, int pos) const
    {
        static const QRegularExpression ymd("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})\\s*$");
        static const QRegularExpression dmy("^\\s*(\\d{1,2})-(\\d{1,2})-(\\d{4})\\s*$");
        static const QRegularExpression mdy("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$");
        QDate d;
        bool form = false;
        if (auto m = ymd.match(s); m.hasMatch()) {
            form = true;
            d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        } else if (auto m2 = dmy.match(s); m2.hasMatch()) {
            form = true;
            d = QDate(m2.captured(3).toInt(), m2.captured(2).toInt(), m2.captured(1).toInt());
        } else if (auto m3 = mdy.match(s); m3.hasMatch()) {
            form = true;
            d = QDate(m3.captured(3).toInt(), m3.captured(1).toInt(), m3.captured(2).toInt());
        }
        if (!form) fail(pos, "a date must be written #yyyy-mm-dd#, #dd-mm-yyyy# or #m/d/yyyy#, not #" + s + "#");
        if (!d.isValid()) fail(pos, "there is no such date: #" + s + "#");
        return d;
    }

    // Splits the formula into tokens, each with its 1-based position. Every branch must move `i`
    // past what it read, or the loop would not end.
    void tokenize()
    {
        static const QRegularExpression field_re("^[A-Za-z_][A-Za-z0-9_]*\\.[A-Za-z_][A-Za-z0-9_]*$");
        const int n = int(f_.size());
        int i = 0;
        while (i < n) {
            const QChar c = f_[i];
            const int pos = i + 1;
            if (c.isSpace()) { ++i; continue; }
            Token t;
            t.pos = pos;
            if (c == '{') {
                const int close = f_.indexOf('}', i + 1);
                if (close < 0) fail(pos, "the closing } of a field name is missing");
                t.type = Token::Field;
                t.text = f_.mid(i + 1, close - i - 1);
                // The name must be exactly two plain identifiers around one dot; blanks inside the
                // braces are refused too.
                if (!field_re.match(t.text).hasMatch())
                    fail(pos, "a field is written {table.column}; this field name is not valid: {" + t.text + "}");
                i = close + 1;
            } else if (c == '#') {
                const int close = f_.indexOf('#', i + 1);
                if (close < 0) fail(pos, "the closing # of a date is missing");
                t.type = Token::Date;
                t.date = read_date(f_.mid(i + 1, close - i - 1), pos);
                i = close + 1;
            } else if (c == '\'' || c == '"') {
                QString v;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (f_[j] == c) {
                        // A quote doubled inside the text stands for one: 'it''s' gives it's. The
                        // other kind of quote needs no doubling, since only the opening character
                        // `c` is looked for.
                        if (j + 1 < n && f_[j + 1] == c) { v += c; j += 2; continue; }
                        closed = true;
                        break;
                    }
                    v += f_[j++];
                }
                if (!closed) fail(pos, QString("the closing %1 of a text is missing").arg(c));
                t.type = Token::Text;
                t.text = v;
                i = j + 1;
            } else if (c.isDigit() || (c == '.' && i + 1 < n && f_[i + 1].isDigit())) {
                // Takes digits, then at most one point with optional digits, so "12", "12.",
                // "12.5" and ".5" are numbers. The sign is not part of the token; parse_value adds
                // it.
                int j = i;
                while (j < n && f_[j].isDigit()) ++j;
                if (j < n && f_[j] == '.') {
                    ++j;
                    while (j < n && f_[j].isDigit()) ++j;
                }
                // Stops "12abc" and "1.2.3" from being read as a number followed by something
                // else.
                if (j < n && (f_[j].isLetter() || f_[j] == '_' || f_[j] == '.'))
                    fail(pos, "this is not a number: " + f_.mid(i, j - i + 1));
                t.type = Token::Number;
                t.text = f_.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == '_') {
                int j = i;
                while (j < n && (f_[j].isLetterOrNumber() || f_[j] == '_')) ++j;
                t.type = Token::Word;
                // Lower case here lets the parser compare keywords directly; the error below
                // quotes the word as it was typed.
                t.text = f_.mid(i, j - i).toLower();
                static const QStringList words = {"and", "or", "not", "isnull", "in", "to", "true", "false"};
                if (!words.contains(t.text))
                    fail(pos, "this word is not known: \"" + f_.mid(i, j - i) +
                                  "\" (a formula may use and, or, not, isnull, in ... to, true and false)");
                i = j;
            } else if (c == '(') {
                t.type = Token::LParen; ++i;
            } else if (c == ')') {
                t.type = Token::RParen; ++i;
            } else if (c == '<' || c == '>') {
                t.type = Token::Op;
                // Two characters are taken together only for <=, >= and <>. In "><" each sign
                // becomes its own token, and the second is then refused where a value is expected.
                if (i + 1 < n && (f_[i + 1] == '=' || (c == '<' && f_[i + 1] == '>'))) {
                    t.text = f_.mid(i, 2);
                    i += 2;
                } else {
                    t.text = c;
                    ++i;
                }
            } else if (c == '=' || c == '-') {
                t.type = Token::Op; t.text = c; ++i;
            } else {
                fail(pos, QString("this sign is not understood: \"%1\"").arg(c));
            }
            toks_.push_back(t);
        }
        // The end mark keeps cur() valid without a bounds check: the parser steps forward only
        // over tokens it has recognised, never over this one. Its position is one past the last
        // character.
        Token end;
        end.pos = n + 1;
        toks_.push_back(end);
    }

    const Token& cur() const { return toks_[at_]; }
    bool is_word(const char* w) const { return cur().type == Token::Word && cur().text == QLatin1String(w); }
    // The minus sign is an Op token as well, so the sign itself has to be checked.
    bool is_cmp() const
    {
        if (cur().type != Token::Op) return false;
        const QString& o = cur().text;
        return o == "=" || o == "<>" || o == "<" || o == ">" || o == "<=" || o == ">=";
    }

    // Adds parentheses only where the piece binds more loosely than its place requires: an or-list
    // (1) inside an and-list (2) gets them, while an and-list inside an or-list does not.
    static QString wrap(const Node& c, int min_prec) { return c.prec < min_prec ? "(" + c.sql + ")" : c.sql; }

    static Node cond(const QString& sql, db::Params params = {}, int prec = 3)
    {
        Node n;
        n.kind = Node::Cond;
        n.sql = sql;
        n.params = std::move(params);
        n.prec = prec;
        return n;
    }

    static void append(db::Params& to, const db::Params& from) { to.insert(to.end(), from.begin(), from.end()); }

    // Operands joined by one connective: `word` in the formula, `sql_word` in SQL, `prec`
    // its binding (or 1, and 2), each operand read by `operand`.
    Node parse_joined(const char* word, const char* sql_word, int prec, Node (Parser::*operand)())
    {
        Node first = (this->*operand)();
        // A single operand goes through untouched, still a value if it was one. This is what lets
        // "({a.b}) = 5" work, because the parenthesised part is also read by parse_or.
        if (!is_word(word)) return first;
        Node c = to_cond(first);
        QString sql = wrap(c, prec);
        db::Params params = c.params;
        while (is_word(word)) {
            ++at_;
            Node r = to_cond((this->*operand)());
            sql += QLatin1Char(' ') + QLatin1String(sql_word) + QLatin1Char(' ') + wrap(r, prec);
            // Parameters are matched to the question marks by position, so they are added in the
            // same order as the SQL pieces.
            append(params, r.params);
        }
        return cond(sql, params, prec);
    }

    Node parse_or() { return parse_joined("or", "OR", 1, &Parser::parse_and); }
    Node parse_and() { return parse_joined("and", "AND", 2, &Parser::parse_not); }

    // Negation covers a whole comparison: "not {a.b} = 1" gives NOT (a.b = ?). Calling itself
    // allows repeated not, and the parentheses it writes make the result a single term for wrap.
    Node parse_not()
    {
        if (is_word("not")) {
            ++at_;
            Node c = to_cond(parse_not());
            return cond("NOT (" + c.sql + ")", c.params);
        }
        return parse_cmp();
    }

    // Reads a value, optionally followed by one comparison or one range. Without either it hands
    // back the value itself, and the caller decides whether that can stand as a condition.
    Node parse_cmp()
    {
        Node l = parse_value();
        if (is_cmp()) {
            const Token op = cur();
            ++at_;
            Node r = parse_value();
            return compare(l, op.text, r, op.pos);
        }
        if (is_word("in")) {
            const int pos = cur().pos;
            ++at_;
            Node lo = parse_value();
            if (!is_word("to")) fail(cur().pos, "\"to\" is expected after the first value of \"in\"");
            ++at_;
            Node hi = parse_value();
            return in_range(l, lo, hi, pos);
        }
        return l;
    }

    // Reads the smallest piece: a field, a literal, a signed number, isnull(...) or a whole
    // formula in parentheses.
    Node parse_value()
    {
        const Token t = cur();
        Node n;
        n.pos = t.pos;
        switch (t.type) {
        case Token::End:
            fail(t.pos, "the formula ends where a value is expected");
        case Token::Field:
            ++at_;
            return field(t);
        case Token::Number:
            ++at_;
            n.kind = Node::Number;
            n.text = t.text;
            return n;
        case Token::Text:
            ++at_;
            n.kind = Node::Text;
            n.text = t.text;
            return n;
        case Token::Date:
            ++at_;
            n.kind = Node::Date;
            n.date = t.date;
            return n;
        case Token::LParen: {
            ++at_;
            // No parentheses are stored for the inner formula; its node keeps its binding
            // strength, and wrap writes them again where SQL needs them.
            Node inner = parse_or();
            if (cur().type != Token::RParen) fail(cur().pos, "the ) is missing");
            ++at_;
            return inner;
        }
        case Token::Op:
            // A minus is accepted only directly before a number token, so "-{a.b}" is an error;
            // blanks between the sign and the number do not matter.
            if (t.text == "-") {
                ++at_;
                if (cur().type != Token::Number) fail(cur().pos, "a number is expected after the minus sign");
                n.kind = Node::Number;
                n.text = "-" + cur().text;
                ++at_;
                return n;
            }
            break;
        case Token::Word:
            if (t.text == "true" || t.text == "false") {
                ++at_;
                n.kind = Node::Bool;
                n.b = t.text == "true";
                return n;
            }
            if (t.text == "isnull") {
                ++at_;
                if (cur().type != Token::LParen) fail(cur().pos, "isnull is written isnull({table.column})");
                ++at_;
                // Read as a full formula so that extra parentheses around the field are accepted;
                // the kind check below then refuses everything that is not a field.
                Node arg = parse_or();
                if (cur().type != Token::RParen) fail(cur().pos, "the ) is missing");
                ++at_;
                if (arg.kind != Node::Field) fail(arg.pos, "isnull takes a field: isnull({table.column})");
                return cond(arg.sql + " IS NULL");
            }
            break;
        default:
            break;
        }
        // Reached by what cannot begin a value, such as a comparison sign, a closing parenthesis
        // or a misplaced "and", "in" or "to".
        fail(t.pos, "a field, a number, a text, a date or true/false is expected here, not \"" + shown(t) + "\"");
    }

    // Turns {table.column} into an SQL name. The formula's table part is matched with a source
    // table's `ref`, while the column is looked up under its `table`, so the two may differ.
    Node field(const Token& t)
    {
        const int dot = t.text.indexOf('.');
        const QString ref = t.text.left(dot);
        const QString column = t.text.mid(dot + 1);
        for (const SourceTable& st : tables_) {
            if (ref.compare(st.ref, Qt::CaseInsensitive) != 0) continue;
            const std::optional<ColumnInfo> info = resolve_ ? resolve_(st.table, column) : std::nullopt;
            // The first source table with that reference decides; if it lacks the column, no later
            // one is tried. An empty resolver ends here too, so every field is then refused.
            if (!info) break;
            Node n;
            n.kind = Node::Field;
            // Built from the source table's reference and the resolver's column name, not from the
            // characters typed in the formula.
            n.sql = st.ref + "." + info->name;
            n.col = info->kind;
            n.text = "{" + t.text + "}";
            n.pos = t.pos;
            return n;
        }
        fail(t.pos, "this field name is not known in this report: {" + t.text + "}");
    }

    static bool is_boolean(const Node& n)
    {
        return n.kind == Node::Cond || n.kind == Node::Bool || (n.kind == Node::Field && n.col == ColumnKind::Bit);
    }

    // Makes a condition of a node where one is required. A bit field alone means that it is true
    // and becomes "t.c = ?" bound to true, and the literals true and false become constant tests
    // without a parameter. Other fields and literals are errors.
    Node to_cond(const Node& n) const
    {
        switch (n.kind) {
        case Node::Cond: return n;
        case Node::Bool: return cond(n.b ? "1 = 1" : "1 = 0");
        case Node::Field:
            if (n.col == ColumnKind::Bit) return cond(n.sql + " = ?", {db::Param(true)});
            fail(n.pos, "a condition is expected here, but " + n.text + " is a value; compare it with something");
        default:
            fail(n.pos, "a condition is expected here, not a lone value");
        }
    }

    static QString kind_name(const Node& n)
    {
        switch (n.kind) {
        case Node::Number: return "a number";
        case Node::Text: return "a text";
        case Node::Date: return "a date";
        case Node::Bool: return "true or false";
        case Node::Cond: return "a condition";
        case Node::Field: break;
        }
        switch (n.col) {
        case ColumnKind::Text: return "a text field";
        case ColumnKind::Integer: case ColumnKind::Real: return "a number field";
        case ColumnKind::Money: return "a money field";
        case ColumnKind::Date: return "a date field";
        case ColumnKind::Bit: return "a true/false field";
        case ColumnKind::Unknown: break;
        }
        return "a field";
    }

    // The parameter for a literal compared with a field of kind `k`.
    db::Param bind(const Node& lit, const Node& fld) const
    {
        // Kind of the field, which rules the choice below: the same literal 12 is bound as Money,
        // as a whole number or as a double depending on the column beside it.
        const ColumnKind k = fld.col;
        // Declared to return a parameter so that the branches can write "return mismatch()",
        // though it always throws.
        auto mismatch = [&]() -> db::Param {
            fail(lit.pos, kind_name(fld) + " (" + fld.text + ") cannot be compared with " + kind_name(lit));
        };
        switch (lit.kind) {
        case Node::Number: {
            if (k == ColumnKind::Money) {
                const std::optional<Money> m = Money::parse(lit.text);
                if (!m) fail(lit.pos, "this amount cannot be read: " + lit.text);
                return db::Param(*m);
            }
            if (k == ColumnKind::Integer || k == ColumnKind::Real || k == ColumnKind::Bit || k == ColumnKind::Unknown) {
                bool ok = false;
                const qint64 whole = lit.text.toLongLong(&ok);
                // 12 against an integer column goes as a 64-bit integer, against a real column as
                // 12.0. 12.5, or a whole number too large for 64 bits, falls through to a double;
                // placeholder makes the same toLongLong test, and the two must stay in step.
                if (ok && k != ColumnKind::Real) return db::Param(whole);
                return db::Param(lit.text.toDouble());
            }
            return mismatch();
        }
        case Node::Text: {
            if (k == ColumnKind::Text || k == ColumnKind::Unknown) return db::Param(lit.text);
            // A quoted number against a number column is read as that number (an empty
            // text as 0), as the old database converted it.
            const QString t = lit.text.trimmed();
            if (k == ColumnKind::Money) {
                if (t.isEmpty()) return db::Param(Money());
                // A comma in a quoted amount is refused, so '1,200' against a money column ends in
                // the mismatch error.
                if (const std::optional<Money> m = Money::parse(t); m && !t.contains(',')) return db::Param(*m);
            } else if (k == ColumnKind::Integer || k == ColumnKind::Real) {
                if (t.isEmpty()) return db::Param(qint64(0));
                bool ok = false;
                const qint64 whole = t.toLongLong(&ok);
                // A quoted '12' suits an integer column, but '12.5' does not and is reported as a
                // mismatch, unlike the bare number 12.5.
                if (ok && k == ColumnKind::Integer) return db::Param(whole);
                const double x = t.toDouble(&ok);
                if (ok && k == ColumnKind::Real) return db::Param(x);
            }
            return mismatch();
        }
        case Node::Date:
            if (k == ColumnKind::Date || k == ColumnKind::Unknown) return db::Param(lit.date);
            return mismatch();
        case Node::Bool:
            if (k == ColumnKind::Bit || k == ColumnKind::Unknown) return db::Param(lit.b);
            return mismatch();
        default:
            return mismatch();
        }
    }

    // SQL for a field against a literal: a fractional number against a whole-number
    // column is compared as a real number, as the formula language would.
    QString placeholder(const Node& lit, const Node& fld) const
    {
        // Applies when bind sends a double to a column that is whole or of unknown kind: "{a.n} >
        // 12.5" becomes a.n > CAST(? AS DOUBLE PRECISION). With a bare mark, a database that types
        // the parameter from the column could take it as a whole number.
        if (lit.kind == Node::Number && (fld.col == ColumnKind::Integer || fld.col == ColumnKind::Unknown)) {
            bool ok = false;
            lit.text.toLongLong(&ok);
            if (!ok) return "CAST(? AS DOUBLE PRECISION)";
        }
        return "?";
    }

    // Whether two columns may be compared directly. Integer and Real mix, Money goes only with
    // Money, and Unknown goes with everything because nothing is known to object to.
    static bool compatible_fields(ColumnKind a, ColumnKind b)
    {
        if (a == ColumnKind::Unknown || b == ColumnKind::Unknown || a == b) return true;
        const auto plain_number = [](ColumnKind k) { return k == ColumnKind::Integer || k == ColumnKind::Real; };
        return plain_number(a) && plain_number(b);
    }

    static bool is_literal(const Node& n)
    {
        return n.kind == Node::Number || n.kind == Node::Text || n.kind == Node::Date || n.kind == Node::Bool;
    }

    // Two literals compared with each other decide the answer here; no value of the
    // formula reaches the SQL text.
    Node fold(const Node& l, const QString& op, const Node& r, int pos) const
    {
        if (l.kind != r.kind) fail(pos, kind_name(l) + " cannot be compared with " + kind_name(r));
        int c = 0;
        if (l.kind == Node::Number) {
            // When both numbers parse as Money they are compared as Money values; otherwise both
            // are compared as doubles.
            const std::optional<Money> a = Money::parse(l.text), b = Money::parse(r.text);
            const double x = a ? a->to_double() : l.text.toDouble(), y = b ? b->to_double() : r.text.toDouble();
            if (a && b) c = *a < *b ? -1 : (*a == *b ? 0 : 1);
            else c = x < y ? -1 : (x == y ? 0 : 1);
        } else if (l.kind == Node::Text) {
            // Letter case is ignored between two text literals, so 'ABC' = 'abc' holds. The result
            // is brought to -1, 0 or 1 like the other kinds.
            c = QString::compare(l.text, r.text, Qt::CaseInsensitive);
            c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        } else if (l.kind == Node::Date) {
            c = l.date < r.date ? -1 : (l.date == r.date ? 0 : 1);
        } else {
            if (op != "=" && op != "<>") fail(pos, "true and false are compared only with = and <>");
            c = l.b == r.b ? 0 : 1;
        }
        bool v = false;
        if (op == "=") v = c == 0;
        else if (op == "<>") v = c != 0;
        else if (op == "<") v = c < 0;
        else if (op == ">") v = c > 0;
        else if (op == "<=") v = c <= 0;
        else v = c >= 0;
        // The outcome is a constant test that can be joined to other conditions like any term: 2 >
        // 1 gives "1 = 1".
        return cond(v ? "1 = 1" : "1 = 0");
    }

    // Builds the condition for one comparison. Conditions are dealt with first, then mixes of
    // boolean and other values, so the field and literal cases below see only plain values.
    Node compare(const Node& l, const QString& op, const Node& r, int pos) const
    {
        // A condition against true or false: isnull({x})=false, ({a}>1)=true.
        if ((l.kind == Node::Cond && r.kind == Node::Bool) || (l.kind == Node::Bool && r.kind == Node::Cond)) {
            if (op != "=" && op != "<>") fail(pos, "a condition is compared with true or false only by = and <>");
            const Node& c = l.kind == Node::Cond ? l : r;
            // True when the condition is wanted as it stands. For isnull({t.c}) = false the
            // literal is false and the sign is "=", so the result is negated; with <> false both
            // sides are false, they agree, and the condition is kept.
            const bool want = (l.kind == Node::Bool ? l.b : r.b) == (op == "=");
            return want ? c : cond("NOT (" + c.sql + ")", c.params);
        }
        if (l.kind == Node::Cond || r.kind == Node::Cond)
            fail(pos, "a condition can be compared only with true or false");
        // Numbers are exempt so that a bit field can be compared with 1 or 0; true against a
        // number literal gets past this test and is refused in fold.
        if (is_boolean(l) != is_boolean(r) && !(l.kind == Node::Number || r.kind == Node::Number))
            fail(pos, kind_name(l) + " cannot be compared with " + kind_name(r));
        if (is_boolean(l) && is_boolean(r) && op != "=" && op != "<>")
            fail(pos, "true and false are compared only with = and <>");

        if (l.kind == Node::Field && r.kind == Node::Field) {
            if (!compatible_fields(l.col, r.col))
                fail(pos, kind_name(l) + " (" + l.text + ") cannot be compared with " + kind_name(r) + " (" + r.text + ")");
            return cond(l.sql + " " + op + " " + r.sql);
        }
        if (l.kind == Node::Field) {
            db::Param p = bind(r, l);
            return cond(l.sql + " " + op + " " + placeholder(r, l), {p});
        }
        if (r.kind == Node::Field) {
            // The literal stays on the left as written, so 5 < {a.b} gives "? < a.b" and the
            // operator need not be turned round. bind and placeholder still take the literal first
            // and the field second.
            db::Param p = bind(l, r);
            return cond(placeholder(l, r) + " " + op + " " + r.sql, {p});
        }
        return fold(l, op, r, pos);
    }

    // Builds "x in lo to hi". A field becomes one BETWEEN; any other value becomes two
    // comparisons, since it may have to be folded against one bound and bound against the other.
    Node in_range(const Node& x, const Node& lo, const Node& hi, int pos) const
    {
        if (x.kind == Node::Cond || lo.kind == Node::Cond || hi.kind == Node::Cond)
            fail(pos, "\"in ... to ...\" takes values, not conditions");
        if (x.kind != Node::Field) {
            Node a = compare(x, ">=", lo, pos), b = compare(x, "<=", hi, pos);
            db::Params p = a.params;
            append(p, b.params);
            // Marked as an and-list. 5 in {a.lo} to {a.hi} gives "? >= a.lo AND ? <= a.hi", with
            // the 5 bound twice.
            return cond(a.sql + " AND " + b.sql, p, 2);
        }
        // Gives the SQL for one end of the range and, for a literal, adds its parameter to `p`. An
        // end may be another field, which adds none.
        auto bound = [&](const Node& v, db::Params& p) -> QString {
            if (v.kind == Node::Field) {
                if (!compatible_fields(x.col, v.col))
                    fail(v.pos, kind_name(x) + " (" + x.text + ") cannot be compared with " + kind_name(v));
                return v.sql;
            }
            p.push_back(bind(v, x));
            return placeholder(v, x);
        };
        db::Params p;
        // The lower end must be handled in its own statement before the upper one, because each
        // call appends to `p` and the marks stand in that order.
        const QString a = bound(lo, p);
        const QString b = bound(hi, p);
        // Kept at the default binding of a single term: the AND belongs to BETWEEN and does not
        // join two conditions.
        return cond(x.sql + " BETWEEN " + a + " AND " + b, p);
    }
};

}

Condition parse_formula(const QString& formula, const std::vector<SourceTable>& tables, const ColumnResolver& resolve)
{
    // A blank formula gives an empty condition instead of a syntax error, so callers must be ready
    // for an empty `sql`.
    if (formula.trimmed().isEmpty()) return {};
    return Parser(formula, tables, resolve).run();
}

// A light scan that neither checks the formula nor throws, so it also works on text that
// parse_formula would refuse. A null `quote` means the scan is outside a text.
QStringList formula_tables(const QString& formula)
{
    QStringList out;
    QChar quote;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar ch = formula[i];
        if (!quote.isNull()) {
            // A doubled quote needs no special case: in 'a''b' the first closes the text and the
            // next opens it again at once, so nothing between is taken for a field.
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '{') {
            const qsizetype dot = formula.indexOf('.', i);
            const qsizetype close = formula.indexOf('}', i);
            // The dot must come before the closing brace, so "{x} = {t.c}" gives only t. A field
            // whose brace is still missing counts as well.
            if (dot > i && (close < 0 || dot < close)) {
                const QString t = formula.mid(i + 1, dot - i - 1).trimmed();
                // Names differing only in letter case count as one, and the spelling met first is
                // kept.
                if (!out.contains(t, Qt::CaseInsensitive)) out << t;
            }
        }
    }
    return out;
}

}
