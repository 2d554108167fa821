// The quick check of the main tool bar against vtr-liveserver over the sample edition.

#include "../main/ProgramFixture.h"

#include "BoxWindows.h"
#include "LiveServerSetup.h"

#include "common/clsBestaende.h"
#include "common/modSprache.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/online/LiveUpdateParam.h"
#include "main/online/QuickSearch.h"
#include "online/OnlineMessage.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "platform/Progress.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/EditionWords.h"
#include "tests/support/ExactTexts.h"
#include "tests/support/PromptScope.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <utility>
#include <gtest/gtest.h>

using hvx::QuickSearch;

namespace {

using testsupport::sampleEdition;

using Pump = hvx::ProcessEventsPump;

struct View : hvx::QuickSearchView {
    QString message = "x", term = "weltberühmt";
    QStringList messages;
    bool progressOn = false;
    int progressShown = 0;
    qint16 tree = 0;
    hvx::RecordingProgress bar;
    void setMessage(const QString& text) override {
        message = text;
        messages << text;
    }
    void clearTerm() override { term.clear(); }
    void showProgress(bool on) override {
        progressOn = on;
        progressShown += on;
    }
    hvx::Progress* progress() override { return &bar; }
    void buildTree(qint16 list) override { tree = list; }
    std::function<void()> whilePumping; // what the user does while the run waits
    void pump() override {
        QCoreApplication::processEvents();
        if (whilePumping) std::exchange(whilePumping, nullptr)();
    }
};

struct QuickCheck : ::testing::Test {
    testsupport::CatalogueScope catalogueScope; // tests load the sample catalogue or a part of it
    testsupport::PromptScope prompts;
    hvx::clsParam param;
    hvx::ProgramContext context{param};
    hvx::LiveServerOptions options = livetest::serverOptions();
    std::unique_ptr<hvx::LiveServer> server;

