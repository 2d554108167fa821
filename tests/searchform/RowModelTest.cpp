/*
 * Builds single search rows, feeds them a field, an operator and a value, and checks what RowModel
 * offers, reports and refuses. Row is the shared fixture: it sets a model up, records the last
 * EnabledSearch signal, and its set() enters the three parts in the order the model needs. Two
 * tables, Check and Stop, drive the parameterized tests, which compare the whole error text with
 * the expected one. The other tests cover the field lists, rewritten values, the language of
 * messages, and rows whose value comes from a list.
 */
#include "searchform/RowModel.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

// An expert row as the mask sets one up: data version, then row number, type and language.
struct Row {
    RowModel r;
    // Starts as true, so a model that emits nothing counts as accepting the value. A refused case
    // therefore passes only if EnabledSearch(false) really arrived.
    bool lastEnabled = true;
    explicit Row(const QString& language = QStringLiteral("DE"), qint32 version = 200411, qint16 row = 3,
                 bool onlyBlue = false, const QString& typ = QString()) {
        // Connected before the set-up calls, so a signal they emit is recorded too. The lambda
        // holds this, so a Row has to stay at the address it was constructed at.
        QObject::connect(&r, &RowModel::EnabledSearch, [this](bool e) { lastEnabled = e; });
        r.SetVersion(version);
        // The fourth argument is false for row 1 and true from row 2 on. The row number given here
        // is the one the error texts quote, so tests expecting "Zeile 3" rely on the default of 3.
        r.MultiSet(row, typ, language, row > 1, 0, 0, 0x404080, 0xF0F0FF);
        r.setOnlyBlue(onlyBlue);
    }
    // Field, operator and value as a save string restores them, then the tidying check a
    // closing picker runs.
    void set(const char* code, const char* op, const QString& value, bool tidy = false) {
        // The field comes first because an operator is accepted only if the current field offers
        // it, and the value is judged under both. A field code or operator the row does not offer
        // is ignored without an error, so a misspelt one in a test table would quietly check the
        // row's previous field or operator instead.
        r.FieldKurzSet(QLatin1String(code));
        r.OperatorSet(QString::fromUtf8(op));
        r.ValueSet(value);
        if (tidy) r.pickerClosed();
    }
};

// Keeps the order of the model's list, because the tests check positions as well as presence.
QStringList codes(const RowModel& r) {
    QStringList out;
    for (const tField& f : r.fields()) out << f.sCode;
    return out;
}

// With version 200410 the owner field INH stands at index 7 and VNO is missing. From 200411 INH
// moves to 8, as the list has one more entry ahead of it, and VNO follows directly after VER.
TEST(FieldCatalogue, ExpertListFollowsDataVersionAndGoodsFlag) {
    Row old(QStringLiteral("DE"), 200410);
    EXPECT_EQ(codes(old.r).indexOf("INH"), 7);
    EXPECT_FALSE(codes(old.r).contains("VNO"));
    old.r.FieldKurzSet(QStringLiteral("VER"));
    EXPECT_EQ(old.r.operatorItems(), QStringList{"="});

    // Version 0 has to give the same list as 200411, so a row without a known data version is
    // treated like the current one here.
    for (qint32 version : {200411, 0}) {
        Row current(QStringLiteral("DE"), version);
        const QStringList c = codes(current.r);
        EXPECT_EQ(c.indexOf("INH"), 8);
        EXPECT_EQ(c.indexOf("VNO"), c.indexOf("VER") + 1);
        EXPECT_EQ(c.size(), 24);
    }

    // The language is given with blanks and in lower case: the captions still come out in English,
    // so the field list trims the code and ignores its case.
    Row blue(QStringLiteral(" en "), 200411, 3, true);
    // Stops the test on an empty list, because last() must not be called on one.
    ASSERT_FALSE(blue.r.fields().isEmpty());
    EXPECT_EQ(blue.r.fields().last().sCaption, QStringLiteral("Goods"));
    blue.r.FieldKurzSet(QStringLiteral("WAR"));
    EXPECT_EQ(blue.r.operatorItems(), (QStringList{"=", "<>"}));
    // WAR is the chosen field when the flag goes off. The row cannot keep it and falls back to
    // MAR, so a caller has to read the field again after changing the flag.
    blue.r.setOnlyBlue(false);
    EXPECT_EQ(blue.r.FieldKurz(), QStringLiteral("MAR"));
}

