/*
 * Exercises the result object: numbered lists that grow on writing, a flag that says whether the
 * result changed, and values derived from the search string. Most tests build their own clsResult
 * and can run in any order. Two things live outside the object: the catalogue filled by
 * LoadBestaende and the factory for the in-house database. A test that sets one of them puts it
 * back at its end, because later tests would otherwise see it. Errors are compared by number
 * through errorOf, which turns an exception into a value.
 */
#include "result/model/clsResult.h"

#include "common/InHouseDatabase.h"
#include "common/clsBestaende.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Gives the number of the RuntimeError that f throws, or 0 if f returns normally, so a table or
// loop can compare outcomes with EXPECT_EQ. Other exception types are not caught here and fail the
// test through the framework.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Puts marks with the given texts into the active register slot 15 of list `ldx`.
std::shared_ptr<clsMarken> fillList(clsResult& r, qint16 ldx, const QStringList& marks) {
    auto b = r.Bestand(ldx);
    // The slot has to be active because setSortierung sorts only active slots; a test that fills
    // slot 16 by hand without this step sees its order stay as written.
    b->setIsAktiv(15, true);
    auto m = b->Marken(15);
    for (const QString& text : marks)
        m->setMarke(m->AnzMarken() + 1, text);
    return m;
}

} // namespace

// A count of 0 does not mean that nothing can be read: list 1 is readable in a new object and
// yields empty values. Asking twice for its Bestand returns the same object, so changes made
// through one pointer show through the other.
TEST(ClsResult, FreshObjectIsEmpty) {
    clsResult r;
    EXPECT_EQ(r.AnzListen(), 0);
    EXPECT_FALSE(r.Geaendert());
    EXPECT_EQ(r.Name(1), "");
    EXPECT_EQ(r.LastRun(1), 0.0);
    const auto b = r.Bestand(1);
    // Without this check two null pointers would pass the comparison on the next line.
    ASSERT_TRUE(b);
    EXPECT_EQ(r.Bestand(1), b);
    EXPECT_EQ(r.AnzListen(), 0); // reads never grow
}

