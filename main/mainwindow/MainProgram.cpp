/*
 * Fills the ports of the start sequence and of the file commands with lambdas that open real Qt
 * windows, then runs the start over them. The constructor creates no window: the lambdas share the
 * member pointers for splash, main window and batch window and read them when called, so several
 * test for null. The start creates the main window through its port, and createWindow then joins
 * the tree, online part, commands and result browser to it. Menu and close requests come back
 * through the thin file command methods, which hand the context and the same ports to ModMain.
 */
#include "main/mainwindow/MainProgram.h"
#include "main/mainwindow/QtTranslations.h"

#include "main/browser/OfficeRegisterBrowser.h"
#include "registerbrowser/WebView.h"
#include "main/core/ProgramData.h"

#include "main/batch/frmBatch.h"

#include "common/ProgrammName.h"
#include "loader/frmSplash.h"
#include "main/core/clsParam.h"
#include "main/core/frmHinweis.h"
#include "main/core/frmMessageIndex.h"
#include "main/core/frmSprache.h"
#include "main/formats/ModMain_Formate.h"
#include "main/formats/clsFormate.h"
#include "main/online/LiveUpdateParam.h"
#include "main/print/PrintPorts.h"
#include "main/print/frmPreview.h"
#include "main/browser/ResultBrowser.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/MainCommandsWiring.h"
#include "main/mainwindow/MainOnline.h"
#include "searchform/views/TreeWidgetSink.h"
#include "main/mainwindow/frmMain.h"
#include "main/options/FileEdit.h"
#include "main/options/ProgramOptions.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/Progress.h"
#include "platform/TreeSink.h"

#include <QApplication>
#include <QFileDialog>
#include <QLocalServer>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace hvx {

