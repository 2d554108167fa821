// Languages, goods and services (Community marks in the reader's language, machine
// translations marked as such) and the classes of a rendered mark.

#include "platform/Vb.h"
#include "result/render/MarkRendering.h"
#include "result/render/modTexte.h"

namespace hvx::markrender {

namespace {

// goods() compares this with the first 39 characters of a line, which is its exact length; a new
// wording needs a new count there.
const QString kSeniorityHeading = QStringLiteral("Waren/Dienstleistungen mit Zeitrang vom");

} // namespace

void languages(Context& ctx) {
    ctx.block(12, ctx.field(16));
}

void goods(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    QString g = ctx.field(7);
    // Joins a language tag to the text that follows it after a blank line: "EN - ", blank line,
    // "Shoes" becomes "EN - Shoes". Otherwise the prefix test below would keep the bare tag and
    // drop the goods.
    for (const QString& code : {QStringLiteral("EN - "), QStringLiteral("FR - ")}) g.replace(code + kCrLf + kCrLf, code);

    const QString germanHeading = modTexte::FeldText(81, QStringLiteral("DE"));
    const QString englishHeading = modTexte::FeldText(81, QStringLiteral("EN"));
    if (ctx.sprache == u"DE") g.replace(englishHeading, germanHeading);
    else g.replace(germanHeading, englishHeading);
    const QString ownHeading = ctx.caption(81);
    const bool translated = (!ownHeading.isEmpty() && g.contains(ownHeading)) || ctx.translated;
    if (g.isEmpty()) return;

    ctx.blockHeading(17);
    const bool community = ctx.code == u"EU";
    const QString prefix = ctx.sprache + QStringLiteral(" - ");
    // Starts true outside "EU", so the fallback after the loop is left to Community marks with no
    // line in the output language.
    bool own = !community;
    bool afterHeading = true;
    rtf.setUnicode(!ctx.unicodeText(3).isEmpty());
    const QStringList lines = g.split(kCrLf);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (vb::Trim(line).isEmpty()) continue;
        const bool ownLanguage = line.left(5) == prefix;
        if (community && ownLanguage) own = true;
        // Tested ahead of the language filter, because a heading carries no language prefix and
        // the filter would drop it.
        if ((!ownHeading.isEmpty() && line == ownHeading) || line.left(39) == kSeniorityHeading) {
            rtf.setSelBold(true);
            rtf.setSelText(kCrLf + kCrLf + line + kCrLf);
            rtf.setSelBold(false);
            afterHeading = true;
            continue;
        }
        if (community && !ownLanguage && !translated) continue;
        // Text right after a heading needs no break, since the heading wrote its own; later
        // paragraphs are set off by a blank line.
        rtf.setSelText(n == 0 || afterHeading ? line : kCrLf + kCrLf + line);
        afterHeading = false;
    }
    if (community && !own) {
        rtf.setSelText((ctx.sprache == u"DE" ? QStringLiteral("DE - nicht verfügbar") : QStringLiteral("EN - not available")) +
                       kCrLf + kCrLf);
        rtf.setSelText(g);
    }
    rtf.setUnicode(false);
}

void classes(Context& ctx) {
    const QString international = ctx.field(101);
    // Field 101 decides for both blocks: without it field 8 stays out as well.
    if (international.isEmpty()) return;
    ctx.block(18, international);
    ctx.block(19, ctx.field(8));
}

} // namespace hvx::markrender