    void SetUp() override {
        if (!QFile::exists(sampleEdition() + "VTR00.HVX")) GTEST_SKIP() << "no sample edition";
        testsupport::loadCatalogue();
        param.setPgmSprache("DE");
        options.flatRate = {"IR"};
    }
    // Every order number a quick check drew ends, however the check ended.
    void TearDown() override { livetest::endOfRun(server); }
    void start() {
        server = livetest::startServer(options, param);
        ASSERT_NE(server, nullptr);
    }
    // The check's transfers on the test's clock: it runs fast while the server holds a
    // connection silent, so a time-out comes at once.
    void runOnTestClock() {
        real.start();
        context.transfer = std::make_shared<hvx::TransferMonitor>([this] {
            if (server && server->silentlyHeld() > 0) extra += 0.1;
            return real.elapsed() / 1000.0 + extra;
        });
    }
    QElapsedTimer real;
    double extra = 0;
    QuickSearch quick() {
        return QuickSearch(context, [this] { return hvx::MakeLiveUpdate(context, std::make_shared<Pump>()); });
    }
};

TEST(QuickSearchQuery, TermIsTrimmedUpperCasedAndLosesItsApostrophes) {
    EXPECT_EQ(QuickSearch::Query(" Sonne "), "MAR = 'SONNE' AND STS <= '20'");
    EXPECT_EQ(QuickSearch::Query("O'Neil"), "MAR = 'ONEIL' AND STS <= '20'");
}

TEST_F(QuickCheck, HitsOfEveryRegisterLandInOneNewList) {
    start();
    View view;
    QuickSearch q = quick();
    const qint16 l = q.Run(" weltberühmt ", view);
    ASSERT_EQ(l, 1);
    hvx::clsResult& r = context.result;
    EXPECT_EQ(r.Name(l), "weltberühmt");
    EXPECT_EQ(r.Suchstring(l), "MAR = 'WELTBERÜHMT' AND STS <= '20'");
    EXPECT_EQ(r.AnzeigeFormat(l), hvx::hvx_format_Liste);
    EXPECT_TRUE(r.OnlineRecherche(l));
    EXPECT_TRUE(r.VantrelGo(l));
    EXPECT_TRUE(r.Geaendert());
    EXPECT_EQ(r.Recherchetyp(l), hvx::hvx_recherche_Identisch);
    auto b = r.Bestand(l);
    qint32 total = 0;
    int registers = 0;
    for (qint16 code = 1; code <= b->AnzBestaende(); ++code) {
        auto m = b->Marken(code);
        if (m->AnzMarken() == 0) continue;
        SCOPED_TRACE(code);
        ++registers;
        total += m->AnzMarken();
        EXPECT_TRUE(b->IsAktiv(code));
        for (qint32 k = 1; k <= m->AnzMarken(); ++k) {
            EXPECT_TRUE(m->Marke(k).contains("weltberühmt", Qt::CaseInsensitive)) << m->Marke(k).toStdString();
            EXPECT_EQ(m->Filter(k), 10);
            // The flat-rate register's hits are fetched in full on demand.
            EXPECT_EQ(m->Format(k), code == 35 ? hvx::hvx_Search_Format(-1) : hvx::Search_Format_ListView);
        }
    }
    EXPECT_GE(registers, 2) << "hits of several registers land in one list";
    EXPECT_GT(b->Marken(35)->AnzMarken(), 0);
    EXPECT_EQ(r.AnzMarken(l), total);
    EXPECT_EQ(view.tree, l);
    EXPECT_EQ(view.messages.value(0), "Suche läuft...");
    EXPECT_TRUE(view.message.isEmpty());
    EXPECT_TRUE(view.term.isEmpty());
    EXPECT_FALSE(view.progressOn);
    ASSERT_FALSE(server->requests().isEmpty());
    EXPECT_EQ(server->requests().last().value("CONFIRM"), "TRUE");

    // No hits: the list is still added, named as typed, and the order is confirmed.
    const qsizetype before = server->requests().size();
    EXPECT_EQ(q.Run(" Sonne ", view), 2);
    EXPECT_EQ(r.Name(2), "Sonne");
    EXPECT_EQ(r.Suchstring(2), "MAR = 'SONNE' AND STS <= '20'");
    EXPECT_EQ(r.AnzMarken(2), 0);
    ASSERT_GT(server->requests().size(), before);
    EXPECT_EQ(server->requests().last().value("CONFIRM"), "TRUE");
}

TEST_F(QuickCheck, FailuresAreReportedAndChangeNothing) {
    start();
    runOnTestClock();
    QuickSearch q = quick();
    using Fault = hvx::LiveServer::Fault;
    struct Case {
        const char* name;
        Fault fault;
        int skip;     // 0: the order number fails, 1: the search
        QString box;  // the start of the one box the user is shown
    } cases[] = {
        {"order number, error page", Fault::HtmlPage, 0, QString()},
        {"search, error page", Fault::HtmlPage, 1, QString()},
        // A reply that breaks off, or stops coming, is no list of hits: the connection's
        // own message says what happened.
        {"search, closed mid-body", Fault::CloseMidBody, 1,
         QStringLiteral("Verbindung zum Vantrel LiveUpdate Server unerwartet unterbrochen!")},
        {"search, stalled mid-body", Fault::StallMidBody, 1, hvx::liveupdate::TimeoutMessage("DE", false)},
        {"search, never answered", Fault::SilentReply, 1, hvx::liveupdate::TimeoutMessage("DE", false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.prompt->clear();
        server->clearRequests();
        server->scriptFault(c.fault, 0, c.skip);
        View view;
        EXPECT_EQ(q.Run("weltberühmt", view), 0);
        EXPECT_EQ(context.result.AnzListen(), 0);
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        const QString shown = prompts.prompt->requests().first().text;
        if (c.box.isEmpty()) {
            EXPECT_TRUE(shown.contains("Service Unavailable")) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.startsWith(c.box)) << shown.toStdString();
        }
        EXPECT_TRUE(view.message.isEmpty());
        EXPECT_TRUE(view.term.isEmpty());
        EXPECT_FALSE(view.progressOn);
        // Nothing is confirmed; the number the check drew is cancelled, once.
        EXPECT_TRUE(livetest::ordersWith(*server, "CONFIRM").isEmpty());
        EXPECT_EQ(livetest::ordersWith(*server, "CANCEL"), server->issuedOrders());
        EXPECT_EQ(server->issuedOrders().size(), c.skip);
        EXPECT_TRUE(server->endOfRun().isEmpty()) << "every order number of the check ended";
        EXPECT_EQ(server->credit(), "250,00");
    }
    // A blank term starts nothing.
    View view;
    const qsizetype before = server->requests().size();
    EXPECT_EQ(q.Run("   ", view), 0);
    EXPECT_EQ(view.progressShown, 0);
    EXPECT_EQ(server->requests().size(), before);
}

TEST_F(QuickCheck, ASecondStartWhileOneRunsIsRefused) {
    start();
    QuickSearch q = quick();
    View view;
    qint16 second = -1;
    View other;
    view.whilePumping = [&] { second = q.Run("Sonne", other); };
    EXPECT_EQ(q.Run("weltberühmt", view), 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(other.progressShown, 0) << "the second start showed nothing";
    EXPECT_EQ(context.result.AnzListen(), 1);
    int orders = 0;
    for (const auto& r : server->requests()) orders += r.value("GetAuftragsNr") == "TRUE";
    EXPECT_EQ(orders, 1);
    // Once the first has ended, the next start runs.
    EXPECT_EQ(q.Run("Sonne", other), 2);
}

TEST_F(QuickCheck, AHitOfARegisterTheCatalogueLacksIsLeftOut) {
    // The program's catalogue without the international register; the server still has it.
    hvx::clsBestaende full;
    full.LoadFile(sampleEdition() + "VTR00.HVX");
    QStringList lines = full.LoadedString().split("\r\n");
    ASSERT_EQ(lines.removeIf([](const QString& l) { return l.startsWith("35|IR|"); }), 1);
    hvx::clsResult::LoadBestaende(lines.join("\r\n"));
    ASSERT_EQ(hvx::clsResult::Bestaende().DBIndexFromISO("IR"), 0);
    start();
    View view;
    QuickSearch q = quick();
    const qint16 l = q.Run("weltberühmt", view);
    ASSERT_EQ(l, 1);
    auto b = context.result.Bestand(l);
    EXPECT_EQ(b->Marken(35)->AnzMarken(), 0);
    EXPECT_FALSE(b->IsAktiv(35));
    qint32 total = 0;
    for (qint16 code = 1; code <= b->AnzBestaende(); ++code) total += b->Marken(code)->AnzMarken();
    EXPECT_GT(total, 0) << "the other registers' hits are there";
    EXPECT_EQ(context.result.AnzMarken(l), total);
}

// A term pasted from a web page or a spreadsheet is read as every search field reads it:
// its no-break and other spaces, tabs and line ends are blanks, invisible joiners go.
TEST(QuickSearchQuery, PastedBlanksAreTheTypedBlank) {
    struct Case {
        QString typed, term;
    } cases[] = {
        {QStringLiteral("blue\u00a0sky"), "blue sky"},
        {QStringLiteral("\u00a0blue\u202fsky\r\n"), "blue sky"},
        {QStringLiteral("\tblue\u200b \u2060sky\ufeff"), "blue sky"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term.toStdString());
        EXPECT_EQ(QuickSearch::Term(c.typed), c.term);
        EXPECT_EQ(QuickSearch::Query(c.typed), "MAR = 'BLUE SKY' AND STS <= '20'");
    }
}

// The quick check in the running program, its box typed into and pasted into as the user
// does, Enter starting the check.
struct QuickCheckInProgram : programtest::RunningProgram {
    std::unique_ptr<hvx::LiveServer> server;

    void SetUp() override {
        if (!QFile::exists(programtest::editionFolder() + "/IDX15I0.HVX")) GTEST_SKIP() << "no sample edition";
        server = std::make_unique<hvx::LiveServer>(livetest::serverOptions());
        QString error;
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();
        const QString folder = config.path() + QStringLiteral("/h.v.x. - lumitor/Vantrel");
        QDir().mkpath(folder);
        testsupport::writeAll(folder + QStringLiteral("/Vantrel.ini"),
                              ("[Program]\r\nFirstTime=0\r\nCheckContingent=0\r\n[Userinfo]\r\nKontoname=000123Kunde\r\n"
                               "Kontocode=code\r\n[Connection]\r\nProxy=0\r\nProxyTimeout=20\r\nHost=" +
                               server->baseUrl("/live") + "\r\nHost2=" + server->baseUrl("/ws") +
                               "\r\nCaFile=" + livetest::certs("ca.pem") + "\r\n")
                                  .toUtf8());
        RunningProgram::SetUp();
    }
    QLineEdit* box() const { return commands->txtQuickSearch(); }
    // The program's transfers on the test's clock: it runs fast while the server holds a
    // connection silent, so a time-out comes at once.
    void fastClock() {
        real.start();
        program->context().transfer = std::make_shared<hvx::TransferMonitor>([this] {
            if (server && server->silentlyHeld() > 0) extra += 0.1;
            return real.elapsed() / 1000.0 + extra;
        });
    }
    QElapsedTimer real;
    double extra = 0;
    // Keys as the user types them.
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 0x80) QTest::keyClick(w, char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // The search text of the last search request the server received.
    QString searchRequest() const {
        for (qsizetype i = server->requests().size() - 1; i >= 0; --i)
            if (server->requests()[i].keys.contains(QStringLiteral("S"))) return server->requests()[i].value(QStringLiteral("S"));
        return {};
    }
    // The ids of the marks of list `l`, sorted.
    QStringList ids(qint16 l) {
        QStringList out;
        auto b = program->context().result.Bestand(l);
        for (qint16 code = 1; code <= b->AnzBestaende(); ++code)
            for (qint32 k = 1; k <= b->Marken(code)->AnzMarken(); ++k) out << b->Marken(code)->Id(k);
        out.sort();
        return out;
    }
};

// A mark written with the typographic apostrophe, as word processors and web pages write
// it, is checked as the one typed with the plain apostrophe: the valid marks whose text
// carries the word, counted from the sample edition's texts.
TEST_F(QuickCheckInProgram, ATypographicApostropheChecksAsThePlainOne) {
    const editionwords::Texts valid =
        editionwords::readTexts(QStringLiteral("SELECT ID, Marke FROM t_Marke WHERE Status <= 20"),
                                programtest::editionFolder() + u'/');
    QStringList expected;
    for (qint16 code : editionwords::kCodes)
        expected += editionwords::carriers(valid, code, QStringLiteral("L'Arbre")).values();
    expected.sort();
    ASSERT_FALSE(expected.isEmpty()) << "the sample edition holds the mark";
    hvx::clsResult& r = program->context().result;
    QStringList found[2];
    for (int k = 0; k < 2; ++k) {
        type(box(), k == 0 ? QStringLiteral("L'Arbre") : QStringLiteral("l\u2019arbre"));
        QTest::keyClick(box(), Qt::Key_Return);
        ASSERT_EQ(r.AnzListen(), k + 1) << "no list added";
        found[k] = ids(qint16(k + 1));
    }
    EXPECT_EQ(found[0], expected);
    EXPECT_EQ(found[1], found[0]);
    for (const hvx::PromptRequest& p : prompts.prompt->requests())
        ADD_FAILURE() << p.text.toStdString();
}

// What the user pastes searches as what the user types: the same request to the server,
// the same marks in a list of the same name. (An identity search for two words finds
// nothing on the local server, which searches term by term; the request still tells.)
TEST_F(QuickCheckInProgram, APastedTermSearchesAsTheTypedOne) {
    struct Case {
        QString pasted, typed;
    } cases[] = {
        // A web page's hyphenation hint: a zero-width space inside the word.
        {QStringLiteral("welt\u200bberühmt"), QStringLiteral("weltberühmt")},
        // No-break spaces between the words; a narrow one and a cell's line end.
        {QStringLiteral("blue\u00a0sky"), QStringLiteral("blue sky")},
        {QStringLiteral("\u00a0blue\u202fsky\r\n"), QStringLiteral("blue sky")},
    };
    hvx::clsResult& r = program->context().result;
    const auto run = [&] {
        QTest::keyClick(box(), Qt::Key_Return);
        EXPECT_TRUE(box()->text().isEmpty());
        return r.AnzListen();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        type(box(), c.typed);
        const qint16 typed = run();
        ASSERT_GT(typed, 0) << "no list added";
        const QString typedRequest = searchRequest();
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
        // The box shows what it sends.
        EXPECT_EQ(box()->text().trimmed(), c.typed);
        const qint16 pasted = run();
        ASSERT_EQ(pasted, typed + 1) << "no list added";
        EXPECT_EQ(searchRequest(), typedRequest);
        EXPECT_EQ(r.Name(pasted), c.typed);
        EXPECT_EQ(r.Suchstring(pasted), r.Suchstring(typed));
        EXPECT_EQ(ids(pasted), ids(typed));
    }
    EXPECT_FALSE(ids(1).isEmpty()) << "the word stands in the sample edition";
    for (const hvx::PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << p.text.toStdString();
}

// A list of word groups with "or" is one quoted value of its query, which no search cuts
// into groups: it is sent whole and makes its list like any other term. Brackets that
// close no word group ("Rock) OR (Roll") are nothing the word search can read: the user
// is told so, nothing is asked, no list is filed, the term stays to be mended.
TEST_F(QuickCheckInProgram, ATermWithBracketsAndOrIsSentWhole) {
    hvx::clsResult& r = program->context().result;
    const QString term = QStringLiteral("(Rock) OR (Roll)");
    const qsizetype before = server->requests().size(); // the start's update check
    QGuiApplication::clipboard()->setText(term);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(box()->text(), term);
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(r.AnzListen(), 1) << "no list added";
    EXPECT_EQ(r.Name(1), term);
    EXPECT_GT(server->requests().size(), before);
    EXPECT_TRUE(searchRequest().contains(QStringLiteral("(ROCK) OR (ROLL)"))) << searchRequest().toStdString();
    for (const hvx::PromptRequest& p : prompts.prompt->requests()) ADD_FAILURE() << p.text.toStdString();

    const QString stray = QStringLiteral("Rock) OR (Roll");
    prompts.prompt->clear();
    box()->clear();
    const qsizetype asked = server->requests().size();
    QGuiApplication::clipboard()->setText(stray);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(box()->text(), stray);
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_TRUE(prompts.prompt->requests().first().text.startsWith(
        QStringLiteral("Der Quickcheck kann nicht nach \"Rock) OR (Roll\" suchen")))
        << prompts.prompt->requests().first().text.toStdString();
    EXPECT_EQ(server->requests().size(), asked) << "nothing asked";
    EXPECT_EQ(r.AnzListen(), 1) << "no list filed";
    EXPECT_EQ(box()->text(), stray) << "the term stays";
    EXPECT_TRUE(commands->lblQuickSearchMsg()->text().isEmpty());
}

// A term that makes a query the search refuses is not sent: the search's own text in one
// box, in the program language, no order number drawn, nothing asked, no list; the term
// stays in its box to be mended.
TEST_F(QuickCheckInProgram, AQueryTheSearchRefusesIsNotSent) {
    struct Case {
        QString term;
        QString language;
        QString box;
    } cases[] = {
        // Longer than a search statement holds.
        {QString(20001, u'A'), QStringLiteral("DE"), QStringLiteral("Der Suchausdruck ist zu lang.")},
        {QString(20001, u'A'), QStringLiteral("EN"), QStringLiteral("The search expression is too long.")},
    };
    hvx::clsResult& r = program->context().result;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term.left(20).toStdString() + ' ' + c.language.toStdString());
        param.setPgmSprache(c.language);
        prompts.prompt->clear();
        box()->clear();
        const qsizetype before = server->requests().size(); // the start's update check
        QGuiApplication::clipboard()->setText(c.term);
        QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(box()->text(), c.term);
        QTest::keyClick(box(), Qt::Key_Return);
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_EQ(prompts.prompt->requests().first().text.toStdString(), c.box.toStdString());
        EXPECT_EQ(server->requests().size(), before) << "nothing asked";
        EXPECT_EQ(r.AnzListen(), 0);
        EXPECT_EQ(box()->text(), c.term) << "the term stays";
        EXPECT_TRUE(commands->lblQuickSearchMsg()->text().isEmpty());
    }
}


// A mark text with brackets outside word groups ("Hallo (Welt)") is nothing the word search
// of the quick check can find, though the sample edition holds valid marks of that text:
// the user is told so, in the program language, and where such a text is found; nothing
// is asked, no empty list is filed, the term stays to be mended.
TEST_F(QuickCheckInProgram, ATextWithBracketsIsRefusedNotFiledAsAnEmptyList) {
    const editionwords::Texts valid =
        editionwords::readTexts(QStringLiteral("SELECT ID, Marke FROM t_Marke WHERE Status <= 20"),
                                programtest::editionFolder() + u'/');
    struct Case {
        QString term, language, start;
    } cases[] = {
        {QStringLiteral("Hallo (Welt)"), QStringLiteral("DE"), QStringLiteral("Der Quickcheck kann nicht nach \"Hallo (Welt)\" suchen")},
        {QStringLiteral("Smiley :-)"), QStringLiteral("EN"), QStringLiteral("The Quickcheck cannot search for \"Smiley :-)\"")},
    };
    hvx::clsResult& r = program->context().result;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term.toStdString());
        qsizetype holders = 0;
        for (qint16 code : editionwords::kCodes) holders += exacttexts::holders(valid, code, c.term, true).size();
        ASSERT_GT(holders, 0) << "the sample edition holds valid marks of the text";
        param.setPgmSprache(c.language);
        prompts.prompt->clear();
        box()->clear();
        const qsizetype before = server->requests().size();
        type(box(), c.term);
        QTest::keyClick(box(), Qt::Key_Return);
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_TRUE(prompts.prompt->requests().first().text.startsWith(c.start))
            << prompts.prompt->requests().first().text.toStdString();
        EXPECT_TRUE(prompts.prompt->requests().first().text.contains("\"==\""));
        EXPECT_EQ(server->requests().size(), before) << "nothing asked";
        EXPECT_EQ(r.AnzListen(), 0) << "no list filed";
        EXPECT_EQ(box()->text(), c.term) << "the term stays";
        EXPECT_TRUE(commands->lblQuickSearchMsg()->text().isEmpty());
    }
}