namespace {

// Returns the chosen path, or an empty string when the dialog is cancelled, so callers must take
// empty as "nothing chosen". Suffix, filter and file name are set before exec(), which blocks
// until the dialog closes.
QString showFileDialog(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent, request.title.isEmpty() ? ProgrammName() : request.title, request.startFolder);
    dialog.setNameFilters(request.filters);
    // The index is zero-based: with three filters 0 to 2 select one, while -1 or 3 leaves the
    // dialog on its own default.
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters[request.selectedFilter]);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.save) {
        // The save command asks its own overwrite question.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace

// The lambdas below hold `this`, which stays valid because the class cannot be copied. Ports can
// still be exchanged afterwards, as run() hands them over only when the start begins.
MainProgram::MainProgram(clsParam& param) : m_context(param) {
    // The data medium settings keep a medium that is mounted now.
    param.setLaufwerkeQuelle([] {
        // Built afresh at each call, so a medium plugged in later is found too. The entries carry
        // a folder path and a null drive letter.
        QList<clsParam::Laufwerk> list;
        for (const QString& folder : options::WechselLaufwerke()) list.append({QChar(), true, folder});
        return list;
    });
    // Without a primary screen both port sets keep the resolution they were initialised with. The
    // cast drops the fraction: 96.5 dots per inch becomes 96.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        m_startup.dpiX = m_files.dpiX = int(screen->logicalDotsPerInchX());
        m_startup.dpiY = m_files.dpiY = int(screen->logicalDotsPerInchY());
    }
    m_startup.showSplash = [this](const QString& version) {
        m_splash = std::make_unique<frmSplash>();
        m_splash->setVersion(version, version);
        m_splash->show();
    };
    m_startup.splashText = [this](const QString& text) {
        if (m_splash) m_splash->setStatus(text);
    };
    // Once the splash is gone m_splash.get() yields null, so the dialogs below that use it as
    // parent then open without one.
    m_startup.closeSplash = [this] { m_splash.reset(); };
    m_startup.pump = [] { QCoreApplication::processEvents(); };
    m_startup.chooseLanguage = [this] {
        frmSprache chooser(m_context.param, m_context.TallvueModus, m_splash.get());
        chooser.exec();
    };
    // Qt's own dialogs (the data-folder chooser of a first start, the file dialogs of the
    // options the data-not-found box opens, the boxes' standard buttons) speak the program
    // language from the moment it is known, not only once the main window shows.
    m_startup.useLanguage = [](const QString& sprache) { QtTranslations::Use(sprache); };
    m_startup.askDataFolder = [this] {
        return QFileDialog::getExistingDirectory(m_splash.get(), ProgrammName());
    };
    // Its Options button opens the options dialog on the folders page.
    m_startup.dataNotFound = [this] {
        frmMessageIndex dialog(
            m_context.param, [this] { options::ShowOptions(m_context, m_splash.get(), 2); }, m_splash.get());
        return dialog.ask();
    };
    m_startup.createMainWindow = [this] { createWindow(); };
    m_startup.setupStatusbar = [this] {
        ModMain::SetupMenubar(*m_window);
        ModMain::SetupToolbar(*m_window);
        m_window->SetupStatusbar();
        ModMain::EnableToolbar(*m_window);
    };
    m_startup.screens = [] {
        // The primary screen goes first whatever its place in Qt's list, and the loop skips it so
        // that it isn't listed twice. With no primary screen the list starts with the first other
        // one.
        QList<QRect> list;
        if (QScreen* primary = QGuiApplication::primaryScreen()) list << primary->availableGeometry();
        for (QScreen* s : QGuiApplication::screens())
            if (s != QGuiApplication::primaryScreen()) list << s->availableGeometry();
        return list;
    };
    m_startup.placeMainWindow = [this](const QRect& frame, int state) {
        // Kept even when the frame is null, because the state is applied only in showMainWindow;
        // this port therefore has to run before that one.
        m_windowState = state;
        if (frame.isNull()) return;
        m_window->move(frame.topLeft());
        // A frame of 0 by 600 at (100, 50) moves the window but leaves its size alone. One of 0 by
        // 0 is null to Qt and has already returned above, so its position is ignored too.
        if (frame.width() > 0 && frame.height() > 0) m_window->resize(frame.size());
    };
    m_startup.showMainWindow = [this](const QString& caption) {
        ModMain::SetLanguage(*m_window);
        m_window->setWindowTitle(caption);
        m_window->setStartPage(caption, m_context.IndexPfad, StartupSequence::versionText());
        // The report viewer shows no news page; the program only with a vendor site.
        if (!m_context.TallvueModus) {
            const QString news = LoadWebAddresses(programDataFile(QStringLiteral("Adressen.ini"))).news;
            if (!news.isEmpty()) m_window->setNewsPage(browser::MakeNewsView(), news);
        }
        // 2 shows the window maximised, 1 minimised, and any other value, including the initial 0,
        // at its normal size.
        if (m_windowState == 2) m_window->showMaximized();
        else if (m_windowState == 1) m_window->showMinimized();
        else m_window->show();
        m_window->LoadNewsPage(m_context.param.PgmSprache());
    };
    m_startup.showBatchWindow = [this] {
        BatchWindowPorts ports;
        // m_batchWindow is still null here, since the window is built from these ports. The lambda
        // asks for the pointer at call time and so gets the finished window as the dialog's
        // parent.
        ports.fileDialog = [this](const FileDialogRequest& request) {
            return showFileDialog(m_batchWindow.get(), request);
        };
        ports.resultsWindow = false; // no main window to take the results over into
        m_batchWindow = std::make_unique<frmBatch>(m_context, errorPrompt(), std::move(ports));
        // The main window stays hidden: closing the batch window ends the program. The
        // settings the batch window changed (the project folder) are kept.
        m_batchWindow->onClosed = [this] {
            m_context.ProgrammEndet = true;
            m_context.param.Save();
            QCoreApplication::exit(0);
        };
        m_batchWindow->show();
    };
    m_startup.showReadme = [this](const QString& path) {
        frmHinweis notice(m_context.param.PgmSprache(), m_window.get());
        notice.LoadRTFFile(path);
        // The handler must be in place before exec(), which returns only when the notice closes;
        // the answer of dontShowAgain() is read after that.
        notice.setPrintHandler([this](const QString& rtf) { printNotice(rtf); });
        notice.exec();
        return notice.dontShowAgain();
    };
    m_startup.loadFormats = ModMain::LadeFormateBeimStart;
    m_startup.buildTree = [this] { buildTree(); };

    m_files.fileDialog = [this](const FileDialogRequest& request) { return showFileDialog(m_window.get(), request); };
    FileEdit::setDefaultFileDialog([this](const FileDialogRequest& request) {
        // A file dialog opened from a modal dialog needs that dialog as its parent, otherwise it
        // could end up behind it. The main window is the parent only when nothing modal is open.
        QWidget* owner = QApplication::activeModalWidget();
        return showFileDialog(owner ? owner : m_window.get(), request);
    });
    m_files.setBusy = [this](bool busy) {
        if (m_window) m_window->setBusy(busy);
    };
    m_files.setCaption = [this](const QString& caption) {
        if (m_window) m_window->setWindowTitle(caption);
    };
    m_files.buildTree = [this] { buildTree(); };
    m_files.loadBatchProject = [this](const QString& file) { return LoadBatchProject(file); };
    // The start gets its own copy of this port, so replacing the one in m_files later doesn't
    // change what the start calls.
    m_startup.loadBatchProject = m_files.loadBatchProject;
    m_files.windowState = [this] {
        if (!m_window) return WindowPlacement::Minimised;
        // Tested before maximised because Qt can report both for a maximised window that was
        // minimised. Full screen counts as maximised, and a missing window as minimised.
        if (m_window->isMinimized()) return WindowPlacement::Minimised;
        if (m_window->isMaximized() || m_window->isFullScreen()) return WindowPlacement::Maximised;
        return WindowPlacement::Normal;
    };
    m_files.windowFrame = [this] {
        // Mixes the outer corner with the inner size on purpose: move() places the frame while
        // resize() excludes it. A window at (100, 50) with 1000 by 800 inside gives just that; the
        // outer size would make it grow by its borders when restored.
        return m_window ? QRect(m_window->frameGeometry().topLeft(), m_window->size()) : QRect();
    };
    m_files.pump = [] { QCoreApplication::processEvents(); };
    installUpdatePorts();
    m_files.closeAllWindows = [this] {
        // The main window is left out of the loop and closed last through closeForGood(), before
        // the event loop is told to end.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != m_window.get() && w->isVisible()) w->close();
        if (m_window) m_window->closeForGood();
        QCoreApplication::exit(0);
    };
}

