/*
 * Keeps named text values under backslash-separated key paths in one JSON file and puts Basic's
 * settings functions on top of it. A look-up loads the whole file through readStore and searches
 * the result in order; nothing is held between calls. A change is a lambda handed to updateStore,
 * which locks, reads, runs it and writes only if it returned true. Paths from callers and from the
 * file both pass through normalizedPath, so that sameName and isUnder compare one form. The
 * settings functions turn failures into RuntimeError, while the store itself reports them by
 * return value.
 */
#include "platform/RegistryStore.h"

#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "platform/FileLock.h"
#include "platform/RuntimeError.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

namespace hvx {

namespace {

struct Value {
    QString name;
    QString value;
};
struct Key {
    QString path;
    QList<Value> values;
};
using Store = QList<Key>;

// Names of different length never match, which spares the two upper-cased copies.
bool sameName(const QString& a, const QString& b) {
    return a.size() == b.size() && UCase(a) == UCase(b);
}

// "\Software\\X\" and "Software\X" name the same key; control characters never occur in
// key names and would make the path ambiguous in messages, so such paths are refused.
std::optional<QString> normalizedPath(const QString& key) {
    for (QChar c : key)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
    // Skipping empty parts drops leading, doubled and trailing backslashes; a path that is empty
    // or holds only backslashes has no part left and is refused.
    const QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(u'\\');
}

// True for the key itself and its subkeys at any depth. The backslash test keeps siblings apart:
// for the key "Software\X" (10 characters), "Software\X\Y" has its backslash at index 10 and
// counts, while "Software\Xy" has "y" there and does not.
bool isUnder(const QString& path, const QString& key) {
    return sameName(path, key) ||
           (path.size() > key.size() && path[key.size()] == u'\\' && sameName(path.left(key.size()), key));
}

// Always returns a store, an empty one when the file is missing or damaged; only the report tells
// these cases apart.
Store readStore(const QString& path, RegistryStore::ReadReport* report) {
    RegistryStore::ReadReport r;
    Store store;
    QByteArray bytes;
    const BoundedRead read = readFileBounded(path, RegistryStore::MaxFileSize, &bytes);
    // Any outcome but Missing counts as an existing file, so one that is too large or cannot be
    // read is marked damaged and updateStore moves it aside before writing.
    r.exists = read != BoundedRead::Missing;
    if (r.exists) {
        r.damaged = read != BoundedRead::Ok;
        QJsonParseError parseError{};
        const QJsonDocument doc = r.damaged ? QJsonDocument() : QJsonDocument::fromJson(bytes, &parseError);
        if (!r.damaged && (parseError.error != QJsonParseError::NoError || !doc.isObject())) r.damaged = true;
        // A damaged file needs no early return: without a JSON object, "keys" is undefined, its
        // array is empty and the loop below does not run.
        const QJsonValue keys = doc.object().value(QStringLiteral("keys"));
        if (!r.damaged && !keys.isArray()) r.damaged = true;
        for (const QJsonValue& k : keys.toArray()) {
            const QJsonObject ko = k.toObject();
            // Paths from the file are normalized as well, so an entry spelled "\A\\B" is found as
            // "A\B" and takes that form at the next write.
            const std::optional<QString> p = normalizedPath(ko.value(QStringLiteral("path")).toString());
            // A key of the wrong shape counts once in `dropped`, however many values it holds.
            if (!k.isObject() || !p || !ko.value(QStringLiteral("values")).isArray()) {
                ++r.dropped;
                continue;
            }
            Key key{*p, {}};
            for (const QJsonValue& v : ko.value(QStringLiteral("values")).toArray()) {
                const QJsonValue name = v.toObject().value(QStringLiteral("name"));
                const QJsonValue value = v.toObject().value(QStringLiteral("value"));
                // Only JSON strings are taken: a value of 5 without quotes is dropped and counted,
                // not turned into "5".
                if (!name.isString() || !value.isString()) {
                    ++r.dropped;
                    continue;
                }
                key.values.append({name.toString(), value.toString()});
            }
            store.append(key);
        }
    }
    if (report) *report = r;
    return store;
}

QByteArray storeBytes(const Store& store) {
    QJsonArray keys;
    for (const Key& key : store) {
        QJsonArray values;
        for (const Value& v : key.values)
            values.append(QJsonObject{{QStringLiteral("name"), v.name}, {QStringLiteral("value"), v.value}});
        keys.append(QJsonObject{{QStringLiteral("path"), key.path}, {QStringLiteral("values"), values}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("keys"), keys}}).toJson(QJsonDocument::Indented);
}

// The first match wins if the file lists a path twice. The pointer leads into `store`, so callers
// must keep that store alive while they use it.
const Key* findKey(const Store& store, const QString& path) {
    for (const Key& key : store)
        if (sameName(key.path, path)) return &key;
    return nullptr;
}

// Reads the store, applies `change` and writes it back under the file's lock. `change`
// returns whether it changed anything; an unchanged store is not written.
bool updateStore(const QString& path, const std::function<bool(Store&)>& change, QString* error) {
    // The folder has to exist before the lock is taken, because the lock file lies in it too.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error) *error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    // Held until the function returns. Reading only after this point keeps a change made by
    // another instance from being overwritten with older contents.
    const std::unique_ptr<QLockFile> lock = lockBeside(path, error);
    if (!lock) return false;
    RegistryStore::ReadReport report;
    Store store = readStore(path, &report);
    // An unchanged store is a success, and a damaged file then stays where it is: deleting from it
    // finds nothing, so nothing is moved or written.
    if (!change(store)) return true;
    if (report.damaged) {
        const QString aside = path + QStringLiteral(".damaged");
        // QFile::rename does not replace an existing file, so an earlier ".damaged" copy has to go
        // first; only the latest one is kept.
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) {
            if (error) *error = QStringLiteral("cannot move the unreadable %1 aside").arg(path);
            return false;
        }
    }
    return writeFileAtomically(path, storeBytes(store), error);
}

bool refuse(QString* error) {
    if (error) *error = QStringLiteral("invalid registry key path");
    return false;
}

// The names "App" and "Main" give "Software\VB and VBA Program Settings\App\Main". Every settings
// function calls this first, so an empty name raises its error before the file is touched.
QString settingsKey(const QString& appName, const QString& section) {
    if (appName.isEmpty() || section.isEmpty()) throw RuntimeError(err::InvalidProcedureCall);
    return QStringLiteral("Software\\VB and VBA Program Settings\\") + appName + u'\\' + section;
}

} // namespace