TEST(FieldCatalogue, RowTypesAndLanguage) {
    // The row type is trimmed and compared without regard to case, so " ident " selects the short
    // list of an identical search. That row shows a fixed label in place of its choosers.
    Row ident(QStringLiteral("DE"), 200411, 1, false, QStringLiteral(" ident "));
    EXPECT_EQ(codes(ident.r), (QStringList{"MAR", "REG", "INH", "CRY", "STS", "CLA"}));
    EXPECT_TRUE(ident.r.labelVisible());
    EXPECT_FALSE(ident.r.choosersVisible());
    EXPECT_EQ(ident.r.labelText(), QStringLiteral("Markentext"));

    // The similarity row offers VOC but neither REG nor INH, and "~" is its only operator.
    Row similar(QStringLiteral("EN"), 200411, 1, false, QStringLiteral("ÄHNL"));
    EXPECT_EQ(codes(similar.r), (QStringList{"MAR", "VOC", "CRY", "STS", "CLA"}));
    EXPECT_EQ(similar.r.operatorItems(), QStringList{"~"});

    Row expert;
    expert.r.FieldKurzSet(QStringLiteral("CLA"));
    expert.r.AndOrIdxSet(1);
    EXPECT_EQ(expert.r.operatorItems(), (QStringList{"IN", "NOT IN"}));
    // A language change on a filled row keeps the choices and only translates them: CLA stays
    // selected under its English caption, and the link chosen by index 1 now reads "OR". The class
    // picker stays available as well.
    expert.r.LanguageSet(QStringLiteral("EN"));
    EXPECT_EQ(expert.r.Field(), QStringLiteral("Nice Class(es)"));
    EXPECT_EQ(expert.r.AndOr(), QStringLiteral("OR"));
    EXPECT_TRUE(expert.r.pickerVisible(RowModel::Klassen));
}

