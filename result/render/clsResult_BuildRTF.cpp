// The cover sheet of a list: arguments and layout, the search information at the top and
// the remarks at the end; the middle blocks are in CoverSheet_Overview.cpp.

#include "common/ExpressionQuotes.h"
#include "platform/Ansi.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"
#include "result/model/clsResult.h"
#include "result/render/CoverSheet.h"
#include "result/render/LeftOutRegisters.h"
#include "result/render/modTexte.h"

#include <exception>

namespace hvx {

namespace coversheet {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Each block stands alone: one that fails is left out and the next one runs.
template <typename Step>
void standalone(Step&& step) {
    // Whatever a step wrote before it threw stays in the body, control words included. Exceptions
    // not derived from std::exception pass through.
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace

QString Context::caption(qint16 number) const {
    return modTexte::DeckblattText(number, sprache);
}

const FormatService& Context::format() const {
    return sprache == u"EN" ? FormatService::english() : FormatService::german();
}

void Context::lineBreak(int count) {
    // Any count other than 2 gives one break. convertSelText turns each pair into "\par ".
    rtf.setSelText(count == 2 ? kCrLf + kCrLf : kCrLf);
}

// Writes the caption two points above the base size, so base 8 gives "\fs20" and then "\fs16"
// again. Underlining ends before the breaks, bold and size after them.
void Context::heading(qint16 number, int breaks) {
    rtf.setSelFontsize(qint16(baseSize + 2));
    rtf.setSelBold(true);
    rtf.setSelUnderline(true);
    rtf.setSelText(caption(number));
    rtf.setSelUnderline(false);
    lineBreak(breaks);
    rtf.setSelFontsize(baseSize);
    rtf.setSelBold(false);
}

// Writes label, tab and value per entry; the tab leads to the value column that BuildRTF sets up
// at 3000 twips.
void searchInformation(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    clsResult& r = ctx.result;
    standalone([&] {
        rtf.setSelFontsize(qint16(ctx.baseSize + 2));
        rtf.setSelBold(true);
        rtf.setSelUnderline(true);
        rtf.setSelText(ctx.caption(1));
        ctx.lineBreak(2);
        rtf.setSelFontsize(ctx.baseSize);
        rtf.setSelBold(false);
        rtf.setSelUnderline(false);
    });
    standalone([&] {
        rtf.setSelText(modTexte::RecherchetypText(r.Recherchetyp(ctx.ldx), ctx.sprache) + u'\t' + r.Name(ctx.ldx));
        ctx.lineBreak(2);
        rtf.setSelBold(false);
    });
    standalone([&] {
        const OleDate lastRun = r.LastRun(ctx.ldx);
        // A list entry that has not run has no positive date, and the date of the result itself
        // stands in.
        const OleDate when = lastRun > 0 ? lastRun : r.Datum();
        // The date in the document language's form, the time as hours and minutes.
        const QDateTime at = oleToDateTime(when);
        rtf.setSelText(ctx.caption(2) + u'\t' + ctx.format().formatDate(at.date()) + u' ' +
                       at.time().toString(QStringLiteral("HH:mm")));
        ctx.lineBreak(2);
    });
    standalone([&] {
        if (r.UnserZeichen().isEmpty()) return;
        rtf.setSelText(ctx.caption(7) + u'\t' + r.UnserZeichen());
        ctx.lineBreak(2);
    });
    // "(A) OR (B)" breaks after OR, and the tab puts "(B)" under "(A)" in the value column.
    standalone([&] {
        // One line per OR group; a quoted value (a group list, a whole text) stays on its line.
        const QString search = expressionquotes::replaceOutside(r.Suchstring(ctx.ldx), QStringLiteral(") OR ("),
                                                                QStringLiteral(") OR\r\n\t("), Qt::CaseSensitive);
        rtf.setSelText(ctx.caption(5) + u'\t' + search);
        ctx.lineBreak();
    });
    standalone([&] {
        const QString ignored = r.IgnoreString(ctx.ldx);
        if (ignored.isEmpty()) return;
        ctx.lineBreak();
        rtf.setSelText(ctx.caption(6) + u'\t' + ignored);
        ctx.lineBreak();
    });
    standalone([&] { ctx.lineBreak(); });
}

void remarks(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    QString remark;
    // A failed read leaves remark empty, so the heading is not written either.
    standalone([&] { remark = ctx.result.BemerkungListe(ctx.ldx); });
    if (remark.isEmpty()) return;
    standalone([&] { ctx.lineBreak(2); });
    standalone([&] {
        // Replaces the hanging layout of the blocks above: with no first-line offset and a left
        // indent of 100, the remark uses the full width.
        rtf.setSelIndent(0);
        rtf.setSelRightIndent(100);
        rtf.setSelHangingIndent(100);
    });
    standalone([&] { ctx.heading(60, 2); });
    standalone([&] { rtf.setSelText(remark); });
    standalone([&] { ctx.lineBreak(); });
}

} // namespace coversheet

// Lays out the page, then lets each block append to the same writer. Blank Sprache and Fontname
// are filled in and reach the caller through the references.
QString clsResult::BuildRTF(qint16 ldx, QString& Sprache, QString& Fontname, qint16 FontSize, float RightMargin,
                            bool Kosten) {
    using namespace coversheet;
    Q_UNUSED(RightMargin); // the right indent is always 100 twips

    if (vb::Trim(Sprache).isEmpty()) Sprache = QStringLiteral("DE");
    if (vb::Trim(Fontname).isEmpty()) Fontname = QStringLiteral("Arial");

    clsRTF rtf;
    Context ctx(rtf, *this, ldx);
    ctx.sprache = Sprache;
    ctx.fontname = Fontname;
    // Size 0 stands for the default of 8 points.
    ctx.baseSize = FontSize == 0 ? qint16(8) : FontSize;
    ctx.kosten = Kosten;
    ctx.reportFile = isReportFile(*this);

    rtf.setText(QString());
    // Resets the writer, tab stops and font slots included, so it must precede the layout below.
    rtf.setTextRTF(QString());
    rtf.setFontname(Fontname);
    rtf.setSelColor(QStringLiteral("0"));
    rtf.setFontname(Fontname);
    rtf.setFontSize(ctx.baseSize);

    rtf.setSelIndent(100);
    rtf.setSelTabCount(2);
    rtf.setSelTabs(0, 0);
    rtf.setSelTabs(1, 3000);
    rtf.setSelTabs(2, 8500);
    // Overrides the indent of 100 written above. Together with the hanging indent, the first line
    // starts at 3000 - 2900 = 100 twips and continuation lines at 3000, exactly under the first
    // tab stop.
    rtf.setSelIndent(-2900);
    rtf.setSelRightIndent(100);
    rtf.setSelHangingIndent(3000);
    ctx.lineBreak();
    // This call selects the font in the text; setFontname only stores a name. As the first font
    // entered it takes slot 0, which the header names as default.
    rtf.setSelFontname(Fontname);
    rtf.setSelAlignment(0);

    // The order of these calls is the order on the page.
    searchInformation(ctx);
    overview(ctx);
    updateStatus(ctx);
    liveUpdateNote(ctx);
    fees(ctx);
    remarks(ctx);
    // Cleaning in TextRTF also drops the trailing breaks the last block leaves.
    return rtf.TextRTF();
}

// The font parameter is a reference and needs a variable; the remaining arguments take their
// defaults.
QString clsResult::BuildRTF(qint16 ldx, QString& Sprache) {
    QString fontname = QStringLiteral("Arial");
    return BuildRTF(ldx, Sprache, fontname);
}

} // namespace hvx
