#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// The program update: the release the maker publishes, the release recorded on this
// machine, and the download of the published file. The download is only saved: it is
// never run, unpacked or installed here (the operator installs it by hand).
//
// Settings (cnI.ini, section UPDATE; neither has a built-in value):
//   MANIFEST_URL   the published release: a JSON object {"FileName", "Version", "UDate",
//                  "SHA256"} (SHA256: the file's digest, 64 hex digits);
//   FILE_HOST_URL  the file host's base address; the file is <base>EXE Files/<FileName>.
// Both must be https addresses (http only to this machine itself, for testing). The file
// goes to <program folder>/updates/<FileName> under a temporary name and is kept only when
// its SHA-256 digest is the published one; the release is then recorded in
// <program folder>/updates/installed.ini.
namespace update {

struct Release {
    QString file_name;
    QString version;
    QString date;     // shown and recorded, never compared
    QString sha256;   // lower-case hex
};

struct RecordedRelease {
    bool present = false;
    QString file_name;
    QString version;
    QString date;
};

inline constexpr qint64 kManifestMaxBytes = 64 * 1024;
inline constexpr qint64 kFileMaxBytes = qint64(512) * 1024 * 1024;
inline constexpr int kTimeoutMs = 30000;

// An address the update may use: https, or http to this machine.
bool is_allowed_address(const QUrl& url);
// A name that is one file of a folder: one files::name_refusal lets pass, with no leading
// dot, of at most 255 characters, and not the record's own name.
bool is_plain_file_name(const QString& name);

// The published release from its JSON text; nullopt with the reason in `error`.
std::optional<Release> parse_manifest(const QByteArray& json, QString* error);

// Fetches and reads the manifest of the UPDATE/MANIFEST_URL setting; nullopt with the
// reason in `error` (setting missing or not allowed, server unreachable, not a manifest).
std::optional<Release> read_manifest(QString* error, int timeout_ms = kTimeoutMs);

// Dotted version numbers compared part by part ("1.10" is above "1.9", "2" equals
// "2.0"): -1, 0 or 1; nullopt when either is not made of numbers and dots.
std::optional<int> compare_versions(const QString& a, const QString& b);

// Whether the published release is offered as new: nothing recorded, another file name
// (letter case counts), or a higher version (versions that are not numbers: any other
// version text). The same or an older release is not.
bool is_newer(const Release& published, const RecordedRelease& recorded);
// The verdict line: "New update available. You can download it." or "New update not
// available. But you can download previous version."
QString verdict_text(bool newer);

QString updates_folder();
RecordedRelease read_recorded_release();
// Records the release as the one on this machine; false when the record cannot be written.
bool record_release(const Release& r);

enum class DownloadOutcome {
    saved,
    download_failed,   // the server answered with an error, or could not be reached
    check_failed,      // the file's digest is not the published one: deleted
    refused,           // an address, name or size that is not allowed: nothing fetched or kept
};
struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::download_failed;
    QString path;      // where the file was saved
    QString reason;    // for the operator
    int http_status = 0;
};

// Downloads the published file to updates/ and checks its digest.
DownloadResult download_update_file(const Release& release, qint64 max_bytes = kFileMaxBytes,
                                    int timeout_ms = kTimeoutMs);

}
