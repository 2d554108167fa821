// The sections that identify a mark: register data (or the short identification line),
// logo, the framed mark text with its extended text, translation and description, and
// the mark kinds.

#include "platform/RuntimeError.h"
#include "platform/Vb.h"
#include "result/model/clsMarken.h"
#include "result/render/MarkRendering.h"
#include "result/render/RenderErrorReport.h"

namespace hvx::markrender {

namespace {

// The length comes first in this constructor: forty underscores, drawn above and below the mark
// text.
const QString kRule = QString(40, u'_');

// A stored German list of mark kinds in English; applied in this order, so the longer
// phrases must stay ahead of the words they contain.
const struct {
    // Matched with case and anywhere in the list, which is why kollektivmarke stands here in both
    // spellings.
    const char16_t* german;
    const char16_t* english;
} kKindWords[] = {
    {u"schnelleintragung", u"fast registration"},
    {u"farbig", u"coloredly"},
    {u"Farbmarke", u"color trademark"},
    {u"dreidimensional", u"three dimensional"},
    {u"beschreibend", u"describing"},
    {u"durchgesetzte Marke oder durchgesetzter Markenbestandteil", u"notorious trademark"},
    {u"hörmarke", u"sound mark"},
    {u"kollektivmarke", u"collective mark"},
    {u"Kollektivmarke", u"collective mark"},
    {u"individuelle Marke", u"individual trademark"},
    {u"Hologramm", u"hologram"},
    {u"andere Marke", u"other trademark"},
    {u"Geruchsmarke", u"smell trademark"},
    {u"Bewegungsmarke", u"movement trademark"},
    {u"Fabrikationsmarke", u"manufacturing trademark"},
    {u"Handelsmarke", u"trade mark"},
    {u"Positionsmarke", u"position trademark"},
    {u"Verantwortlichkeitsmarke", u"responsibility trademark"},
    {u"spezielle Marke", u"special trademark"},
    {u"Garantiemarke", u"warranty trademark"},
    {u"Produktionsmarke", u"production trademark"},
};

// Kinds built from the record's flags when no list is stored.
const struct {
    // The flag counts only when this field is exactly "1". Each text must end in a comma and a
    // blank, because markKinds() cuts two characters off the finished list.
    qint32 field;
    const char16_t* german;
    const char16_t* english;
} kKindFlags[] = {
    {127, u"schnelleintragung, ", u"fast registration, "},
    {119, u"farbig, ", u"coloredly, "},
    {120, u"dreidimesional, ", u"three dimesional, "},
    {122, u"beschreibend, ", u"describing, "},
    {123, u"durchgesetzte Marke oder durchgesetzter Markenbestandteil, ", u"notorious trademark, "},
    {121, u"hörmarke, ", u"sound mark, "},
};

// A mark-text field for the framed text: no figure marker, blanks trimmed, each line
// break as a single LF (the writer starts such a line with a tab).
QString plainMarkText(const QString& value) {
    QString s = value;
    // Removed before the trim, so the blank in front of the marker goes too: "ABC <FIG>" becomes
    // "ABC".
    s.remove(QStringLiteral("<FIG>"));
    s = vb::Trim(s);
    s.replace(kCrLf, QStringLiteral("\n"));
    return s;
}

} // namespace

// The register number leads in bold with the file number below it; without a register number the
// file number takes the bold line, and with neither the dates come first.
void registerData(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    const QString fileNumber = ctx.field(4);
    if (!ctx.regNr.isEmpty()) {
        rtf.setSelBold(true);
        ctx.labelLine(1, ctx.code + u' ' + ctx.regNr);
        rtf.setSelBold(false);
        if (!fileNumber.isEmpty()) ctx.labelLine(2, fileNumber);
    } else if (!fileNumber.isEmpty()) {
        rtf.setSelBold(true);
        ctx.labelLine(2, vb::Trim(ctx.code + u' ' + fileNumber));
        rtf.setSelBold(false);
    }
    // Skips empty fields; localDate() changes only values that are a date, so other values pass
    // through as stored.
    auto line = [&](qint16 caption, qint32 id) {
        const QString value = ctx.field(id);
        if (!value.isEmpty()) ctx.labelLine(caption, ctx.localDate(value));
    };
    if (ctx.code == u"IR") {
        line(3, 23);
        line(38, 102);
        const QString last = ctx.field(104);
        // For "IR" the date in field 104 is shown only when it differs from the one in field 102,
        // so the same date is not printed twice.
        if (!last.isEmpty() && last != ctx.field(102)) ctx.labelLine(39, ctx.localDate(last));
        line(8, 20);
        line(80, 110);
        line(9, 115);
    } else {
        line(3, 23);
        line(4, 102);
        line(5, 110);
        line(6, 104);
        line(8, 20);
        line(9, 115);
    }
    rtf.setSelText(kCrLf);
}

void identificationLine(Context& ctx) {
    ctx.rtf.setSelAlignment(0);
    const QString fileNumber = ctx.field(4);
    if (!ctx.regNr.isEmpty()) ctx.rtf.setSelText(vb::Trim(ctx.code + u' ' + ctx.regNr));
    else if (!fileNumber.isEmpty()) ctx.rtf.setSelText(vb::Trim(ctx.code + u' ' + fileNumber));
    else ctx.rtf.setSelText(ctx.marken.Id(ctx.mdx));
    ctx.rtf.setSelAlignment(2);
    ctx.rtf.setSelText(kCrLf);
}

// Must run before markText(), which reads ctx.logo to decide on the figure marker. Without image
// data the mark's name is printed larger in the logo's place, unless a section tested below is
// chosen.
void logo(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    if (!ctx.marken.ImageData(ctx.mdx).isEmpty()) {
        rtf.setSelAlignment(0);
        // Decoded from memory; bytes that are no picture leave the logo out without a word.
        try {
            rtf.InsertPicture(ctx.marken.Picture(ctx.mdx));
        } catch (const RuntimeError& e) {
            // Only undecodable picture data is passed over; any other error goes on to the caller.
            if (e.number() != kInvalidPictureError) throw;
        }
        rtf.setSelAlignment(2);
        rtf.setSelText(kCrLf);
        // Set even when the bytes could not be decoded, so markText() adds no figure marker in
        // that case either.
        ctx.logo = true;
        return;
    }
    if (ctx.selected(QStringLiteral("GRUNDINFO")) || ctx.selected(QStringLiteral("MARKENTEXT"))) return;
    rtf.setSelFontsize(qint16(ctx.fontSize + 6));
    rtf.setSelBold(true);
    rtf.setSelText(ctx.marken.Marke(ctx.mdx));
    rtf.setSelAlignment(2);
    rtf.setSelFontsize(ctx.fontSize);
    rtf.setSelBold(false);
    rtf.setSelText(kCrLf);
}

void markText(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    // The marker is added only when no logo step handled an image and field 126 counts as zero.
    const QString figure = (!ctx.logo && vb::Val(ctx.field(126)) == 0) ? QStringLiteral(" <FIG>") : QString();

    const bool unicodeMain = !ctx.unicodeText(1).isEmpty();
    QString main;
    QString extended;
    // Unicode entry 1 decides for both texts: when it is present, the extended text comes from
    // entry 2, and fields 3 and 32 and Marke() are not consulted.
    if (unicodeMain) {
        rtf.setUnicode(true);
        main = ctx.unicodeText(1);
        extended = ctx.unicodeText(2);
    } else {
        main = plainMarkText(ctx.field(3));
        extended = plainMarkText(ctx.field(32));
        const QString marke = ctx.marken.Marke(ctx.mdx);
        if (!marke.isEmpty()) {
            // Compared before main is replaced. If fields 3 and 32 both hold "ABC" and Marke()
            // gives "Abc", both become "Abc" and no extended block appears; comparing afterwards
            // would print "ABC" as a separate extended text.
            const bool same = main == extended;
            main = marke;
            if (same) extended = marke;
        }
    }

    rtf.setSelFontsize(ctx.fontSize);
    rtf.setSelText(kRule);
    rtf.setSelAlignment(2);
    rtf.setSelText(kCrLf + kCrLf);
    rtf.setSelFontsize(qint16(ctx.fontSize + 6));
    rtf.setSelBold(true);
    rtf.setUnicode(unicodeMain);
    // A mark without text shows the marker alone, and a text that already ends in it gets no
    // second one.
    if (main.isEmpty()) rtf.setSelText(QStringLiteral("<FIG>"));
    else if (main.endsWith(QStringLiteral("<FIG>"))) rtf.setSelText(main);
    else rtf.setSelText(main + figure);
    rtf.setUnicode(false);
    rtf.setSelAlignment(2);
    rtf.setSelFontsize(ctx.fontSize);
    rtf.setSelBold(false);
    rtf.setSelText(kCrLf);
    rtf.setSelText(kRule);

    // True when something besides the mark text, and the logo if chosen, was asked for: two items
    // including the logo give false, two without it give true, three including it give true.
    const bool more = ctx.all || (ctx.itemCount > 1 && !ctx.logoSelected) || (ctx.itemCount > 2 && ctx.logoSelected);
    if (!more) return;

    // An extended text equal to the framed one is left out, as it would only repeat it.
    if (!extended.isEmpty() && extended != main) {
        ctx.blockHeading(71);
        // Switched on after the heading and judged by entry 2 alone, independently of the entry
        // that supplied the framed text.
        rtf.setUnicode(!ctx.unicodeText(2).isEmpty());
        rtf.setSelText(extended);
        rtf.setUnicode(false);
    }
    ctx.block(11, ctx.field(18));
    const QString description = ctx.field(29);
    if (!description.isEmpty()) {
        ctx.blockHeading(114);
        rtf.setUnicode(!ctx.unicodeText(4).isEmpty());
        if (ctx.code != u"EU") rtf.setSelText(description);
        else ctx.multiLanguage(description);
        rtf.setUnicode(false);
    }
}

// Prefers the stored list in field 33 and builds one from the flag fields only when that is empty.
void markKinds(Context& ctx) {
    QString kinds = ctx.field(33);
    const bool german = ctx.sprache == u"DE";
    if (!kinds.isEmpty()) {
        if (ctx.sprache == u"EN") {
            // Each replacement works on the result of the ones before it, so a new row's position
            // in the table matters.
            for (const auto& w : kKindWords) kinds.replace(QString::fromUtf16(w.german), QString::fromUtf16(w.english));
        }
        kinds = vb::Trim(kinds);
        while (kinds.endsWith(u',')) kinds.chop(1);
    } else {
        for (const auto& k : kKindFlags) {
            // With fields 119 and 121 set to "1", German output builds "farbig, hörmarke, ", and
            // the final cut leaves "farbig, hörmarke".
            if (ctx.field(k.field) == u"1") kinds += QString::fromUtf16(german ? k.german : k.english);
        }
        // Unlike the flags above, any text in field 111 counts, not just "1".
        if (!ctx.field(111).isEmpty()) kinds += german ? QStringLiteral("kollektivmarke, ") : QStringLiteral("collective mark, ");
        // With no flag set the string is empty, nothing is cut, and block() prints no heading.
        if (kinds.size() > 2) kinds.chop(2);
    }
    ctx.block(27, kinds);
}

} // namespace hvx::markrender