// One value and its verdict. The message is both the expected text and the expected outcome, so it
// must never be null: the test reads its first character to tell accepted from refused.
struct Check {
    const char* code;
    const char* op;
    const char* value;
    bool onlyBlue;
    const char* message; // "" accepted
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside Check.
// Without it a failing case would be listed as raw bytes.
void PrintTo(const Check& c, std::ostream* os) { *os << c.code << " " << c.op << " " << c.value; }

class ValidationTest : public ::testing::TestWithParam<Check> {};

// A refusal shows in three places that must agree: the error text, the last EnabledSearch signal
// and valueRefused(). Checking all three catches a row that shows a message but leaves the search
// enabled.
TEST_P(ValidationTest, RefusesWithTheKindsMessage) {
    const Check& c = GetParam();
    Row row(QStringLiteral("DE"), 200411, 3, c.onlyBlue);
    row.set(c.code, c.op, QString::fromUtf8(c.value));
    EXPECT_EQ(row.r.Errordescription(), QString::fromUtf8(c.message));
    EXPECT_EQ(row.lastEnabled, *c.message == 0);
    EXPECT_EQ(row.r.valueRefused(), *c.message == 0 ? false : true);
}

// The row number is part of these texts, so they fit only a Row built as number 3, as
// ValidationTest does.
constexpr const char kKlassen[] = "Ungültige Klassen in Zeile 3. Bitte wählen Sie die gewünschten Klassen durch "
                                  "Klicken auf das neben der Zeile stehende Symbol.";
constexpr const char kBild[] = "Ungültige Bildklasse in Zeile 3. Bitte wählen Sie eine gültige Bildklasse durch "
                               "Klicken auf das neben der Zeile stehende Symbol.";
constexpr const char kDatum[] = "Ungültiges Datum in Zeile 3";
constexpr const char kText[] = "Ungültiger Suchstring in Zeile 3";
constexpr const char kLand[] = "Ungültiger Wert in Zeile 3";
// Brackets in a mark row: how word groups are written, or what the operator takes instead.
constexpr const char kWortgruppen[] =
    "Ungültiger Suchstring in Zeile 3: Jede Wortgruppe steht in eigenen Klammern und enthält mindestens ein Wort; "
    "zwischen den Gruppen steht OR mit einem Leerzeichen davor und danach, z. B. (ROT WEISS) OR (BLAU).";
constexpr const char kKlammernAehnlich[] =
    "Ungültiger Suchstring in Zeile 3: Klammern sind bei der Ähnlichkeitssuche nicht möglich. Bitte geben Sie die "
    "Wörter ohne Klammern ein; mehrere Wortgruppen in der Profirecherche jede in einer eigenen Zeile mit ~, die "
    "Zeilen mit ODER verbunden.";
// A "!" in a mark row: right in front of a word, and only with "=".
constexpr const char kNicht[] = "Ungültiger Suchstring in Zeile 3: Ein \"!\" steht direkt vor dem Wort, das nicht "
                                "vorkommen soll, und nur mit dem Operator =, z. B. ROT !BLAU.";
// A "!" before a word of a goods, owner, representative or colour row: only a mark row
// leaves a word out.
constexpr const char kNichtWaren[] =
    "Ungültiger Suchstring in Zeile 3: Ein \"!\" schließt in den Waren kein Wort aus. Ein Wort, das nicht vorkommen "
    "soll, geben Sie ohne \"!\" in einer eigenen Zeile mit dem Operator <> ein.";
// FAR rows get this text. INH and VER rows get the next one, which also points to the == operator.
constexpr const char kNichtWort[] = "Ungültiger Suchstring in Zeile 3: Ein \"!\" schließt nur im Markentext ein Wort "
                                    "aus. Bitte geben Sie das Wort ohne \"!\" ein.";
constexpr const char kNichtWortExakt[] =
    "Ungültiger Suchstring in Zeile 3: Ein \"!\" schließt nur im Markentext ein Wort aus. Bitte geben Sie das Wort "
    "ohne \"!\" ein oder verwenden Sie den == Operator, um genau diesen Text zu suchen.";
constexpr const char kKlammernUngleich[] =
    "Ungültiger Suchstring in Zeile 3: Wortgruppen in Klammern sind nur mit dem Operator = möglich; ein Wort "
    "schließen Sie mit \"!\" davor aus, z. B. (ROT !BLAU).";

// Neighbouring cases mark the limits: classes run from 1 to 45, a date must exist in the calendar
// (31.02. does not), and an offset to %LASTRUN% may be 30 but neither 0 nor 1000. In a mark row
// the flag decides about brackets: "(A)" with "=" is refused without it, while "(A B) OR (C)" is
// accepted with it. A missing word in a group outranks a lone "!": "(ROT) OR (!&)" leaves the
// second group empty and gets the group text, but "(ROT !&)" still holds ROT and gets the "!"
// text. WAR cases need the flag, since a row without it drops that field.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValidationTest,
    ::testing::Values(
        Check{"CLA", "IN", "1-45", false, ""}, Check{"CLA", "IN", "", false, ""},
        Check{"CLA", "IN", "0", false, kKlassen}, Check{"CLA", "IN", "46", false, kKlassen},
        Check{"CLA", "IN", "12a", false, kKlassen}, Check{"CLA", "IN", "1.5", false, kKlassen},
        Check{"ADA", ">=", "", false, ""}, Check{"ADA", ">=", "%lastrun% - 30", false, ""},
        Check{"ADA", ">=", "16.06.2014", false, ""}, Check{"ADA", ">=", "%LASTRUN%+1000", false, kDatum},
        Check{"ADA", ">=", "%LASTRUN%-0", false, kDatum}, Check{"ADA", ">=", "06/16/2014", false, kDatum},
        Check{"ADA", ">=", "31.02.2014", false, kDatum}, Check{"VOC", "=", "AEI", false, ""},
        Check{"VOC", "=", "A E", false, kText}, Check{"VOC", "=", "A*", false, kText},
        Check{"MAR", "=", "(A)", false, kText}, Check{"MAR", "=", "A*", false, ""},
        Check{"MAR", "=", "*A", false, ""}, Check{"MAR", "=", "(A B) OR (C)", true, ""},
        Check{"MAR", "=", "(a) or (b)", true, ""}, Check{"MAR", "=", "(A)  OR  (B)", true, ""},
        Check{"MAR", "=", "*(A) OR (B)*", true, ""}, Check{"MAR", "=", "()", true, kWortgruppen},
        Check{"MAR", "=", "(A (B))", true, kWortgruppen}, Check{"MAR", "=", "(A) (B)", true, kWortgruppen},
        Check{"MAR", "=", "(A)OR(B)", true, kWortgruppen}, Check{"MAR", "=", "(A", true, kWortgruppen},
        Check{"MAR", "=", "A) OR (B", true, kWortgruppen}, Check{"MAR", "~", "(A)", true, kKlammernAehnlich},
        Check{"MAR", "~", "(ROT)(BLAU)", true, kKlammernAehnlich}, Check{"MAR", "~", "Rot (Blau)", false, kKlammernAehnlich},
        Check{"MAR", "<>", "(ROT)", true, kKlammernUngleich}, Check{"MAR", "<>", "(ROT) OR (BLAU)", true, kKlammernUngleich},
        // Where "=" takes no word groups either (a register searched online), "<>" has nothing to point to.
        Check{"MAR", "<>", "(ROT)", false, kText}, Check{"AKT", "=", "(12)", true, kText},
        // A whole text is searched as the register holds it, brackets and all.
        Check{"MAR", "==", "Hallo (Welt)", true, ""}, Check{"MAR", "==", "((X))", false, ""},
        Check{"MAR", "==", "Smiley :-)", true, ""}, Check{"INO", "==", "Halle (Saale)", false, ""},
        Check{"MAR", "=", "Hallo (Welt)", true, kWortgruppen}, Check{"MAR", "<>", "Hallo (Welt)", false, kText},
        Check{"CRY", "IN", "de, em", false, ""}, Check{"CRY", "IN", "DE EM", false, ""},
        Check{"CRY", "IN", "DEU", false, kLand}, Check{"CRY", "IN", "D1", false, kLand},
        Check{"CRY", "IN", "D*", false, kLand}, Check{"CRY", "IN", "Ö1", false, kLand},
        Check{"IMG", "=", "", false, ""}, Check{"IMG", "=", "12", false, ""},
        Check{"IMG", "=", "001.002.003", false, ""}, Check{"WKL", "=", "01.02", false, ""},
        Check{"IMG", "=", "Haus", false, kBild}, Check{"WKL", "=", "1,5", false, kBild},
        Check{"WKL", "=", "1.2.3.4", false, kBild}, Check{"REG", "IN", "x' OR '1'='1", false, ""},
        Check{"SWO", "==", "(anything)", false, ""},
        // A "!" before a word leaves it out, with word groups or without; one without its word,
        // or under another operator, is refused, and so is a group whose word went.
        Check{"MAR", "=", "!Rot", false, ""}, Check{"MAR", "=", "Rot & !Blau", true, ""},
        Check{"MAR", "=", "(Rot) OR (!Blau)", true, ""}, Check{"MAR", "==", "!Rot !", false, ""},
        Check{"MAR", "=", "Rot !", false, kNicht}, Check{"MAR", "=", "(ROT !&)", true, kNicht},
        Check{"MAR", "<>", "!Rot", false, kNicht}, Check{"MAR", "~", "Rot !Blau", true, kNicht},
        Check{"MAR", "=", "(ROT) OR (!&)", true, kWortgruppen}, Check{"MAR", "=", "(&)", true, kWortgruppen},
        // Any other word row would search the word behind a "!" itself; one inside or after a
        // word, or without a word behind it, goes with the characters no word holds.
        Check{"WAR", "=", "!Kaffee", true, kNichtWaren}, Check{"WAR", "<>", "Tee & !Kaffee", true, kNichtWaren},
        Check{"WAR", "=", "Yahoo! Do!t", true, ""}, Check{"WAR", "=", "Kaffee !", true, ""},
        Check{"INH", "=", "Meier,!!Hansen", false, kNichtWortExakt}, Check{"INH", "==", "!Meier", false, ""},
        Check{"VER", "=", "(!Schmidt)", false, kNichtWortExakt}, Check{"FAR", "=", "Rot-!Blau", false, kNichtWort},
        Check{"FAR", "=", "Rot!", false, ""}));

