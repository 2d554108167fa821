/*
 * Carries out the open, save, close and exit commands on context.result and keeps the window
 * caption and result tree in step with it. Opening reads into a separate result first and moves
 * the lists over only once the load was neither refused nor cancelled. Closing and exiting ask
 * about unsaved lists and go through SaveFile, whose false return stops them before anything is
 * cleared. ProgrammEndet in the context guards the exit against running twice, and the exit's
 * steps depend on their order: settings are collected, then saved, and the windows close last.
 */
#include "main/core/ModMain_Datei.h"

#include "common/FileErrorText.h"
#include "common/FileExists.h"
#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "common/modUmwandlung.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/core/modGebietsschema.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/files/ResultFileLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace hvx::ModMain {

namespace {

const QString kAlle = QStringLiteral("Vantrel Dateien (*.vtr *.vtp)");
const QString kRecherchen = QStringLiteral("Vantrel Recherchen (*.vtr)");
const QString kBatch = QStringLiteral("Vantrel Batch Projekte (*.vtp)");
const QString kReports = QStringLiteral("Search Reports (*.qpf)");
const QString kAlleDateien = QStringLiteral("Alle Dateien (*)");

QString text(const ProgramContext& context, int nr) { return modSprache::GetText(1, nr, context.param.PgmSprache()); }

// Runs one step of the exit; a failure is shown and the exit goes on.
template <typename F>
void exitStep(const F& step) {
    // The try block sits around a single step, so an exception costs only the rest of that step
    // and the settings are still saved after, say, a failed window placement.
    try {
        step();
    } catch (const std::exception& e) {
        errorPrompt().ask(ProgrammName(), QString::fromUtf8(e.what()), PromptButtons::OK, PromptIcon::Critical);
    }
}

// Clears the busy state however the save command ends.
struct BusyScope {
    const FileCommandPorts& ports;
    bool busy = false;
    // Reports changes only, so setBusy(false) is not sent unless true went out before. After an
    // explicit set(false) the destructor does nothing.
    void set(bool value) {
        if (busy == value) return;
        busy = value;
        if (ports.setBusy) ports.setBusy(value);
    }
    ~BusyScope() { set(false); }
};

// A changed result without any list has nothing worth a question, so both conditions are needed.
bool listsToSave(const ProgramContext& context) {
    return context.result.Geaendert() && context.result.AnzListen() >= 1;
}

// The result is emptied first because buildTree is to show the state after the clearing.
void clearResult(ProgramContext& context, const FileCommandPorts& ports) {
    context.result.Init();
    if (ports.buildTree) ports.buildTree();
}

} // namespace

LoadOutcome LoadResultFile(ProgramContext& context, const QString& file, bool replace) {
    const QString sprache = context.param.PgmSprache();
    const auto refuse = [&](const QString& message) {
        errorPrompt().ask(ProgrammName(), message, PromptButtons::OK, PromptIcon::Critical);
        return LoadOutcome::Refused;
    };
    if (!QFileInfo::exists(file)) return refuse(FileErrorText::NotFound(file, sprache));
    const QString notAResultFile = text(context, 809).arg(QDir::toNativeSeparators(file));
    // The probe exists only for this if statement, so the file is closed again before loadFile
    // opens it.
    if (QFile probe(file); !probe.open(QIODevice::ReadOnly)) return refuse(notAResultFile);
    clsResult loaded;
    resultfile::LoadOptions options{sprache};
    options.refuseNonResultFile = true;
    const resultfile::LoadEnd end = resultfile::loadFile(loaded, file, options);
    if (end == resultfile::LoadEnd::NotAResultFile) return refuse(notAResultFile);
    if (end == resultfile::LoadEnd::Cancelled) return LoadOutcome::Cancelled;
    // Clearing waits until the refused and cancelled ends have returned; done earlier, it would
    // lose the current lists to a load that brings nothing.
    if (replace) context.result.Init();
    resultfile::takeLoadedLists(context.result, loaded);
    // An end that is neither refused, cancelled nor complete still hands over the lists read so
    // far and is told to the caller as Partly.
    return end == resultfile::LoadEnd::Complete ? LoadOutcome::Loaded : LoadOutcome::Partly;
}

// The order matters: with TallvueModus, OpenFile preselects index 3 and SaveFile index 1, which is
// the *.qpf entry in both lists. A filter inserted before it shifts those numbers.
QStringList OpenFilters() { return {kAlle, kRecherchen, kBatch, kReports, kAlleDateien}; }
QStringList SaveFilters() { return {kRecherchen, kReports, kAlleDateien}; }

