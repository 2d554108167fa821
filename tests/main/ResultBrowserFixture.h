/*
 * Lets a test drive the real window by mouse clicks and read the effects from plain lists and
 * counters. The usual path is to fill `context.result`, call install(), build the tree, click() a
 * node and then fire `timer`, which brings up the view. Window, commands and browser all work on
 * the same `param` and `context`, so a test can change a setting or check it there. Fields such as
 * `printOutcome` and `remarkOk` decide what the ports answer and are read at the time of the call.
 */
#pragma once
// The main window with its commands and the result browser over a result that a test
// fills, a display timer fired by hand and ports that record what they were asked.

#include "common/modSprache.h"
#include "main/browser/CoverSheetView.h"
#include "main/browser/HitListView.h"
#include "main/browser/MarkView.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/frmMain.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "support/CatalogueScope.h"
#include "support/PromptScope.h"

#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace browsertest {

struct FakeOffice : hvx::browser::OfficeRegisterView {
    // Each call makes a new widget without a parent and keeps no pointer to it, so the caller has
    // to take it over.
    QWidget* widget() override { return new QWidget; }
    QString WindowsTempPath() override { return QStringLiteral("/tmp/"); }
    // Id and language are joined into one entry, so "DE1" shown in "EN" is recorded as "DE1|EN".
    void ShowTrademark(const QString& id, const QString& sprache) override { shown << id + u'|' + sprache; }
    void PrintBrowser() override { ++prints; }
    QStringList shown;
    int prints = 0;
};

struct FakeVendor : hvx::browser::MarkVendor {
    // The comma operator counts first and then returns the flag, so a failed download is counted
    // as well.
    bool DownloadVollformat(qint16, qint16, qint32) override { return ++downloads, downloadSucceeds; }
    bool UpdateMarke(qint16, qint16, qint32, bool) override { return ++updates, true; }
    QByteArray GetLogo4Free(const QString& id) override { return logos << id, QByteArray(); }
    int downloads = 0, updates = 0;
    bool downloadSucceeds = true;
    QStringList logos;
};

class ResultBrowserFixture : public ::testing::Test {
protected:
    void SetUp() override {
        hvx::modSprache::setProgrammSpracheQuelle([this] { return param.PgmSprache(); });
        param.setPgmSprache(QStringLiteral("DE"));
        param.setPrtSprache(QStringLiteral("DE"));
        param.setAnzeigeFont(QStringLiteral("Arial"));
        param.setAnzeigeFontGroesse(8);
    }
    // The source set in SetUp() captures this fixture but is stored outside it. Left in place, it
    // would read `param` of a destroyed fixture in a later test.
    void TearDown() override { hvx::modSprache::setProgrammSpracheQuelle({}); }

    // Installs commands (tool bars and menus) and the browser, in the program's order.
    hvx::browser::ResultBrowser& install() {
        hvx::MainCommandsContext c{param, context.result, context.AnzeigeformatAktuell, [this] { return fonts; }};
        hvx::MainCommands::install(window, std::move(c), commandPorts);
        hvx::ModMain::SetupMenubar(window);
        hvx::ModMain::SetupToolbar(window);
        hvx::browser::BrowserPorts ports;
        ports.timer = timer;
        // The choice is made once, here: `officeView` has to be set before install(), and `office`
        // then records nothing.
        ports.officeView = officeView ? officeView : office;
        ports.vendor = vendor;
        ports.pump = [] {};
        // No menu opens, so the test does not block. `popupAction` stands in for what the user
        // does while the menu is open.
        ports.popup = [this](QMenu* menu, const QPoint&) {
            popups << menu->objectName();
            if (popupAction) popupAction();
        };
        ports.editRemark = [this](QString& remark) {
            // The text is written even when `remarkOk` is false, as in a dialog cancelled after
            // typing, so the browser has to go by the return value.
            remark = nextRemark;
            return remarkOk;
        };
        ports.printRichText = [this](const QString& rtf) {
            printed << rtf;
            return printOutcome;
        };
        hvx::browser::ResultBrowser& b = hvx::browser::ResultBrowser::install(window, context, std::move(ports));
        window.resize(1000, 700);
        window.showResultView(true);
        // The window must be visible for click(), which needs laid-out tree rows, and for
        // shownPanel(), which relies on isVisible().
        window.show();
        return b;
    }

    hvx::browser::ResultBrowser* browser() { return hvx::browser::ResultBrowser::of(window); }
    hvx::MainCommands& commands() { return *hvx::MainCommands::of(window); }

    // A click as the user makes it on the node with `key`.
    void click(const QString& key) {
        QTreeWidget* tree = window.Tree();
        QTreeWidgetItem* item = browser()->node(key);
        // A missing node ends only this helper, not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(item) << key.toStdString();
        // visualItemRect() is relative to the viewport, so a row scrolled out of sight would put
        // the click outside it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    QWidget* shownPanel() {
        for (const char* name : {"pnlDeckblatt", "pnlBestandInfo", "pnlRTF"})
            if (QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(name)); w && w->isVisible()) return w;
        return nullptr;
    }

    void addMark(qint16 ldx, qint16 bdx, const QString& marke, const QString& regNr = QString()) {
        context.result.Bestand(ldx)->setIsAktiv(bdx, true);
        context.result.Bestand(ldx)->setBestandsIndex(bdx, bdx);
        hvx::clsMarken& m = *context.result.Bestand(ldx)->Marken(bdx);
        // Marks count from 1 within a register: the first added to an empty one gets index 1 and
        // id "DE1", the next 2 and "DE2". Two registers can therefore hold the same id.
        const qint32 mdx = m.AnzMarken() + 1;
        m.setMarke(mdx, marke);
        m.setId(mdx, QStringLiteral("DE%1").arg(mdx));
        m.setBestand(mdx, QStringLiteral("DE"));
        m.setRegNr(mdx, regNr);
        m.setFormat(mdx, hvx::hvx_Search_Format(4));
        // The list keeps its own total over its registers, which has to grow along with the
        // register's count.
        context.result.setAnzMarken(ldx, qint16(context.result.AnzMarken(ldx) + 1));
    }

    testsupport::CatalogueScope catalogueScope; // tests load made-up catalogues
    testsupport::PromptScope prompts;
    hvx::MenuCommandPorts commandPorts; // the main window's commands, as install() hands them over
    // Order matters: `context` refers to `param` and `window` to `context`. Members are destroyed
    // in reverse, so the window goes before the data it uses.
    hvx::clsParam param;
    hvx::ProgramContext context{param};
    QStringList fonts = {QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Times New Roman")};
    hvx::frmMain window{&context};
    // Shared with the browser, so the test can still fire it after the ports have been moved away.
    std::shared_ptr<hvx::browser::ManualDisplayTimer> timer = std::make_shared<hvx::browser::ManualDisplayTimer>();
    std::shared_ptr<FakeOffice> office = std::make_shared<FakeOffice>();
    std::shared_ptr<hvx::OfficeRegisterView> officeView; // set: used in place of `office`
    std::shared_ptr<FakeVendor> vendor = std::make_shared<FakeVendor>();
    QStringList popups;
    std::function<void()> popupAction; // runs while a pop-up menu is open
    QString nextRemark;
    bool remarkOk = true;
    QStringList printed;
    hvx::print::PrintOutcome printOutcome{false, false, QStringLiteral("Laser"), {}, {}, true};
};

} // namespace browsertest