// Tidying sorts the classes and joins runs: 1, 2 and 3 become "1-3", while the pair 7 and 8 stays
// listed singly. A date gets two-digit day and month and a four-digit year, so "1.2.14" ends as
// "01.02.2014".
TEST(Validation, TidyingRewritesClassesAndDates) {
    Row row;
    row.set("CLA", "IN", QStringLiteral("3 1 2 5 7 8"), true);
    EXPECT_EQ(row.r.valueText(), QStringLiteral("1-3,5,7,8"));
    row.set("ADA", "=", QStringLiteral("1.2.14"));
    EXPECT_EQ(row.r.valueText(), QStringLiteral("1.2.14")); // only a tidying check rewrites
    row.r.pickerClosed();
    EXPECT_EQ(row.r.valueText(), QStringLiteral("01.02.2014"));
}

// Two readings of the language live side by side. Messages are German only for exactly "DE", so
// "de" gets the English text, while the field captions ignore case and stay German. Normalizing
// the code in one place would change what the other shows.
TEST(Validation, MessagesFollowTheExactLanguageCode) {
    Row de(QStringLiteral("DE"));
    de.set("ADA", "=", QStringLiteral("morgen"));
    EXPECT_EQ(de.r.Errordescription(), QStringLiteral("Ungültiges Datum in Zeile 3"));
    Row lower(QStringLiteral("de"));
    lower.set("ADA", "=", QStringLiteral("morgen"));
    EXPECT_EQ(lower.r.Errordescription(), QStringLiteral("Invalid date in row 3. Please enter the date as DD.MM.YYYY."));
    EXPECT_EQ(lower.r.Field(), QStringLiteral("Anmeldedatum")); // lists follow the trimmed code
    Row en(QStringLiteral("EN"), 200411, 2);
    en.set("CLA", "IN", QStringLiteral("99"));
    EXPECT_EQ(en.r.Errordescription(),
              QStringLiteral("Invalid classes in row 2. Please select the desired classes by clicking on the icon "
                             "shown next to the line."));
}

