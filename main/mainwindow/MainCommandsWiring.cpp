#include "main/mainwindow/MainCommandsWiring.h"

#include "main/batch/frmBatch.h"
#include "main/browser/ResultBrowser.h"
#include "main/browser/frmZusammenfuegen.h"
#include "main/core/ModMain_Datei.h"
#include "main/formats/clsFormate.h"
#include "main/print/frmFormatdefinition.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "main/core/ModMain_Schriften.h"
#include "main/core/ProgramContext.h"
#include "main/core/ProgramData.h"
#include "main/core/clsParam.h"
#include "main/core/frmHinweis.h"
#include "main/core/frmInfo.h"
#include "main/mainwindow/MainOnline.h"
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/TreeWidgetView.h"
#include "main/mainwindow/frmMain.h"
#include "main/online/LiveUpdateParam.h"
#include "main/online/QuickSearch.h"
#include "main/online/frmLiveUpdate.h"
#include "main/online/PreselectionOrder.h"
#include "main/online/SendMail.h"
#include "main/online/dlgPreSelection.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "main/options/ProgramOptions.h"
#include "main/print/TreeWidgetPrintTree.h"
#include "main/print/frmPrint.h"
#include "platform/Progress.h"
#include "result/model/clsResult.h"
#include "platform/ErrorPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace hvx {

namespace {

// The quick check's displays: the tool bar's message label and box, the status bar's bar.
class MainQuickSearchView : public QuickSearchView {
public:
    MainQuickSearchView(MainProgram& program, MainCommands& commands)
        : m_program(program), m_commands(commands), m_bar(program) {}
    void setMessage(const QString& text) override { m_commands.lblQuickSearchMsg()->setText(text); }
    void clearTerm() override { m_commands.txtQuickSearch()->clear(); }
    void showProgress(bool on) override { m_bar.show(on); }
    Progress* progress() override { return &m_bar; }
    // As every command that waits for the server: the commands off, the stop beside the countdown.
    void holdWindow(bool on) override {
        if (MainOnline* online = m_program.online(); online && online->umgebung().lock) online->umgebung().lock(on);
    }
    void buildTree(qint16 list) override {
        if (auto* b = browser::ResultBrowser::of(*m_program.window())) b->BuildTree(list);
        else if (m_program.filePorts().buildTree) m_program.filePorts().buildTree();
    }
    void pump() override { QCoreApplication::processEvents(); }

private:
    MainProgram& m_program;
    MainCommands& m_commands;
    StatusBarProgress m_bar;
};

// The main window's mail sending (its SendMail): the status bar's labels while it works,
// the desktop's mail program or SMTP through libcurl.
class MainMailStatus : public SendMailStatus {
public:
    explicit MainMailStatus(frmMain& window) : m_window(window) {}
    void setBusyCursor(bool busy) override {
        if (busy == m_busy) return;
        m_busy = busy;
        if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    }
    // The version label shares its place with the progress bar: it comes back only where
    // no bar shows, or the status bar grows a second row.
    void setVersionVisible(bool visible) override {
        m_window.lblVersion()->setVisible(visible && m_window.Progressbar()->isHidden());
    }
    QString creditCaption() const override { return m_window.lblGuthaben()->text(); }
    bool creditVisible() const override { return !m_window.lblGuthaben()->isHidden(); }
    void setCredit(const QString& caption, bool visible) override {
        m_window.lblGuthaben()->setText(caption);
        m_window.lblGuthaben()->setVisible(visible);
    }
    // A button beside the credit label for the time a mail goes.
    CancelToken* showCancel(const QString& caption) override {
        m_cancelButton = new QPushButton(caption);
        m_cancelButton->setObjectName(QStringLiteral("cmdMailCancel"));
        m_cancelButton->setCursor(Qt::ArrowCursor);
        QObject::connect(m_cancelButton, &QPushButton::clicked, [this] { m_cancel.requestCancel(); });
        m_window.statusBar()->addPermanentWidget(m_cancelButton);
        return &m_cancel;
    }
    void hideCancel() override { delete m_cancelButton.data(); }

private:
    frmMain& m_window;
    bool m_busy = false;
    CancelToken m_cancel;
    QPointer<QPushButton> m_cancelButton;
};

// The program's prompt of the moment (tests and the start replace it).
struct CurrentPrompt : ErrorPrompt {
    using ErrorPrompt::ask;
    PromptAnswer ask(const PromptRequest& request) override { return errorPrompt().ask(request); }
};

struct MainMail {
    explicit MainMail(frmMain& window) : status(window) {}
    // The settings as they are now, with the sender of the program's address file.
    SendMail& withSettings(const clsParam& param) {
        send.setSettings(SendMailSettingsFromParam(param, LoadMailSender(programDataFile(QStringLiteral("Adressen.ini")))));
        return send;
    }
    std::unique_ptr<MailPort> port = makeMailPort();
    MainMailStatus status;
    ProcessEventsPump pump;
    CurrentPrompt prompt;
    SendMail send{*port, status, prompt, &pump};
};

} // namespace

