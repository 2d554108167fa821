#pragma once
// The per-user registry of the original, kept in one file in the application-data folder.
// Only what the system used is here: text values under key paths, and Basic's
// GetSetting / SaveSetting / DeleteSetting / GetAllSettings over
// "Software\VB and VBA Program Settings\<application>\<section>".
//
// File layout (UTF-8 JSON, written whole through a temporary file):
//   {"keys": [{"path": "Software\\...\\PreSelection",
//              "values": [{"name": "Company", "value": "..."}, ...]}, ...]}
// Arrays keep the order in which keys and values were created, as the registry lists them.
// Key paths and value names are found without regard to case and keep the spelling they
// were created with. A subkey is just a longer path; parents need no entry of their own.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace hvx {

class RegistryStore {
public:
    // What reading the file found. Entries of the wrong shape are dropped and counted; a file
    // that is no JSON at all reads as empty and is moved aside to "<file>.damaged" by the
    // next write, so nothing unreadable is silently overwritten.
    struct ReadReport {
        bool exists = false;
        bool damaged = false; // too large, unreadable or not JSON
        int dropped = 0;      // keys or values skipped for their shape
    };

    // The user's store: <application data>/h.v.x. - lumitor/Registry.json, decided when
    // called (so the environment of the moment counts).
    static QString defaultPath();
    // Files above this size read as damaged.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    explicit RegistryStore(QString path = defaultPath());
    const QString& path() const { return m_path; }

    // Every call reads the file anew, so several running instances see each other's writes.
    std::optional<QString> value(const QString& key, const QString& name) const;
    // The values of one key in creation order; empty for a missing key.
    QList<QPair<QString, QString>> values(const QString& key) const;
    bool keyExists(const QString& key) const;
    ReadReport check() const;

    // Writes hold a lock ("<file>.lock") from reading to renaming, create the folder when
    // needed and leave the old file untouched when they fail (false, with `error`).
    // A key path without any name part, or one holding a control character, is refused.
    bool setValue(const QString& key, const QString& name, const QString& value, QString* error = nullptr);
    // Removing what is not there is no error (`removed`, when given, says whether it was).
    bool deleteValue(const QString& key, const QString& name, bool* removed = nullptr, QString* error = nullptr);
    // Removes the key, its values and all its subkeys.
    bool deleteKey(const QString& key, bool* removed = nullptr, QString* error = nullptr);

private:
    QString m_path;
};

// Basic's settings functions on the user's store (RegistryStore::defaultPath()).
// An empty application, section or key name raises RuntimeError(InvalidProcedureCall), as
// in the original; so does DeleteSetting of a section or key that does not exist.
// A store that cannot be written raises RuntimeError(PathFileAccessError).
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& setting);
void DeleteSetting(const QString& appName, const QString& section);
void DeleteSetting(const QString& appName, const QString& section, const QString& key);
// The section's name/value pairs in creation order; empty when the section is missing.
QList<QPair<QString, QString>> GetAllSettings(const QString& appName, const QString& section);

} // namespace hvx