// The English program's rows say the same in English.
TEST(Validation, BracketMessagesInEnglish) {
    // Each entry pairs an operator with a value that breaks a different rule, so the four texts
    // are told apart by operator and value alone. The flag is on in the loop below because the
    // first and third texts appear only where word groups are allowed.
    const struct {
        const char* op;
        const char* value;
        const char* message;
    } cases[] = {
        {"=", "(A) (B)",
         "Invalid searchstring in row 2: each group of words stands in brackets of its own and holds at least one word; "
         "between the groups stands OR with a blank before and after it, e.g. (RED WHITE) OR (BLUE)."},
        {"~", "(RED)(BLUE)",
         "Invalid searchstring in row 2: brackets are not possible in a similarity search. Please enter the words "
         "without brackets; several groups of words in the professional search each in a row of its own with ~, the "
         "rows joined by OR."},
        {"<>", "(RED)",
         "Invalid searchstring in row 2: word groups in brackets are only possible with the operator =; exclude a word "
         "with \"!\" in front of it, e.g. (RED !BLUE)."},
        {"~", "Red !Blue",
         "Invalid searchstring in row 2: a \"!\" stands right in front of the word that must not occur, and only with "
         "the operator =, e.g. RED !BLUE."},
    };
    for (const auto& c : cases) {
        // All cases fail at the same lines, so the trace names the value at fault. A fresh Row for
        // each case keeps an earlier message or refusal from leaking into the next.
        SCOPED_TRACE(c.value);
        Row row(QStringLiteral("EN"), 200411, 2, true);
        row.set("MAR", c.op, QString::fromUtf8(c.value));
        EXPECT_EQ(row.r.Errordescription(), QString::fromUtf8(c.message));
        EXPECT_TRUE(row.r.valueRefused());
    }
}