MainCommands& installMainCommands(MainProgram& program, TreeWidgetSink& tree) {
    ProgramContext& ctx = program.context();
    frmMain* window = program.window();

    MainCommandsContext commands{ctx.param, ctx.result, ctx.AnzeigeformatAktuell, [] { return ModMain::colFonts(); }};
    commands.programDataFolder = programDataFolder();
    commands.filterung = [window] {
        const auto* b = browser::ResultBrowser::of(*window);
        return b ? b->gFilterung() : 0;
    };
    commands.web = LoadWebAddresses(programDataFile(QStringLiteral("Adressen.ini")));

    MenuCommandPorts ports;
    ports.openFile = [&program] { return program.OpenFile(); };
    ports.saveFile = [&program](bool saveAs) { return program.SaveFile(saveAs); };
    ports.closeFile = [&program](qint16 list) { return program.CloseFile(list); };
    ports.quit = [&program] { return program.ProgrammBeenden(); };
    ports.showAbout = [&ctx, window] {
        frmInfo about(ctx.TallvueModus, window);
        about.exec();
    };
    ports.showNotice = [&program, &ctx, window](const QString& file) {
        frmHinweis notice(ctx.param.PgmSprache(), window);
        notice.LoadRTFFile(file);
        notice.setPrintHandler([&program](const QString& rtf) { program.printNotice(rtf); });
        notice.chkDelete()->setChecked(false);
        notice.chkDelete()->setVisible(false);
        notice.exec();
    };
    // Rebuilds the tree with list l selected (0: the node selected before).
    auto rebuildWith = [&program, window](qint16 l) {
        if (auto* b = browser::ResultBrowser::of(*window)) b->BuildTree(l);
        else if (program.filePorts().buildTree) program.filePorts().buildTree();
    };
    wireOnlineCommands(program, ports);
    // Settings that switch the online commands on or off take effect at once.
    ports.showOptions = [&program, &ctx, window] {
        options::ShowOptions(ctx, window);
        program.applyOnlineSettings();
    };
    ports.showFormats = [&ctx, window] { frmFormatdefinition::Show(clsFormate::Instance(), ctx.param, window); };
    ports.showOutputForms = [&ctx, window] {
        frmFormatdefinition::Show(clsFormate::Instance(), ctx.param, window, 2);
    };
    ports.formate = [] { return &clsFormate::Instance(); };
    ports.showPrint = [&program, &ctx, &tree, window](bool exportMode) {
        // The run walks a copy of the tree as it stands when the dialog opens.
        print::TreeWidgetPrintTree printTree(*window->Tree(), tree);
        CancelToken cancel;
        print::frmPrintKontext k(print::PrintContext(ctx.result, clsFormate::Instance(), ctx.param, printTree, cancel));
        k.run.bestaende = &clsResult::Bestaende();
        // Flat-rate hits of the run fetch their full records from the vendor server.
        if (MainOnline* updates = program.online()) k.run.vendor = &updates->printVendor();
        k.bExportMode = exportMode;
        // The dialog offers the printers and fonts the start found usable.
        k.PrinterList = ModMain::colPrinters();
        k.FontList = ModMain::colFonts();
        k.selectedKey = tree.selectedKey();
        print::frmPrint::Show(std::move(k), window);
    };
    ports.loadResultFile = [&program, &ctx, &tree](const QString& path) {
        // The pick replaces the result, but only with a file that reads as a result file.
        const ModMain::LoadOutcome outcome = ModMain::LoadResultFile(ctx, path, true);
        if (outcome == ModMain::LoadOutcome::Refused || outcome == ModMain::LoadOutcome::Cancelled) return false;
        // The tree of the replaced result goes first: a rebuild over a tree with nodes takes
        // another node count for a change, and the file just read holds none.
        tree.clear();
        if (program.filePorts().buildTree) program.filePorts().buildTree();
        return true;
    };
    ports.fileDialog = [&program](const FileDialogRequest& request) {
        return program.filePorts().fileDialog ? program.filePorts().fileDialog(request) : QString();
    };
    ports.setBusy = [&program](bool busy) {
        if (program.filePorts().setBusy) program.filePorts().setBusy(busy);
    };
    ports.showMerge = [&ctx, window, rebuildWith] {
        frmZusammenfuegen::Show(window, ctx.result, errorPrompt(), ctx.param.PgmSprache(),
                                [rebuildWith](qint16 l, bool) { rebuildWith(l); });
    };
    ports.buildTree = [&program] {
        if (program.filePorts().buildTree) program.filePorts().buildTree();
    };
    ports.setCaption = [&program](const QString& caption) {
        if (program.filePorts().setCaption) program.filePorts().setCaption(caption);
    };
    ports.optionsCaption = [&ctx] { return ModMain::Caption(ctx); };
    ports.batchProject = [&ctx]() -> BatchProject* { return &ctx.batch; };
    // A transfer the search dialog left running is interrupted at its next tick.
    ports.interruptTransfer = [&ctx] {
        ctx.transfer->bAbbruch = true;
        ctx.transfer->setTimerEnabled(false);
    };
    ports.liveUpdateWizard = [&ctx, &tree, window, rebuildWith] {
        frmLiveUpdate::Run(ctx, tree.selectedKey(), [rebuildWith] { rebuildWith(0); }, window);
    };
    ports.showBatch = [&program, &ctx, window] {
        BatchWindowPorts batchPorts;
        batchPorts.fileDialog = [&program](const FileDialogRequest& request) {
            return program.filePorts().fileDialog ? program.filePorts().fileDialog(request) : QString();
        };
        frmBatch batch(ctx, errorPrompt(), std::move(batchPorts), window);
        batch.exec();
        // A run works in the program's one result and leaves it empty: the tree and the
        // title show what the program holds now, not the lists shown before.
        if (program.filePorts().buildTree) program.filePorts().buildTree();
        if (program.filePorts().setCaption) program.filePorts().setCaption(ModMain::Caption(ctx));
        return batch.presenter().ErgebnisseUebernehmen();
    };

    MainCommands& installed = MainCommands::install(*window, std::move(commands), std::move(ports));
    installed.adoptTreeView(std::make_unique<TreeWidgetView>(tree, window->Tree()));
    return installed;
}

