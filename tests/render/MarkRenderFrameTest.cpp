// The frame of a rendered mark and its identifying sections: section choice, defaults,
// the no-record line, register data, logo, the framed mark text and the mark kinds.

#include "MarkRenderFixture.h"
#include "support/PromptScope.h"

#include <gtest/gtest.h>

using namespace markfixture;

namespace {

// The line of 40 underscores that is expected both above and below the mark text.
const QString kRule = QString(40, u'_');

// A German word mark with register and file number, dates and a description.
void germanMark(Mark& m) {
    // Only fills the two record parts. They reach the list when render() or text() calls store(),
    // so a test can still add or replace fields after this call, but must call store() itself
    // before using BuildRTF directly.
    m.var.field(1, "DE").field(2, "30012345").field(3, "Sonnenschein").field(4, "300 12 345.6");
    m.var.field(29, "Eine Beschreibung");
    m.fix.date(7, 2003, 3, 1).date(15, 2003, 6, 2).markenart(9); // filed, registered, word mark
    // Kinds 2 and 4 are what the mark kinds section prints as "farbig, hörmarke". Kind 9 adds no
    // word there, but keeps the <FIG> marker away from the mark text.
    m.fix.markenart(2).markenart(4); // coloured, sound mark
}

} // namespace

// Once a text is kept for the entry, the section list, the language and the font size have no
// effect. The record parts that render() stores afterwards do not displace it either.
TEST(MarkRenderFrame, StoredRichTextIsReturnedUnchanged) {
    Mark m;
    germanMark(m);
    m.list.setTextRTF(1, QStringLiteral("{\\rtf1 kept}"));
    EXPECT_EQ(m.render({"GRUNDINFO"}, "EN", 12), QStringLiteral("{\\rtf1 kept}"));
}

TEST(MarkRenderFrame, MarkWithoutRecordGetsTheBoldUpdateLine) {
    for (const char* sprache : {"DE", "EN"}) {
        Mark m;
        // BuildRTF is called directly, because render() would first store the fixture's parts over
        // these empty strings. The number in the line comes from the id set in the Mark
        // constructor, and the sentence is German for both languages.
        m.list.setStringFix(1, {});
        m.list.setStringVar(1, {});
        QString language = QString::fromLatin1(sprache);
        const QString rtf = m.list.BuildRTF(1, language);
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\b DE30012345 - keine Volltextdaten verfügbar, bitte aktualisieren "
                                                "Sie die Marke über LiveUpdate -\\b0")))
            << rtf.toStdString();
        EXPECT_EQ(visible(rtf), QStringLiteral("DE30012345 - keine Volltextdaten verfügbar, bitte aktualisieren Sie "
                                               "die Marke über LiveUpdate -"));
    }
}

TEST(MarkRenderFrame, BlankLanguageBecomesGermanAndIsWrittenBack) {
    Mark m;
    germanMark(m);
    m.store();
    // BuildRTF takes the language by reference and changes it, so the test needs a variable of its
    // own. The fixture's render() passes on a copy, where the change would not be seen.
    QString sprache = QStringLiteral("  ");
    const QString rtf = m.list.BuildRTF(1, sprache, {"GRUNDINFO"});
    EXPECT_EQ(sprache, QStringLiteral("DE"));
    EXPECT_TRUE(visible(rtf).contains(QStringLiteral("Register-Nummer:\tDE 30012345")));
    // Lower case is no language: the captions stay empty.
    EXPECT_TRUE(m.text({"GRUNDINFO"}, "de").startsWith(QStringLiteral("\tDE 30012345")));
}

// An empty list selects everything including the picture, while "*" selects everything but the
// picture, which then needs LOGO as well. Names match in upper or lower case. An unknown name is
// ignored and does not disturb the known ones beside it, and AUSWAHL alone selects nothing.
TEST(MarkRenderFrame, SectionChoice) {
    const struct {
        QStringList felder;
        bool registerData;
        bool picture;
        bool kinds;
    } cases[] = {
        {{}, true, true, true},
        {{"*"}, true, false, true},
        {{"*", "LOGO"}, true, true, true},
        {{"grundinfo"}, true, false, false},
        {{"Schalter"}, false, false, true},
        {{"AUSWAHL"}, false, false, false},
        {{"UNBEKANNT", "SCHALTER"}, false, false, true},
    };
    for (const auto& c : cases) {
        Mark m;
        germanMark(m);
        // Every case has a logo, so a missing \pict is the result of the section list and not of
        // missing image data.
        m.list.setImageData(1, pngLogo());
        const QString rtf = m.render(c.felder);
        const QString text = visible(rtf);
        const std::string what = c.felder.join(',').toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Register-Nummer:")), c.registerData) << what;
        EXPECT_EQ(rtf.contains(QStringLiteral("\\pict")), c.picture) << what;
        EXPECT_EQ(text.contains(QStringLiteral("farbig, hörmarke")), c.kinds) << what;
    }
    // The loop looks for three sections only. This mark checks that AUSWAHL leaves no text at all
    // behind.
    Mark none;
    germanMark(none);
    EXPECT_TRUE(none.text({"AUSWAHL"}).trimmed().isEmpty());
}