QString RegistryStore::defaultPath() {
    return appDataFolder() + QStringLiteral("/h.v.x. - lumitor/Registry.json");
}

RegistryStore::RegistryStore(QString path) : m_path(std::move(path)) {}

// No value is returned for a refused path, a missing key or a missing name alike. A stored empty
// text is a value, which GetSetting relies on to tell it from a missing one.
std::optional<QString> RegistryStore::value(const QString& key, const QString& name) const {
    const std::optional<QString> p = normalizedPath(key);
    if (!p) return std::nullopt;
    const Store store = readStore(m_path, nullptr);
    if (const Key* k = findKey(store, *p))
        for (const Value& v : k->values)
            if (sameName(v.name, name)) return v.value;
    return std::nullopt;
}

QList<QPair<QString, QString>> RegistryStore::values(const QString& key) const {
    QList<QPair<QString, QString>> out;
    const std::optional<QString> p = normalizedPath(key);
    if (!p) return out;
    const Store store = readStore(m_path, nullptr);
    if (const Key* k = findKey(store, *p))
        for (const Value& v : k->values) out.append({v.name, v.value});
    return out;
}

// Parents have no entry of their own, so subkeys count: with only "Software\A\B" stored,
// "Software\A" exists too, although values() returns nothing for it.
bool RegistryStore::keyExists(const QString& key) const {
    const std::optional<QString> p = normalizedPath(key);
    if (!p) return false;
    const Store store = readStore(m_path, nullptr);
    for (const Key& k : store)
        if (isUnder(k.path, *p)) return true;
    return false;
}

RegistryStore::ReadReport RegistryStore::check() const {
    ReadReport report;
    readStore(m_path, &report);
    return report;
}

