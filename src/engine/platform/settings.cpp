/*
 * Parses, edits and checks INI text, both for the program's settings and for ODBC file DSNs.
 * Reading takes the path from settings_file_path, walks the lines afresh and stops at the first
 * match; check_file walks the lines once and reports those that are not taken. Writing has one
 * path for both kinds of file: set_ini_value edits a list of lines, file_text joins them and
 * write_file stores them. Nothing read from a file is kept between calls, so a changed file counts
 * from the next read on.
 */
#include "engine/platform/settings.h"
#include "engine/platform/files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTextStream>
#include <utility>

namespace {
struct IniLine { QString section; QString key; QString value; bool is_section = false; QString raw; };

// A file that cannot be opened gives an empty list, and an empty file gives one empty line.
// set_ini_value treats both alike, since it drops blank lines at the end first.
QStringList read_lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = f.readAll();
    QString text = QString::fromUtf8(data);
    // A byte order mark left in place would keep a first line such as "[DATABASE]" from starting
    // with "[", and its section would not be found.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // file_text joins with CRLF again, so a carriage return kept here would be doubled on writing.
    text.replace("\r\n", "\n");
    return text.split('\n');
}

// Sets `key` of `section` in the lines of a settings file: the key's line replaced where it
// stands, else added at the end of its section (a missing section goes at the end).
void set_ini_value(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    // section_at is -1 until the heading is found, then its index, and -2 once the key's line was
    // replaced. insert_at is the index of the heading that ends the section, or -1 while the
    // section runs to the end of the file.
    int section_at = -1, insert_at = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith('[')) {
            if (section_at >= 0 && insert_at < 0) insert_at = i;
            const int close = line.indexOf(']');
            // Without a closing bracket the rest of the line is the name: "[SMS]" has close 4 and
            // takes 3 characters, "[SMS" takes all after the bracket.
            if (line.mid(1, close < 0 ? -1 : close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0)
                section_at = i;
            continue;
        }
        if (section_at >= 0 && insert_at < 0) {
            const int eq = line.indexOf('=');
            if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                // The line takes the caller's spelling of the key. Stopping at the first match
                // agrees with read, which also takes the first.
                lines[i] = key + "=" + value;
                section_at = -2;  // done
                break;
            }
        }
    }
    if (section_at == -1) {
        lines << "[" + section + "]" << key + "=" + value;
    } else if (section_at >= 0) {
        // Steps back over blank lines so that the key joins its section: with "[A]", "x=1", "",
        // "[B]" the place moves from 3 to 2, and the blank line still parts the sections. The
        // bound keeps the key below its own heading.
        int at = insert_at < 0 ? lines.size() : insert_at;
        while (at > section_at + 1 && lines[at - 1].trimmed().isEmpty()) --at;
        lines.insert(at, key + "=" + value);
    }
}

// The same lines give the same bytes, which write_file_dsn relies on when it compares with the
// file in place.
QByteArray file_text(const QStringList& lines) { return (lines.join("\r\n") + "\r\n").toUtf8(); }

// Written whole, for the program's account alone (the settings hold the SMS gateway's
// password), and never through a link at the name.
bool write_file(const QString& file, const QByteArray& text) { return files::write_whole(file, text, nullptr); }

}