TEST(ClsResult, WritesGrowAndReadsAboveTheStorageFail) {
    clsResult r;
    // Writing to list 3 creates the lists below it as well, so the count goes straight from 0 to
    // 3.
    r.setName(3, "Dritte");
    EXPECT_EQ(r.AnzListen(), 3);
    // Starts at 0 on purpose: index 0 is readable too, and the first index that fails is 4, one
    // above the count.
    for (qint16 ldx = 0; ldx <= 3; ++ldx)
        EXPECT_EQ(errorOf([&] { (void)r.Suchstring(ldx); }), 0) << ldx;
    EXPECT_EQ(errorOf([&] { (void)r.Name(4); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { (void)r.Name(-1); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { r.setHidden(-1, true); }), err::SubscriptOutOfRange);

    // BemerkungListe does not grow: the list must exist.
    clsResult s;
    EXPECT_EQ(errorOf([&] { s.setBemerkungListe(2, "x"); }), err::SubscriptOutOfRange);
    // Another setter has to create the list first; after that the same remark that failed above is
    // accepted and the count stays at 2.
    s.setName(2, "Zweite");
    s.setBemerkungListe(2, "x");
    EXPECT_EQ(s.AnzListen(), 2);
    EXPECT_EQ(s.BemerkungListe(2), "x");
}

TEST(ClsResult, WritingAnzListenResizesFromTwoOn) {
    clsResult r;
    for (qint16 ldx = 1; ldx <= 3; ++ldx)
        r.setName(ldx, QString::number(ldx));
    // A weak pointer does not keep the list alive, so expired() shows whether the result itself
    // still holds it.
    std::weak_ptr<clsBestand> third = r.Bestand(3);

    r.setAnzListen(1); // only the count changes
    EXPECT_EQ(r.AnzListen(), 1);
    EXPECT_EQ(r.Name(3), "3");
    EXPECT_FALSE(third.expired());

    r.setAnzListen(2); // drops list 3 and its register lists
    EXPECT_EQ(r.Name(2), "2");
    EXPECT_EQ(errorOf([&] { (void)r.Name(3); }), err::SubscriptOutOfRange);
    EXPECT_TRUE(third.expired());

    r.setAnzListen(4); // adds empty lists
    EXPECT_EQ(r.Name(4), "");
    EXPECT_EQ(r.LastRun(4), 0.0);
}

// Each row runs on its own object: prepare sets the starting point, write is the single step under
// test. The flag goes up when a value is replaced by a different one, with case counting as a
// difference ("Liste" to "LISTE"). Giving a nameless list its first name does not count, nor does
// writing an equal value. Search string, kind of search, remark, order number and memo leave the
// flag alone.
TEST(ClsResult, WhichWritesMarkTheResultChanged) {
    struct Case {
        const char* name;
        std::function<void(clsResult&)> prepare;
        std::function<void(clsResult&)> write;
        bool changed;
    };
    // Needs no reset of the flag afterwards, since a first name does not raise it.
    auto named = [](clsResult& r) { r.setName(1, "Liste"); };
    auto nothing = [](clsResult&) {};
    const Case cases[] = {
        {"first name", nothing, [](clsResult& r) { r.setName(1, "Liste"); }, false},
        {"rename", named, [](clsResult& r) { r.setName(1, "Andere"); }, true},
        {"rename in other case", named, [](clsResult& r) { r.setName(1, "LISTE"); }, true},
        {"same name", named, [](clsResult& r) { r.setName(1, "Liste"); }, false},
        {"name emptied", named, [](clsResult& r) { r.setName(1, ""); }, true},
        {"hide", nothing, [](clsResult& r) { r.setHidden(1, true); }, true},
        {"hidden again",
         [](clsResult& r) {
             r.setHidden(1, true);
             // The setter above has just raised the flag; unless it is cleared here, the repeated
             // write could not be shown to leave it down.
             r.setGeaendert(false);
         },
         [](clsResult& r) { r.setHidden(1, true); }, false},
        {"show a list that is shown", nothing, [](clsResult& r) { r.setHidden(1, false); }, false},
        {"Sachbearbeiter", nothing, [](clsResult& r) { r.setSachbearbeiter("M"); }, true},
        {"same Sachbearbeiter",
         [](clsResult& r) {
             r.setSachbearbeiter("M");
             r.setGeaendert(false);
         },
         [](clsResult& r) { r.setSachbearbeiter("M"); }, false},
        {"Pruefer equal to Sachbearbeiter",
         [](clsResult& r) {
             // Pruefer is compared with its own old value, which is still empty, and not with
             // Sachbearbeiter; the same "M" therefore counts as a change.
             r.setSachbearbeiter("M");
             r.setGeaendert(false);
         },
         [](clsResult& r) { r.setPruefer("M"); }, true},
        {"empty Pruefer", nothing, [](clsResult& r) { r.setPruefer(""); }, false},
        {"new sort key", nothing, [](clsResult& r) { r.setSortierung(1, hvx_sortierung_Marke); }, true},
        {"same sort key", nothing, [](clsResult& r) { r.setSortierung(1, hvx_sortierung_Default); }, false},
        {"search string", nothing, [](clsResult& r) { r.setSuchstring(1, "MAR = 'x'"); }, false},
        {"remark and order data", named,
         [](clsResult& r) {
             r.setBemerkungListe(1, "b");
             r.setAuftragsNr("1");
             r.setMemo("m");
         },
         false},
        {"kind of search", nothing, [](clsResult& r) { r.setRecherchetyp(1, hvx_recherche_Aehnlich); },
         false},
        {"Init", [](clsResult& r) { r.setGeaendert(true); }, [](clsResult& r) { r.Init(); }, false},
    };
    for (const Case& c : cases) {
        clsResult r;
        c.prepare(r);
        // Makes sure prepare left the flag down, so that a raised flag afterwards comes from
        // write. The Init row is exempt because it starts with the flag up to show that Init
        // lowers it. The name is wrapped in std::string because comparing two char pointers would
        // compare addresses.
        ASSERT_FALSE(r.Geaendert() && std::string(c.name) != "Init") << c.name;
        c.write(r);
        EXPECT_EQ(r.Geaendert(), c.changed) << c.name;
    }
}

// A sort runs when the key differs from the stored one or when the changed flag is up. The steps
// depend on each other: the first sort raises the flag, so it has to be lowered before the same
// key can be shown to do nothing.
TEST(ClsResult, SortierungResortsActiveListsOnlyWhenKeyOrFlagSaySo) {
    clsResult r;
    auto active = fillList(r, 1, {"C", "B"});
    auto inactive = r.Bestand(1)->Marken(16);
    inactive->setMarke(1, "Z");
    inactive->setMarke(2, "Y");

    r.setSortierung(1, hvx_sortierung_Marke);
    EXPECT_EQ(active->Marke(1), "B");
    EXPECT_EQ(inactive->Marke(1), "Z"); // inactive slots are left alone
    EXPECT_TRUE(r.Geaendert());

    active->setMarke(3, "A"); // appended after the sort, at the end
    r.setGeaendert(false);
    r.setSortierung(1, hvx_sortierung_Marke); // same key, nothing changed: no re-sort
    EXPECT_EQ(active->Marke(3), "A");
    EXPECT_FALSE(r.Geaendert());

    r.setGeaendert(true);
    r.setSortierung(1, hvx_sortierung_Marke); // same key, but changed: re-sorted
    EXPECT_EQ(active->Marke(1), "A");
    EXPECT_EQ(r.Sortierung(1), hvx_sortierung_Marke);
}

TEST(ClsResult, RecherchetypStampsLastRunOnce) {
    clsResult r;
    const double before = toOleDate(QDateTime::currentDateTime());
    r.setRecherchetyp(2, hvx_recherche_Identisch);
    const double stamp = r.LastRun(2);
    // OLE dates count in days, so 1.0 / 86400 is one second of leeway, enough for fractions of a
    // second lost in conversion.
    EXPECT_GE(stamp, before - 1.0 / 86400);
    EXPECT_LE(stamp, toOleDate(QDateTime::currentDateTime()) + 1.0 / 86400);
    EXPECT_EQ(r.AnzListen(), 2);

    // A past value that the clock cannot produce now: if the second setRecherchetyp stamped again,
    // 40000.5 would be gone. Only a list without a run time gets a stamp.
    r.setLastRun(2, 40000.5);
    r.setRecherchetyp(2, hvx_recherche_Aehnlich);
    EXPECT_EQ(r.LastRun(2), 40000.5);
    EXPECT_EQ(r.Recherchetyp(2), hvx_recherche_Aehnlich);
}

// Neighbouring numbers are joined into ranges: 1,2,3,5,9,10,11 becomes "1-3, 5, 9-11". NOT IN
// gives the rest of 1 to 45, so leaving out 1-40 yields "41-45" and leaving out 1-45 yields
// nothing. A list with semicolons keeps its order and separator and loses leading zeros:
// "09;01-03" becomes "9; 1-3". The keywords must be in capitals.
TEST(ClsResult, SuchKlassenDerivesFromTheClassClause) {
    struct Case {
        const char* expression;
        const char* klassen;
    };
    const Case cases[] = {
        {"MAR = 'x' AND CLA IN '1,2,3,5,9,10,11'", "1-3, 5, 9-11"},
        {"CLA NOT IN '1-40'", "41-45"},
        {"CLA IN '1-45'", "1-45"},
        {"CLA NOT IN '1-45'", ""},
        {"CLA IN '09;01-03'", "9; 1-3"},
        {"cla in '1,2,3'", ""},
        {"MAR = 'x'", ""},
    };
    for (const Case& c : cases) {
        clsResult r;
        r.setSuchstring(1, c.expression);
        EXPECT_EQ(r.SuchKlassen(1), c.klassen) << c.expression;
    }
}

// An empty outcome is not stored, so a later search string gets another chance. Once "3-5" has
// been derived it stays, even after the search string changes to class 7; only setSuchKlassen
// replaces it.
TEST(ClsResult, SuchKlassenIsKeptOnceDerivedOrWritten) {
    clsResult r;
    r.setSuchstring(1, "MAR = 'x'");
    EXPECT_EQ(r.SuchKlassen(1), "");
    r.setSuchstring(1, "CLA IN '3,4,5'"); // nothing stored yet: derived anew
    EXPECT_EQ(r.SuchKlassen(1), "3-5");
    r.setSuchstring(1, "CLA IN '7'");
    EXPECT_EQ(r.SuchKlassen(1), "3-5");
    r.setSuchKlassen(1, "frei");
    EXPECT_EQ(r.SuchKlassen(1), "frei");

    clsResult open;
    // The closing quote is missing, so the end of the class list cannot be found and the read
    // raises an error instead of returning part of it.
    open.setSuchstring(1, "CLA IN '1,2");
    EXPECT_EQ(errorOf([&] { (void)open.SuchKlassen(1); }), err::InvalidProcedureCall);
}

// Several codes may share one index: DE and DD give 15, IR and WO give 35. Codes must match
// exactly, so "de" and "DE " give 0, the answer for an unknown code.
TEST(ClsResult, GetBDXMapsRegisterAndOfficeCodes) {
    struct Case {
        const char* code;
        qint16 index;
    };
    const Case cases[] = {
        {"DE", 15},    {"DD", 15},  {"de", 0},   {"IR", 35},  {"WO", 35},    {"EU", 45},    {"BX", 101},
        {"GB", 107},   {"CA", 109}, {"NO", 112}, {"RO", 114}, {"SOES", 128}, {"ENES", 129}, {"PT", 131},
        {"RNCS", 132}, {"rncs", 0}, {"", 0},     {"DE ", 0},  {"XX", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsResult::GetBDX(c.code), c.index) << c.code;
}

// Only the trimmed text goes back into the variable, while the literal is changed further:
// "5.3.2005" stays as typed but is sent as '05.03.2005'. Blank text, an impossible date such as
// 31.02.2005 and a non-number under the number flag all become NULL without quotes. Quotes inside
// the text are doubled, so O'Neil becomes 'O''Neil'. With both flags set, 42 still comes out as
// '42'.
TEST(ClsResult, SqlWertBuildsLiterals) {
    struct Case {
        const char* in;
        bool number;
        bool date;
        const char* out;
        const char* trimmed;
    };
    const Case cases[] = {
        {"   ", false, false, "NULL", ""},
        {"  O'Neil ", false, false, "'O''Neil'", "O'Neil"},
        {"A & B", false, false, "'A &amp; B'", "A & B"},
        {"x^y", false, false, "'x<BR>y'", "x^y"},
        {"15.03.2005", false, true, "'15.03.2005'", "15.03.2005"},
        {"5.3.2005", false, true, "'05.03.2005'", "5.3.2005"},
        {"2005-03-15", false, true, "'15.03.2005'", "2005-03-15"},
        {"31.02.2005", false, true, "NULL", "31.02.2005"},
        {"abc", true, false, "NULL", "abc"},
        {"1,5", true, false, "'1,5'", "1,5"},
        {" 42 ", true, true, "'42'", "42"},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        EXPECT_EQ(clsResult::SqlWert(text, c.number, c.date), c.out) << c.in;
        EXPECT_EQ(text, c.trimmed) << c.in;
    }
}

TEST(ClsResult, InitClearsListsButKeepsTheCatalogue) {
    // One line per register, ended by CR LF, with index, code, German and English name between
    // bars. The catalogue belongs to the class and not to r, which is why Init leaves it alone.
    clsResult::LoadBestaende("15|DE|Deutsche Marken|German marks\r\n35|IR|IR-Marken|IR marks\r\n");
    clsResult r;
    r.setName(3, "x");
    r.setAuftragsNr("A1");
    r.setDatum(40000);
    std::weak_ptr<clsBestand> b = r.Bestand(2);
    r.Init();
    EXPECT_EQ(r.AnzListen(), 0);
    EXPECT_EQ(r.AuftragsNr(), "");
    EXPECT_EQ(r.Datum(), 0.0);
    EXPECT_TRUE(b.expired());
    // After Init the storage is back to that of a new object: list 1 reads as empty and list 2 is
    // out of range.
    EXPECT_EQ(errorOf([&] { (void)r.Name(2); }), err::SubscriptOutOfRange);
    EXPECT_EQ(r.Name(1), "");
    QString dd = "DD";
    // DD finds index 15 although the loaded text names only DE.
    EXPECT_EQ(clsResult::Bestaende().DBIndexFromISO(dd), 15);
    // Englisch counts the loaded lines from 1: position 2 is the IR line, whose register index is
    // 35.
    EXPECT_EQ(clsResult::Bestaende().Englisch(2), "IR marks");
    clsResult::LoadBestaende(QString()); // leave the thread's catalogue empty for other tests
}

namespace {
// Records the statements and parameters the owner lookup sends.
struct OwnerServer {
    // Belongs to the test and outlives single calls; OwnerDatabase only points to it, so it has to
    // exist as long as that object is used.
    QStringList catalogs;
    QStringList statements;
    QVariantList params;
    QList<QVariantMap> rows;
    int created = 0;
};

class OwnerDatabase : public InHouseDatabase {
public:
    explicit OwnerDatabase(OwnerServer* server) : m_server(server) {}
    bool open(const QString& catalog, QString*) override {
        m_server->catalogs << catalog;
        return m_open = true;
    }
    bool isOpen() const override { return m_open; }
    std::optional<QList<QVariantMap>> select(const QString& sql, const QVariantList& params,
                                             QString*) override {
        m_server->statements << sql;
        // Appends the single values and not the list as one entry, so params.last() is the
        // identifier bound last.
        m_server->params << params;
        return m_server->rows;
    }

private:
    OwnerServer* m_server;
    bool m_open = false;
};
} // namespace

// Relies on no database factory being set: the lookup then returns an empty text and no error.
TEST(ClsResult, GetInhaberAdresseIsOffByDefault) {
    clsResult r;
    EXPECT_EQ(r.GetInhaberAdresse("DE123"), "");
}

TEST(ClsResult, GetInhaberAdresseBindsTheIdentifier) {
    OwnerServer server;
    // The street is present but null and shows up as an empty field between two bars. That differs
    // from a missing column, which makes the whole address empty, as checked further down.
    server.rows = {{{"Name", " Muster GmbH "},
                    {"Ort", "Berlin"},
                    {"Postleitzahl", "10115"},
                    {"strasse", QVariant()},
                    {"Land", "DE"}}};
    auto previous = setInHouseDatabaseFactory([&server] {
        ++server.created;
        return std::make_unique<OwnerDatabase>(&server);
    });
    clsResult r;
    // Registers outside the in-house set do not open the connection.
    EXPECT_EQ(r.GetInhaberAdresse("FR1"), "");
    EXPECT_EQ(server.created, 0);

    // The prefix dd selects Index_DE, and the complete identifier travels as the value for the
    // question mark. Fields come out as name, town, postcode, street and country, and the blanks
    // around the name are trimmed.
    EXPECT_EQ(r.GetInhaberAdresse("dd' OR 1=1 --"), "\t\t\t\t\t\t1|Muster GmbH|Berlin|10115||DE");
    EXPECT_EQ(server.catalogs, QStringList{"Index_DE"});
    EXPECT_EQ(server.statements.last(), "SELECT * FROM Index_DE.dbo.t_Inhaber WHERE [ID] = ? AND Lfd = 1");
    EXPECT_EQ(server.params.last(), QVariant("dd' OR 1=1 --")); // unchanged, as a value

    // While open, other registers go on; a prefix that is not two letters never does.
    EXPECT_NE(r.GetInhaberAdresse("FR1"), "");
    EXPECT_EQ(server.statements.last(), "SELECT * FROM Index_FR.dbo.t_Inhaber WHERE [ID] = ? AND Lfd = 1");
    // The prefix becomes part of the database name, which a parameter cannot carry, so a prefix
    // like D' must be stopped before a statement is built. The unchanged count proves that nothing
    // was sent.
    const qsizetype sent = server.statements.size();
    EXPECT_EQ(r.GetInhaberAdresse("D'1"), "");
    EXPECT_EQ(r.GetInhaberAdresse("."), "");
    EXPECT_EQ(server.statements.size(), sent);
    EXPECT_EQ(server.created, 1);

    server.rows = {{{"Name", "x"}}}; // a missing column gives nothing
    EXPECT_EQ(r.GetInhaberAdresse("DE2"), "");
    server.rows.clear();
    EXPECT_EQ(r.GetInhaberAdresse("DE3"), "");
    // The factory set above refers to the local server, so it must be replaced before that
    // variable goes out of scope.
    setInHouseDatabaseFactory(previous);
}
