// The blocks of the two starts: the full edition and the report viewer.
#include "main/core/StartupSequence.h"

#include "common/FileExists.h"
#include "common/ProgrammName.h"
#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/ModMain_CheckDatenstand.h"
#include "main/core/ModMain_Datei.h"
#include "main/core/ModMain_Ordner.h"
#include "main/core/ModMain_Schriften.h"
#include "main/core/ProgramContext.h"
#include "result/render/RenderErrorReport.h"
#include "main/core/ProgramData.h"
#include "main/core/WindowPlacement.h"
#include "main/core/clsParam.h"
#include "main/core/modIExplore.h"
#include "platform/ErrorPrompt.h"
#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace hvx {

namespace {

QString withSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Logo files that earlier runs handed to the rich-text views stay in the per-user temp
// folder when a run ended abruptly; a file of a run still going is younger than a minute
// or in use, and the views re-create theirs on demand.
void clearOldLogoFiles() {
    const QString folder = vantrelTempFolder();
    if (folder.isEmpty()) return;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("vt*.jpg")}, QDir::Files))
        if (f.lastModified() < before) QFile::remove(f.absoluteFilePath());
}

} // namespace

void StartupSequence::loadFormats() {
    if (!m_ports.loadFormats) return;
    // What a hand-edited file held that could not be read is said once, at this start.
    const QStringList warnings = m_ports.loadFormats(m_param.INIFileName(), m_param.PgmSprache(), m_context.TallvueModus);
    if (!warnings.isEmpty())
        m_prompt.ask(ProgrammName(), warnings.join(QStringLiteral("\r\n")), PromptButtons::OK,
                     PromptIcon::Exclamation);
}

void StartupSequence::fillPrintersAndFonts() {
    ModMain::colPrinters().clear();
    ModMain::FillPrinters(m_ports.printerNames);
    ModMain::colFonts() = ModMain::FillFonts(false, m_ports.printerFonts, m_ports.screenFonts);
}

void StartupSequence::placeWindow() {
    if (!m_ports.placeMainWindow) return;
    if (m_context.ErsterStart) {
        // First start: the design size near the top-left corner (500 twips in).
        m_ports.placeMainWindow(QRect(WindowPlacement::toPixels(500, m_ports.dpiX),
                                      WindowPlacement::toPixels(500, m_ports.dpiY), 0, 0),
                                m_context.TallvueModus ? WindowPlacement::Maximised : WindowPlacement::Normal);
        return;
    }
    QList<QRect> screens = m_ports.screens ? m_ports.screens() : QList<QRect>{};
    if (screens.isEmpty()) screens << QRect(0, 0, 1920, 1080);
    const QRect frame = WindowPlacement::ontoScreen(WindowPlacement::storedFrame(m_param, m_ports.dpiX, m_ports.dpiY),
                                                    screens);
    m_ports.placeMainWindow(frame, m_param.WindowState());
}

void StartupSequence::showReadme() {
    QString path = m_context.LiesmichPfad;
    if (!FileExists(path) || !m_ports.showReadme) return;
    // The installed read-me is never deleted: "don't show again" remembers which one
    // was declined, so the read-me of a newer installation shows again.
    const QString stamp = QFileInfo(path).lastModified().toUTC().toString(Qt::ISODate);
    if (!stamp.isEmpty() && m_param.LiesmichAusgeblendet() == stamp) return;
    if (m_ports.showReadme(path)) {
        m_param.setLiesmichAusgeblendet(stamp);
        m_param.Save();
    }
}

void StartupSequence::openCommandLineFile(const QString& file, bool batchProjects) {
    QString name = file;
    name.remove(u'"');
    if (name.isEmpty()) return;
    if (batchProjects && name.right(3).toUpper() == QLatin1String("VTP")) {
        if (m_ports.loadBatchProject) m_ports.loadBatchProject(name);
        return;
    }
    if (ModMain::LoadResultFile(m_context, name) == ModMain::LoadOutcome::Refused) return;
    pump();
    if (m_ports.buildTree) m_ports.buildTree();
}

