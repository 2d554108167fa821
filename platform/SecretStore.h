#pragma once
// Passwords and account codes: kept out of the settings file. Where the desktop's keyring
// answers they go there (QtKeychain, service "Vantrel"); otherwise into one file that only
// the user can read (0600) beside the settings file. The choice is made once per process,
// on first use, by asking the keyring with a short time-out.
//
// Calls are synchronous and belong on the user-interface thread (the keyring answers
// through the event loop, which runs nested while a call waits).
//
// File layout (UTF-8, LF): one line per secret, "<key>\t<value as Base64 of UTF-8>".
// The file is rewritten whole through a temporary file, so a failed write keeps the old one.

#include <QString>

#include <optional>

namespace hvx {

class SecretStore {
public:
    enum class Backend { Keyring, File };

    // The secret stored under `key`; nullopt when there is none or the store cannot be read.
    // An empty value that was written reads as an empty text, not as nullopt.
    static std::optional<QString> read(const QString& key);
    // Stores `value` under `key`, replacing an older one. False when nothing was stored.
    static bool write(const QString& key, const QString& value);
    // Removes the secret of `key`. True also when there was none.
    static bool remove(const QString& key);

    // Which store answers; decides on first call.
    static Backend backend();
    // The file used when no keyring answers: by default "Vantrel.secrets" in the program's
    // settings folder. The settings store sets it beside its own file.
    static QString filePath();
    static void setFilePath(const QString& path);
    // Tests and machines without a desktop: use the file at `path` and never ask a keyring.
    static void useFileOnly(const QString& path);

    SecretStore() = delete;
};

} // namespace hvx