TEST(MarkRenderFrame, SectionsKeepTheirOrderWhateverTheListSays) {
    Mark m;
    germanMark(m);
    const QString text = m.text({"SCHALTER", "MARKENTEXT", "GRUNDINFO"});
    const qsizetype reg = text.indexOf(QStringLiteral("Register-Nummer:"));
    const qsizetype mark = text.indexOf(QStringLiteral("Sonnenschein"));
    const qsizetype kinds = text.indexOf(QStringLiteral("Markenform:"));
    // indexOf returns -1 for a missing text, which would also be smaller than the next position.
    // The check reg >= 0 therefore makes sure that all three were found.
    EXPECT_TRUE(reg >= 0 && reg < mark && mark < kinds) << text.toStdString();
}

// Each value has its own line, and a field that is not there gives no line. Only the first line is
// bold, and its \b0 follows the \par.
TEST(MarkRenderFrame, RegisterData) {
    Mark m;
    germanMark(m);
    m.var.field(23, "REF-1");
    EXPECT_TEXT(m.text({"GRUNDINFO"}), QStringLiteral("Register-Nummer:\tDE 30012345\n"
                                                    "Aktenzeichen:\t300 12 345.6\n"
                                                    "Referenz Marke:\tREF-1\n"
                                                    "Anmeldung\t01.03.2003\n"
                                                    "Eintragung:\t02.06.2003"));
    EXPECT_TRUE(m.render({"GRUNDINFO"}).contains(QStringLiteral("\\b Register-Nummer:\\tab DE 30012345\\par \\b0")));

    // Without a register number in field 2 the file number moves up: it becomes the bold first
    // line and takes the code DE in front, which it does not carry when it stands second.
    Mark fileOnly;
    fileOnly.var.field(1, "DE").field(4, "300 12 345.6").field(3, "X");
    const QString rtf = fileOnly.render({"GRUNDINFO"});
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b Aktenzeichen:\\tab DE 300 12 345.6\\par \\b0"))) << rtf.toStdString();

    // With neither number nor any date the section stays empty, without a caption.
    Mark neither;
    neither.var.field(1, "DE").field(3, "X");
    EXPECT_TRUE(neither.text({"GRUNDINFO"}).isEmpty());
}

// The code R is shown as IR. Date 7 is the first registration and date 15 the last, and the last
// one is printed only if it differs from the first.
TEST(MarkRenderFrame, InternationalMarkShowsFirstAndLastRegistration) {
    Mark m;
    m.var.field(1, "R").field(2, "812345").field(3, "ALPHA");
    m.fix.date(7, 2004, 5, 6).date(15, 2004, 5, 6);
    const QString same = m.text({"GRUNDINFO"}, "EN");
    EXPECT_TRUE(same.contains(QStringLiteral("Registration number:\tIR 812345")));
    EXPECT_TRUE(same.contains(QStringLiteral("First registration:\t06/05/2004"))); // the English date form, day first
    EXPECT_FALSE(same.contains(QStringLiteral("Last registration:")));

    // Setting date 15 again replaces the earlier value, and the next text() stores the parts anew,
    // so the same Mark now renders with 2014.
    m.fix.date(15, 2014, 5, 6);
    EXPECT_TRUE(m.text({"GRUNDINFO"}, "EN").contains(QStringLiteral("Last registration:\t06/05/2014")));
    EXPECT_TRUE(m.text({"GRUNDINFO"}, "DE").contains(QStringLiteral("06.05.2014")));
}

TEST(MarkRenderFrame, MarkTextStandsLargeBetweenTwoRules) {
    Mark m;
    m.var.field(1, "DE").field(2, "1").field(3, "Bildmarke^zweite Zeile");
    // A date gives the fixed part some content without setting kind 9, so the mark does not count
    // as a word mark.
    m.fix.date(7, 2003, 3, 1);
    const QString rtf = m.render({"MARKENTEXT"});
    // RTF counts font sizes in half points: the fixture's default of 8 becomes \fs16, and the mark
    // text stands at \fs28, which is 14 points.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs16 ") + kRule + QStringLiteral("\\qc \\par \\par \\fs28\\b Bildmarke")))
        << rtf.toStdString();
    // Not flagged as a word mark and no logo: the figure marker follows.
    EXPECT_EQ(visible(rtf), QStringLiteral("DE 1\n") + kRule + QStringLiteral("\n\nBildmarke\n\tzweite Zeile <FIG>\n") +
                                kRule);
}

