/*
 * Turns a print job into a laid-out document by walking the result tree. Drucken resolves the job
 * into run state (format, language, font, image folder) and either leaves a preview pending or
 * goes straight on to Druck. Druck sets up the page, prints the cover sheet if wanted, then visits
 * groups and marks; printMark filters by answer, starts a group when its first chosen mark turns
 * up and lays the mark out as a row or a full record. Each of these steps goes through guarded,
 * which decides whether an error skips, repeats or aborts. The cancel token is polled between
 * marks, and the pump after each mark is what lets a request to stop come in.
 */
#include "main/print/frmPreviewPresenter.h"

#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QDir>
#include <QFileInfo>

namespace hvx::print {

namespace {

// The number after `letter` in a tree key ("L2B15M7"), read like Val.
double keyPart(const QString& key, QChar letter) {
    const qsizetype at = key.indexOf(letter);
    return at < 0 ? 0 : vb::Val(key.mid(at + 1));
}

struct MarkAddress {
    qint16 ldx = 0;
    qint16 bdx = 0;
    qint32 mdx = 0;
};

// A key may stop early: "L2B15" yields mdx 0.
MarkAddress markAddress(const QString& key) {
    return {qint16(keyPart(key, u'L')), qint16(keyPart(key, u'B')), qint32(keyPart(key, u'M'))};
}

} // namespace

// State of one pass over the tree. pendingGroup holds a group whose heading is not out yet, so a
// group without a chosen mark leaves no trace; groupPrinted tells that an earlier group has to be
// closed off first.
struct frmPreviewPresenter::Walk {
    QString pendingGroup;
    bool groupPrinted = false;
    qint32 printed = 0;
};

frmPreviewPresenter::frmPreviewPresenter(PrintContext context) : m_ctx(std::move(context)) {}

frmPreviewPresenter::~frmPreviewPresenter() = default;

RecordRendering& frmPreviewPresenter::rendering() {
    return m_ctx.rendering ? *m_ctx.rendering : resultRendering();
}

bool frmPreviewPresenter::cancelled() const {
    return m_ctx.cancel.isCancelled();
}

void frmPreviewPresenter::pump() {
    if (m_ctx.pump) m_ctx.pump->pump();
}

// Maps a mark's answer to the job's tick box for it. An answer outside the four known ones is
// never chosen.
bool frmPreviewPresenter::AntwortGewaehlt(qint32 antwort) const {
    switch (antwort) {
    case hvx_antwort_Ja:
        return m_job.Ja;
    case hvx_antwort_Nein:
        return m_job.Nein;
    case hvx_antwort_Hinweis:
        return m_job.Unsicher;
    case hvx_antwort_Unbeantwortet:
        return m_job.Unbeantwortete;
    default:
        return false;
    }
}

void frmPreviewPresenter::Drucken(const PrintJob& job) {
    // The token is shared and may still be set from a window closed earlier, which would end this
    // run at its first group.
    m_ctx.cancel.reset();
    m_job = job;
    m_outcome = PrintOutcome{};
    m_downloadFailureReported = false;
    const int level = m_ctx.tree.level(job.FirstNode);
    // For a node outside levels 1 to 3 m_ldx keeps its previous value.
    if (level >= 1 && level <= 3) m_ldx = qint16(keyPart(job.FirstNode, u'L'));
    // With none of the four answers chosen Druck skips the tree and prints at most the cover
    // sheet.
    m_answerSelection = job.Ja || job.Nein || job.Unsicher || job.Unbeantwortete;
    m_compact = false;
    m_ownerRow = false;
    const qint16 current = m_ctx.formate.Current();
    // A current format decides by its own list flag, and an error while asking counts as "no
    // list". Only without one do the built-in names count; they all become LISTE and differ in the
    // compact and owner row flags.
    if (current >= 1) {
        bool liste = false;
        try {
            liste = m_ctx.formate.Liste(current);
        } catch (const RuntimeError&) {
        }
        m_formatName = liste ? QStringLiteral("LISTE") : job.sFormat;
    } else {
        const QString upper = job.sFormat.toUpper();
        m_formatName = job.sFormat;
        if (upper == u"LISTE3.0") {
            m_formatName = QStringLiteral("LISTE");
            m_compact = true;
        } else if (upper == u"LISTE2.0") {
            m_formatName = QStringLiteral("LISTE");
        } else if (upper == u"LISTEINHABER") {
            m_formatName = QStringLiteral("LISTE");
            m_compact = true;
            m_ownerRow = true;
        }
    }
    m_lfd = 0;
    if (m_ctx.progress) m_ctx.progress->setValue(0);
    m_imagesFolder.clear();
    m_fortlaufend = job.Fortlaufend;
    if (!job.ExportFile.isEmpty() && job.ExportFormat == ExportHTML) {
        // An export to "out/report.html" gets its pictures in "out/Images/", as an absolute path.
        // HTML output also overrides the job's wish for continuous numbering of the run state.
        m_imagesFolder = QFileInfo(job.ExportFile).absolutePath() + QStringLiteral("/Images/");
        QDir().mkpath(m_imagesFolder);
        m_fortlaufend = false;
    }
    m_sprache = (job.DruckSprache == u"Englisch" || job.DruckSprache == u"English") ? QStringLiteral("EN")
                                                                                      : QStringLiteral("DE");
    m_fontName = job.Schriftart;
    const double size = vb::roundHalfEven(vb::Val(job.DruckGroesse));
    // Halves round to the even number, so "10.5" gives 10 and "11.5" gives 12. The clamp comes
    // before the cast because a larger value would not fit 16 bits.
    m_fontSize = qint16(qBound(0.0, size, 32767.0));
    if (job.Vorschau) {
        m_previewPending = true;
        return;
    }
    Druck();
}

// Runs one step and turns a RuntimeError into a decision; other exceptions pass through. Retry
// repeats the step from its beginning, and what it had already written or counted stays. `line`
// serves only as the number shown in the report.
frmPreviewPresenter::Step frmPreviewPresenter::guarded(int line, const std::function<void()>& step) {
    for (;;) {
        try {
            step();
            return Step::Next;
        } catch (const RuntimeError& e) {
            // Without debug info errors are silent: the failed step is given up and the run goes
            // on with the next one.
            if (!m_ctx.param.ShowDebugInfo()) return Step::Next;
            const QString text = QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\n"
                                                "Modul:         frmPreview.Druck\r\n"
                                                "Fehler:        %1\r\n"
                                                "Zeile:         %2\r\n"
                                                "Beschreibung:  %3")
                                     .arg(e.number())
                                     .arg(line)
                                     .arg(e.description());
            switch (errorPrompt().ask(QStringLiteral("Vantrel"), text, PromptButtons::AbortRetryIgnore,
                                      PromptIcon::Critical)) {
            case PromptAnswer::Retry:
                continue;
            case PromptAnswer::Abort:
                return Step::Abort;
            default:
                return Step::Next;
            }
        }
    }
}