// So do the goods, owner, representative and colour rows' "!" texts.
TEST(Validation, NotBeforeAWordMessagesInEnglish) {
    // The same mistake, a "!" in front of a word, gives a different hint in each field: WAR points
    // to a row of its own with <>, VER to ==, and FAR only asks for the word without "!".
    const struct {
        const char* code;
        const char* value;
        const char* message;
    } cases[] = {
        {"WAR", "Tea !Coffee",
         "Invalid searchstring in row 2: a \"!\" leaves no word of the goods out. Enter a word that must not occur "
         "without \"!\" in a row of its own with the operator <>."},
        {"VER", "!Smith",
         "Invalid searchstring in row 2: a \"!\" leaves a word out only in the trademark text. Please enter the word "
         "without \"!\", or use the == operator to search for exactly this text."},
        {"FAR", "!Red",
         "Invalid searchstring in row 2: a \"!\" leaves a word out only in the trademark text. Please enter the word "
         "without \"!\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The flag is on for the sake of WAR; VER and FAR are refused with it just the same.
        Row row(QStringLiteral("EN"), 200411, 2, true);
        row.set(c.code, "=", QString::fromUtf8(c.value));
        EXPECT_EQ(row.r.Errordescription(), QString::fromUtf8(c.message));
        EXPECT_TRUE(row.r.valueRefused());
    }
}

// Carries language, data version and flag besides the input, because the stopword lists change
// with version and flag and the text with the language.
struct Stop {
    const char* language;
    qint32 version;
    bool onlyBlue;
    const char* code;
    const char* op;
    const char* value;
    const char* message;
};

void PrintTo(const Stop& s, std::ostream* os) { *os << s.code << " " << s.value << " " << s.version; }

class StopwordTest : public ::testing::TestWithParam<Stop> {};

// Always uses row 2, the number the expected texts quote. A stopword also has to disable the
// search, not merely show a message.
TEST_P(StopwordTest, NamesTheFoundWords) {
    const Stop& s = GetParam();
    Row row(QLatin1String(s.language), s.version, 2, s.onlyBlue);
    row.set(s.code, s.op, QString::fromUtf8(s.value));
    EXPECT_EQ(row.r.Errordescription(), QString::fromUtf8(s.message));
    EXPECT_EQ(row.lastEnabled, *s.message == 0);
}

constexpr const char kGmbhDe[] = "Bei dem Wort \"GMBH\" in Zeile 2 handelt es sich um ein Stoppwort. Verwenden Sie "
                                 "für die Suche nach Stoppwörtern den == Operator.";

// Found words are reported folded and in upper case, in typed order and with repeats: "für"
// becomes FUER, and "und und" becomes "UND UND" with the plural text. Other words are left out, so
// "Meier GmbH & Co. KG" names only GMBH, CO and KG. Lists differ by field and version: GMBH stops
// an INH row with 200411 but not with 200410, and "Law Office" stops VER but not INH. With == the
// GmbH value passes, as it does in an INH row with the flag on.
INSTANTIATE_TEST_SUITE_P(
    Lists, StopwordTest,
    ::testing::Values(
        Stop{"DE", 200411, false, "INH", "=", "Meier GmbH", kGmbhDe},
        Stop{"DE", 200411, false, "INH", "==", "Meier GmbH", ""},
        Stop{"EN", 200411, false, "INH", "=", "Meier GmbH & Co. KG",
             "The words \"GMBH CO KG\" in row 2 are not searchable. Please use the == operator."},
        Stop{"DE", 200411, true, "INH", "=", "Meier GmbH", ""},
        Stop{"EN", 200411, true, "FAR", "=", "rot und blau",
             "The word \"UND\" in row 2 is not searchable. Please use the == operator."},
        Stop{"EN", 200411, false, "FAR", "=", "blau", ""},
        Stop{"EN", 200411, false, "VER", "=", "Rechtsanwalt Meier",
             "The word \"RECHTSANWALT\" in row 2 is not searchable. Please use the == operator."},
        Stop{"EN", 200411, false, "VER", "=", "Meier Law Office",
             "The words \"LAW OFFICE\" in row 2 are not searchable. Please use the == operator."},
        Stop{"EN", 200411, false, "INH", "=", "Meier Law Office", ""},
        Stop{"EN", 200410, false, "INH", "=", "Patentanwaelte Meier",
             "The word \"PATENTANWAELTE\" in row 2 is not searchable. Please use the == operator."},
        Stop{"EN", 200410, false, "VER", "=", "Patentanwaelte Meier",
             "The word \"PATENTANWAELTE\" in row 2 is not searchable. Please use the == operator."},
        Stop{"EN", 200410, false, "INH", "=", "Meier GmbH", ""},
        Stop{"EN", 200410, false, "FAR", "=", "farbig",
             "The word \"FARBIG\" in row 2 is not searchable. Please use the == operator."},
        Stop{"EN", 0, false, "INH", "=", "Agenturhaus", ""},
        Stop{"EN", 200411, false, "INH", "=", "   ", ""},
        Stop{"EN", 200411, false, "FAR", "=", "und und",
             "The words \"UND UND\" in row 2 are not searchable. Please use the == operator."},
        Stop{"EN", 200411, false, "FAR", "=", "für",
             "The word \"FUER\" in row 2 is not searchable. Please use the == operator."}));

// The same owner value is refused in an expert row with "=", so it is the row type IDENT that
// switches the check off here.
TEST(Stopwords, IdenticalOwnerRowsAreNotChecked) {
    Row ident(QStringLiteral("DE"), 200411, 1, false, QStringLiteral("IDENT"));
    ident.set("INH", "=", QStringLiteral("Meier GmbH"));
    EXPECT_TRUE(ident.r.Errordescription().isEmpty());
}

TEST(ValueLists, StatusAndMarkKindRowsReportTheirEntries) {
    Row row;
    QStringList reported;
    // Keeps only the latest report, and ignores the signal's first argument. The entries compared
    // below are field, operator and value.
    QObject::connect(&row.r, &RowModel::Change,
                     [&](const QString&, const QString& f, const QString& o, const QString& v) {
                         reported = {f, o, v};
                     });
    row.r.FieldKurzSet(QStringLiteral("STS"));
    // Choosing the field is reported at once, with an empty value, but the row does not count as
    // used until an entry is picked.
    EXPECT_FALSE(row.r.Used());
    EXPECT_EQ(reported, (QStringList{"STS", "=", ""}));
    // A number selects an entry by position, and ValueIdx() returns that position. Value() returns
    // what the entry stands for in the search, here "50" for position 5.
    row.r.ValueSet(QStringLiteral("5"));
    EXPECT_EQ(row.r.ValueIdx(), QStringLiteral("5"));
    EXPECT_EQ(row.r.Value(), QStringLiteral("50"));
    // An entry can also be chosen by its caption, and it may bring its own operator: this one
    // switches the row from "=" to "<=" with the value 20. It sits at position 1, which the
    // rejected "12" below leaves in place; with twelve entries counted from 0, the last position
    // is 11.
    row.r.ValueSet(QStringLiteral("Alle gültigen"));
    EXPECT_EQ(row.r.Operator(), QStringLiteral("<="));
    EXPECT_EQ(row.r.Value(), QStringLiteral("20"));
    EXPECT_TRUE(row.r.Used());
    EXPECT_EQ(row.r.statusItems().size(), 12);
    row.r.ValueSet(QStringLiteral("12")); // no such entry: nothing changes
    EXPECT_EQ(row.r.ValueIdx(), QStringLiteral("1"));

    row.r.FieldKurzSet(QStringLiteral("TYP"));
    EXPECT_EQ(row.r.statusItems().size(), 8);
    row.r.setOnlyBlue(true);
    // The field is chosen again after the flag changed, so the check does not depend on
    // setOnlyBlue() refreshing the entries of a row that already shows them.
    row.r.FieldKurzSet(QStringLiteral("TYP"));
    EXPECT_EQ(row.r.statusItems().last(), QStringLiteral("Farbmarke"));
}

// Three readings of one typed value: ValueIdx() keeps it with its blanks, Value() trims it, and
// Text() also turns it to upper case but leaves the umlaut as it is. In a VOC row Text() reduces
// the word to its vowels, so "Banane" gives "AAE".
TEST(RowValues, TextValueAndVowels) {
    Row row;
    row.set("MAR", "=", QStringLiteral(" Müller "));
    EXPECT_EQ(row.r.ValueIdx(), QStringLiteral(" Müller "));
    EXPECT_EQ(row.r.Value(), QStringLiteral("Müller"));
    EXPECT_EQ(row.r.Text(), QStringLiteral("MÜLLER"));
    row.set("VOC", "=", QStringLiteral("Banane"));
    EXPECT_EQ(row.r.Text(), QStringLiteral("AAE"));
    // An umlaut does not count as a vowel here, so only the E of "Äpfel" remains. Y does count,
    // and "YA" shows that the vowels keep their order in the word.
    EXPECT_EQ(RowModel::Vokale(QStringLiteral("Äpfel")), QStringLiteral("E"));
    EXPECT_EQ(RowModel::Vokale(QStringLiteral("Yacht")), QStringLiteral("YA"));
    // An unknown code leaves the previous field in place rather than clearing it, so the row still
    // has a valid field for the operator check that follows.
    row.r.FieldKurzSet(QStringLiteral("XYZ"));
    EXPECT_EQ(row.r.FieldKurz(), QStringLiteral("VOC"));
    row.r.OperatorSet(QStringLiteral("IN")); // not offered for the field: ignored
    EXPECT_EQ(row.r.Operator(), QStringLiteral("="));
}

} // namespace
