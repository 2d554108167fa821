/*
 * Picks the help page for a language, a control or a topic number and shows it in one reused
 * browser window. The name and path functions only build strings and never look at the disk, so a
 * folder or topic that does not exist comes to light in ShowPage, which then answers false.
 * TopicPath joins the names that HelpFile and a topic function return into the path ShowPage
 * takes.
 */
#include "main/mainwindow/HelpPages.h"

#include "common/ProgrammName.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace hvx::HelpPages {

QString HelpFile(const QString& sprache) {
    return sprache == QLatin1String("EN") ? QStringLiteral("VantrelEN") : QStringLiteral("VantrelDE");
}

QString StartTopic(const QString& sprache) {
    return sprache == QLatin1String("DE") ? QStringLiteral("Allgemein.htm") : QStringLiteral("sample.htm");
}

QString ContextTopic(const QString& sprache, const QString& context) {
    const bool de = sprache != QLatin1String("EN");
    if (context == QLatin1String("Tree") || context == QLatin1String("lwListe") || context == QLatin1String("rtf"))
        return de ? QStringLiteral("Ergebnisse.htm") : QStringLiteral("results.htm");
    if (context == QLatin1String("txtQuickSearch") || context == QLatin1String("cboBatchListe"))
        return de ? QStringLiteral("Recherche.htm") : QStringLiteral("search.htm");
    return de ? QStringLiteral("Allgemein.htm") : QStringLiteral("sample.htm");
}

QString NumberedTopic(qint32 number, const QString& sprache) {
    const bool de = sprache != QLatin1String("EN");
    switch (number) {
    case 411: return de ? QStringLiteral("Datum.htm") : QStringLiteral("date.htm");
    case 416: return de ? QStringLiteral("Bildklassen.htm") : QStringLiteral("figurative.htm");
    case 418: return de ? QStringLiteral("Laender.htm") : QStringLiteral("countries.htm");
    case 420: return de ? QStringLiteral("Klassen.htm") : QStringLiteral("classes.htm");
    default: return de ? QStringLiteral("Allgemein.htm") : QStringLiteral("sample.htm");
    }
}

QString TopicPath(const QString& programDataFolder, const QString& helpFile, const QString& topic) {
    return programDataFolder + QStringLiteral("/help/") + helpFile + QLatin1Char('/') + topic;
}

bool ShowPage(const QString& pageFile, QWidget* owner) {
    const QFileInfo page(pageFile);
    // An empty file counts as missing. The test runs before the window is touched, so an open
    // window keeps its page.
    if (!page.isFile() || page.size() == 0) return false;
    // Closing deletes the window (WA_DeleteOnClose) and the QPointer then turns null, so the next
    // call builds a new one; a plain static pointer would dangle.
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser(owner);
        // The flag keeps it a window of its own although it has a parent.
        window->setWindowFlag(Qt::Window);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenExternalLinks(true);
        window->resize(640, 520);
    }
    window->setWindowTitle(ProgrammName());
    window->setSearchPaths({page.absolutePath()});
    window->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
    window->show();
    window->raise();
    return true;
}

} // namespace hvx::HelpPages
