/*
 * Finds out which release is published, compares it with the one recorded on this machine, and
 * downloads its file. read_manifest fetches the JSON and parse_manifest turns it into a checked
 * Release; is_newer weighs that against read_recorded_release. download_update_file streams the
 * file to a temporary name while hashing it, and moves it into place only when the digest agrees.
 * It does not write the record: the caller calls record_release after a saved outcome. No state is
 * kept in memory between calls; the settings and the updates folder are read anew.
 */
#include "engine/tools/mdl_download_exe.h"
#include "engine/platform/files.h"
#include "engine/platform/net/http.h"
#include "engine/platform/settings.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <unistd.h>

namespace update {

namespace {

constexpr const char* kRecordName = "installed.ini";

// Strict parsing leaves a malformed setting invalid instead of repairing it, so is_allowed_address
// turns it down.
QUrl setting_url(const char* key) { return QUrl(settings::read("UPDATE", key).trimmed(), QUrl::StrictMode); }

QString record_path() { return updates_folder() + "/" + kRecordName; }

// The file's address under the host's base address; the name stays one path segment,
// whatever characters it holds.
QUrl file_url(const QUrl& base, const QString& file_name)
{
    QUrl url = base;
    // The path is taken decoded and set decoded, so a percent sign in the name is encoded as a
    // character and not read as an escape. A base path of "/pub" and the name "a.bin" give
    // "/pub/EXE Files/a.bin"; a query or fragment of the base is dropped.
    QString path = base.path(QUrl::FullyDecoded);
    if (!path.endsWith('/')) path += '/';
    url.setPath(path + "EXE Files/" + file_name, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

}

bool is_allowed_address(const QUrl& url)
{
    // An address carrying a user name or password is refused even over https. The same test is
    // handed to http_get as may_follow, for the manifest and for the file.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == "https" || (scheme == "http" && net::is_loopback_host(url.host()));
}

bool is_plain_file_name(const QString& name)
{
    if (name.isEmpty() || name.size() > 255 || name.startsWith('.')) return false;
    // Letter case is ignored because on a file system that does the same, "Installed.INI" would
    // overwrite the record.
    if (name.compare(kRecordName, Qt::CaseInsensitive) == 0) return false;
    return files::name_refusal(name).isEmpty();
}

std::optional<Release> parse_manifest(const QByteArray& json, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = "The published release is not a JSON object.";
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    for (const char* key : {"FileName", "Version", "UDate", "SHA256"}) {
        // A missing key fails here just as a value of another type does: a Version of 2 without
        // quotes is refused. Blank text passes; further down an empty name, version or digest is
        // refused, but an empty UDate is accepted.
        if (!o.value(key).isString()) {
            *error = QString("The published release has no text \"%1\".").arg(key);
            return std::nullopt;
        }
    }
    // The digest is lowered because download_update_file compares it with toHex output, which is
    // lower-case.
    Release r{o.value("FileName").toString().trimmed(), o.value("Version").toString().trimmed(),
              o.value("UDate").toString().trimmed(), o.value("SHA256").toString().trimmed().toLower()};
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
    if (!is_plain_file_name(r.file_name)) {
        *error = QString("The published file name \"%1\" is not a plain file name.").arg(r.file_name);
        return std::nullopt;
    }
    if (r.version.isEmpty()) {
        *error = "The published release has no version.";
        return std::nullopt;
    }
    if (!hex64.match(r.sha256).hasMatch()) {
        *error = "The published SHA256 is not a digest of 64 hex digits.";
        return std::nullopt;
    }
    return r;
}

std::optional<Release> read_manifest(QString* error, int timeout_ms)
{
    const QUrl url = setting_url("MANIFEST_URL");
    if (url.isEmpty()) {
        *error = "The setting UPDATE/MANIFEST_URL is empty.";
        return std::nullopt;
    }
    if (!is_allowed_address(url)) {
        *error = "The setting UPDATE/MANIFEST_URL must be an https address.";
        return std::nullopt;
    }
    net::HttpGet get;
    get.url = url;
    get.timeout_ms = timeout_ms;
    get.max_bytes = kManifestMaxBytes;
    get.may_follow = is_allowed_address;
    const net::HttpReply reply = net::http_get(get);
    if (!reply.ok()) {
        *error = "The published release cannot be read: " + reply.reason;
        return std::nullopt;
    }
    return parse_manifest(reply.body, error);
}

std::optional<int> compare_versions(const QString& a, const QString& b)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!dotted.match(a).hasMatch() || !dotted.match(b).hasMatch()) return std::nullopt;
    const QStringList pa = a.split('.'), pb = b.split('.');
    // A part one side lacks counts as "0", so "2" equals "2.0". With leading zeros gone, the
    // longer part is the larger number, and parts of equal length compare as text: for "1.10" and
    // "1.9" the first parts tie, then "10" is longer than "9" and the result is 1.
    for (int i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // Compared as digit strings, so no part is too long for a number.
        QString x = i < pa.size() ? pa[i] : "0", y = i < pb.size() ? pb[i] : "0";
        while (x.size() > 1 && x.startsWith('0')) x.remove(0, 1);
        while (y.size() > 1 && y.startsWith('0')) y.remove(0, 1);
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

bool is_newer(const Release& published, const RecordedRelease& recorded)
{
    if (!recorded.present || recorded.file_name != published.file_name) return true;
    // The optional is tested for having a value, so an order of 0 still returns here, as not
    // newer. Date and digest play no part: a file republished under the same name and version is
    // not offered as new.
    if (const auto order = compare_versions(published.version, recorded.version)) return *order > 0;
    return published.version != recorded.version;
}

QString verdict_text(bool newer)
{
    return newer ? "New update available. You can download it."
                 : "New update not available. But you can download previous version.";
}

QString updates_folder() { return platform::program_path("updates"); }

RecordedRelease read_recorded_release()
{
    RecordedRelease r;
    if (!QFileInfo::exists(record_path())) return r;
    QSettings record(record_path(), QSettings::IniFormat);
    // A record without a FileName counts as no record, which makes is_newer answer true.
    r.present = record.contains("release/FileName");
    r.file_name = record.value("release/FileName").toString();
    r.version = record.value("release/Version").toString();
    r.date = record.value("release/UDate").toString();
    return r;
}

bool record_release(const Release& r)
{
    if (!files::make_folder(updates_folder(), nullptr)) return false;
    // Made apart in the settings' own form, then written into updates/ as every file is.
    const QTemporaryDir apart;
    if (!apart.isValid()) return false;
    {
        // The inner block ends the QSettings object before its file is read back. sync() forces
        // the write first, so that status() can report a failure.
        QSettings record(apart.filePath(kRecordName), QSettings::IniFormat);
        record.setValue("release/FileName", r.file_name);
        record.setValue("release/Version", r.version);
        record.setValue("release/UDate", r.date);
        record.sync();
        if (record.status() != QSettings::NoError) return false;
    }
    QFile made(apart.filePath(kRecordName));
    return made.open(QIODevice::ReadOnly) && files::write_whole(record_path(), made.readAll(), nullptr);
}

DownloadResult download_update_file(const Release& release, qint64 max_bytes, int timeout_ms)
{
    DownloadResult result;
    // The early returns below rely on this outcome and set only the reason.
    result.outcome = DownloadOutcome::refused;
    if (!is_plain_file_name(release.file_name)) {
        result.reason = QString("\"%1\" is not a plain file name.").arg(release.file_name);
        return result;
    }
    const QUrl base = setting_url("FILE_HOST_URL");
    if (!is_allowed_address(base)) {
        result.reason = "The setting UPDATE/FILE_HOST_URL must be an https address.";
        return result;
    }
    if (QString why; !files::make_folder(updates_folder(), &why)) {
        result.reason = why;
        return result;
    }
    // The path stays filled in when a later step fails, so callers must go by the outcome and not
    // by the path.
    result.path = updates_folder() + "/" + release.file_name;

    // Written under a new temporary name beside the target (a name that exists, a link
    // among them, is never opened); the target appears only once the file is whole and
    // checked, and never through a link planted at its name.
    if (files::is_link(result.path)) {
        result.reason = QDir::toNativeSeparators(result.path) +
                        " is a symbolic link (a link to another file): nothing was written through it.";
        return result;
    }
    const QString temp = files::temp_beside(result.path);
    QFile file;
    const int fd = files::open_new(temp, &result.reason);
    if (fd < 0) return result;
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; when it fails, the
    // descriptor is still ours to close.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        files::remove(temp);
        result.reason = file.errorString();
        return result;
    }
    const auto drop = [&file, &temp] {
        file.close();
        files::remove(temp);
    };
    QCryptographicHash digest(QCryptographicHash::Sha256);
    bool write_failed = false;
    net::HttpGet get;
    get.url = file_url(base, release.file_name);
    get.timeout_ms = timeout_ms;
    get.max_bytes = max_bytes;
    get.may_follow = is_allowed_address;
    // Each piece is hashed as it arrives, so the file is neither held whole in memory nor read
    // again. A short write makes the sink return false, and write_failed keeps that apart from a
    // network error.
    get.sink = [&](const QByteArray& piece) {
        digest.addData(piece);
        write_failed = file.write(piece) != piece.size();
        return !write_failed;
    };
    const net::HttpReply reply = net::http_get(get);
    result.http_status = reply.status;
    if (!reply.ok()) {
        drop();
        result.reason = write_failed ? file.errorString() : reply.reason;
        // A size over the limit or a redirect to a forbidden address is a refusal; other failures
        // of the transfer, a failed write included, count as download_failed.
        result.outcome = reply.result == net::HttpResult::too_large || reply.result == net::HttpResult::redirect_refused
                             ? DownloadOutcome::refused
                             : DownloadOutcome::download_failed;
        return result;
    }
    // The comparison is exact, so a Release not made by parse_manifest must also carry its digest
    // in lower case.
    if (QString::fromLatin1(digest.result().toHex()) != release.sha256) {
        drop();
        result.outcome = DownloadOutcome::check_failed;
        result.reason = "The Downloaded File Failed Its Check And Was Deleted.";
        return result;
    }
    // Writes may still sit in the buffer, so a full disk can first show here. The digest covers
    // the bytes received, not those stored, which is why the flush must succeed before the file
    // takes its final name.
    const bool flushed = file.flush();
    file.close();
    QString error;
    if (!flushed || !files::put_in_place(temp, result.path, &error)) {
        files::remove(temp);
        result.outcome = DownloadOutcome::refused;
        result.reason = flushed ? error : file.errorString();
        return result;
    }
    result.outcome = DownloadOutcome::saved;
    return result;
}

}