// The marker <FIG> is added behind a mark text that is not a word mark, but never twice. A text
// set with setMarke takes the place of field 3, and with no text in either the marker stands alone
// without a leading blank.
TEST(MarkRenderFrame, MarkTextVariants) {
    const struct {
        const char* what;
        QString field3;
        QString marke;
        bool wordMark;
        QString shown;
    } cases[] = {
        {"word mark", "Sonne", "", true, "Sonne"},
        {"no text at all", "", "", false, "<FIG>"},
        {"marker already there", "", "Sonne <FIG>", false, "Sonne <FIG>"},
        {"hit-list text wins", "<FIG> Sonne", "SONNE", false, "SONNE <FIG>"},
    };
    for (const auto& c : cases) {
        Mark m;
        m.var.field(1, "DE").field(2, "1").field(3, c.field3);
        if (c.wordMark) m.fix.markenart(9);
        else m.fix.date(7, 2000, 1, 1);
        if (!c.marke.isEmpty()) m.list.setMarke(1, c.marke);
        const QString text = m.text({"MARKENTEXT"});
        EXPECT_EQ(text.section(u'\n', 3, 3), c.shown) << c.what << ": " << text.toStdString();
    }
}

// Extended mark text (field 32), translation (field 18) and description (field 29) need a further
// section beside MARKENTEXT, and LOGO does not count as one.
TEST(MarkRenderFrame, FurtherMarkTextBlocksNeedMoreThanTheMarkText) {
    Mark m;
    germanMark(m);
    m.var.field(32, "Sonnenschein GmbH").field(18, "sunshine");
    EXPECT_FALSE(m.text({"MARKENTEXT"}).contains(QStringLiteral("Beschreibung:")));
    EXPECT_FALSE(m.text({"MARKENTEXT", "LOGO"}).contains(QStringLiteral("Beschreibung:")));
    const QString both = m.text({"MARKENTEXT", "GRUNDINFO"});
    EXPECT_TRUE(both.contains(QStringLiteral("Erweiterter Markentext\nSonnenschein GmbH")));
    EXPECT_TRUE(both.contains(QStringLiteral("Übersetzung/Transliteration:\nsunshine")));
    EXPECT_TRUE(both.contains(QStringLiteral("Beschreibung:\nEine Beschreibung")));
}

// The lines of field 29 start with a language code, and the one in the reader's language is
// picked. If there is none, a note in the reader's language comes first and the existing lines
// follow.
TEST(MarkRenderFrame, CommunityDescriptionInTheReadersLanguage) {
    Mark m;
    m.var.field(1, "EU").field(2, "1").field(3, "X").field(29, "DE - rot^EN - red");
    EXPECT_TRUE(m.text({"*"}, "EN").contains(QStringLiteral("Description:\nEN - red")));
    Mark other;
    other.var.field(1, "EU").field(2, "1").field(3, "X").field(29, "FR - rouge");
    EXPECT_TRUE(other.text({"*"}).contains(QStringLiteral("Beschreibung:\nDE - nicht verfügbar\n\nFR - rouge")));
}

TEST(MarkRenderFrame, LogoAndIdentificationLine) {
    Mark withLogo;
    germanMark(withLogo);
    withLogo.list.setImageData(1, pngLogo());
    const QString rtf = withLogo.render({"LOGO"});
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pict")));
    // U+FFFC is the character Qt puts into plain text in place of an image, so it proves that the
    // picture could be read back.
    EXPECT_EQ(visible(rtf).trimmed(), QStringLiteral("DE 30012345\n\uFFFC"));

    // Without image data the mark text set on the list takes the picture's place at 14 points, and
    // size and weight are set back after it.
    Mark without;
    germanMark(without);
    without.list.setMarke(1, QStringLiteral("Sonnenschein"));
    const QString plain = without.render({"LOGO"});
    EXPECT_FALSE(plain.contains(QStringLiteral("\\pict")));
    EXPECT_TRUE(plain.contains(QStringLiteral("\\fs28\\b Sonnenschein\\qc\\fs16\\b0"))) << plain.toStdString();
}

TEST(MarkRenderFrame, BadLogoIsLeftOutWithoutABox) {
    testsupport::PromptScope prompts;
    Mark m;
    germanMark(m);
    m.var.field(3, "Bild");
    // Replaces the whole fixed part that germanMark filled. With kind 9 still set, the marker
    // would be missing anyway and the last check would prove nothing.
    m.fix = FixedPart().date(7, 2003, 3, 1); // not a word mark
    m.list.setImageData(1, QByteArray("no picture at all"));
    const QString rtf = m.render({"LOGO", "MARKENTEXT"});
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\pict")));
    // The scope collects message requests, so an empty list means that the unreadable picture was
    // passed over silently.
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    const QString text = visible(rtf);
    EXPECT_TRUE(text.contains(QStringLiteral("\nBild\n"))) << text.toStdString(); // no " <FIG>"
}

