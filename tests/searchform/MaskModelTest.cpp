#include "MaskHarness.h"

#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "searchform/SuchstringBuilder.h"

#include <gtest/gtest.h>

using namespace hvx;
using hvx::testing::Mask;

namespace {

struct Worked {
    std::vector<const char*> rows; // save strings of rows 1..n
    const char* expression;
    const char* lastdate = "16.06.2014";
};

void PrintTo(const Worked& w, std::ostream* os) { *os << w.expression; }

class WorkedExpressions : public ::testing::TestWithParam<Worked> {};

TEST_P(WorkedExpressions, FromSaveStrings) {
    const Worked& w = GetParam();
    QStringList rows;
    for (const char* r : w.rows) rows << QString::fromUtf8(r);
    Mask m(int(rows.size()));
    m.mask.setLastdate(QString::fromUtf8(w.lastdate));
    EXPECT_EQ(m.run(rows), QString::fromUtf8(w.expression));
    EXPECT_TRUE(m.mask.isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WorkedExpressions,
    ::testing::Values(
        Worked{{"|MAR|=|Rot"}, "MAR = 'ROT'"},
        Worked{{"|MAR|=|Rot Weiss"}, "MAR = 'ROT' AND MAR = 'WEISS'"},
        Worked{{"|MAR|~|Rot Weiss"}, "MAR ~ 'ROT WEISS'"},
        Worked{{"|MAR|==|Rot Weiss"}, "MAR == 'Rot Weiss'"},
        // A whole text keeps its apostrophes, written twice inside the quotes; a typographic
        // one is the plain one, and a repeated group is still found as one.
        Worked{{"|MAR|==|L'Arbre"}, "MAR == 'L''Arbre'"},
        Worked{{"|MAR|==|L\u2019Arbre", "1|MAR|==|L'Arbre"}, "MAR == 'L''Arbre'"},
        Worked{{"|INH|==|L'Atelier d'Arbre (SA)", "1|VER|==|O'Brien"},
               "(INH == 'L''Atelier d''Arbre (SA)') OR (VER == 'O''Brien')"},
        // A whole text keeps its brackets, doubled ones and one that closes nothing too, and
        // its words OR and AND between them.
        Worked{{"|MAR|==|Hallo (Welt)"}, "MAR == 'Hallo (Welt)'"},
        Worked{{"|MAR|==|((X))", "1|MAR|==|(Tag) OR (Nacht)", "1|MAR|==|((X))"},
               "(MAR == '((X))') OR (MAR == '(Tag) OR (Nacht)')"},
        Worked{{"|INH|==|Müller (GmbH & Co.) KG", "0|MAR|==|Smiley :-)", "0|VER|==|Black AND (White)"},
               "INH == 'Müller (GmbH & Co.) KG' AND MAR == 'Smiley :-)' AND VER == 'Black AND (White)'"},
        Worked{{"|MAR|=|Rot", "0|INH|=|Alpha"}, "MAR = 'ROT' AND INH = 'ALPHA'"},
        Worked{{"|MAR|=|Rot", "1|MAR|=|Blau"}, "(MAR = 'ROT') OR (MAR = 'BLAU')"},
        Worked{{"|MAR|=|Rot", "1|INH|=|Alpha"}, "(MAR = 'ROT') OR (INH = 'ALPHA')"},
        Worked{{"|MAR|=|Rot", "0|INH|=|Alpha", "1|INH|=|Beta"},
               "(MAR = 'ROT' AND INH = 'ALPHA') OR (MAR = 'ROT' AND INH = 'BETA')"},
        Worked{{"|MAR|=|Rot", "1|MAR|=|Blau", "0|INH|=|Alpha"},
               "(MAR = 'ROT' AND INH = 'ALPHA') OR (MAR = 'BLAU' AND INH = 'ALPHA')"},
        Worked{{"|MAR|=|Rot", "0|INH|=|Alpha", "1|VER|=|Beta"}, "(MAR = 'ROT' AND INH = 'ALPHA') OR (VER = 'BETA')"},
        Worked{{"|MAR|=|Rot", "1|MAR|=|Blau", "0|INH|=|Alpha", "1|INH|=|Beta"},
               "(MAR = 'ROT' AND INH = 'ALPHA') OR (MAR = 'ROT' AND INH = 'BETA') OR (MAR = 'BLAU' AND INH = "
               "'ALPHA') OR (MAR = 'BLAU' AND INH = 'BETA')"},
        Worked{{"|MAR|~|Rot", "0|STS|=|1"}, "MAR ~ 'ROT' AND STS <= '20'"},
        Worked{{"|MAR|~|Rot", "0|ADA|>=|%LASTRUN%-7"}, "MAR ~ 'ROT' AND ADA >= '09.06.2014'"},
        Worked{{"|MAR|~|Rot", "0|ADA|>=|%LASTRUN%-7"}, "MAR ~ 'ROT' AND ADA >= '%LASTRUN%-7'", "05.05.1903"},
        Worked{{"|MAR|~|Rot", "0|CLA|IN|9,42"}, "MAR ~ 'ROT' AND CLA IN '9,42'"},
        Worked{{"|REG|IN|123#456"}, "REG IN '123' AND REG IN '456'"},
        Worked{{"|MAR|=|(Rot Weiss) OR (Blau)"}, "(MAR = '(ROT WEISS) OR (BLAU)')"},
        Worked{{"|MAR|=|Rot", "1|MAR|=|Rot"}, "MAR = 'ROT'"},
        // A list in row 1 (kind of mark, status), alone and before other rows.
        Worked{{"|TYP|=|3"}, "TYP = 'B'"},
        Worked{{"|STS|<=|1", "0|MAR|=|Rot"}, "STS <= '20' AND MAR = 'ROT'"},
        Worked{{"|TYP|=|5", "0|STS|=|4", "0|INH|=|Alpha"}, "TYP = 'D' AND STS = '20' AND INH = 'ALPHA'"},
        Worked{{"|MAR|=|"}, ""},
        Worked{{"|MAR|~|Rot", "0|AKT|=|%LASTRUN%+3"}, "MAR ~ 'ROT' AND AKT = '%LASTRUN%+3'", "05.05.1903"},
        Worked{{"|MAR|=|Rot-Weiss"}, "MAR = 'ROT' AND MAR = 'WEISS'"},
        Worked{{"|ADA|=|%lastrun% - 30"}, "ADA = '17.05.2014'"},
        // Brackets and quotes in a list value stay inside its quotes.
        Worked{{"|REG|IN|((1)) OR '2'"}, "REG IN '((1)) OR 2'"},
        Worked{{"|REG|IN|O'NEIL", "0|REG|IN|' OR '1'='1"}, "REG IN 'ONEIL' AND REG IN 'OR 1=1'"}));

// The rows refuse a value the cleaning empties (below); the builder itself still leaves no
// empty group or dangling connective behind for one.
TEST(MaskExpression, TheBuilderLeavesNoEmptyGroupForARowWithoutTerm) {
    using B = SuchstringBuilder;
    const QDate day(2014, 6, 16);
    const B::Row rot{{}, true, "AND", "MAR", "=", "ROT"}, leer{{}, true, "OR", "INH", "=", "!!"},
        beta{{}, true, "AND", "VER", "=", "BETA"};
    EXPECT_EQ(B::Build({rot, leer}, day, false).expression, QStringLiteral("MAR = 'ROT'"));
    EXPECT_EQ(B::Build({rot, leer, beta}, day, false).expression, QStringLiteral("(MAR = 'ROT') OR (VER = 'BETA')"));
}

struct NoTerm {
    hvx_suchmaske_typ typ;
    const char* language;
    std::vector<const char*> rows; // save strings of rows 1..n; the others keep their presets
    int row;                       // the refused row
    const char* message;           // its text, "{Wort}" standing for the value as typed
};

void PrintTo(const NoTerm& n, std::ostream* os) { *os << n.typ << " " << n.language << " " << n.rows[size_t(n.row - 1)]; }

class NoTermRows : public ::testing::TestWithParam<NoTerm> {};

const char* const kKeinBegriff = "Ungültiger Suchstring in Zeile %1: \"{Wort}\" enthält kein Zeichen, nach dem "
                                 "gesucht werden kann. Bitte geben Sie mindestens einen Buchstaben oder eine Ziffer "
                                 "ein.";
const char* const kKeinBegriffExakt =
    "Ungültiger Suchstring in Zeile %1: \"{Wort}\" enthält kein Zeichen, nach dem gesucht werden kann. Bitte geben "
    "Sie mindestens einen Buchstaben oder eine Ziffer ein oder verwenden Sie den == Operator, um genau diesen Text zu "
    "suchen.";
const char* const kNoCharacter = "Invalid searchstring in row %1: \"{Wort}\" holds no character that can be searched "
                                 "for. Please enter at least one letter or digit.";
const char* const kNoCharacterExact =
    "Invalid searchstring in row %1: \"{Wort}\" holds no character that can be searched for. Please enter at least "
    "one letter or digit, or use the == operator to search for exactly this text.";
const char* const kKeinVokal = "Ungültiger Suchstring in Zeile %1: \"{Wort}\" enthält keinen Vokal. Bitte geben Sie "
                               "die Vokale der Marke ein (A, E, I, O, U, Y).";

// A value that gives no term is refused at its row, on every page of the mask: the rows
// beside it (a status left at "Alle gültigen", the other alternative of an OR) are never
// searched alone in its place, and nothing but the row's message is raised.
TEST_P(NoTermRows, AreRefusedAtTheirRowAndNeverLeaveTheOtherRowsAlone) {
    const NoTerm& n = GetParam();
    QStringList rows;
    for (const char* r : n.rows) rows << QString::fromUtf8(r);
    Mask m(n.typ == hvx_Suchmaske_Profi ? 11 : n.typ == hvx_Suchmaske_Identisch ? 6 : 4,
           hvx::testing::kLocalCatalogue, QString::fromLatin1(n.language), n.typ);
    const QString typed = rows[n.row - 1].section(u'|', 3);
    const QString message =
        QString::fromUtf8(n.message).arg(n.row).replace(QStringLiteral("{Wort}"), typed.trimmed()) +
        QStringLiteral("\r\n");
    EXPECT_EQ(m.run(rows), message);
    EXPECT_FALSE(m.mask.isValid());
    EXPECT_GT(m.disabled, 0);
    EXPECT_TRUE(m.mask.Eingabezeile(n.row)->valueRefused());
    EXPECT_TRUE(m.mask.Eingabezeile(n.row)->valueGivesNoTerm());
    for (const QString& raised : m.changes) EXPECT_TRUE(raised.isEmpty() || raised == message) << raised.toStdString();

    // Typed into the row key by key, as a user does: at no point does the mask offer the
    // other rows alone, and a value that gives a term again is searched with them.
    RowModel* row = m.mask.Eingabezeile(n.row);
    row->setValueText(QString());
    const QString alone = m.mask.Suchstring();
    m.changes.clear();
    for (qsizetype k = 1; k <= typed.size(); ++k) row->setValueText(typed.left(k));
    EXPECT_EQ(m.mask.Suchstring(), message);
    for (const QString& raised : m.changes) EXPECT_NE(raised, alone);
    // The word goes in front: a "!" typed before it would leave it out, which only "=" does.
    row->setValueText(QStringLiteral("Rot") + typed);
    EXPECT_TRUE(m.mask.isValid()) << m.mask.Suchstring().toStdString();
    EXPECT_NE(m.mask.Suchstring(), alone);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, NoTermRows,
    ::testing::Values(
        // The identity page: the status row's preset "Alle gültigen" stays as the user left it.
        NoTerm{hvx_Suchmaske_Identisch, "DE", {"|MAR|=|!!", "0|REG|IN|", "0|INH|=|", "0|STS|=|1"}, 1, kKeinBegriff},
        NoTerm{hvx_Suchmaske_Identisch, "DE", {"|MAR|=|&", "0|REG|IN|", "0|INH|=|", "0|STS|=|1"}, 1, kKeinBegriff},
        NoTerm{hvx_Suchmaske_Identisch, "DE", {"|MAR|=|+ -", "0|REG|IN|", "0|INH|=|", "0|STS|=|1"}, 1, kKeinBegriff},
        NoTerm{hvx_Suchmaske_Identisch, "EN", {"|MAR|=|Rot", "0|REG|IN|", "0|INH|=|!!", "0|STS|=|1"}, 3, kNoCharacter},
        NoTerm{hvx_Suchmaske_Identisch, "DE", {"|MAR|=|Rot", "0|REG|IN|#", "0|INH|=|", "0|STS|=|1"}, 2, kKeinBegriff},
        // The similarity page.
        NoTerm{hvx_suchmaske_Aehnlich, "DE", {"|MAR|~|!!", "0|STS|=|1"}, 1, kKeinBegriff},
        NoTerm{hvx_suchmaske_Aehnlich, "DE", {"|MAR|~|Rot", "0|VOC|=|BCD", "0|STS|=|1"}, 2, kKeinVokal},
        // The professional page: its mark, owner and file number rows offer the whole text.
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|MAR|=|Rot", "1|INH|=|!!", "0|STS|=|1"}, 2, kKeinBegriffExakt},
        NoTerm{hvx_Suchmaske_Profi, "EN", {"|INH|=|!!", "0|STS|=|1"}, 1, kNoCharacterExact},
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|MAR|<>|!!", "0|STS|=|1"}, 1, kKeinBegriffExakt},
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|MAR|=|%", "0|STS|=|1"}, 1, kKeinBegriffExakt},
        // A "!" whose word went is no word either.
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|MAR|=|!&", "0|STS|=|1"}, 1, kKeinBegriffExakt},
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|STS|=|1", "0|VER|=|&"}, 2, kKeinBegriffExakt},
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|MAR|=|Rot", "0|FAR|=|§"}, 2, kKeinBegriff},
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|MAR|=|Rot", "0|AKT|=|!!"}, 2, kKeinBegriffExakt},
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|MAR|=|Rot", "0|REG|IN|'"}, 2, kKeinBegriff},
        NoTerm{hvx_Suchmaske_Profi, "DE", {"|MAR|=|Rot", "1|VOC|=|Brr!"}, 2, kKeinVokal}));

// A value with something to search, or an exact text, is searched as before.
TEST(MaskExpression, ValuesThatGiveATermAreNotRefused) {
    const struct {
        const char* row;
        const char* expression;
    } cases[] = {{"|MAR|==|!!", "MAR == '!!'"},     {"|INH|==|&", "INH == '&'"},
                 {"|MAR|=|Rot !Blau!", "MAR = 'ROT' AND MAR = '!BLAU'"},
                 {"|MAR|=|!Rot", "MAR = '!ROT'"},    {"|MAR|=|*", "MAR = '*'"},     {"|VOC|=|Banane", "VOC = 'AAE'"},
                 {"|ADA|=|%LASTRUN%", "ADA = '16.06.2014'"}, {"|REG|IN|1#", "REG IN '1'"}};
    for (const auto& c : cases) {
        Mask m(1);
        EXPECT_EQ(m.run({QString::fromUtf8(c.row)}), QString::fromUtf8(c.expression)) << c.row;
        EXPECT_TRUE(m.mask.isValid()) << c.row;
    }
}

TEST(MaskExpression, PastedBlanksSearchAsTypedBlanks) {
    // Values as a copy brings them: every Unicode space where the typed value has its
    // blank, a tab or line end around it, an invisible character inside.
    const QStringList typedRows{"|REG|IN|DE 302000812", "|MAR|=|Rot Weiss", "|MAR|~|Rot Weiss",
                                "|MAR|==|Rot Weiss",    "|INH|=|Alpha Beta", "|CLA|IN|9, 42"};
    const char16_t spaces[] = {u'\t', 0x00A0, 0x1680, 0x2000, 0x2002, 0x2007, 0x2009,
                               0x200A, 0x2028, 0x202F, 0x205F, 0x3000};
    for (const QString& typedRow : typedRows) {
        const QString head = typedRow.section(u'|', 0, 2) + u'|';
        const QString value = typedRow.section(u'|', 3);
        const QString typed = Mask(1).run({typedRow});
        ASSERT_FALSE(typed.isEmpty()) << typedRow.toStdString();
        for (const char16_t space : spaces) {
            QString pasted = value;
            pasted.replace(u' ', QChar(space)).insert(1, QChar(0x200B)).prepend(u'\t').append("\r\n");
            EXPECT_EQ(Mask(1).run({head + pasted}), typed) << typedRow.toStdString() << " U+" << std::hex << int(space);
        }
    }
}

TEST(MaskExpression, RowMessagesReplaceTheExpressionAndClearIsValid) {
    Mask de(3);
    const QString text = de.run({"|MAR|=|Rot", "0|ADA|=|gestern", "0|CLA|IN|77"});
    EXPECT_FALSE(de.mask.isValid());
    EXPECT_GT(de.disabled, 0);
    EXPECT_EQ(text, QStringLiteral("Ungültiges Datum in Zeile 2\r\nUngültige Klassen in Zeile 3. Bitte wählen Sie die "
                                   "gewünschten Klassen durch Klicken auf das neben der Zeile stehende Symbol.\r\n"));
    de.mask.Eingabezeile(2)->ValueSet(QStringLiteral("01.01.2014"));
    de.mask.Eingabezeile(3)->ValueSet(QStringLiteral("9"));
    EXPECT_TRUE(de.mask.isValid());
    EXPECT_EQ(de.mask.Suchstring(), QStringLiteral("MAR = 'ROT' AND ADA = '01.01.2014' AND CLA IN '9'"));

    // Messages that do not begin with "Invalid" (stop words) make the expression invalid too.
    Mask en(1, hvx::testing::kOnlineCatalogue, QStringLiteral("EN"));
    en.run({"|INH|=|Meier GmbH"});
    EXPECT_FALSE(en.mask.isValid());
    EXPECT_EQ(en.mask.Suchstring(),
              QStringLiteral("The word \"GMBH\" in row 1 is not searchable. Please use the == operator.\r\n"));
}

TEST(MaskExpression, TooManyCombinationsAreRefusedWithAMessage) {
    // Seven pairs of OR alternatives multiply out into 128 conjunctions.
    QStringList rows{"|MAR|=|A", "1|MAR|=|B"};
    for (const char* f : {"INH", "VER", "AKT", "INO", "INP", "INS"}) {
        rows << QStringLiteral("0|%1|==|A").arg(QLatin1String(f)) << QStringLiteral("1|%1|==|B").arg(QLatin1String(f));
    }
    Mask de(int(rows.size()));
    EXPECT_EQ(de.run(rows), QStringLiteral("Zu viele Kombinationen in der Suche: die ODER-Zeilen ergeben mehr als 100 "
                                           "Teilsuchen. Bitte fassen Sie Zeilen zusammen oder verwenden Sie weniger "
                                           "ODER-Zeilen.\r\n"));
    EXPECT_FALSE(de.mask.isValid());
    de.mask.setLanguage(QStringLiteral("EN"));
    de.run(rows);
    EXPECT_TRUE(de.mask.Suchstring().startsWith(QStringLiteral("Too many combinations in the search")));

    rows.removeLast();
    Mask fits(int(rows.size()));
    fits.run(rows);
    EXPECT_TRUE(fits.mask.isValid()); // 64
}

TEST(MaskExpression, UnchangedExpressionIsRaisedOnceAndNotWhileUpdating) {
    Mask m(2);
    m.run({"|MAR|=|Rot", "0|INH|=|Alpha"});
    const int raised = int(m.changes.count(QStringLiteral("MAR = 'ROT' AND INH = 'ALPHA'")));
    EXPECT_EQ(raised, 1);
    m.mask.Eingabezeile(1)->setValueText(QStringLiteral("rot"));
    EXPECT_EQ(m.changes.count(QStringLiteral("MAR = 'ROT' AND INH = 'ALPHA'")), raised);

    m.changes.clear();
    m.bestand.clear();
    m.mask.BeginUpdate();
    m.mask.Eingabezeile(1)->setValueText(QStringLiteral("Blau"));
    m.mask.setBestand(QStringLiteral("IR"), true);
    EXPECT_TRUE(m.changes.isEmpty());
    EXPECT_TRUE(m.bestand.isEmpty());
    m.mask.EndUpdate();
    EXPECT_EQ(m.bestand.first(), QStringLiteral("DE,IR"));
}

TEST(SaveStrings, RoundTrip) {
    Mask m(3);
    const QStringList rows{"|MAR|~|Rot", "0|STS|<=|1", "1|INH|=|Alpha|Beta"};
    m.run(rows, QStringLiteral("1|1|1|0|0|DE IR EU "));
    EXPECT_EQ(m.mask.GetSaveString(0), QStringLiteral("1|1|1|0|0|DE IR EU "));
    EXPECT_EQ(m.mask.GetSaveString(1), QStringLiteral("|MAR|~|Rot"));
    EXPECT_EQ(m.mask.GetSaveString(2), QStringLiteral("0|STS|<=|1"));
    // A "|" typed into a value survives.
    EXPECT_EQ(m.mask.GetSaveString(3), QStringLiteral("1|INH|=|Alpha|Beta"));
    EXPECT_THROW(m.mask.GetSaveString(4), RuntimeError);

    Mask copy(3);
    QStringList saved;
    for (qint16 r = 1; r <= 3; ++r) saved << m.mask.GetSaveString(r);
    copy.run(saved, m.mask.GetSaveString(0));
    EXPECT_EQ(copy.mask.Suchstring(), m.mask.Suchstring());
    EXPECT_EQ(copy.mask.Bestaende(), QStringLiteral("015035045"));
}

// Restoring other rows into a mask that held a search: the expression is that of the rows
// restored, whatever editor row 1 has.
TEST(SaveStrings, ARestoredMaskSearchesItsRowsAndNotTheOnesBefore) {
    Mask m(3);
    m.run({"|STS|<=|1", "0|MAR|=|Rot", "0|INH|=|Alpha"});
    ASSERT_EQ(m.mask.Suchstring(), QStringLiteral("STS <= '20' AND MAR = 'ROT' AND INH = 'ALPHA'"));
    const struct {
        QStringList rows;
        const char* expression;
    } cases[] = {
        {{"|TYP|=|3", "0|MAR|=|", "0|INH|=|"}, "TYP = 'B'"},
        {{"|TYP|=|3", "0|STS|=|5", "0|INH|=|"}, "TYP = 'B' AND STS = '50'"},
        {{"|STS|=|0", "0|MAR|=|Blau", "0|INH|=|"}, "MAR = 'BLAU'"},
        {{"|MAR|=|Rot", "0|INH|=|", "0|VER|=|"}, "MAR = 'ROT'"},
        {{"|STS|<=|1", "0|MAR|=|", "0|INH|=|"}, "STS <= '20'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        m.changes.clear();
        EXPECT_EQ(m.run(c.rows), QString::fromUtf8(c.expression));
        EXPECT_EQ(m.changes.value(m.changes.size() - 1), QString::fromUtf8(c.expression));
        EXPECT_TRUE(m.mask.isValid());
        for (qint16 r = 1; r <= 3; ++r) EXPECT_EQ(m.mask.GetSaveString(r), c.rows[r - 1].section(u'|', 0, 2) + u'|' +
                                                                                  c.rows[r - 1].section(u'|', 3));
    }
}

TEST(SaveStrings, RegisterStringEdgeCases) {
    Mask m(1);
    m.mask.SetSaveString(0, QStringLiteral("0|0|0|1|0|"));
    EXPECT_EQ(m.mask.GetSaveString(0), QStringLiteral("0|0|0|1|0|"));
    m.mask.SetSaveString(0, QStringLiteral("1|1|1|0|1"));
    EXPECT_EQ(m.mask.GetSaveString(0), QStringLiteral("0|0|0|0|0|"));
    m.mask.SetSaveString(0, QStringLiteral("0|0|0|0|0|R2 DD XX "));
    EXPECT_EQ(m.mask.GetSaveString(0), QStringLiteral("1|0|0|0|0|DE R2 "));
    // Row 2 keeps its and/or choice when the first field is no number.
    Mask two(2);
    two.run({"|MAR|=|A", "1|MAR|=|B"});
    two.mask.SetSaveString(2, QStringLiteral("x|MAR|=|C"));
    EXPECT_EQ(two.mask.GetSaveString(2), QStringLiteral("1|MAR|=|C"));
}

TEST(Registers, ChoiceOnlineSwitchAndChangeBestand) {
    Mask m(1, hvx::testing::kOnlineCatalogue);
    m.mask.nodeChecked(0, true); // heading R1 ticks its registers
    ASSERT_FALSE(m.bestand.isEmpty());
    EXPECT_EQ(m.bestand.last(), QStringLiteral("DE,IR,EU"));
    EXPECT_EQ(m.mask.Bestaende(), QStringLiteral("015035045"));
    EXPECT_TRUE(m.mask.BestandOffline(QStringLiteral("DE")));
    EXPECT_FALSE(m.mask.BestandOnline(QStringLiteral("DE")));
    EXPECT_TRUE(m.mask.registerList().onlineVisible);

    m.mask.setBestand(QStringLiteral("US"), true);
    EXPECT_FALSE(m.mask.BestandOffline(QStringLiteral("US")));
    EXPECT_TRUE(m.mask.BestandOnline(QStringLiteral("US")));
    EXPECT_TRUE(m.mask.Bestand(QStringLiteral("ONLINE")));
    EXPECT_FALSE(m.mask.registerList().onlineEnabled);
    EXPECT_TRUE(m.mask.BestandOnline(QStringLiteral("DE")));

    m.mask.setBestand(QStringLiteral("US"), false);
    EXPECT_TRUE(m.mask.registerList().onlineEnabled);
    EXPECT_TRUE(m.mask.Bestand(QStringLiteral("ONLINE"))); // stays ticked once forced

    m.mask.setVantrelGo(true);
    m.mask.Refresh();
    EXPECT_FALSE(m.mask.BestandOffline(QStringLiteral("DE")));
    EXPECT_FALSE(m.mask.registerList().onlineVisible);
    EXPECT_EQ(m.mask.OnlineMessage(15), QString());
}

TEST(Registers, StatusConditionDecidesTheOnlineSwitch) {
    Mask m(2, hvx::testing::kOnlineCatalogue);
    m.run({"|MAR|=|Rot", "0|STS|=|1"});
    EXPECT_FALSE(m.mask.StatusOffen());
    EXPECT_TRUE(m.mask.registerList().onlineEnabled);
    m.mask.Eingabezeile(2)->ValueSet(QStringLiteral("11"));
    EXPECT_EQ(m.mask.Suchstring(), QStringLiteral("MAR = 'ROT' AND STS >= '50'"));
    EXPECT_TRUE(m.mask.StatusOffen());
    EXPECT_FALSE(m.mask.registerList().onlineEnabled);
}

TEST(Registers, OnlyAStatusConditionAmongTheValidMarksLeavesTheSwitchFree) {
    // The local edition holds the valid marks only, so a query without any status
    // condition (a blank status row) or one that admits refused, withdrawn or deleted marks
    // forces the switch on. The switch shows only where it can act: where the host can go
    // online, or where a register of the list has no local data; with neither, the search
    // stays local and the switch stays hidden, forced or not.
    struct Case {
        const char* name;
        QStringList rows;
        bool onlineAvailable;
        bool registerWithoutLocalData; // the list holds one (unticked)
        bool visible, forced;
    };
    const Case cases[] = {
        {"no server, no status", {"|MAR|=|Rot", "0|STS|=|"}, false, false, false, true},
        {"server, no status", {"|MAR|=|Rot", "0|STS|=|"}, true, false, true, true},
        {"server, all valid", {"|MAR|=|Rot", "0|STS|=|1"}, true, false, true, false},
        {"no server, all valid", {"|MAR|=|Rot", "0|STS|=|1"}, false, false, false, false},
        {"server, registrations", {"|MAR|=|Rot", "0|STS|=|4"}, true, false, true, false},
        {"server, refused marks admitted", {"|MAR|=|Rot", "0|STS|=|11"}, true, false, true, true},
        {"no server, refused marks admitted", {"|MAR|=|Rot", "0|STS|=|11"}, false, false, false, true},
        {"server, valid and refused", {"|MAR|=|Rot", "0|STS|=|2"}, true, false, true, true},
        {"server, refusals", {"|MAR|=|Rot", "0|STS|=|5"}, true, false, true, true},
        {"server, withdrawn", {"|MAR|=|Rot", "0|STS|=|9"}, true, false, true, true},
        {"server, deleted", {"|MAR|=|Rot", "0|STS|=|10"}, true, false, true, true},
        {"no server, online register, no status", {"|MAR|=|Rot", "0|STS|=|"}, false, true, true, true},
        {"no server, online register, all valid", {"|MAR|=|Rot", "0|STS|=|1"}, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask m(2, c.registerWithoutLocalData ? hvx::testing::kOnlineCatalogue : hvx::testing::kLocalCatalogue);
        m.mask.setOnlineAvailable(c.onlineAvailable);
        m.run(c.rows);
        EXPECT_EQ(m.mask.StatusOffen(), c.forced) << m.mask.Suchstring().toStdString();
        EXPECT_EQ(m.mask.registerList().onlineVisible, c.visible);
        EXPECT_EQ(m.mask.Bestand(QStringLiteral("ONLINE")), c.forced);
        EXPECT_EQ(m.mask.registerList().onlineEnabled, !c.forced);
        EXPECT_EQ(m.mask.BestandOnline(QStringLiteral("DE")), c.forced);
    }
}

TEST(Registers, RegisterBeforeAnyHeadingIsKeptAtTheTopAndCounts) {
    auto prompt = std::make_shared<hvx::ScriptedPrompt>();
    auto old = hvx::setErrorPrompt(prompt);
    Mask m(1, QStringLiteral("25|AT|Österreichische Marken|Austrian marks\r\n") + hvx::testing::kLocalCatalogue);
    hvx::setErrorPrompt(old);
    EXPECT_TRUE(prompt->requests().isEmpty());
    const hvx::RegisterList& list = m.mask.registerList();
    ASSERT_EQ(list.find("AT"), 0) << "the first entry is read";
    EXPECT_EQ(list.node(0).parent, -1);
    EXPECT_FALSE(list.node(0).bold);
    EXPECT_EQ(list.find("R1"), 1);
    EXPECT_GE(list.find("EU"), 0);
    m.mask.setBestand(QStringLiteral("AT"), true);
    EXPECT_TRUE(m.mask.BestandOffline(QStringLiteral("AT")));
    EXPECT_EQ(m.mask.Bestaende(), QStringLiteral("025"));

    // Each node keeps its own entry's name in either language.
    m.mask.setLanguage(QStringLiteral("EN"));
    EXPECT_EQ(list.node(list.find("AT")).text, QStringLiteral("Austrian marks"));
    EXPECT_EQ(list.node(list.find("DE")).text, QStringLiteral("German marks"));
    EXPECT_EQ(list.node(list.find("R1")).text, QStringLiteral("Trademarks"));
    EXPECT_EQ(list.node(list.find("CH")).text, QStringLiteral("Swiss marks"));
}

TEST(MaskRows, BuildRowsPresetsAndShrinks) {
    MaskModel mask;
    mask.setVorbelegung(true);
    mask.SetRowsTyp(3, hvx_Suchmaske_Profi);
    EXPECT_EQ(mask.Eingabezeile(1)->FieldIndex(), 1);
    EXPECT_EQ(mask.Eingabezeile(2)->FieldIndex(), 5);
    EXPECT_EQ(mask.Eingabezeile(3)->FieldIndex(), 20);
    EXPECT_FALSE(mask.Eingabezeile(1)->andOrVisible());
    EXPECT_TRUE(mask.Eingabezeile(2)->andOrVisible());
    mask.setRows(1);
    EXPECT_EQ(mask.Eingabezeile(2), nullptr);
    EXPECT_EQ(mask.Eingabezeile(1)->FieldIndex(), 20);
    mask.setTyp(hvx_suchmaske_Aehnlich);
    EXPECT_EQ(mask.Eingabezeile(1)->Typ(), QStringLiteral("ÄHNL"));
    EXPECT_NE(mask.Eingabezeile(0), nullptr);
}

} // namespace
