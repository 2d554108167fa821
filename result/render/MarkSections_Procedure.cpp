// Priorities, procedure state and the publication line of a rendered mark.

#include "platform/Vb.h"
#include "result/model/clsMarken.h"
#include "result/render/MarkRendering.h"
#include "result/render/modTexte.h"

namespace hvx::markrender {

void priorities(Context& ctx) {
    ctx.block(23, ctx.field(11));
    ctx.block(24, ctx.field(13));
    ctx.block(25, ctx.field(12));
}

void procedureState(Context& ctx) {
    const qint32 status = qint32(ctx.marken.Status(ctx.mdx));
    // A status of zero or below gets neither heading nor text.
    if (status > 0) {
        ctx.blockHeading(28);
        ctx.rtf.setSelText(modTexte::StatusText(status, ctx.sprache));
    }
    ctx.block(29, ctx.field(21));
    // Counterpart of the early return in business(): this register's field 6 appears here under
    // caption 119, so the two conditions must change together.
    if (ctx.code == u"NS") ctx.block(119, ctx.field(6));
}

void publication(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    const QString issue = ctx.field(107);
    const QString date = ctx.field(103);
    const QString year = ctx.field(109);
    const QString page = ctx.field(108);
    // The date decides for the whole line; gazette, issue and page are not printed without it.
    if (!date.isEmpty()) {
        ctx.blockHeading(30);
        rtf.setSelText(ctx.localDate(date) + u' ');
        rtf.setSelBold(true);
        rtf.setSelItalic(true);
        // A gazette code beyond 16 bits names no gazette.
        const double value = vb::Val(ctx.field(106));
        qint16 gazette = (value >= 1 && value <= 32767) ? qint16(value) : qint16(0);
        // A "CH" record whose field 106 is empty or out of range falls back to gazette 50; in
        // other registers the code stays 0.
        if (gazette == 0 && ctx.code == u"CH") gazette = 50;
        rtf.setSelText(modTexte::BlattText(gazette, ctx.sprache) + u' ');
        rtf.setSelBold(false);
        rtf.setSelItalic(false);
        if (!issue.isEmpty()) {
            // Year and issue are joined by a slash, so 2007 and 40 give "2007/40"; without a year
            // the issue stands alone.
            if (!year.isEmpty()) rtf.setSelText(u' ' + ctx.caption(31) + u' ' + year + u'/' + issue);
            else rtf.setSelText(u' ' + ctx.caption(31) + u' ' + issue);
        }
        const double pageNumber = vb::Val(page);
        if (pageNumber > 0) rtf.setSelText(u' ' + ctx.caption(32) + u' ' + QString::number(qint64(pageNumber)));
    }
    // Works on its own copy of the value: "A, B, C" becomes "A - B - C", and a comma with no blank
    // after it stays.
    auto dashed = [](QString s) { return s.replace(QStringLiteral(", "), QStringLiteral(" - ")); };
    ctx.block(33, dashed(ctx.field(14)));
    ctx.block(34, dashed(ctx.field(15)));
}

} // namespace hvx::markrender
