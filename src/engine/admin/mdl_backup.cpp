#include "engine/admin/mdl_backup.h"
#include "engine/common/firms/firms.h"
#include "engine/common/invoice_lines/invoice_lines.h"
#include "engine/common/lots/lots.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/platform/db.h"
#include "engine/platform/files.h"
#include "engine/platform/settings.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kBackupNameRefused = "Invalid File Name: it may not contain \\, /, : or ..";

void dump_sqlite(db::Connection& c, const QString& temp)
{
    // An online copy: other readers and writers go on while it is made.
    c.exec("VACUUM INTO ?", {QDir::toNativeSeparators(temp)});
}

void dump_postgres(db::Connection& c, const QString& temp)
{
    const QString program = QStandardPaths::findExecutable("pg_dump");
    if (program.isEmpty()) throw db::Error("The backup needs the PostgreSQL program pg_dump, which was not found.");
    const db::Target& t = c.link().target();
    QStringList args = {"--format=custom", "--no-password", "--file=" + temp};
    // The server the program works on (of a server and its standbys, the one that takes
    // writes).
    const db::PgServer server = c.link().server_in_use().value_or(db::PgServer{t.pg_host, t.pg_port});
    if (!server.host.isEmpty()) args << "--host=" + server.host;
    if (server.port > 0) args << "--port=" + QString::number(server.port);
    args << "--dbname=" + t.pg_database;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // The dump is secured as the program's own connection is.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!t.pg_sslmode.isEmpty()) env.insert("PGSSLMODE", t.pg_sslmode);
    if (!t.pg_sslrootcert.isEmpty()) env.insert("PGSSLROOTCERT", t.pg_sslrootcert);
    if (!t.pg_channel_binding.isEmpty()) env.insert("PGCHANNELBINDING", t.pg_channel_binding);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted()) throw db::Error("pg_dump could not be started: " + p.errorString());
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        throw db::Error("pg_dump failed" + (why.isEmpty() ? QString(".") : ": " + why));
    }
}

QString two_digit_day_month(const QDate& d) { return d.toString("ddMM"); }

// The note file's name: the text and ".txt"; where the firm has no purchase, sale or hand
// voucher, the three parts without their dates (".txt" alone would be a hidden file).
QString recent_note_name(const QString& text) { return (text.isEmpty() ? QString("P- S- Cash-") : text) + ".txt"; }

}

QString backup_base_name(const QString& typed) { return typed.trimmed().toUpper(); }

QString backup_name_refusal(const QString& typed)
{
    const QString name = backup_base_name(typed);
    if (name.isEmpty() || name.contains("..")) return kBackupNameRefused;
    for (QChar ch : name)
        if (ch == '/' || ch == '\\' || ch == ':' || ch.category() == QChar::Other_Control) return kBackupNameRefused;
    if (const QString why = files::name_refusal(name); !why.isEmpty()) return "Invalid File Name: " + why + ".";
    if (const QString why = files::name_refusal(name + ".bak"); !why.isEmpty()) return "Invalid File Name: " + why + ".";
    return QString();
}

bool backup_name_is_safe(const QString& typed) { return backup_name_refusal(typed).isEmpty(); }

QString backup_replace_question(const QString& file)
{
    QFile f(file);
    if (files::is_link(file) || !QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) return QString();
    // What the backup writes begins with the embedded database's header or pg_dump's.
    const QByteArray head = f.read(16);
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)) || head.startsWith("PGDMP")) return QString();
    return QString("%1 is not a backup of the books. Replace it with the backup?").arg(QDir::toNativeSeparators(file));
}

QString backup_file_path(const QString& folder, const QString& typed_name)
{
    if (folder.isEmpty() || !backup_name_is_safe(typed_name)) return QString();
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(backup_base_name(typed_name) + ".bak");
    // The name checks above keep it there; this says so once more on the final path.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(dir.absolutePath())) return QString();
    return path;
}