// A list stored in field 33 goes before the kinds of the fixed part, and an empty field falls back
// to them. For an English reader the stored German words are translated one by one. Empty items
// are dropped, so "Kollektivmarke, farbig,, " ends without a stray comma.
TEST(MarkRenderFrame, MarkKinds) {
    const struct {
        const char* sprache;
        QString stored;
        QString shown;
    } cases[] = {
        {"DE", "", "farbig, hörmarke"},
        {"EN", "", "coloredly, sound mark"},
        {"EN", "Kollektivmarke, farbig,, ", "collective mark, coloredly"},
        {"DE", "Kollektivmarke, farbig,, ", "Kollektivmarke, farbig"},
    };
    for (const auto& c : cases) {
        Mark m;
        germanMark(m);
        m.var.field(33, c.stored);
        const QString text = m.text({"SCHALTER"}, c.sprache);
        EXPECT_TRUE(text.endsWith(c.shown)) << text.toStdString();
    }
    // Kind 9 has no word of its own, so a plain word mark gets no section and no caption.
    Mark plain;
    plain.var.field(1, "DE").field(2, "1");
    plain.fix.markenart(9);
    EXPECT_TRUE(plain.text({"SCHALTER"}).isEmpty());
}

// Each caret is a line break, but five in a row are cut to two, which leaves a single blank line
// between the texts.
TEST(MarkRenderFrame, CaretRunsShrinkToOneBlankLine) {
    Mark m;
    m.var.field(1, "DE").field(2, "1").field(3, "X").field(18, "oben^^^^^unten");
    EXPECT_TRUE(m.text({"MARKENTEXT", "GRUNDINFO"}).contains(QStringLiteral("oben\n\nunten")));
}

TEST(MarkRenderFrame, CharactersOutsideTheCodePageSurviveAsUnicode) {
    Mark m;
    germanMark(m);
    m.list.setMarke(1, QStringLiteral("Ωmega €"));
    const QString rtf = m.render({"MARKENTEXT"});
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u937?mega €"))) << rtf.toStdString();
    EXPECT_TRUE(visible(rtf).contains(QStringLiteral("Ωmega €")));
}

TEST(MarkRenderFrame, RecordTextCannotInjectRichText) {
    Mark m;
    germanMark(m);
    m.var.field(18, "}{\\object\\objdata 0102}\\par {\\field{\\*\\fldinst HYPERLINK x}}");
    const QString rtf = m.render({"MARKENTEXT", "GRUNDINFO"});
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\}\\{\\\\object\\\\objdata 0102\\}")));
    EXPECT_TRUE(visible(rtf).contains(QStringLiteral("}{\\object\\objdata 0102}\\par {\\field{\\*\\fldinst HYPERLINK x}}")));
}

TEST(MarkRenderFrame, KeptTermsAreColoured) {
    Mark m;
    germanMark(m);
    // The kept terms are separated by commas and match inside a word: both are parts of
    // Sonnenschein, with the n between them left uncoloured.
    m.list.setSelText(1, QStringLiteral("Sonne,schein"));
    const QString rtf = m.render({"MARKENTEXT"});
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cf3 Sonne\\cf0 ")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cf3 schein\\cf0 ")));
}

TEST(MarkRenderFrame, FailedStepsAreReportedAndRenderingGoesOn) {
    testsupport::PromptScope prompts;
    Mark m;
    germanMark(m);
    m.store();
    QString sprache = QStringLiteral("DE");
    QString rtf;
    // Only entry 1 is filled by the fixture, so every step that reads entry 7 can fail. A failure
    // is caught within its step and reported, and the next step still runs, which is why more than
    // one box is expected.
    EXPECT_NO_THROW(rtf = m.list.BuildRTF(7, sprache));
    // Stops the test if no box was requested, since first() must not be called on an empty list.
    ASSERT_FALSE(prompts.prompt->requests().isEmpty());
    const auto& box = prompts.prompt->requests().first();
    EXPECT_EQ(box.title, QStringLiteral("hvxResult.dll"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("Modul:         clsMarken.BuildRTF"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("Fehler:        9")));
    // Each failing step has its own box, numbered by the step.
    EXPECT_GE(prompts.prompt->requests().size(), 2);
    EXPECT_NE(prompts.prompt->requests().at(0).text, prompts.prompt->requests().at(1).text);
}
