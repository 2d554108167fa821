// Loading rules that only hand-made files show: renumbering, derived values, defaults and
// the Abort/Retry/Ignore handling of failures.
#include "result/files/ResultFileFormat.h"
#include "result/files/ResultFileLoader.h"
#include "result/files/frmWaitPresenter.h"
#include "result/files/modInHouse.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "common/ZlibString.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::resultfile;

namespace {

// A list record with sound values in all 33 fields of version 1.0.
QStringList listFields(int type = 2) {
    // Indexes count from 0 while file fields count from 1, so f[3] is field 4, the search kind.
    // The "0" in f[32] matters: encodeFieldPart drops empty fields at the end, and a filled last
    // field keeps all 33 in the record.
    QStringList f(33);
    f[0] = "1";
    f[1] = "0";
    f[2] = "0";
    f[3] = QString::number(type);
    f[4] = "Liste";
    f[15] = "0";
    f[18] = "0";
    f[22] = "15.03.2005";
    f[23] = "1";
    f[29] = "0";
    f[32] = "0";
    return f;
}

// bdx is the slot the register is stored under, and code is the register number it claims to be.
// The renumbering test gives them different values to tell them apart. Field 9 is the mark count;
// the counters per answer are left off.
QStringList registerFields(int bdx, int code, int count = 0) {
    return {"1", QString::number(bdx), "0", QString::number(code), "", "", "0", "0", QString::number(count)};
}

QStringList markFields(int bdx, int k, const QString& regNr, const QString& id = {}) {
    // The 22 fields include the three raw-part lengths in 16 to 18, all "0", so no raw bytes
    // follow the line feed that ends the record.
    QStringList f(22, QString());
    f[0] = "1";
    f[1] = QString::number(bdx);
    f[2] = QString::number(k);
    f[3] = "0";
    f[4] = "DE";
    f[5] = regNr;
    f[9] = "0";
    f[10] = "0";
    f[14] = id;
    for (int i = 15; i < 22; ++i) f[i] = "0";
    return f;
}

// A version 1.0 file of the given records.
QByteArray file10(const QList<QStringList>& records) {
    QByteArray content;
    for (const QStringList& r : records) content += encodeFieldPart(r) + '\n';
    return mq::compress(content);
}

// A version 1.5 file of the given frames.
QByteArray file15(const QList<QByteArray>& frames) {
    QByteArray file = kHeader15;
    for (const QByteArray& f : frames) file += f;
    return file;
}

class ResultFileLoad : public ::testing::Test {
protected:
    // Writes the bytes to a file and loads it into r, which starts empty in each test. The result
    // is what LoadFromFile returns, and that is false after an ignored error even though records
    // were loaded.
    bool load(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        testsupport::writeAll(path, bytes);
        return r.LoadFromFile(path, {});
    }

    testsupport::PromptScope prompts;
    testsupport::TempDir dir;
    clsResult r;
};

TEST_F(ResultFileLoad, KtaRegistersAreRenumberedInVersion10Only) {
    struct Case { const char* name; bool v10; int code; int expected; };
    // In a .kta file of version 1.0 the numbers 7, 1 and 26 become 35, 10 and 91, while 13 and 19
    // stay. The extension counts in either case; a .vtr file or version 1.5 keeps the number as it
    // stands.
    const Case cases[] = {
        {"alt.kta", true, 7, 35},  {"alt.KTA", true, 1, 10},  {"alt.kta", true, 26, 91},
        {"alt.kta", true, 13, 13}, {"alt.kta", true, 19, 19}, {"alt.vtr", true, 7, 7},
        {"neu.kta", false, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.code));
        clsResult fresh;
        const QList<QStringList> recs{listFields(), registerFields(20, c.code)};
        QByteArray bytes;
        if (c.v10) {
            bytes = file10(recs);
        } else {
            bytes = file15({frameRecord(encodeFieldPart(recs[0])), frameRecord(encodeFieldPart(recs[1]))});
        }
        const QString path = dir.file(c.name);
        testsupport::writeAll(path, bytes);
        ASSERT_TRUE(fresh.LoadFromFile(path, {}));
        // Looked up under slot 20: the rule changes the register number and leaves the slot alone.
        EXPECT_EQ(fresh.Bestand(1)->BestandsIndex(20), c.expected);
    }
}

TEST_F(ResultFileLoad, OrderNumberComesFromOwnReferenceWhenMissing) {
    // The number is the part between the two slashes of the own reference, so "A/123/X" gives 123.
    // A number present in the file wins, as 77 does over "A/1", and an empty middle part gives
    // nothing.
    struct Case { const char* unser; const char* nr; const char* expected; };
    for (const Case& c : {Case{"A/123/X", "", "123"}, Case{"ABC", "", ""}, Case{"A/1", "77", "77"},
                          Case{"A//B", "", ""}}) {
        QStringList f = listFields();
        f[7] = c.nr;
        f[10] = c.unser;
        clsResult fresh;
        const QString path = dir.file("a.vtr");
        testsupport::writeAll(path, file10({f}));
        ASSERT_TRUE(fresh.LoadFromFile(path, {}));
        EXPECT_EQ(fresh.AuftragsNr(), c.expected) << c.unser;
    }
}