// The quick check's confirmation finds no server. The check is free: its list is kept. One
// box, over the main window, says that the confirmation could not be sent and what became
// of the order: cancelled where its cancellation reached the server, else that none did.
// No box asks for a second try, neither the client's nor the connection's (the
// cancellation that finds no server has none of its own); nothing is charged.
TEST_F(QuickCheckInProgram, AConfirmationThatFindsNoServerIsToldInOneBoxThatAsksForNoSecondTry) {
    using hvx::liveupdate::UnconfirmedOrder;
    using Fault = hvx::LiveServer::Fault;
    fastClock();
    const struct {
        const char* language;
        bool cancelReaches;
    } cases[] = {{"DE", true}, {"EN", false}, {"DE", false}};
    hvx::clsResult& r = program->context().result;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) +
                     (c.cancelReaches ? ", the cancellation reaches the server" : ", nor its cancellation"));
        const QString language = QString::fromLatin1(c.language);
        param.setPgmSprache(language);
        prompts.prompt->clear();
        server->clearRequests();
        box()->clear();
        const qint16 lists = r.AnzListen();
        const QString credit = server->credit();
        // The search is answered (a delay of nothing); no connection comes about for the
        // confirmation after it, nor, where told so, for the cancellation after that.
        server->scriptFaultOn(Fault::Delay, "FREECHECK", "");
        server->scriptFault(Fault::Silent);
        if (!c.cancelReaches) server->scriptFault(Fault::Silent);
        livewindow::BoxWindows boxes(prompts.prompt);
        type(box(), QStringLiteral("weltberühmt"));
        QTest::keyClick(box(), Qt::Key_Return);
        QElapsedTimer closing;
        closing.start();
        while (server->silentlyHeld() > 0 && closing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(server->issuedOrders().size(), 1);
        const QString nr = server->issuedOrders().first();

        const QString told = hvx::liveupdate::ConfirmationNotSentMessage(
            nr, c.cancelReaches ? UnconfirmedOrder::Cancelled : UnconfirmedOrder::NotCancelled, language);
        QStringList shown;
        for (const hvx::PromptRequest& p : prompts.prompt->requests()) shown << p.title + u'|' + p.text;
        EXPECT_EQ(shown, QStringList{hvx::modSprache::GetText(13, 33, language) + u'|' + told})
            << shown.join("\n----\n").toStdString();
        EXPECT_EQ(boxes.over(), QStringList{"frmMain"});
        for (const char* again : {"erneut", "noch einmal", "again"})
            EXPECT_FALSE(shown.join('\n').contains(QLatin1String(again), Qt::CaseInsensitive)) << again;
        EXPECT_EQ(r.AnzListen(), lists + 1) << "the free check's list is kept";
        EXPECT_TRUE(commands->lblQuickSearchMsg()->text().isEmpty());

        // The server never heard the confirmation; the cancellation closed the number, or
        // the number is left open (the run's end names it, once).
        EXPECT_TRUE(livetest::ordersWith(*server, "CONFIRM").isEmpty());
        EXPECT_EQ(livetest::ordersWith(*server, "CANCEL"), c.cancelReaches ? QStringList{nr} : QStringList());
        server->setExpectProtocolFaults(!c.cancelReaches);
        const QStringList open = server->endOfRun();
        server->setExpectProtocolFaults(false);
        if (c.cancelReaches) {
            EXPECT_TRUE(open.isEmpty()) << open.join('\n').toStdString();
        } else {
            ASSERT_EQ(open.size(), 1);
            EXPECT_TRUE(open.first().startsWith("order " + nr + " left open")) << open.first().toStdString();
        }
        EXPECT_EQ(server->credit(), credit) << "nothing is charged";
    }
}

} // namespace
