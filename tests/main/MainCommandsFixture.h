/*
 * Puts the menu and tool bar commands on a real frmMain while everything around them is held in
 * memory. Each port from recordingPorts() appends to one of the string lists, so a test compares
 * the order of calls as well as their number. A test fills param, result and anzeigeformat first
 * and then calls start(), which installs the commands and runs the set-up steps over those values.
 * What it changes afterwards shows once the commands are refreshed, for example by EnableToolbar()
 * or SetLanguage().
 */
#pragma once
// The main window with its commands installed over a result that tests fill, a tree in
// memory, and ports that count what they were asked to do.

#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/ResultTreeView.h"
#include "main/mainwindow/frmMain.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "support/CatalogueScope.h"
#include "support/PromptScope.h"

#include <QAction>
#include <QStringList>
#include <gtest/gtest.h>

namespace maincommands {

class MainCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The source outlives the test but reads this fixture's param, so TearDown() has to remove
        // it before param is destroyed.
        hvx::modSprache::setProgrammSpracheQuelle([this] { return param.PgmSprache(); });
        // One record per line: number, code, German name, English name. The two names of 45
        // differ, which lets a test tell in which language the tree was built.
        hvx::clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"
                                                     "45|EM|EU-Marken|EU marks\r\n"));
        param.setPgmSprache(QStringLiteral("DE"));
        param.setAppPrinter(QStringLiteral("Laserdrucker 3"));
    }
    void TearDown() override { hvx::modSprache::setProgrammSpracheQuelle({}); }

    // Ports for the commands that exist; each records its call in `calls`.
    hvx::MenuCommandPorts recordingPorts() {
        hvx::MenuCommandPorts p;
        p.openFile = [this] { return calls << "open", true; };
        // saveSucceeds is read when the port runs, so a test can change the answer after start().
        // The comma operator records the call first and then yields the return value.
        p.saveFile = [this](bool as) { return calls << (as ? "saveas" : "save"), saveSucceeds; };
        p.closeFile = [this](qint16 l) { return calls << QStringLiteral("close %1").arg(l), true; };
        p.quit = [this] { return calls << "quit", false; };
        p.showSearch = [this] { calls << "search"; };
        p.showBatch = [this] { return calls << "batch", batchShowsResults; };
        p.fillBatchListe = [this] { calls << "fillBatchListe"; };
        p.showAbout = [this] { calls << "about"; };
        p.openUrl = [this](const QString& url) { return urls << url, true; };
        p.showHelp = [this](const QString& file) { helpPages << file; };
        p.showNotice = [this](const QString& file) { notices << file; };
        p.interruptTransfer = [this] { calls << "interrupt"; };
        return p;
    }

    hvx::MainCommands& install(hvx::MenuCommandPorts ports, hvx::WebAddresses web = {}) {
        // The commands work on the fixture's own members: later changes to param reach them, and a
        // corrected display format comes back in anzeigeformat.
        hvx::MainCommandsContext ctx{param, result, anzeigeformat, [this] { return fonts; }};
        ctx.programDataFolder = dataFolder;
        ctx.web = web;
        hvx::MainCommands& c = hvx::MainCommands::install(window, std::move(ctx), std::move(ports));
        c.setTreeView(&treeView);
        return c;
    }
    // The start's order of calls.
    hvx::MainCommands& start(hvx::MenuCommandPorts ports = {}, hvx::WebAddresses web = {}) {
        // EnableToolbar() judges what is loaded at this moment, so loadResult() belongs before
        // start() when a test needs the items that depend on a result.
        hvx::MainCommands& c = install(std::move(ports), web);
        hvx::ModMain::SetupMenubar(window);
        hvx::ModMain::SetupToolbar(window);
        hvx::ModMain::EnableToolbar(window);
        hvx::ModMain::SetLanguage(window);
        return c;
    }

    // Two lists: list 1 with marks in two registers, list 2 with one mark.
    void loadResult() {
        for (qint16 ldx : {1, 2}) {
            result.setRecherchetyp(ldx, hvx::hvx_recherche_Identisch);
            result.setName(ldx, ldx == 1 ? QStringLiteral("Sonnenblume") : QStringLiteral("Mondlicht"));
        }
        addMark(1, 15, QStringLiteral("SONNENBLUME"));
        addMark(1, 15, QStringLiteral("SONNENSCHEIN"));
        addMark(1, 45, QStringLiteral("SUNFLOWER"));
        addMark(2, 15, QStringLiteral("MONDLICHT"));
        // Built last, when both lists have their marks, and in the language param holds now.
        result.BuildTree(tree, param.PgmSprache());
    }
    void addMark(qint16 ldx, qint16 bdx, const QString& marke) {
        result.Bestand(ldx)->setIsAktiv(bdx, true);
        hvx::clsMarken& m = *result.Bestand(ldx)->Marken(bdx);
        // Marks count from 1 within their register, so the second mark of register 15 in list 1
        // gets index 2 and the id "ID152". Ids repeat across lists: the first mark of 15 is
        // "ID151" in both.
        const qint32 mdx = m.AnzMarken() + 1;
        m.setMarke(mdx, marke);
        m.setId(mdx, QStringLiteral("ID%1%2").arg(bdx).arg(mdx));
        result.setAnzMarken(ldx, qint16(result.AnzMarken(ldx) + 1));
    }

    // Needs install() or start() first, because the commands are looked up through the window.
    QAction* act(const char* name) const {
        return hvx::MainCommands::of(window)->action(QString::fromLatin1(name));
    }

    // Members are destroyed from the last to the first, so window goes before the treeView, tree,
    // result and param that its commands work on.
    testsupport::CatalogueScope catalogueScope; // SetUp loads a made-up catalogue
    testsupport::PromptScope prompts;
    hvx::clsParam param;
    hvx::clsResult result;
    qint32 anzeigeformat = -2;
    QStringList fonts = {QStringLiteral("Verdana"), QStringLiteral("Arial"), QStringLiteral("Courier New")};
    QString dataFolder;
    hvx::MemoryTreeSink tree;
    hvx::MemoryTreeView treeView{tree};
    hvx::frmMain window;
    QStringList calls, urls, helpPages, notices;
    bool saveSucceeds = true;
    bool batchShowsResults = false;
};

} // namespace maincommands