bool OpenFile(ProgramContext& context, const FileCommandPorts& ports) {
    try {
        FileDialogRequest request;
        request.startFolder = context.param.PfadRecherchen();
        request.filters = OpenFilters();
        request.selectedFilter = context.TallvueModus ? 3 : 0;
        request.defaultSuffix = context.TallvueModus ? QStringLiteral("qpf") : QStringLiteral("vtr");
        const QString file = ports.fileDialog ? ports.fileDialog(request) : QString();
        if (file.isEmpty()) return true;
        // Compares the last three characters in upper case, so "Liste.vtp" and "LISTE.VTP" both
        // count as batch projects. They return here and leave the results folder setting alone.
        if (file.right(3).toUpper() == QLatin1String("VTP")) {
            // Batch projects belong to the batch window; without one nothing is opened.
            return ports.loadBatchProject && ports.loadBatchProject(file);
        }
        // The folder is remembered before the load, so the next dialog starts there even if this
        // file is refused. SaveFile differs and stores it only after a successful write.
        context.param.setPfadRecherchen(modUmwandlung::GetFolder(file));
        const LoadOutcome outcome = LoadResultFile(context, file);
        // The user has already seen the refusal or chose to cancel, so neither counts as a failed
        // command, and tree and caption stay as they are.
        if (outcome == LoadOutcome::Refused || outcome == LoadOutcome::Cancelled) return true;
        const bool read = outcome == LoadOutcome::Loaded;
        if (ports.pump) ports.pump();
        if (ports.buildTree) ports.buildTree();
        // A partly read file refreshes the tree but not the caption.
        if (read && ports.setCaption) ports.setCaption(Caption(context));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A file name wins over everything else. Without one, the edition is shown unless TallvueModus is
// set or IndexQuelle is "3"; month 3 of 2024 appears as "03 / 2024" after the program name.
QString Caption(const ProgramContext& context) {
    if (!context.result.FileName().isEmpty()) return ProgrammName() + QStringLiteral(" - ") + context.result.FileName();
    if (context.TallvueModus) return ProgrammName();
    if (context.param.IndexQuelle() != QLatin1String("3"))
        return QStringLiteral("%1 - %2 / %3")
            .arg(ProgrammName())
            .arg(context.AusgabeMonat, 2, 10, QLatin1Char('0'))
            .arg(context.AusgabeJahr, 4, 10, QLatin1Char('0'));
    return ProgrammName();
}

bool SaveFile(ProgramContext& context, const FileCommandPorts& ports, bool saveAs) {
    BusyScope busy{ports};
    bool written = false;
    clsResult& result = context.result;
    // The writer takes the target as the result's name before it writes; a save that did
    // not end in a file gives the old name back, so that neither the title nor the next
    // plain Save point at a file that is not there.
    const QString nameBefore = result.FileName();
    try {
        const QString sprache = context.param.PgmSprache();
        // A plain save to the known name overwrites without asking; the dialog and the overwrite
        // question belong to the other branch.
        if (!result.FileName().isEmpty() && !saveAs) {
            busy.set(true);
            written = result.SaveToFile(result.FileName(), sprache);
        } else {
            FileDialogRequest request;
            request.save = true;
            request.startFolder = context.param.PfadRecherchen();
            request.fileName = result.FileName();
            request.filters = SaveFilters();
            request.selectedFilter = context.TallvueModus ? 1 : 0;
            request.defaultSuffix = context.TallvueModus ? QStringLiteral("qpf") : QStringLiteral("vtr");
            QString file = ports.fileDialog ? ports.fileDialog(request) : QString();
            // Cancel leaves before the busy state is set or the writer runs, so there is nothing
            // to undo.
            if (file.isEmpty()) return false;
            busy.set(true);
            // FileExists works on a copy, so the name used for the question and the write stays
            // exactly what the dialog returned.
            QString probe = file;
            if (FileExists(probe)) {
                const PromptAnswer answer = errorPrompt().ask(text(context, 803), text(context, 801) + file + text(context, 802),
                                                              PromptButtons::YesNo, PromptIcon::Question);
                // After No, written stays false and control runs on to the common end, which
                // restores the name and clears the busy state.
                if (answer == PromptAnswer::Yes) written = result.SaveToFile(file, sprache);
            } else {
                written = result.SaveToFile(file, sprache);
            }
            // The results folder follows only a file that was written.
            if (written) context.param.setPfadRecherchen(modUmwandlung::GetFolder(file));
        }
        if (!written) result.setFileName(nameBefore);
        // Ends the busy state before the caption is set; the destructor would do it only
        // afterwards and remains for the early and failing ways out.
        busy.set(false);
        if (ports.setCaption) ports.setCaption(Caption(context));
    } catch (const std::exception&) {
        // An exception can also come after the write, for example from setCaption. Then written is
        // true and the new name stays, because the file exists.
        if (!written) result.setFileName(nameBefore);
        return false;
    }
    // A failed write was reported by the writer; the result keeps its changes so that
    // Close and Exit do not throw them away.
    return written;
}

bool CloseFile(ProgramContext& context, const FileCommandPorts& ports, qint16 list) {
    clsResult& result = context.result;
    if (list != 0) {
        // Enter must never throw a list away: No is the default.
        if (errorPrompt().ask(text(context, 822), text(context, 821), PromptButtons::YesNo, PromptIcon::Question,
                              PromptAnswer::No) != PromptAnswer::Yes)
            return false;
        // The list is only marked as removed, not taken out, so the numbers of the other lists,
        // counted from 1, stay valid.
        result.setRecherchetyp(list, hvx_recherche_None);
        result.setHidden(list, true);
        bool allHidden = true;
        for (qint16 i = 1; i <= result.AnzListen(); ++i)
            if (!result.Hidden(i)) allHidden = false;
        // Once no visible list is left the whole result is reset. With lists 1 and 3 already
        // hidden, removing list 2 leads here.
        if (allHidden) result.Init();
        if (ports.buildTree) ports.buildTree();
        if (ports.forgetLastList) ports.forgetLastList();
        return true;
    }
    if (listsToSave(context)) {
        switch (errorPrompt().ask(text(context, 812), text(context, 813), PromptButtons::YesNoCancel, PromptIcon::Question)) {
        case PromptAnswer::Yes:
            // A save that was cancelled or failed stops the closing, since clearing the result now
            // would lose the lists.
            if (!SaveFile(context, ports, false)) return false;
            break;
        case PromptAnswer::No: break;
        // Anything other than Yes or No keeps the result open.
        default: return false;
        }
    }
    clearResult(context, ports);
    if (ports.forgetLastList) ports.forgetLastList();
    // Comes after the clearing because Caption reads the file name from the result.
    if (ports.setCaption) ports.setCaption(Caption(context));
    return true;
}

bool ProgrammBeenden(ProgramContext& context, const FileCommandPorts& ports) {
    // Closing the windows at the end raises the main window's close request again; the
    // exit that is running (or has run) must not start a second time.
    if (context.ProgrammEndet || context.OnlineUpdateLaeuft) return false;
    // Set before the question, so that another close request arriving while the box is open is
    // turned away. Both ways back into the program below must reset it, or the user could not exit
    // later.
    context.ProgrammEndet = true;
    if (listsToSave(context)) {
        switch (errorPrompt().ask(ProgrammName(), text(context, 813), PromptButtons::YesNoCancel, PromptIcon::Question)) {
        case PromptAnswer::Yes:
            if (!SaveFile(context, ports, false)) {
                context.ProgrammEndet = false;
                return false;
            }
            break;
        case PromptAnswer::No: break;
        default: context.ProgrammEndet = false; return false;
        }
        exitStep([&] { clearResult(context, ports); });
    }
    // The placement has to be read while the main window still exists and before the settings are
    // saved. Without both ports the stored placement stays as it was.
    exitStep([&] {
        if (!ports.windowState || !ports.windowFrame) return;
        WindowPlacement::store(context.param, ports.windowState(), ports.windowFrame(), ports.dpiX, ports.dpiY);
    });
    exitStep([&] {
        if (context.AnzeigeformatAktuell != context.param.Anzeigeformat())
            context.param.setAnzeigeformat(context.AnzeigeformatAktuell);
    });
    // Must follow the two steps above, which only change values in param; saved earlier, placement
    // and display format would be missing.
    exitStep([&] { context.param.Save(); });
    exitStep([&] { modGebietsschema::ResetGebietsschema(); });
    exitStep([&] {
        if (ports.pump) ports.pump();
    });
    exitStep([&] { UnloadAllForms(context, ports); });
    return true;
}

// Closes windows only after the result is emptied, then pumps so that events raised by the closing
// are still handled. The exit calls this as its last step, with ProgrammEndet still set.
void UnloadAllForms(ProgramContext& context, const FileCommandPorts& ports) {
    context.result.Init();
    if (ports.closeAllWindows) ports.closeAllWindows();
    if (ports.pump) ports.pump();
}

// Trims blanks only, so a leading tab survives the trimming and becomes "_". " a/b: c " gives
// "a_b__c", one "_" for each replaced character. Different texts can give the same name, as "a/b"
// and "a:b" do, so a caller that needs unique names must see to that itself.
QString SafeFileName(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    QString name = text.mid(first, last - first);
    if (name.isEmpty()) return QStringLiteral("temp");
    if (name == QLatin1String(".")) return QStringLiteral("_");
    if (name == QLatin1String("..")) return QStringLiteral("__");
    static const QString kReplaced = QStringLiteral(" ?/\\*<>|\":");
    for (QChar& c : name)
        if (kReplaced.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
    // A leading "-" would read as an option to the programs the file is handed to.
    if (name.startsWith(u'-')) name[0] = u'_';
    return name;
}

} // namespace hvx::ModMain
