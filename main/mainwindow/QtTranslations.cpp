/*
 * Keeps at most one Qt translator installed and swaps it when the language changes; a
 * function-local static owns it between calls.
 */
#include "main/mainwindow/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace hvx::QtTranslations {

namespace {
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

bool Use(const QString& sprache) {
    std::unique_ptr<QTranslator>& current = installed();
    if (current) {
        // Taken out of the application before it is deleted, and before the language is checked,
        // so English or a failed load leaves none installed.
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    if (sprache != QLatin1String("DE")) return false;
    auto translator = std::make_unique<QTranslator>();
    // "qt_de" gathers the catalogues of every Qt module the program uses.
    if (!translator->load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    current = std::move(translator);
    return true;
}

} // namespace hvx::QtTranslations
