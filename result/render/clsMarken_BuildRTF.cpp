// The frame of a rendered mark: arguments, decoding of the record, the choice of
// sections, their fixed order, the guarded steps and the colouring at the end.

#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"
#include "result/model/clsMarken.h"
#include "result/model/modVolltext.h"
#include "result/render/MarkRendering.h"
#include "result/render/RenderErrorReport.h"
#include "result/render/modTexte.h"

#include <exception>
#include <new>

namespace hvx {

namespace markrender {

// Reads from v and f, so it is of use only after step 2 of BuildRTF has filled them.
QString Context::field(qint32 id) const {
    return modVolltext::FeldWert(v, f, id);
}

QString Context::caption(qint16 number) const {
    return modTexte::FeldText(number, sprache);
}

QString Context::localDate(const QString& value) const {
    if (sprache.trimmed() != QLatin1String("EN")) return value;
    // Only a value that is one date: a text that holds a date stays as the record has it.
    return FormatService::english().fromGermanDate(value);
}

QString Context::unicodeText(qint32 entry) const {
    return modVolltext::GetTextUnicode(v, entry);
}

// Unlike block, this writes the line even when the value is empty.
void Context::labelLine(qint16 number, const QString& value) {
    rtf.setSelText(caption(number) + u'\t' + value + kCrLf);
}

// Alignment and bold are set explicitly because the selection keeps the format of the preceding
// section; bold goes off again so that the value that follows is plain.
void Context::blockHeading(qint16 number) {
    rtf.setSelText(kCrLf + kCrLf);
    rtf.setSelAlignment(0);
    rtf.setSelBold(true);
    rtf.setSelText(caption(number) + kCrLf);
    rtf.setSelBold(false);
}

// An empty value leaves no heading behind. No line end follows the value; the next heading brings
// its own.
void Context::block(qint16 number, const QString& value) {
    if (value.isEmpty()) return;
    blockHeading(number);
    rtf.setSelText(value);
}

// Keeps only the lines that start with the language prefix, such as "EN - ". The comparison takes
// five characters, so it relies on a language code of two letters.
void Context::multiLanguage(const QString& value) {
    const QString prefix = sprache + QStringLiteral(" - ");
    QString collected;
    for (const QString& line : value.split(kCrLf)) {
        if (vb::Trim(line).isEmpty() || line.left(5) != prefix) continue;
        collected += line + kCrLf + kCrLf;
    }
    // Every kept line was given two line ends. Trimming after each removal uncovers line ends that
    // stood before trailing blanks, so the text ends in neither.
    while (collected.endsWith(kCrLf)) {
        collected.chop(2);
        collected = vb::Trim(collected);
    }
    if (!collected.isEmpty()) {
        rtf.setSelText(collected);
        return;
    }
    // Without a line in the wanted language the reader gets a notice and then the whole value,
    // whatever languages it holds. Any code but exactly "DE" gets the English notice.
    rtf.setSelText((sprache == u"DE" ? QStringLiteral("DE - nicht verfügbar") : QStringLiteral("EN - not available")) +
                   kCrLf + kCrLf);
    rtf.setSelText(value);
}

namespace {

// Runs one step; a failure is reported with the step's number and the rendering goes on.
template <typename Step>
void guarded(Context& ctx, qint16 number, Step&& step) {
    // Success returns from inside the try, so the code after the handlers runs only on failure.
    // Whatever the step had written before it failed stays in the text. The bad_alloc handler must
    // stand before the one for std::exception, its base class, or it would never be reached.
    try {
        step();
        return;
    } catch (const RuntimeError& e) {
        ReportBuildRTFError(number, e.number(), e.description());
    } catch (const std::bad_alloc&) {
        ReportBuildRTFError(number, err::OutOfMemory, standardDescription(err::OutOfMemory));
    } catch (const std::exception& e) {
        // A standard exception carries no error number, so 0 is reported with its text.
        ReportBuildRTFError(number, 0, QString::fromLocal8Bit(e.what()));
    }
    // A step that stopped half-way must not leave later text in its Unicode mode.
    ctx.rtf.setUnicode(false);
}

// Colours the kept search terms, or else the designated countries where the history
// names them.
void finalHighlighting(Context& ctx) {
    constexpr qint32 kGreen = 65280;
    // Search terms take precedence: when there are some, the countries are not coloured at all.
    const QString terms = ctx.marken.SelText(ctx.mdx);
    if (!terms.isEmpty()) {
        qint32 s1 = 0, e1 = 0, s2 = 0, e2 = 0;
        ctx.rtf.Denote(terms, false, false, kGreen, s1, e1, s2, e2);
        return;
    }
    if (!ctx.laenderRan) return;
    const QString history = ctx.caption(35);
    // Looks for the section caption, the list after it and the history caption after that; if one
    // is missing, nothing is coloured. The body is fetched anew for each list, because colouring
    // the previous one may have moved the positions.
    auto mark = [&](const QString& list, qint16 captionNumber) {
        if (list.isEmpty()) return;
        const QString body = ctx.rtf.Text();
        const qsizetype at = body.indexOf(ctx.caption(captionNumber));
        if (at < 0) return;
        const qsizetype listAt = body.indexOf(list, at);
        if (listAt < 0) return;
        const qsizetype listEnd = listAt + list.size();
        const qsizetype historyAt = body.indexOf(history, listEnd);
        if (historyAt < 0) return;
        qint32 s1 = qint32(historyAt + 1), e1 = 0;
        // Denote is given 1-based positions with the last character included: a list of 6
        // characters found at index 100 goes from 101 to 106.
        qint32 s2 = qint32(listAt + 1), e2 = qint32(listEnd);
        ctx.rtf.Denote(list, true, true, kGreen, s1, e1, s2, e2);
    };
    mark(ctx.laender30, 21);
    static const qint16 protocolCaptions[] = {22, 72, 73};
    // Entry i of the list belongs to caption i, so the order of both must agree; the loop stops at
    // the shorter one.
    for (int i = 0; i < 3 && i < ctx.laender31.size(); ++i) mark(ctx.laender31[i], protocolCaptions[i]);
}

} // namespace
} // namespace markrender

QString clsMarken::BuildRTF(qint32 mdx, QString& Sprache, const QStringList& colFelder, const QString& Fontname,
                            qint16 FontSize, bool bTranslated) {
    using namespace markrender;

    clsRTF rtf;
    rtf.setUnicode(false);
    Context ctx(rtf, *this, mdx);

    // A mark number outside the list is reported like any failed step, never raised.
    QString stored;
    // A text already stored for the mark is returned as it stands, before any argument is looked
    // at; language, font and field selection have no effect on it.
    guarded(ctx, 0, [&] { stored = TextRTF(mdx); });
    if (!stored.isEmpty()) return stored;

    // Sprache is a reference, so the caller sees the default too.
    if (vb::Trim(Sprache).isEmpty()) Sprache = QStringLiteral("DE");
    const QString fontname = vb::Trim(Fontname).isEmpty() ? QStringLiteral("Arial") : Fontname;
    if (FontSize == 0) FontSize = 8;
    ctx.sprache = Sprache;
    ctx.fontname = fontname;
    ctx.fontSize = FontSize;
    ctx.translated = bTranslated;

    guarded(ctx, 1, [&] {
        rtf.Init();
        rtf.setFontname(fontname);
        rtf.setFontSize(FontSize);
        rtf.setSelTabCount(3);
        rtf.setSelTabs(0, 100);
        rtf.setSelTabs(1, 3500);
        rtf.setSelTabs(2, 3500);
        rtf.setSelHangingIndent(100);
        rtf.setSelRightIndent(100);
        rtf.setSelFontsize(FontSize);
        rtf.setSelFontname(fontname);
    });

    ctx.itemCount = colFelder.size();
    for (const QString& item : colFelder) ctx.names.insert(UCase(item));
    // An empty selection means everything, and so does "*". The logo differs: "*" alone does not
    // set logoSelected, only an empty selection or "LOGO" does.
    ctx.all = colFelder.isEmpty() || ctx.names.contains(QStringLiteral("*"));
    ctx.logoSelected = colFelder.isEmpty() || ctx.names.contains(QStringLiteral("LOGO"));

    guarded(ctx, 2, [&] {
        ctx.v = fromAnsi(StringVar_Uncompressed(mdx));
        // The address is split before runs of "^" are shortened. One replacement pass is not
        // enough for long runs, hence the loop: five become four, then three, then two.
        SplitZustellanschrift(ctx.v);
        while (ctx.v.contains(QStringLiteral("^^^"))) ctx.v.replace(QStringLiteral("^^^"), QStringLiteral("^^"));
        ctx.f = StringFix(mdx);
    });

    // Also reached when step 2 failed before it filled either string. The notice is then the whole
    // document; no section and no colouring follows.
    if (ctx.f.isEmpty() && ctx.v.isEmpty()) {
        guarded(ctx, 3, [&] {
            rtf.setSelBold(true);
            rtf.setSelText(Id(mdx) +
                           QStringLiteral(" - keine Volltextdaten verfügbar, bitte aktualisieren Sie die Marke über "
                                          "LiveUpdate -"));
            rtf.setSelBold(false);
        });
        return rtf.TextRTF();
    }

    guarded(ctx, 4, [&] {
        ctx.code = ctx.field(1);
        // The record's own code wins; the mark list supplies it only when field 1 is empty.
        if (ctx.code.isEmpty()) ctx.code = Bestand(mdx);
        ctx.regNr = ctx.field(2);
    });

    // The number identifies the step in error reports and has no influence on the order.
    struct Step {
        qint16 number;
        const char16_t* section; // nullptr: decided below
        void (*run)(Context&);
    };
    // The order of the rows is the order of the sections in the document, whatever order the
    // caller names them in. Section names are in capitals because the requested names were
    // converted with UCase.
    static const Step steps[] = {
        {12, u"MARKENTEXT", markText},
        {13, u"SPRACHEN", languages},
        {14, u"INHABER", owners},
        {15, u"VERTRETER", representative},
        {16, u"GESCHBETR", business},
        {17, u"WAREN", goods},
        {18, u"KLASSEN", classes},
        {19, u"BILDKLASSIFIKATION", viennaClasses},
        {20, u"LÄNDER", countries},
        {21, u"PRIORITÄTEN", priorities},
        {22, u"FARBEN", colours},
        {23, u"SCHALTER", markKinds},
        {24, u"VERFAHRENSSTAND", procedureState},
        {25, nullptr, additionalEntries},
        {26, u"VERÖFFENTLICHUNG", publication},
        {27, u"HISTORIEN", history},
    };

    // The identification line stands in for the register data when only the logo or the mark text
    // is wanted. Only one of the two can run, so they share number 10.
    if (ctx.selected(QStringLiteral("GRUNDINFO"))) {
        guarded(ctx, 10, [&] { registerData(ctx); });
    } else if (ctx.logoSelected || ctx.names.contains(QStringLiteral("MARKENTEXT"))) {
        guarded(ctx, 10, [&] { identificationLine(ctx); });
    }
    if (ctx.logoSelected) guarded(ctx, 11, [&] { logo(ctx); });
    for (const Step& step : steps) {
        // A row without a section name cannot be requested singly: with only "WAREN" selected,
        // step 25 does not run.
        const bool run = step.section ? ctx.selected(QString::fromUtf16(step.section)) : ctx.all;
        if (run) guarded(ctx, step.number, [&] { step.run(ctx); });
    }
    // Must come last, since it searches the finished body for captions and lists that the steps
    // above have written.
    guarded(ctx, 28, [&] { finalHighlighting(ctx); });

    // Failed steps do not prevent a result: the caller gets everything the others wrote.
    return rtf.TextRTF();
}

} // namespace hvx
