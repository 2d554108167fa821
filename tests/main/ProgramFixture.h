#pragma once
// The whole program started on the sample edition with its real windows, as a new user
// meets it: a fresh settings folder, German, no read-me. Helpers drive the search dialog
// through its menu command. Tests are skipped while the sample edition is missing.

#include "common/modSprache.h"
#include "main/browser/HitListView.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/ProgramData.h"
#include "main/core/clsParam.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/frmMain.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "result/model/clsResult.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/views/TreeWidgetSink.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/Lookup.h"
#include "tests/support/PromptScope.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace programtest {

using namespace hvx;

inline QString editionFolder() { return QStringLiteral(VANTREL_BINARY_DIR "/edition/sample"); }

class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(editionFolder() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
        setProgramDataFolder(QStringLiteral(VANTREL_BINARY_DIR "/share/vantrel"));
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        modSprache::setProgrammSpracheQuelle([this] { return param.PgmSprache(); });
        program = std::make_unique<MainProgram>(param);
        program->startupPorts().chooseLanguage = [this] { param.setPgmSprache("DE"); };
        program->startupPorts().showReadme = [](const QString&) { return false; };
        ASSERT_EQ(program->run(StartCommandLine::parse({"--edition", editionFolder()})), StartupSequence::Outcome::Started);
        window = program->window();
        commands = MainCommands::of(*window);
        ASSERT_NE(commands, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible()) w->close();
        program.reset();
        modSprache::setProgrammSpracheQuelle({});
        qputenv("XDG_CONFIG_HOME", savedConfig);
        setProgramDataFolder({});
    }

    // Runs `script` on the first modal window of type T once it shows, while `open` (which
    // opens it) runs; returns when `open` has returned.
    template <class T>
    static void withModal(const std::function<void()>& open, const std::function<void(T&)>& script) {
        bool ran = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (!d) return;
            poll.stop();
            ran = true;
            script(*d);
            if (d->isVisible()) d->close();
        });
        poll.start();
        open();
        // A window opened without its own event loop shows after `open` returned.
        QElapsedTimer waited;
        waited.start();
        while (!ran && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        poll.stop();
        EXPECT_TRUE(ran) << "the window never showed";
    }
    // Opens the search dialog through its menu command and runs `script` on it once it
    // shows; returns when the dialog has closed.
    void search(const std::function<void(frmSearchDialog&)>& script) {
        withModal<frmSearchDialog>([this] { commands->action("mnuSearchSearch")->trigger(); }, script);
    }
    // The identity tab (or tab `tab`) with `text` as mark text, in the German register only.
    static void query(frmSearchDialog& d, const QString& text, int tab = 0) {
        auto* tabs = testsupport::child<QTabBar>(d, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(tab);
        MaskModel& m = d.ctlSearch()->model();
        m.BeginUpdate();
        for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, QLatin1String(iso) == "DE");
        m.EndUpdate();
        m.Eingabezeile(1)->TextSet(text);
        QCoreApplication::processEvents();
    }
    static QPushButton* button(frmSearchDialog& d, const char* name) {
        return d.findChild<QPushButton*>(QString::fromUtf8(name));
    }
    static void finish(frmSearchDialog& d, const QString& text) {
        query(d, text);
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton); // the run
        ASSERT_EQ(d.presenter().lError, 0) << d.presenter().sError.toStdString();
        QTest::mouseClick(button(d, "cmdWeiter"), Qt::LeftButton); // the hand-over
    }
    QTreeWidget* tree() const { return window->Tree(); }
    QStringList topLevelTexts() const {
        QStringList out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) out << tree()->topLevelItem(i)->text(0);
        return out;
    }
    QString currentKey() const { return TreeWidgetSink::keyOf(tree()->currentItem()); }
    browser::ResultBrowser& browser() const { return *browser::ResultBrowser::of(*window); }
    // The picture a mark node of that answer shows, as an image.
    QImage picture(const QString& key) const {
        return browser::ResultBrowser::TreePictures(browser().hitList().ImageList1()).value(key).pixmap(16).toImage();
    }
    static QImage iconOf(const QTreeWidgetItem* item) { return item->icon(0).pixmap(16).toImage(); }

    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    testsupport::CatalogueScope catalogueScope; // the started program loads its edition's
    testsupport::TempDir config, dir;
    testsupport::PromptScope prompts;
    clsParam param;
    std::unique_ptr<MainProgram> program;
    frmMain* window = nullptr;
    MainCommands* commands = nullptr;
};

} // namespace programtest