void frmPreviewPresenter::reportError(const QString& modul, int number, const QString& description) {
    // Stays quiet after a cancel, when a failure may just be the result of the interrupted
    // transfer.
    if (!m_ctx.param.ShowDebugInfo() || cancelled()) return;
    errorPrompt().ask(QStringLiteral("Vantrel"),
                      QStringLiteral("Ein Fehler ist aufgetreten!\r\n\r\nModul:         %1\r\nFehler:        %2\r\n"
                                     "Beschreibung:  %3")
                          .arg(modul)
                          .arg(number)
                          .arg(description),
                      PromptButtons::OK, PromptIcon::Critical);
}

void frmPreviewPresenter::Druck() {
    // From here on the window's print command no longer takes the job for one that has not
    // started.
    m_previewPending = false;
    // An abort leaves Druck before finish() is reached.
    auto abort = [this]() {
        m_outcome.aborted = true;
        if (m_ctx.progress) {
            m_ctx.progress->setVisible(false);
            m_ctx.progress->setValue(0);
        }
    };
    if (guarded(1811, [this] { InitDrucker(); }) == Step::Abort) return abort();
    if (m_job.Deckblatt && guarded(1812, [this] { HeaderDrucken(m_ldx); }) == Step::Abort) return abort();

    Walk walk;
    const QString first = m_job.FirstNode;
    if (m_answerSelection) {
        const int level = m_ctx.tree.level(first);
        if (level == 1 || level == 2) {
            // A level 1 node is a list whose children are the groups; a level 2 node is itself the
            // only group. Both then share the same loop.
            const QStringList groups = level == 1 ? m_ctx.tree.childKeys(first) : QStringList{first};
            for (const QString& group : groups) {
                if (cancelled()) break;
                walk.pendingGroup = group;
                for (const QString& mark : m_ctx.tree.childKeys(group)) {
                    // Tested before every mark, in group-level runs too: a run must be
                    // stoppable before it reaches the next download.
                    if (cancelled()) break;
                    bool abortRun = false;
                    // An error in one mark costs only that mark, unless the user answers with
                    // Abort.
                    if (guarded(1818, [&] { printMark(walk, mark, level == 1); }) == Step::Abort) abortRun = true;
                    if (abortRun) return abort();
                    // Events are handled here, so a close request is seen by the test at the top
                    // of the next round.
                    pump();
                }
            }
        } else if (level == 3) {
            // A single mark is printed as a full record, even in a list format and without
            // comparing its answer with the job's choice.
            const MarkAddress a = markAddress(first);
            if (guarded(18131, [&] {
                    m_ldx = a.ldx;
                    MarkeDrucken(a.ldx, a.bdx, a.mdx);
                }) == Step::Abort)
                return abort();
        }
    }
    // Also reached after a cancel, which only breaks out of the loops.
    finish();
}