TEST_F(ResultFileLoad, MissingDisplayFormatDependsOnTheSearchKind) {
    QList<QStringList> recs;
    const QList<int> types{1, 2, 7, 8, 9, 10, 11, 12, 14, 15, 16};
    for (int t : types) {
        QStringList f = listFields(t);
        // Without a display format the loader has to choose one from the search kind, list form
        // for the six kinds named below and 1 for the others.
        f[23].clear();
        recs << f;
    }
    ASSERT_TRUE(load("f.vtr", file10(recs)));
    ASSERT_EQ(r.AnzListen(), types.size());
    for (int i = 0; i < types.size(); ++i) {
        const bool list = QList<int>{8, 9, 10, 11, 14, 15}.contains(types[i]);
        EXPECT_EQ(r.storedList(qint16(i + 1)).anzeigeFormat, list ? 2 : 1) << types[i];
    }
}

// An id is the register's letters and the number, "DE123", but an id present in the file is kept
// with its outer blanks removed. For register 75 the number is left out and just "DE" remains.
TEST_F(ResultFileLoad, MissingIdIsMadeFromRegisterAndNumber) {
    ASSERT_TRUE(load("id.vtr", file10({listFields(), registerFields(15, 15, 2), markFields(15, 1, "123"),
                                       markFields(15, 2, "124", " X1 "), registerFields(75, 75, 1),
                                       markFields(75, 1, "999")})));
    EXPECT_EQ(r.Bestand(1)->Marken(15)->Id(1), "DE123");
    EXPECT_EQ(r.Bestand(1)->Marken(15)->Id(2), "X1");
    EXPECT_EQ(r.Bestand(1)->Marken(75)->Id(1), "DE");
    EXPECT_EQ(r.Bestand(1)->Marken(15)->Format(1), Search_Format_FullView);
    // The list record states no mark count here, so 3 can only come from counting the mark
    // records.
    EXPECT_EQ(r.storedList(1).anzMarken, 3);
}

// No answer is queued, and the prompt then acts as Abort. Error 53 is asked about once, the text
// after "Zeile: " is empty because no record was read, and neither the lists nor the file name
// change.
TEST_F(ResultFileLoad, MissingFileAsksAndAbortLeavesTheResult) {
    const QString path = dir.file("fehlt.vtr");
    EXPECT_FALSE(r.LoadFromFile(path, {}));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    const PromptRequest& req = prompts.prompt->requests().first();
    EXPECT_EQ(req.title, "clsResult.LoadFromFile");
    EXPECT_EQ(req.buttons, PromptButtons::AbortRetryIgnore);
    EXPECT_EQ(req.icon, PromptIcon::Critical);
    EXPECT_TRUE(req.text.startsWith("Fehler beim Laden der Datei " + path + "\r\nFehler Nummer: 53\r\n")) << req.text.toStdString();
    EXPECT_TRUE(req.text.endsWith("\r\nZeile: "));
    EXPECT_EQ(r.AnzListen(), 0);
    EXPECT_TRUE(r.FileName().isEmpty());
    EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());
}

TEST_F(ResultFileLoad, DamagedFrameIgnoredLoadsTheRest) {
    QStringList second = listFields(1);
    second[4] = "Zwei";
    // The middle frame has a correct length of 5 and a wrong marker, so the list behind it can
    // still be reached.
    const QByteArray bytes = file15({frameRecord(encodeFieldPart(listFields())), longToBytes(5) + "XY1,a",
                                     frameRecord(encodeFieldPart(second))});
    prompts.prompt->queue(PromptAnswer::Retry); // fails again: the data do not change
    prompts.prompt->queue(PromptAnswer::Ignore);
    // False although both lists are loaded: an ignored error still counts against the result.
    EXPECT_FALSE(load("d.vtr", bytes));
    ASSERT_EQ(prompts.prompt->requests().size(), 2);
    EXPECT_TRUE(prompts.prompt->requests()[0].text.contains("Fehler Nummer: 20\r\n"));
    // Retry reads the same bytes and must end in the same message, which needs a parser that has
    // not moved on after the failure.
    EXPECT_EQ(prompts.prompt->requests()[0].text, prompts.prompt->requests()[1].text);
    ASSERT_EQ(r.AnzListen(), 2);
    EXPECT_EQ(r.storedList(2).name, "Zwei");
}