void wireOnlineCommands(MainProgram& program, MenuCommandPorts& ports) {
    ProgramContext& ctx = program.context();
    frmMain* window = program.window();
    MainOnline* updates = program.online();
    const WebAddresses web = LoadWebAddresses(programDataFile(QStringLiteral("Adressen.ini")));
    auto rebuildWith = [&program, window](qint16 l) {
        if (auto* b = browser::ResultBrowser::of(*window)) b->BuildTree(l);
        else if (program.filePorts().buildTree) program.filePorts().buildTree();
    };
    // The manual preselection order mails through the vendor's account, which the vendor
    // server names: without a server the order is not offered.
    auto mail = updates ? std::make_shared<MainMail>(*window) : nullptr;
    ports.showSearch = [&ctx, window, product = web.product, rebuildWith, mail] {
        SendMail* send = mail ? &mail->withSettings(ctx.param) : nullptr;
        // The tree opens on the list this search filled.
        if (const qint16 liste = frmSearchDialog::Run(window, ctx, product, send); liste > 0) rebuildWith(liste);
    };
    ports.preselection = nullptr;
    ports.quickSearch = nullptr;
    ports.liveUpdate = nullptr;
    ports.translate = nullptr;
    if (!updates) return;
    ports.preselection = [&program, &ctx, window, mail, updates] {
        StatusBarProgress bar(program);
        // While it waits for the server, the window holds still as for every online command.
        PreselectionWindowView view(window, ctx.param.PgmSprache(), ctx.param.Kontoname(), &bar,
                                    [&bar](bool on) { bar.show(on); },
                                    [updates](bool on) {
                                        if (updates->umgebung().lock) updates->umgebung().lock(on);
                                    });
        PreselectionOrder order(ctx, mail->withSettings(ctx.param));
        order.OrderFromMainWindow([&ctx] { return MakeLiveUpdate(ctx, std::make_shared<ProcessEventsPump>()); }, view);
    };
    // The quick check needs a live update server; without one its box and tool stay off.
    auto quick = std::make_shared<QuickSearch>(ctx, [&ctx] { return MakeLiveUpdate(ctx, std::make_shared<ProcessEventsPump>()); });
    ports.quickSearch = [&program, window, quick] {
        MainCommands* commands = MainCommands::of(*window);
        if (!commands) return;
        MainQuickSearchView view(program, *commands);
        quick->Run(commands->txtQuickSearch()->text(), view);
    };
    ports.liveUpdate = [updates] { updates->befehle().LiveUpdateMarken(); };
    ports.translate = [updates] { updates->befehle().TranslateWaren(); };
}

} // namespace hvx