namespace settings {

QString settings_file_path()
{
    const QDir dir(platform::program_folder());
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    // The names are compared one by one because a file system may tell letter cases apart. A
    // folder of this name is not among the entries, but the fallback path can still lead to it,
    // hence the folder test in check_file.
    for (const QString& e : entries)
        if (e.compare("cnI.ini", Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return dir.filePath("cnI.ini");
}

QString read(const QString& section, const QString& key)
{
    const QStringList lines = read_lines(settings_file_path());
    bool in_section = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // Set anew at each heading, so a section that appears twice is read as one.
            in_section = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!in_section) continue;
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        // Only the first "=" divides, so "PATH=a=b" gives "a=b"; a ";" after the value stays part
        // of it.
        QString value = line.mid(eq + 1).trimmed();
        // A value wholly in double quotes loses the quotes, as the INI reader did.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        // The cut comes after the quotes are gone, so they do not count towards the length.
        return value.left(254);
    }
    return QString();
}

// A key that the program newly reads must be added to this table, or check_file reports its line
// as no such setting.
bool known_key(const QString& section, const QString& key)
{
    // Every key the program reads, by section (docs/settings.md describes each).
    static const std::pair<const char*, QStringList> known[] = {
        {"DATABASE", {"PATH", "TIMEOUT"}},
        {"FONT", {"NAME"}},
        {"TRD", {"NEW"}},
        {"IND", {"WT"}},
        {"RMC", {"NEED"}},
        {"HUBLI", {"REQ"}},
        {"DIGITS", {"THREE"}},
        {"CASH", {"REQ"}},
        {"TRI", {"NEW"}},
        {"QTY", {"BILLING"}},
        {"LOGIN", {"FIRST_PASSWORD", "FIRST_USER", "MASTER", "NEW_USER_PASSWORD"}},
        {"COMPANION", {"PROGRAM", "WEB"}},
        {"SUPPORT", {"PHONE", "HOURS"}},
        {"SMS", {"sms_gateway_address", "sms_gateway_admin", "sms_gateway_user", "sms_gateway_password",
                 "sms_gateway_sender", "sms2_gateway_host", "sms2_gateway_port"}},
        {"UPDATE", {"MANIFEST_URL", "FILE_HOST_URL"}},
    };
    for (const auto& [name, keys] : known)
        if (section.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return keys.contains(key, Qt::CaseInsensitive);
    return false;
}

FileCheck check_file()
{
    FileCheck out;
    out.file = settings_file_path();
    const QFileInfo info(out.file);
    if (!info.exists()) {
        out.state = FileCheck::State::Missing;
        return out;
    }
    QFile f(out.file);
    // A folder is told apart before the open is tried, so it gets its own reason.
    if (info.isDir() || !f.open(QIODevice::ReadOnly)) {
        out.state = FileCheck::State::Unreadable;
        out.why = info.isDir() ? QString("it is a folder") : f.errorString();
        return out;
    }
    const QByteArray data = f.readAll();
    // The decoder remembers malformed bytes, which QString::fromUtf8 would silently replace. A
    // zero byte is valid UTF-8 and needs its own test; it gives away UTF-16 text, for one.
    // hasError has meaning only after the decoding.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    if (utf8.hasError() || data.contains('\0')) {
        out.state = FileCheck::State::Unreadable;
        out.why = "it is not a plain text file";
        return out;
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // A file of nothing but blanks counts as empty, while one holding only comments is read and
    // has nothing to report.
    if (text.trimmed().isEmpty()) {
        out.state = FileCheck::State::Empty;
        return out;
    }
    text.replace("\r\n", "\n");
    const QStringList lines = text.split('\n');
    QString section;
    bool in_section = false;
    // Of a key given twice the program reads the first (a section named twice is one).
    QHash<QString, int> given_at;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        // The number is filled in before the line's text, because that text may itself hold a "%1"
        // which a later arg would replace.
        const QString at = QString("line %1 \"%2\"").arg(i + 1).arg(line.left(60));
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            if (close < 0) {
                out.passed_over << at + ": not a section";
                // The settings below a broken heading must not be counted to the section before
                // it.
                in_section = false;
                continue;
            }
            section = line.mid(1, close - 1).trimmed();
            in_section = true;
            continue;
        }
        const int eq = line.indexOf('=');
        // Zero is refused too: "=value" has no key.
        if (eq <= 0) {
            out.passed_over << at + ": not a setting";
        } else if (!in_section) {
            out.passed_over << at + ": a setting outside any section";
        } else if (!known_key(section, line.left(eq).trimmed())) {
            out.passed_over << at + " in [" + section + "]: no such setting";
        } else {
            const QString key = section.toUpper() + "/" + line.left(eq).trimmed().toUpper();
            if (const auto first = given_at.constFind(key); first != given_at.constEnd())
                out.passed_over << at + " in [" + section + QString("]: given before, on line %1, which the program takes").arg(*first);
            else
                given_at.insert(key, i + 1);
        }
    }
    return out;
}

bool read_flag(const QString& section, const QString& key, const QString& switch_word)
{
    // A missing key reads as empty, so it leaves the flag off for every switch word that is not
    // itself empty.
    return read(section, key) == switch_word;
}

// Comments and other keys keep their places, but the whole file is rewritten with CRLF line ends.
bool write_ini_value(const QString& file, const QString& section, const QString& key, const QString& value)
{
    QStringList lines = read_lines(file);
    set_ini_value(lines, section, key, value);
    return write_file(file, file_text(lines));
}

}

// "it's" becomes "it''s"; the enclosing quotes are left to the caller.
QString escape_quotes(const QString& text)
{
    QString out = text;
    out.replace("'", "''");
    return out;
}

QString dsn_driver_name(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Microsoft Access Driver (*.mdb)");
    case 2: return QStringLiteral("SQL Server");
    case 3: return QStringLiteral("PostgreSQL Unicode");
    case 4: return QStringLiteral("SQLite3");
    default: return QString();
    }
}

QString dsn_value_refusal(const QString& value)
{
    for (const QChar c : value) {
        // Line breaks are control characters as well, so they are tested first to be named
        // exactly.
        if (c == '\n') return "holds a line feed";
        if (c == '\r') return "holds a carriage return";
        if (c.category() == QChar::Other_Control) return "holds a control character";
        if (c == '|' || c == ';' || c == '{' || c == '}') return QString("holds \"%1\"").arg(c);
    }
    // Blanks come last: a value ending in a tab has already been refused as holding a control
    // character.
    if (value != value.trimmed()) return "begins or ends with a blank";
    return QString();
}

namespace {
// The DSN is named after the catalog; it is only a file, so a name that would leave the
// program folder is none.
QString dsn_file(const QString& name)
{
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains("..")) return QString();
    return platform::program_path(name + ".dsn");
}
}

void remove_file_dsn(const QString& name)
{
    if (const QString file = dsn_file(name); !file.isEmpty()) files::remove(file);
}

QString write_file_dsn(const QString& name, int kind, const DsnAttributes& attributes)
{
    const QString file = dsn_file(name);
    if (file.isEmpty()) return QString();
    // All values are checked before a line is built, so one bad value never leaves a DSN written
    // in part.
    for (const auto& [key, value] : attributes)
        if (const QString why = dsn_value_refusal(value); !why.isEmpty()) {
            remove_file_dsn(name);
            return QString("the value of its key %1 %2").arg(key, why);
        }
    QStringList lines;
    // This first call makes the section, and later keys follow in order. A key given again
    // replaces its earlier line in place.
    set_ini_value(lines, "ODBC", "DRIVER", dsn_driver_name(kind));
    for (const auto& [key, value] : attributes) set_ini_value(lines, "ODBC", key, value);
    // Written at every start: a file that already says so is left alone (each write is
    // flushed to the disk).
    const QByteArray text = file_text(lines);
    QFile old(file);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == text) return QString();
    // Windows may refuse to remove a file that is still open.
    old.close();
    QFile::remove(file);
    write_file(file, text);
    return QString();
}
