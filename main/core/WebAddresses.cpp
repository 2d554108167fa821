/*
 * Starts from the built-in addresses and lets each trimmed, non-blank ini value replace its own
 * one. An absent file, or one that fails to load, yields those defaults unchanged and reports no
 * error.
 */
#include "main/core/WebAddresses.h"

#include "platform/ProfileFile.h"

#include <QFileInfo>

namespace hvx {

WebAddresses LoadWebAddresses(const QString& iniFile) {
    WebAddresses web;
    if (!QFileInfo(iniFile).isFile()) return web;
    ProfileFile ini(iniFile);
    if (ini.load() != ProfileFile::LoadResult::Loaded) return web;
    const auto read = [&ini](const char* key, QString& into) {
        const QString value = ini.getString(QStringLiteral("Web"), QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty()) into = value;
    };
    read("Produkt", web.product);
    read("Hersteller", web.maker);
    read("Fernwartung", web.support);
    read("News", web.news);
    return web;
}

} // namespace hvx