void frmPreviewPresenter::printMark(Walk& walk, const QString& markKey, bool listLevel) {
    const MarkAddress a = markAddress(markKey);
    m_ldx = a.ldx;
    auto marken = m_ctx.result.Bestand(a.ldx)->Marken(a.bdx);
    // Must come before the group start below, or groups without a chosen mark would get a heading.
    if (!AntwortGewaehlt(marken->Antwort(a.mdx))) return;
    const bool liste = m_formatName.toUpper() == u"LISTE";
    if (!walk.pendingGroup.isEmpty()) {
        if (liste)
            groupStartList(walk, listLevel);
        else
            groupStartFull(walk, listLevel);
        walk.groupPrinted = true;
        // Cleared only after the start succeeded; if it threw, the next chosen mark tries the
        // heading again.
        walk.pendingGroup.clear();
    }
    ++walk.printed;
    // With 40 marks expected, the tenth sets 25. The test avoids a division by zero, and the cap
    // covers a count that turns out higher than announced.
    if (m_ctx.progress && m_job.AnzPrint > 0)
        m_ctx.progress->setValue(int(qMin<qint64>(100, qRound64(walk.printed * (100.0 / m_job.AnzPrint)))));
    if (liste)
        ListeDrucken(a.ldx, a.bdx, a.mdx);
    else
        MarkeDrucken(a.ldx, a.bdx, a.mdx);
}

// Closes the table of the group before, decides on a page break, writes the heading and opens a
// new table for the rows that follow.
void frmPreviewPresenter::groupStartList(Walk& walk, bool listLevel) {
    PrintDocument& doc = *m_doc;
    const QString group = walk.pendingGroup;
    if (walk.groupPrinted) {
        doc.endTable();
        // Five lines must still fit above the bottom limit: with the limit at 15000, a position of
        // 14200 and 1200 for five lines, a new page starts. Unless the output is continuous, a new
        // group also starts a page of its own.
        const qreal five = doc.measureParagraph(QStringLiteral("\n\n\n\n\n"));
        if (doc.currentY() + five > m_bottomLimit || (!m_topOfPage && !m_fortlaufend)) {
            doc.newPage();
            m_topOfPage = true;
        }
    }
    doc.writeParagraph(QString());
    doc.font().bold = true;
    doc.font().pointSize = m_fontSize + 2;
    const hvxGruppierung grouping = m_ctx.result.Gruppierung(m_ldx);
    const QString heading = headingText(group, m_ldx, listLevel);
    // Keeps a heading off the foot of the page. With height 16838, bottom margin 1000 and position
    // 14800 only 1038 remain, so the page breaks first.
    if (listLevel && grouping == hvxGruppierung(2) &&
        doc.setup().pageHeight() - doc.setup().marginBottom - doc.currentY() < 1100)
        doc.newPage();
    doc.writeParagraph(heading, Align::Left, ItemRole::Heading);
    doc.font().bold = false;
    // The font settings stay with the document, so they must be put back before the rows are
    // written.
    doc.font().pointSize = m_fontSize;
    doc.beginTable();
}

