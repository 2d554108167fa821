// The Help menu's web pages in the running program, with an opener of web pages that finds
// no browser (it ends with the code xdg-open gives for a missing tool): the user is told
// that the page could not be opened and given its address, in the program language, in a
// box whose text shows whole under each of the tests' fonts; the program goes on.

#include "ProgramFixture.h"

#include "main/core/DialogPrompt.h"
#include "main/core/modIExplore.h"
#include "main/mainwindow/QtTranslations.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextFit.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>

namespace {

using namespace programtest;

struct HelpPageInProgram : RunningProgram {
    testsupport::TempDir stub;

    void SetUp() override {
        RunningProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Notes each address it is given, and finds no browser.
        const QString opener = stub.file("xdg-open");
        testsupport::writeAll(opener,
                              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + stub.file("asked").toUtf8() + "'\nexit 3\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        hvx::modIExplore::setOpener(opener);
        // The boxes as the program shows them.
        real = hvx::setErrorPrompt(std::make_shared<hvx::DialogPrompt>());
    }
    void TearDown() override {
        if (real) hvx::setErrorPrompt(real);
        hvx::QtTranslations::Use("EN");
        hvx::modIExplore::setOpener({});
        RunningProgram::TearDown();
    }
    std::shared_ptr<hvx::ErrorPrompt> real; // the prompt the tests had before
    // The addresses the opener was given, in order.
    QStringList asked() const {
        QFile f(stub.file("asked"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Opens `menu` of the menu bar with a click and clicks its item `item`, as a user does.
    void clickMenu(const char* menu, const char* item) {
        QMenuBar* bar = window->menuBar();
        QAction* top = nullptr;
        for (QAction* a : bar->actions())
            if (a->objectName() == QLatin1String(menu)) top = a;
        ASSERT_TRUE(top && top->menu()) << menu;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* popup = top->menu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup)) << menu;
        // An item of a sub-menu is reached through the sub-menu's own item: the pointer rests
        // on it and the right arrow key opens it.
        QAction* target = commands->action(QString::fromLatin1(item));
        ASSERT_NE(target, nullptr) << item;
        for (QAction* a : popup->actions()) {
            if (a->menu() && a->menu()->actions().contains(target)) {
                QTest::mouseMove(popup, popup->actionGeometry(a).center());
                popup->setActiveAction(a);
                QTest::keyClick(popup, Qt::Key_Right);
                popup = a->menu();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(popup)) << item;
                break;
            }
        }
        ASSERT_TRUE(popup->actions().contains(target)) << item;
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(target).center());
    }
};

struct Box {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList cut; // texts of the box shown cut
};

// Clicks Help's item `item` as the user does and answers every box that comes with OK,
// noting what it showed; the first is pictured as `shot` (none: blank). Returns once a box
// came (10 seconds at most).
QList<Box> clickAndRead(HelpPageInProgram& t, const char* item, const QString& shot) {
    QList<Box> boxes;
    QPointer<QMessageBox> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == seen) return;
        seen = box;
        testsupport::WindowTextCheck::settle();
        boxes << Box{box->windowTitle(), box->text(), box->icon(), testsupport::cutTexts(box)};
        if (!shot.isEmpty()) testsupport::screenshot(box, shot);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        else box->reject();
    });
    poll.start();
    t.clickMenu("mnuHelp", item);
    QElapsedTimer waited;
    waited.start();
    while (boxes.isEmpty() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return boxes;
}