bool RegistryStore::setValue(const QString& key, const QString& name, const QString& value, QString* error) {
    const std::optional<QString> p = normalizedPath(key);
    if (!p) return refuse(error);
    return updateStore(m_path, [&](Store& store) {
        for (Key& k : store) {
            if (!sameName(k.path, *p)) continue;
            for (Value& v : k.values) {
                if (!sameName(v.name, name)) continue;
                // This comparison respects case, unlike the one for names: changing "abc" to "ABC"
                // is written, while setting the same text again leaves the file alone.
                if (v.value == value) return false;
                v.value = value;
                return true;
            }
            // The key exists without this name, so the value goes to the end, which keeps creation
            // order.
            k.values.append({name, value});
            return true;
        }
        store.append({*p, {{name, value}}});
        return true;
    }, error);
}

bool RegistryStore::deleteValue(const QString& key, const QString& name, bool* removed, QString* error) {
    // Cleared first, so that a refused path or a failed lock also leaves it false.
    if (removed) *removed = false;
    const std::optional<QString> p = normalizedPath(key);
    if (!p) return refuse(error);
    return updateStore(m_path, [&](Store& store) {
        for (Key& k : store) {
            if (!sameName(k.path, *p)) continue;
            // Removes each value of that name in the key. The key stays even when its last value
            // goes, so keyExists() still finds it.
            const qsizetype n = k.values.removeIf([&](const Value& v) { return sameName(v.name, name); });
            if (removed) *removed = n > 0;
            return n > 0;
        }
        return false;
    }, error);
}

bool RegistryStore::deleteKey(const QString& key, bool* removed, QString* error) {
    if (removed) *removed = false;
    const std::optional<QString> p = normalizedPath(key);
    if (!p) return refuse(error);
    return updateStore(m_path, [&](Store& store) {
        // Works for a parent without its own entry as well: deleting "Software\A" removes
        // "Software\A\B" and counts 1.
        const qsizetype n = store.removeIf([&](const Key& k) { return isUnder(k.path, *p); });
        if (removed) *removed = n > 0;
        return n > 0;
    }, error);
}

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue) {
    const QString path = settingsKey(appName, section);
    if (key.isEmpty()) throw RuntimeError(err::InvalidProcedureCall);
    // The default stands in only for a missing value; a stored empty text is returned as it is. A
    // damaged store reads as empty and so gives the default too.
    return RegistryStore().value(path, key).value_or(defaultValue);
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& setting) {
    const QString path = settingsKey(appName, section);
    if (key.isEmpty()) throw RuntimeError(err::InvalidProcedureCall);
    QString error;
    // The error carries the standard description for its number; the store's own reason travels in
    // the source text, after the procedure name.
    if (!RegistryStore().setValue(path, key, setting, &error))
        throw RuntimeError(err::PathFileAccessError, standardDescription(err::PathFileAccessError),
                           QStringLiteral("SaveSetting: ") + error);
}

void DeleteSetting(const QString& appName, const QString& section) {
    const QString path = settingsKey(appName, section);
    bool removed = false;
    QString error;
    // The result has to be tested before `removed`, which the change sets before the file is
    // written and which can therefore be true although the write failed.
    if (!RegistryStore().deleteKey(path, &removed, &error))
        throw RuntimeError(err::PathFileAccessError, standardDescription(err::PathFileAccessError),
                           QStringLiteral("DeleteSetting: ") + error);
    if (!removed) throw RuntimeError(err::InvalidProcedureCall);
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key) {
    const QString path = settingsKey(appName, section);
    if (key.isEmpty()) throw RuntimeError(err::InvalidProcedureCall);
    bool removed = false;
    QString error;
    if (!RegistryStore().deleteValue(path, key, &removed, &error))
        throw RuntimeError(err::PathFileAccessError, standardDescription(err::PathFileAccessError),
                           QStringLiteral("DeleteSetting: ") + error);
    // The store treats a missing value as success, so the error Basic raises for it is made here.
    if (!removed) throw RuntimeError(err::InvalidProcedureCall);
}

// A missing section gives an empty list, but an empty application or section name raises the error
// from settingsKey.
QList<QPair<QString, QString>> GetAllSettings(const QString& appName, const QString& section) {
    return RegistryStore().values(settingsKey(appName, section));
}

} // namespace hvx