// Defined here because the header only forward-declares the types behind the unique_ptr members,
// and deleting them needs the full types. Members go in reverse order, so m_online is destroyed
// before the tree and window it refers to.
MainProgram::~MainProgram() = default;

// A second call does nothing. The order matters: the tree sink wraps the window's tree, and the
// online part, the commands and the browser are all given that sink.
void MainProgram::createWindow() {
    if (m_window) return;
    m_window = std::make_unique<frmMain>(&m_context);
    m_tree = std::make_unique<TreeWidgetSink>(m_window->Tree());
    m_window->setExitHandler([this] { return ProgrammBeenden(); });
    installCreditDisplay();
    m_online = MainOnline::create(*this, *m_tree);
    installMainCommands(*this, *m_tree);
    browser::BrowserPorts browserPorts;
    browserPorts.sink = m_tree.get();
    browserPorts.officeView = browser::MakeOfficeRegisterView(m_context.param);
    // m_online is null without a live update server; the browser then starts without a vendor, and
    // applyOnlineSettings can supply one later.
    if (m_online) browserPorts.vendor = m_online->markVendor();
    browser::ResultBrowser::install(*m_window, m_context, std::move(browserPorts));
}

// Does nothing without a main window, as in a batch start. An installed result browser builds the
// tree itself; the rest is the way for a window that has none.
void MainProgram::buildTree() {
    if (!m_window) return;
    if (browser::ResultBrowser* b = browser::ResultBrowser::of(*m_window)) {
        b->BuildTree();
        return;
    }
    m_context.result.BuildTree(*m_tree, m_context.param.PgmSprache());
    // Lists count from 1. With three lists of which 1 and 3 are hidden, list 2 sets the flag; with
    // no lists, or only hidden ones, it stays false.
    bool lists = false;
    for (qint16 i = 1; i <= m_context.result.AnzListen(); ++i)
        if (!m_context.result.Hidden(i)) lists = true;
    m_window->showResultView(lists);
    ModMain::EnableToolbar(*m_window);
}

StartupSequence::Outcome MainProgram::run(const StartCommandLine& commandLine) {
    StartupSequence start(m_context, errorPrompt(), m_startup);
    const StartupSequence::Outcome outcome = start.run(commandLine);
    // The credit query goes to the network, so it runs once the window shows.
    if (outcome == StartupSequence::Outcome::Started && m_window) {
        // The result is ignored: when another program of the user's holds the socket, this one
        // runs on without listening.
        listenForLoader();
        // The window is the timer's context, so the query is dropped if the window is destroyed
        // before the event is handled.
        QTimer::singleShot(0, m_window.get(), [this] { queryCredit(); });
    }
    return outcome;
}

void MainProgram::printNotice(const QString& rtf) {
    // The print context requires a tree and a cancel token, so an empty tree and a token of its
    // own are made for this one call.
    MemoryTreeSink noTree;
    print::MemoryPrintTree tree(noTree);
    CancelToken cancel;
    const print::PrintOutcome outcome = print::direktDrucken(
        print::PrintContext(m_context.result, clsFormate::Instance(), m_context.param, tree, cancel), rtf,
        QApplication::activeWindow());
    print::direktDruckMelden(outcome, m_context.param.PgmSprache());
}

bool MainProgram::OpenFile() { return ModMain::OpenFile(m_context, m_files); }
bool MainProgram::SaveFile(bool saveAs) { return ModMain::SaveFile(m_context, m_files, saveAs); }
bool MainProgram::CloseFile(qint16 list) { return ModMain::CloseFile(m_context, m_files, list); }
bool MainProgram::ProgrammBeenden() { return ModMain::ProgrammBeenden(m_context, m_files); }

bool MainProgram::LoadBatchProject(const QString& file) {
    QString error;
    const bool loaded = m_context.batch.Load(file, &error, m_context.param.PgmSprache());
    if (!loaded) errorPrompt().ask(ProgrammName(), error, PromptButtons::OK, PromptIcon::Exclamation);
    // The combo is refilled after a failed load as well, so that it shows what the batch project
    // holds now. In a batch start there is no window and the step is skipped.
    if (m_window)
        if (MainCommands* commands = MainCommands::of(*m_window)) commands->FillBatchListe();
    return loaded;
}

} // namespace hvx