bool StartupSequence::offerProgramUpdate() {
    if (!m_updateCheckDue) return false;
    m_updateCheckDue = false;
    const QString page = m_ports.checkProgUpdate();
    if (page.isEmpty()) return false;
    const QString question = modSprache::GetText(2, 111, m_param.PgmSprache());
    if (m_prompt.ask(ProgrammName(), question, PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes)
        return false;
    const bool english = m_param.PgmSprache() == QLatin1String("EN");
    // Without a browser the program must not vanish: the user gets the address instead.
    if (!m_ports.openUrl || !m_ports.openUrl(page)) {
        m_prompt.ask(ProgrammName(),
                     modIExplore::PageNotOpened(modIExplore::WebPage::NewVersion, page, m_param.PgmSprache()),
                     PromptButtons::OK, PromptIcon::Exclamation);
        return false;
    }
    m_prompt.ask(ProgrammName(),
                 english ? QStringLiteral("The download page has been opened in your web browser. Vantrel closes now so "
                                          "that the new version can be installed.")
                         : QStringLiteral("Die Download-Seite wurde in Ihrem Webbrowser geöffnet. Vantrel wird jetzt "
                                          "beendet, damit die neue Version installiert werden kann."),
                 PromptButtons::OK, PromptIcon::Information);
    // The normal exit asks to save a changed result; the user may still keep the program.
    return m_ports.endProgram && m_ports.endProgram();
}

bool StartupSequence::checkEdition() {
    DatenstandPorts ports;
    ports.version = programVersion();
    ports.language = m_param.PgmSprache();
    // The update question ends the start; no result is open yet, so nothing to save.
    ports.endProgram = [this] { m_ended = true; };
    for (;;) {
        // The options dialog of the data-not-found message may have chosen any source.
        if (m_param.IndexQuelle() == QLatin1String("3")) {
            m_context.IndexPfad = m_param.PfadIndex();
            m_context.AusgabeJahr = QDate::currentDate().year();
            m_context.AusgabeMonat = 13;
            return true;
        }
        // A data medium is known by the folder it is mounted on.
        m_context.IndexPfad =
            withSlash(m_param.IndexQuelle() == QLatin1String("1") ? m_param.LaufwerkIndex() : m_param.PfadIndex());
        if (!isDataFolder(m_context.IndexPfad)) {
            const DataNotFoundAnswer answer = m_ports.dataNotFound ? m_ports.dataNotFound() : DataNotFoundAnswer::Cancel;
            if (answer == DataNotFoundAnswer::Cancel) return false;
            continue; // Retry, or the options dialog changed the data folder
        }
        if (!ModMain::CheckDatenstand(m_context.IndexPfad, true, ports)) return false;
        m_context.AusgabeMonat = datenstand().AusgabeMonat;
        m_context.AusgabeJahr = datenstand().AusgabeJahr;
        return true;
    }
}

StartupSequence::Outcome StartupSequence::runNormal(const StartCommandLine& commandLine) {
    m_step = 2;
    setProgrammName(QStringLiteral("Vantrel"));
    m_context.BatchStart = commandLine.mode == StartCommandLine::Mode::Batch;

    const auto abortedOrEnded = [this] { return m_ended ? Outcome::Ended : Outcome::Aborted; };

    if (!runStep(5, [&] {
            m_param.Load();
            // The mark renderer's reports follow the user's error-report setting; a batch
            // start has nobody to close a box.
            setRenderErrorSettings({m_param.ShowDebugInfo(), m_context.BatchStart});
            if (!commandLine.editionFolder.isEmpty()) {
                m_param.setIndexQuelle(QStringLiteral("2"));
                m_param.setPfadIndex(QDir(commandLine.editionFolder).absolutePath());
            }
        }))
        return abortedOrEnded();

    if (!runStep(6, [&] {
            // The register catalogue comes with the program; an installation without one
            // reads the copy the data edition carries.
            clsBestaende bestaende;
            QString path = programDataFile(QStringLiteral("VTR00.HVX"));
            if (!QFileInfo(path).isFile() && !m_param.PfadIndex().isEmpty())
                path = findFileNoCase(m_param.PfadIndex(), QStringLiteral("VTR00.HVX"));
            bestaende.LoadFile(path);
            clsResult::LoadBestaende(bestaende.LoadedString());
            m_context.AnzeigeformatAktuell = -2;
        }))
        return abortedOrEnded();

    if (!runStep(10, [&] {
            if (m_ports.showSplash) m_ports.showSplash(versionText());
            splashText(2, 7);
            pump();
        }))
        return abortedOrEnded();

    if (!runStep(30, [&] {
            loadFormats();
            m_context.DebugInfoAnzeigen = m_param.ShowDebugInfo();
            m_context.ErsterStart = m_param.FirstTime();
        }))
        return abortedOrEnded();

    if (!runStep(40, [&] {
            if (m_param.PgmSprache().isEmpty() && m_ports.chooseLanguage) m_ports.chooseLanguage();
            if (m_param.PgmSprache().isEmpty()) {
                m_ended = true;
                return;
            }
            if (m_ports.useLanguage) m_ports.useLanguage(m_param.PgmSprache());
            // The program update check: not on a first start. It asks the server once the
            // window shows (offerProgramUpdate), so that a slow server delays no window.
            m_updateCheckDue = !m_context.ErsterStart && bool(m_ports.checkProgUpdate);
            if (m_param.Anzeigeformat() != 0) m_context.AnzeigeformatAktuell = m_param.Anzeigeformat();
        }))
        return abortedOrEnded();
    if (m_ended) return Outcome::Ended;

    if (!runStep(50, [&] {
            ModMain::SetupFolders(m_param);
            clearOldLogoFiles();
        }))
        return abortedOrEnded();

    if (!runStep(60, [&] {
            // A fresh store reads the online source, which needs an account; without one
            // the user is offered a local data folder instead. Cancel keeps online mode.
            if (m_param.IndexQuelle() == QLatin1String("3") && m_context.ErsterStart && m_ports.askDataFolder) {
                const QString folder = m_ports.askDataFolder();
                if (!folder.isEmpty() && isDataFolder(folder)) {
                    m_param.setIndexQuelle(QStringLiteral("2"));
                    m_param.setPfadIndex(QDir(folder).absolutePath());
                }
            }
            if (!checkEdition()) {
                m_ended = true;
                return;
            }
            splashText(2, 8);
        }))
        return abortedOrEnded();
    if (m_ended) return Outcome::Ended;

    if (!runStep(70, [&] {
            pump();
            ModMain::CheckWriteAccess();
        }))
        return abortedOrEnded();

    if (!runStep(80, [&] {
            if (m_ports.createMainWindow) m_ports.createMainWindow();
            splashText(2, 5);
            pump();
        }))
        return abortedOrEnded();

    if (!runStep(90, [&] {
            m_caption = ModMain::Caption(m_context);
            splashText(2, 6);
            pump();
        }))
        return abortedOrEnded();

    if (!runStep(130, [&] { fillPrintersAndFonts(); })) return abortedOrEnded();

    if (!runStep(150, [&] {
            if (m_ports.setupStatusbar) m_ports.setupStatusbar();
        }))
        return abortedOrEnded();

    if (!runStep(300, [&] {
            m_context.StartAufbau = true;
            placeWindow();
        }))
        return abortedOrEnded();

    if (!runStep(310, [&] {
            if (m_context.BatchStart && m_ports.showBatchWindow) m_ports.showBatchWindow();
            else if (m_ports.showMainWindow) m_ports.showMainWindow(m_caption);
            if (m_ports.closeSplash) m_ports.closeSplash();
            // The first show's resizes are handled while the placement is still being
            // applied, so they store nothing.
            pump();
        }))
        return abortedOrEnded();

    if (!runStep(350, [&] {
            m_context.StartAufbau = false;
            m_context.LiesmichPfad = programDataFolder() + (m_param.PgmSprache() == QLatin1String("DE")
                                                                ? QStringLiteral("/liesmich.rtf")
                                                                : QStringLiteral("/readme.rtf"));
        }))
        return abortedOrEnded();

    if (!runStep(360, [&] { showReadme(); })) return abortedOrEnded();

    if (!runStep(380, [&] { openCommandLineFile(commandLine.file, true); })) return abortedOrEnded();

    bool endedForUpdate = false;
    if (!runStep(40, [&] { endedForUpdate = offerProgramUpdate(); })) return abortedOrEnded();
    return endedForUpdate ? Outcome::Ended : Outcome::Started;
}

StartupSequence::Outcome StartupSequence::runReportViewer(const StartCommandLine& commandLine) {
    // Every failure is reported with OK only (or skipped) and the start goes on.
    runQuiet(0, [&] {
        m_context.TallvueModus = true;
        setProgrammName(QStringLiteral("Tallvue"));
        m_context.AnzeigeformatAktuell = -2;
        if (m_ports.showSplash) m_ports.showSplash(versionText());
        splashText(2, 7);
        pump();
    }, true);
    m_step = 20;
    runQuiet(20, [&] { m_param.Load(); }, true);
    runQuiet(30, [&] {
        loadFormats();
        m_context.ErsterStart = m_param.FirstTime();
        if (m_param.PgmSprache().isEmpty() && m_ports.chooseLanguage) m_ports.chooseLanguage();
        if (m_param.PgmSprache().isEmpty()) {
            m_ended = true;
            return;
        }
        if (m_ports.useLanguage) m_ports.useLanguage(m_param.PgmSprache());
        if (m_param.Anzeigeformat() != 0) m_context.AnzeigeformatAktuell = m_param.Anzeigeformat();
        m_context.StartAufbau = true;
    }, true);
    if (m_ended) return Outcome::Ended;
    runQuiet(80, [&] {
        if (m_ports.createMainWindow) m_ports.createMainWindow();
    }, true);
    runQuiet(80, [&] {
        splashText(2, 6);
        pump();
    }, false);
    // No printer is normal here: output goes to PDF files, so no warning is shown.
    runQuiet(130, [&] { fillPrintersAndFonts(); }, false);
    runQuiet(150, [&] {
        if (m_ports.setupStatusbar) m_ports.setupStatusbar();
    }, true);
    runQuiet(190, [&] { m_caption = QStringLiteral("h.v.x. - Tallvue"); }, false);
    runQuiet(300, [&] {
        m_context.StartAufbau = true;
        placeWindow();
    }, false);
    runQuiet(310, [&] {
        if (m_ports.showMainWindow) m_ports.showMainWindow(m_caption);
        if (m_ports.closeSplash) m_ports.closeSplash();
        m_context.StartAufbau = false;
        m_context.LiesmichPfad = programDataFolder() + (m_param.PgmSprache() == QLatin1String("DE")
                                                            ? QStringLiteral("/liesmich.rtf")
                                                            : QStringLiteral("/readme.rtf"));
    }, false);
    runQuiet(360, [&] { showReadme(); }, false);
    runQuiet(380, [&] { openCommandLineFile(commandLine.file, false); }, false);
    return Outcome::Started;
}

} // namespace hvx