TEST_F(HelpPageInProgram, APageNoBrowserTookIsGivenAsItsAddress) {
    prompts.prompt->clear();
    const QString home = QStringLiteral("https://www.lumitor.de");
    const struct Page {
        const char* item;
        QString url, de, en;
    } pages[] = {
        {"mnuHelpHomepage", home, "Die Homepage", "The home page"},
        {"mnuHelpUpdate", home + "/downloads.aspx", "Die Download-Seite", "The download page"},
    };
    QStringList expectedAsked;
    for (const char* language : {"DE", "EN"}) {
        const bool de = QLatin1String(language) == "DE";
        ASSERT_NO_FATAL_FAILURE(clickMenu("mnuFile", de ? "mnuFileLanguageDeutsch" : "mnuFileLanguageEnglisch"));
        ASSERT_EQ(param.PgmSprache(), language);
        hvx::QtTranslations::Use(language);
        for (const char* family : testsupport::kDesktopFamilies) {
            const testsupport::WidgetFont font{QString::fromLatin1(family)};
            ASSERT_TRUE(testsupport::familyInUse(QString::fromLatin1(family))) << family;
            for (const Page& p : pages) {
                SCOPED_TRACE(std::string(p.item) + ", " + language + ", " + family);
                const QList<Box> boxes =
                    clickAndRead(*this, p.item,
                                 QLatin1String(family) == "Noto Sans"
                                     ? QStringLiteral("help_page_not_opened_%1_%2")
                                           .arg(QString::fromLatin1(p.item).mid(7).toLower(), language)
                                     : QString());
                ASSERT_FALSE(HasFatalFailure());
                expectedAsked << p.url;
                EXPECT_EQ(asked(), expectedAsked) << "the opener was asked for the page";
                ASSERT_EQ(boxes.size(), 1) << "the user is told";
                const Box& b = boxes.first();
                EXPECT_EQ(b.title, "Vantrel");
                EXPECT_EQ(b.icon, QMessageBox::Warning);
                EXPECT_EQ(b.text, (de ? p.de + " konnte nicht geöffnet werden, weil kein Webbrowser eingerichtet ist. "
                                               "Bitte öffnen Sie diese Adresse selbst:"
                                      : p.en + " could not be opened because no web browser is set up. Please open "
                                               "this address yourself:") +
                                      "\n\n" + p.url);
                EXPECT_TRUE(b.cut.isEmpty()) << b.cut.join('\n').toStdString();
                EXPECT_TRUE(window->isVisible());
            }
        }
    }
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    // The program works on: a search over the sample edition runs to its hits.
    hvx::setErrorPrompt(prompts.prompt);
    search([](hvx::frmSearchDialog& d) { finish(d, QStringLiteral("SONNE")); });
    EXPECT_GE(program->context().result.AnzListen(), 1);
}

// Help's account page with no browser to take it: the user is told that it could not be
// opened and why its address is not shown, in the program language, in a box whose text
// shows whole under each of the tests' fonts. The address holds the account code, a secret:
// neither the address nor the code (nor the account name) appears on screen, while the
// opener was given the whole address.
TEST_F(HelpPageInProgram, TheAccountPageNoBrowserTookIsToldWithoutItsAddress) {
    prompts.prompt->clear();
    param.setKontoname(QStringLiteral("000123Kunde"));
    param.setKontocode(QStringLiteral("Geheim4711"));
    const QString url = hvx::MainCommands::SelfcareURL(hvx::WebAddresses().product, param.Kontoname(), param.Kontocode());
    ASSERT_TRUE(url.contains("Geheim4711"));
    const QString de = QStringLiteral(
        "Die Kontoverwaltung konnte nicht geöffnet werden, weil kein Webbrowser eingerichtet ist. Ihre Adresse enthält "
        "Ihre Zugangsdaten und wird deshalb hier nicht angezeigt. Bitte richten Sie einen Webbrowser ein und wählen Sie "
        "dann „Kontoverwaltung“ erneut.");
    const QString en = QStringLiteral(
        "The account management page could not be opened because no web browser is set up. Its address holds your "
        "access data and is therefore not shown here. Please set up a web browser and then choose \"Kontoverwaltung\" "
        "again.");
    QStringList expectedAsked;
    for (const char* language : {"DE", "EN"}) {
        const bool isDe = QLatin1String(language) == "DE";
        ASSERT_NO_FATAL_FAILURE(clickMenu("mnuFile", isDe ? "mnuFileLanguageDeutsch" : "mnuFileLanguageEnglisch"));
        ASSERT_EQ(param.PgmSprache(), language);
        hvx::QtTranslations::Use(language);
        for (const char* family : testsupport::kDesktopFamilies) {
            SCOPED_TRACE(std::string(language) + ", " + family);
            const testsupport::WidgetFont font{QString::fromLatin1(family)};
            ASSERT_TRUE(testsupport::familyInUse(QString::fromLatin1(family))) << family;
            const QList<Box> boxes = clickAndRead(
                *this, "mnuHelpSelfcare",
                QLatin1String(family) == "Noto Sans" ? QStringLiteral("help_page_not_opened_selfcare_%1").arg(language)
                                                     : QString());
            ASSERT_FALSE(HasFatalFailure());
            expectedAsked << url;
            EXPECT_EQ(asked(), expectedAsked) << "the opener was given the whole address";
            ASSERT_EQ(boxes.size(), 1) << "the user is told";
            const Box& b = boxes.first();
            EXPECT_EQ(b.title, "Vantrel");
            EXPECT_EQ(b.icon, QMessageBox::Warning);
            EXPECT_EQ(b.text, isDe ? de : en);
            for (const QString& secret : {QStringLiteral("Geheim4711"), QStringLiteral("000123Kunde"),
                                          QStringLiteral("selfcare"), QStringLiteral("Login.aspx"), QStringLiteral("http")})
                EXPECT_FALSE(b.text.contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
            EXPECT_TRUE(b.cut.isEmpty()) << b.cut.join('\n').toStdString();
            EXPECT_TRUE(window->isVisible());
        }
    }
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

} // namespace