bool backup_database(db::Connection& c, const QString& file, const std::function<bool(const QString&)>& may_replace)
{
    const QFileInfo target(file);
    if (!target.absoluteDir().exists())
        throw db::Error("The backup folder does not exist: " + QDir::toNativeSeparators(target.absolutePath()));
    if (target.isDir()) throw db::Error("A folder of that name is in the way: " + QDir::toNativeSeparators(file));
    if (files::is_link(file))
        throw db::Error(QDir::toNativeSeparators(file) +
                        " is a symbolic link (a link to another file): the backup was not written through it.");
    // The copy is made under a name beside the backup, as a new file: a file or a link left
    // there is removed (a link itself, never what it points to), and the copy goes only
    // into the file just made.
    // The folder is opened as files opens it: a link at a folder below the program's is
    // refused before anything is written.
    const QString temp = target.absoluteFilePath() + QString(".%1.part").arg(QCoreApplication::applicationPid());
    files::remove(temp);
    if (QString why; !files::create_new(temp, &why)) throw db::Error("The backup cannot be written: " + why);
    try {
        if (c.is_sqlite()) dump_sqlite(c, temp);
        else dump_postgres(c, temp);
    } catch (...) {
        files::remove(temp);
        throw;
    }
    if (QFileInfo(temp).size() <= 0) {
        files::remove(temp);
        throw db::Error("The backup came out empty; the older file is kept.");
    }
    // Asked once the copy is made, so a backup that fails asks nothing.
    if (const QString question = backup_replace_question(file); !question.isEmpty() && may_replace && !may_replace(question)) {
        files::remove(temp);
        return false;
    }
    QString error;
    if (!files::put_in_place(temp, target.absoluteFilePath(), &error)) {
        files::remove(temp);
        throw db::Error("The backup could not be put in place: " + error);
    }
    return true;
}

QString folder_in_any_case(const QString& parent, const QString& name)
{
    const QDir dir(parent);
    for (const QString& e : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return dir.filePath(name);
}

// The folder of that name in any letter case that is there, else the one the backup
// makes: the folder a window shows is the folder the backup writes.
QString default_backup_folder() { return folder_in_any_case(platform::program_folder(), "BACK UP"); }

void ensure_default_backup_folder()
{
    if (QFileInfo(default_backup_folder()).isDir()) return;
    files::make_folder(default_backup_folder(), nullptr);
}

QString default_backup_name(const Books& b, const QDate& today)
{
    QString name = today.toString("dd-MM-yyyy");
    const QDate last = db::to_date(b.db.scalar("SELECT max(tr_dt) FROM cash_book"));
    if (last.isValid()) name += "(" + last.toString("dd-MM-yyyy") + ")";
    return name;
}

QString recent_dates_text(const Books& b)
{
    const qint64 fid = b.fid == 0 ? 1 : b.fid;
    db::Connection& c = b.db;
    const QDate purchase = lots::last_lot_date(c, fid);
    const QDate sale = invoice_lines::last_date(c, fid);
    const QDate cash = db::to_date(c.scalar("SELECT max(tr_dt) FROM cash_book WHERE fid = ? AND entr_tp = 1", {fid}));
    QString text;
    if (purchase.isValid()) text += "P-" + two_digit_day_month(purchase);
    if (sale.isValid()) text += " S-" + two_digit_day_month(sale);
    if (cash.isValid()) text += " Cash-" + two_digit_day_month(cash);
    return text;
}

void save_recent_backup(const Books& b)
{
    try {
        const Books firm = b.of_firm(b.fid == 0 ? 1 : b.fid);
        const QString text = recent_dates_text(firm);
        ensure_column(firm.db, "firm_master", "recent_backup", "varchar(50)");
        firms::set_recent_backup(firm.db, firm.fid, text);
        const QString folder = folder_in_any_case(platform::program_folder(), "Recent Backup");
        // Emptied and written only where it is the folder itself, not a link to another.
        if (!files::make_folder(folder, nullptr)) return;
        empty_folder(folder);
        files::write_whole(QDir(folder).filePath(recent_note_name(text)), QByteArray(), nullptr);
    } catch (const db::Error&) {
        // The backup is written; the note of its days is a convenience.
    }
}

bool empty_folder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    return files::remove_files_in(folder);
}