TEST_F(ResultFileLoad, FailedFieldIgnoredKeepsTheMember) {
    QStringList f = listFields();
    f[15] = "viel"; // FirstPageHinweise: no number
    prompts.prompt->queue(PromptAnswer::Ignore);
    EXPECT_FALSE(load("x.vtr", file10({f})));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_TRUE(prompts.prompt->requests()[0].text.contains("Fehler Nummer: 13\r\n"));
    // The message quotes the first ten characters of the record, "1|0|0|2|Li", enough to find it.
    EXPECT_TRUE(prompts.prompt->requests()[0].text.endsWith("Zeile: 1|0|0|2|Li"));
    // The field that cannot be read leaves its member at the initial 0, while the fields around it
    // are still taken over.
    EXPECT_EQ(r.storedList(1).firstPageHinweise, 0);
    EXPECT_EQ(r.storedList(1).name, "Liste"); // the rest of the record is read
}

// A register and a mark need a list to belong to. Each is refused with error 9 of its own, and the
// list that follows becomes number 1 without inheriting register 15.
TEST_F(ResultFileLoad, RecordsBeforeTheFirstListAreRefused) {
    prompts.prompt->setDefault(PromptAnswer::Ignore);
    EXPECT_FALSE(load("v.vtr", file10({registerFields(15, 15, 1), markFields(15, 1, "1"), listFields()})));
    ASSERT_EQ(prompts.prompt->requests().size(), 2);
    for (const PromptRequest& q : prompts.prompt->requests()) EXPECT_TRUE(q.text.contains("Fehler Nummer: 9\r\n"));
    EXPECT_EQ(r.AnzListen(), 1);
    EXPECT_FALSE(r.Bestand(1)->IsAktiv(15));
}

TEST_F(ResultFileLoad, CancelClosesTheLastListAndDerivesNothing) {
    struct ClickAfterFirstRecord : EventPump {
        int pumps = 0;
        void pump() override {
            if (++pumps == 3) frmWaitPresenter::instance().cmdCancelClick(); // start, chunk, record 1
        }
    };
    auto pump = std::make_shared<ClickAfterFirstRecord>();
    // The presenter is shared by the whole program, so the old pump is put back before the first
    // check that could leave the test early.
    auto oldPump = frmWaitPresenter::setEventPump(pump);
    QStringList f = listFields();
    f[10] = "A/123/X";
    const bool ok = load("c.vtr", file10({f, registerFields(15, 15, 1), markFields(15, 1, "1")}));
    frmWaitPresenter::setEventPump(oldPump);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    ASSERT_EQ(r.AnzListen(), 1);
    // Closing means taking away the search kind. Lists without one are not written by a save, so
    // the half-loaded list cannot get into a file.
    EXPECT_EQ(r.storedList(1).recherchetyp, hvx_recherche_None);
    EXPECT_FALSE(r.Bestand(1)->IsAktiv(15));
    // The reference "A/123/X" would have given 123; the derived values are worked out only when
    // loading runs to its end.
    EXPECT_TRUE(r.AuftragsNr().isEmpty());
    // The request is cleared again, or the next load or save would stop at once.
    EXPECT_FALSE(r.cancelRequested());
    EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());
}

TEST_F(ResultFileLoad, AnswersMoveFromTheSeededUnansweredCount) {
    // The register record says 5 marks, so the unanswered counter starts at 5. Each answer other
    // than 0 moves one away from it: two times 1, one 2 and one 3 leave 5 - 4 = 1. Counting the
    // unanswered mark itself as well would give 2.
    QList<QStringList> recs{listFields(), registerFields(15, 15, 5)};
    const int answers[] = {1, 1, 2, 0, 3};
    for (int k = 1; k <= 5; ++k) {
        QStringList m = markFields(15, k, QString::number(k));
        m[3] = QString::number(answers[k - 1]);
        recs << m;
    }
    ASSERT_TRUE(load("s.vtr", file10(recs)));
    const std::shared_ptr<clsMarken> m = r.Bestand(1)->Marken(15);
    EXPECT_EQ(m->AnzUnbeantwortet(), 1);
    EXPECT_EQ(m->AnzJa(), 2);
    EXPECT_EQ(m->AnzNein(), 1);
    EXPECT_EQ(m->AnzHinweise(), 1);
}

TEST(ResultFileInHouse, OffUnlessTheDomainIsConfigured) {
    // A null value means that the variable was not set at all. It is then removed at the end
    // instead of being set to an empty text, so later tests find the environment as it was.
    const QByteArray saved = qgetenv("USERDOMAIN");
    qputenv("USERDOMAIN", "Haus");
    EXPECT_FALSE(modInHouse::isInHouseMachine());
    modInHouse::setDomain(QStringLiteral("HAUS"));
    // "Haus" and "HAUS" match, so case does not count in the comparison.
    EXPECT_TRUE(modInHouse::isInHouseMachine());
    qputenv("USERDOMAIN", "ANDERS");
    EXPECT_FALSE(modInHouse::isInHouseMachine());
    // The domain is held for the whole program and must be emptied again, or other tests would run
    // as in-house.
    modInHouse::setDomain({});
    if (saved.isNull()) qunsetenv("USERDOMAIN");
    else qputenv("USERDOMAIN", saved);
}

} // namespace