void frmPreviewPresenter::groupStartFull(Walk& walk, bool listLevel) {
    PrintDocument& doc = *m_doc;
    // Full records never share a page between groups, whatever the continuous setting.
    if (walk.groupPrinted) {
        doc.newPage();
        m_topOfPage = true;
    }
    const qint32 grouping = m_ctx.result.Gruppierung(m_ldx);
    // Only a run over a whole list gets group headings here, and not for groupings 0 and 1.
    if (!listLevel || grouping == 0 || grouping == 1) return;
    doc.writeParagraph(QString());
    doc.font().bold = true;
    doc.font().underline = true;
    doc.font().pointSize = m_fontSize + 2;
    doc.writeParagraph(headingText(walk.pendingGroup, m_ldx, true), Align::Left, ItemRole::Heading);
    doc.font().bold = false;
    doc.font().underline = false;
    doc.writeParagraph(QString());
    doc.font().pointSize = m_fontSize;
}

// Builds the heading in the print language m_sprache, which can differ from the program language
// of the tree. Where the grouping allows it the name is looked up again through the node's tag;
// otherwise it is cut out of the node's text.
QString frmPreviewPresenter::headingText(const QString& groupKey, qint16 ldx, bool listLevel) {
    const qint32 grouping = m_ctx.result.Gruppierung(ldx);
    const QString text = m_ctx.tree.text(groupKey);
    const qint32 tag = qint32(vb::Val(m_ctx.tree.tag(groupKey)));
    // Takes what follows the first " - ": "12 - Alpha - Beta" gives "Alpha - Beta". Text without
    // that separator gives an empty heading.
    auto ruleB = [&]() {
        const qsizetype at = text.indexOf(QStringLiteral(" - "));
        return at < 0 ? QString() : text.mid(at + 3);
    };
    // Drops a closing bracket part: "Alpha (3)" gives "Alpha " with the blank kept. The last
    // opening bracket counts, so earlier ones stay in the name.
    auto ruleA = [&]() {
        const qsizetype open = text.lastIndexOf(u'(');
        if (text.endsWith(u')') && open >= 0) return text.left(open);
        return ruleB();
    };
    // Evaluated only for groupings 0 and 1, because the tag means something else under grouping 3.
    auto registerCode = [&]() { return m_ctx.result.Bestand(ldx)->BestandsIndex(qint16(tag)); };
    switch (grouping) {
    case 0:
    case 1:
        if (!listLevel) return modSprache::GetText(16, registerCode(), m_sprache);
        // The names for a list run come from the catalogue, which is optional; without it the
        // heading is empty.
        if (!m_ctx.bestaende) return {};
        {
            const qint16 pos = m_ctx.bestaende->IndexFromDBIndex(registerCode());
            return m_sprache == u"DE" ? m_ctx.bestaende->Deutsch(pos) : m_ctx.bestaende->Englisch(pos);
        }
    case 2:
    case 4:
        return listLevel ? ruleA() : text;
    case 3: {
        QString name = modSprache::GetText(17, tag, m_sprache);
        const qsizetype quote = text.indexOf(u'"');
        // The part from the first quotation mark on is not translated and is carried over from the
        // tree text, quotation mark included.
        if (listLevel && quote >= 0) name += u' ' + text.mid(quote);
        return name;
    }
    default:
        return listLevel ? ruleB() : text;
    }
}

} // namespace hvx::print
