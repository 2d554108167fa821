// Vienna classes, designated countries, colours and the history of a rendered mark.

#include "platform/Vb.h"
#include "result/model/modVolltext.h"
#include "result/render/MarkRendering.h"
#include "result/render/RtfRecordMarkup.h"
#include "result/render/clsMarken_TranslateHistorie.h"

namespace hvx::markrender {

namespace {

// True for digits alone; an empty string, a sign or a decimal point gives false.
bool isWholeNumber(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

void viennaClasses(Context& ctx) {
    ctx.block(20, ctx.field(17));
}

void countries(Context& ctx) {
    ctx.laender30 = ctx.field(30);
    const QString protocol = ctx.field(31);
    ctx.laender31.clear();
    if (!protocol.isEmpty()) {
        // Empty parts are kept so that each part stays at the position of its caption: "A;;B" puts
        // "A" under 22 and "B" under 73, and block() prints nothing for 72.
        for (const QString& part : protocol.split(u';')) ctx.laender31.append(vb::Trim(part));
    }
    // Set even when both fields are empty: it records that this step ran, not that it found
    // countries.
    ctx.laenderRan = true;
    ctx.block(21, ctx.laender30);
    static const qint16 captions[] = {22, 72, 73};
    for (int i = 0; i < 3 && i < ctx.laender31.size(); ++i) ctx.block(captions[i], ctx.laender31[i]);
}

void colours(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    rtf.setUnicode(!ctx.unicodeText(5).isEmpty());
    const QString value = ctx.field(9);
    if (!value.isEmpty()) {
        ctx.blockHeading(26);
        if (ctx.code != u"EU") rtf.setSelText(value);
        else ctx.multiLanguage(value);
    }
    rtf.setUnicode(false);
}

// Each entry takes one of two ways by its type: a language code leads to record markup in the
// output language, a number or an empty type to a plain entry with heading, date line and text.
// Other types, such as the other language, are skipped.
void history(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    const qint16 n = modVolltext::AnzHistorien(ctx.v);
    if (n < 1) return;
    rtf.setSelText(kCrLf + kCrLf);
    rtf.setSelAlignment(0);
    rtf.setSelBold(true);
    rtf.setSelUnderline(true);
    rtf.setSelItalic(true);
    rtf.setSelFontsize(ctx.fontSize);
    rtf.setSelText(ctx.caption(35) + kCrLf);
    rtf.setSelItalic(false);
    rtf.setSelUnderline(false);

    QString lastType;
    for (qint16 i = 1; i <= n; ++i) {
        rtf.setSelFontsize(ctx.fontSize);
        QString type = modVolltext::GetHistorie(ctx.v, i, 1);

        // A German entry serves English output only when it is the sole entry; it is then
        // translated below. With two or more entries it is skipped.
        if (type == ctx.sprache || (type == u"DE" && ctx.sprache == u"EN" && n == 1)) {
            // Record markup: only the safe subset of it goes any further.
            QString text = rtfmarkup::safeSubset(modVolltext::GetHistorie(ctx.v, i, 6));
            text.remove(kCrLf);
            text = modVolltext::ExpandCodes(text, ctx.code);
            if (type != ctx.sprache) text = historientexte::TranslateHistorie(text, ctx.code);
            // Has to run before the braces are removed, because the closing brace is what marks
            // this \par as one to drop.
            text.replace(QStringLiteral("\\par }"), QStringLiteral(" }"));
            text.remove(u'{');
            text.remove(u'}');
            text.replace(QStringLiteral("\\'"), QStringLiteral("\\\\'"));
            // The two indents are changed as a pair: with \li2000 and \fi-2000 the first line
            // starts at 0, where 2500 and 2250 would leave it 250 in.
            text.replace(QStringLiteral("\\fi-2250"), QStringLiteral("\\fi-2000"));
            text.replace(QStringLiteral("\\li2500"), QStringLiteral("\\li2000"));
            text.remove(QStringLiteral("\\ql"));
            text.replace(QStringLiteral("  "), QStringLiteral(" "));
            static const QString endings[] = {kCrLf, QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\\tab"),
                                              QStringLiteral("\\par")};
            // Trimming after each cut uncovers the next ending: "x\par \tab" loses \tab, then the
            // blank, then \par, and leaves "x".
            for (const QString& e : endings) {
                while (text.endsWith(e)) {
                    text.chop(e.size());
                    text = vb::Trim(text);
                }
            }
            text.replace(kCrLf, QStringLiteral("\n"));
            rtf.setSelRTF(text);
            continue;
        }
        if (!type.isEmpty() && !isWholeNumber(type)) continue;

        rtf.setSelText(kCrLf);
        if (i > 1) rtf.setSelText(kCrLf);
        rtf.setSelAlignment(0);
        bool dateLine = false;
        const QString text = modVolltext::GetHistorie(ctx.v, i, 6);

        if (!type.isEmpty()) {
            // Consecutive entries of one type share a single heading.
            if (type != lastType) {
                rtf.setSelBold(true);
                rtf.setSelFontsize(ctx.fontSize);
                // Changed before lastType is set, so lastType holds "123": a following 123 shares
                // this heading, while a following 125 is examined afresh.
                if (vb::Val(type) == 125 && text.endsWith(u']') && text.contains(QStringLiteral(" - A ")))
                    type = QStringLiteral("123");
                const double number = vb::Val(type);
                // The range is checked before the cast, as a double outside qint16 has no defined
                // conversion; type "40000" asks for caption -1.
                const qint16 caption = (number >= 0 && number <= 32767) ? qint16(number) : qint16(-1);
                rtf.setSelText(ctx.caption(caption) + kCrLf);
                lastType = type;
            }
        } else {
            // An untyped entry brings its own heading and leaves lastType alone, so a typed entry
            // after it is still compared with the last typed one.
            const QString heading = modVolltext::GetHistorie(ctx.v, i, 2);
            if (!heading.isEmpty()) {
                rtf.setSelBold(true);
                rtf.setSelFontsize(ctx.fontSize);
                rtf.setSelText(heading + kCrLf);
            }
        }

        rtf.setSelBold(true);
        const QString date = modVolltext::GetHistorie(ctx.v, i, 3);
        const QString issue = modVolltext::GetHistorie(ctx.v, i, 4);
        const double page = vb::Val(modVolltext::GetHistorie(ctx.v, i, 5));
        if (vb::Val(date) > 0) {
            rtf.setSelFontsize(ctx.fontSize);
            rtf.setSelText(ctx.localDate(date));
            dateLine = true;
        }
        if (!issue.isEmpty()) {
            rtf.setSelFontsize(ctx.fontSize);
            rtf.setSelText(u' ' + ctx.caption(31) + u' ' + issue);
            dateLine = true;
        }
        if (page > 0) {
            rtf.setSelFontsize(ctx.fontSize);
            rtf.setSelText(u' ' + ctx.caption(32) + u' ' + QString::number(qint64(page)));
            dateLine = true;
        }
        // Without a date, issue or page there is no line to end, and the text follows directly.
        if (dateLine) {
            rtf.setSelFontsize(ctx.fontSize);
            rtf.setSelText(kCrLf);
            rtf.setSelAlignment(0);
        }
        rtf.setSelBold(false);
        rtf.setSelFontsize(ctx.fontSize);
        rtf.setSelText(text);
    }
}

} // namespace hvx::markrender
