// vtr-liveserver holds every order number to one story: handed out, counted, a delivery of
// the marks of the last count, then one confirmation at the price that count showed or one
// cancellation. A request that breaks it is answered as usual and recorded as a protocol
// fault, in the server and in its record file.

#include "LiveServerFixture.h"
#include "LiveServerStory.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

using hvx::LiveServer;
using hvx::OrderEvent;
using hvx::OrderStories;

namespace {

OrderEvent issue(const QString& nr, const QString& quoted = {}) {
    OrderEvent e;
    e.kind = OrderEvent::Issue;
    e.nr = nr;
    e.price = quoted;
    return e;
}

OrderEvent count(const QStringList& ids, const QString& listPrice = "0,30", const QString& part = "S") {
    OrderEvent e;
    e.kind = OrderEvent::Count;
    e.nr = "1";
    e.part = part;
    e.ids = ids;
    e.idsKnown = true;
    e.prices = {listPrice, "1,50", "3,00", "0,20"};
    e.priced = part == u"S";
    return e;
}

OrderEvent delivery(const QStringList& ids, qint32 format = 2, const QString& part = "S") {
    OrderEvent e;
    e.kind = OrderEvent::Delivery;
    e.nr = "1";
    e.part = part;
    e.ids = ids;
    e.idsKnown = !ids.isEmpty();
    e.format = format;
    return e;
}

OrderEvent step(OrderEvent::Kind kind, const QString& price = {}) {
    OrderEvent e;
    e.kind = kind;
    e.nr = "1";
    e.price = price;
    return e;
}

// The number of a logo order, quoted `quoted`.
OrderEvent logoIssue(const QString& nr, const QString& quoted) {
    OrderEvent e = issue(nr, quoted);
    e.logos = true;
    return e;
}

// A delivery of marks with their logos, in one download.
OrderEvent withLogos(const QStringList& ids) {
    OrderEvent e = delivery(ids, 0, "QRSM B");
    e.logos = true;
    return e;
}

// The reply of a preselection order, quoting `price`.
OrderEvent preselection(const QString& price) {
    OrderEvent e = delivery({}, 7);
    e.price = price;
    return e;
}

// `e` under order number `nr`.
OrderEvent under(OrderEvent e, const QString& nr) {
    e.nr = nr;
    return e;
}

} // namespace

// Each sequence under order number 1 (or under none, or another): which request (from 0)
// breaks the story, or none.
TEST(LiveServerStory, EachOrderNumberIsHeldToOneStory) {
    const QStringList abc{"A", "B", "C"}, a{"A"};
    struct Case {
        const char* name;
        std::vector<OrderEvent> events;
        int breaks; // -1: none
    } cases[] = {
        {"count, delivery, confirmation", {issue("1"), count(abc), delivery(abc), step(OrderEvent::Confirm, "0,30")}, -1},
        {"rounds of a search over registers",
         {issue("1"), count(abc), count(a), delivery(a), step(OrderEvent::Confirm, "0,30"), count(abc), delivery(abc),
          step(OrderEvent::Confirm, "0,30")},
         -1},
        {"a refused round after a confirmed one is not bought",
         {issue("1"), count(a), delivery(a), step(OrderEvent::Confirm, "0,30"), count(abc), delivery(abc), count(a),
          delivery(a), step(OrderEvent::Confirm, "0,30")},
         -1},
        {"a delivery in chunks", {issue("1"), count(abc), delivery({"A", "B"}, 2, "Q"), delivery({"C"}, 2, "Q"),
                                  step(OrderEvent::Confirm, "0,30")}, -1},
        {"counted, then cancelled", {issue("1"), count(abc), step(OrderEvent::Cancel)}, -1},
        {"the quick list at the full price", {issue("1"), count(abc), delivery(abc), step(OrderEvent::Confirm, "3,00")}, -1},
        {"a price quoted for the order", {issue("1", "1,00"), delivery({}, 0, "T"), step(OrderEvent::Confirm, "1,00")}, -1},
        {"a confirmation after the cancellation",
         {issue("1"), count(a), delivery(a), step(OrderEvent::Cancel), count(a), delivery(a), step(OrderEvent::Confirm, "0,30")},
         4},
        {"a cancellation after a confirmation",
         {issue("1"), count(a), delivery(a), step(OrderEvent::Confirm, "0,30"), count(a), delivery(a), step(OrderEvent::Cancel)},
         6},
        {"two cancellations", {issue("1"), count(a), step(OrderEvent::Cancel), step(OrderEvent::Cancel)}, 3},
        {"a delivery of marks the last count did not name", {issue("1"), count(abc), count(a), delivery(abc)}, 3},
        {"a confirmation of fewer marks than counted",
         {issue("1"), count(abc), delivery(a), step(OrderEvent::Confirm, "0,30")}, 3},
        {"a confirmation at a price not shown", {issue("1"), count(abc), delivery(abc), step(OrderEvent::Confirm, "0,10")}, 3},
        {"a confirmation at a price not quoted", {issue("1", "1,00"), delivery({}, 0, "T"), step(OrderEvent::Confirm, "2,00")}, 2},
        {"a cancellation naming no order number", {issue("1"), count(a), under(step(OrderEvent::Cancel), "")}, 2},
        {"a confirmation naming no order number",
         {issue("1"), count(a), delivery(a), under(step(OrderEvent::Confirm, "0,30"), " ")}, 3},
        {"a count under a number never handed out", {issue("1"), under(count(a), "2")}, 1},
        {"a delivery under a number never handed out", {under(delivery(a), "1")}, 0},
        {"a logo order whose logos came with the data of another",
         {issue("2", "1,00"), logoIssue("1", "0,20"), under(withLogos(abc), "2"), under(step(OrderEvent::Confirm, "1,00"), "2"),
          step(OrderEvent::Confirm, "0,20")},
         -1},
        {"a logo order confirmed before any logos went out",
         {issue("2", "1,00"), under(withLogos(abc), "2"), logoIssue("1", "0,20"), step(OrderEvent::Confirm, "0,20")}, 3},
        {"a confirmation charging for nothing delivered", {issue("1", "1,00"), step(OrderEvent::Confirm, "1,00")}, 1},
        {"a count confirmed at no price", {issue("1"), count(a), step(OrderEvent::Confirm, "")}, -1},
        {"a preselection at its price", {issue("1"), preselection("12,50"), step(OrderEvent::Confirm, "12,50")}, -1},
        {"a preselection at the price of the order before it",
         {issue("1"), count(a), delivery(a), step(OrderEvent::Confirm, "0,30"), preselection("12,50"),
          step(OrderEvent::Confirm, "0,30")},
         5},
        {"two confirmations of one delivery",
         {issue("1"), count(a), delivery(a), step(OrderEvent::Confirm, "0,30"), step(OrderEvent::Confirm, "0,30")}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderStories stories;
        int broken = -1;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            if (broken < 0 && !stories.check(c.events[i]).isEmpty()) broken = int(i);
            stories.apply(c.events[i]);
        }
        EXPECT_EQ(broken, c.breaks);
    }
}

// The server answers a request that breaks the story as any other, and records it: in its
// list of protocol faults and in its record file, beside the request's order number.
struct StoryServer : livetest::LiveServerFixture {};

TEST_F(StoryServer, ARequestThatBreaksTheStoryIsAnsweredAndRecorded) {
    server->setExpectProtocolFaults(true);
    const QString record = logoDir.filePath("record.txt");
    server->setRecordFile(record);
    auto first = client();
    ASSERT_TRUE(first->GetAuftragsNr(QString()));
    const QString order = first->AuftragsNr();
    ASSERT_TRUE(first->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
    first->CancelOrder(order);
    EXPECT_TRUE(server->protocolFaults().isEmpty());
    // Another client, which never heard of the cancellation, confirms the order.
    auto second = client();
    ASSERT_TRUE(second->GetAuftragsNr(order));
    EXPECT_TRUE(second->SetSuccess(order, false, QString())) << "the reply is unchanged";
    ASSERT_EQ(server->protocolFaults().size(), 1);
    EXPECT_TRUE(server->protocolFaults().first().contains("CONFIRM of order " + order + " after its CANCEL"))
        << server->protocolFaults().first().toStdString();
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].contains("\tN=" + order.toLatin1() + "\tSTEP=COUNT\tIDS=DE")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("\tN=" + order.toLatin1() + "\tSTEP=CANCEL\tIDS=")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains("\tSTEP=CONFIRM\tIDS=\tPROTOCOL-FAULT=")) << lines[3].toStdString();

    // The client itself never tells that story: it confirms no order it cancelled and
    // cancels none it confirmed.
    EXPECT_FALSE(first->SetSuccess(order, false, QString()));
    EXPECT_TRUE(first->Cancelled(order));
    EXPECT_TRUE(second->Confirmed(order));
    const qsizetype before = server->requests().size();
    second->CancelOrder(order);
    first->CancelOrder(order);
    EXPECT_EQ(server->requests().size(), before);
    EXPECT_EQ(server->protocolFaults().size(), 1);
}

// A search the server cannot run (here one whose brackets do not match) is answered with an error page,
// but it is a step under the number it names all the same: recorded with its step, and a
// protocol fault where that number is blank or one the server never handed out. A number
// the server did hand out takes the failed step without a fault, and its story goes on.
TEST_F(StoryServer, ASearchTheServerCannotRunIsRecordedAsAStepOfItsNumber) {
    server->setExpectProtocolFaults(true);
    const QString record = logoDir.filePath("record.txt");
    server->setRecordFile(record);
    auto issued = client();
    ASSERT_TRUE(issued->GetAuftragsNr(QString()));
    const QString order = issued->AuftragsNr();
    struct Case {
        const char* name;
        QString nr;          // blank: the client never asked for one
        qint32 format;       // 1 count, 2 list
        QByteArray step;     // in the record file
        QString fault;       // the protocol fault's words; blank: none
    } cases[] = {
        {"a count naming no number", {}, 1, "COUNT", "a COUNT naming no order number"},
        {"a delivery under a number never handed out", "999999", 2, "DELIVERY",
         "a DELIVERY under order 999999, a number this server never handed out"},
        {"a count under the number handed out", order, 1, "COUNT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype faults = server->protocolFaults().size();
        auto lu = client();
        if (!c.nr.isEmpty()) {
            ASSERT_TRUE(lu->GetAuftragsNr(c.nr));
        }
        EXPECT_FALSE(lu->Search(QString(), "MAR ~ 'SONNE') OR (MAR ~ 'MOND'", {}, "DE", nullptr, false, c.format, true))
            << "the server cannot run it";
        if (c.fault.isEmpty()) {
            EXPECT_EQ(server->protocolFaults().size(), faults);
        } else {
            ASSERT_EQ(server->protocolFaults().size(), faults + 1);
            EXPECT_EQ(server->protocolFaults().last(), c.fault);
        }
        QFile f(record);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray last = f.readAll().trimmed().split('\n').last();
        EXPECT_TRUE(last.contains("\tN=" + c.nr.toLatin1() + "\tSTEP=" + c.step + "\tIDS=")) << last.toStdString();
        EXPECT_EQ(last.contains("\tPROTOCOL-FAULT=" + c.fault.toUtf8()), !c.fault.isEmpty()) << last.toStdString();
    }
    // The failed count took nothing into the story: the order is counted, delivered and
    // confirmed as any other.
    ASSERT_TRUE(issued->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
    ASSERT_TRUE(issued->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 2, true));
    EXPECT_TRUE(issued->SetSuccess(order, false, QString()));
    EXPECT_EQ(server->protocolFaults().size(), 2) << server->protocolFaults().join(" | ").toStdString();
}

// Every order number ends: once the program's run is over, a number handed out and heard
// by the client that neither a confirmation nor a cancellation closed is told as a
// protocol fault, once. One the client never heard (its reply broke off) is nobody's to close.
TEST(LiveServerStory, EveryNumberHandedOutEndsWithAConfirmationOrACancellation) {
    OrderStories stories;
    const QStringList a{"A"};
    const std::vector<OrderEvent> events = {
        issue("1"),
        under(count(a), "1"),
        issue("2"),
        under(count(a), "2"),
        under(step(OrderEvent::Cancel), "2"),
        issue("3"),
        under(count(a), "3"),
        under(delivery(a), "3"),
        under(step(OrderEvent::Confirm, "0,30"), "3"),
        issue("4"),         // never heard
        issue("5", "1,00"), // a quote, never used
    };
    for (const OrderEvent& e : events) {
        ASSERT_TRUE(stories.check(e).isEmpty()) << stories.check(e).toStdString();
        stories.apply(e);
    }
    for (const char* nr : {"1", "2", "3", "5"})
        stories.heard(nr);
    EXPECT_EQ(stories.endOfRun(),
              (QStringList{"order 1 left open after ISSUE COUNT: neither a CONFIRM nor a CANCEL closed it",
                           "order 5 left open after ISSUE: neither a CONFIRM nor a CANCEL closed it"}));
    EXPECT_TRUE(stories.endOfRun().isEmpty()) << "each number is told once";
}

// The server tells it at the end of the run, in its faults and its record file; numbers
// whose reply never reached the client whole are not told.
TEST_F(StoryServer, TheEndOfTheRunTellsEachOrderNumberLeftOpen) {
    server->setExpectProtocolFaults(true);
    const QString record = logoDir.filePath("record.txt");
    server->setRecordFile(record);
    const auto drawn = [this](LiveServer::Fault* fault) {
        if (fault) server->scriptFault(*fault);
        auto lu = client();
        lu->GetAuftragsNr(QString());
        return lu;
    };
    // Closed: cancelled, and counted, delivered and confirmed.
    auto cancelled = drawn(nullptr);
    ASSERT_TRUE(cancelled->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
    cancelled->CancelOrder(cancelled->AuftragsNr());
    auto bought = drawn(nullptr);
    ASSERT_TRUE(bought->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
    ASSERT_TRUE(bought->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 2, true));
    ASSERT_TRUE(bought->SetSuccess(bought->AuftragsNr(), false, QString()));
    // Never the client's: a reply cut off, one that answers another request.
    for (LiveServer::Fault f : {LiveServer::Fault::CloseMidBody, LiveServer::Fault::WrongNumber}) {
        auto lost = drawn(&f);
        EXPECT_TRUE(lost->AuftragsNr().isEmpty());
    }
    // Left open: counted, and nothing after.
    auto open = drawn(nullptr);
    const QString left = open->AuftragsNr();
    ASSERT_FALSE(left.isEmpty());
    ASSERT_TRUE(open->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
    ASSERT_EQ(server->issuedOrders().size(), 5);

    const QString why =
        "order " + left + " left open after ISSUE COUNT: neither a CONFIRM nor a CANCEL closed it";
    EXPECT_EQ(server->endOfRun(), QStringList{why});
    EXPECT_EQ(server->protocolFaults(), QStringList{why});
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray last = f.readAll().trimmed().split('\n').last();
    EXPECT_EQ(last, "(end of run)\t\tN=" + left.toUtf8() + "\tSTEP=\tIDS=\tPROTOCOL-FAULT=" + why.toUtf8());
    EXPECT_TRUE(server->endOfRun().isEmpty()) << "each number is told once";
}

// The client ends the orders it drew: its owner calls EndOrders when its work is done.
// Every number it drew (order-number and price requests) that nothing closed is cancelled,
// but those the caller keeps; a confirmed or cancelled one is not touched, nor one whose
// confirmation broke off unanswered (the vendor may have taken it), nor one handed in.
TEST_F(StoryServer, TheClientCancelsEachOrderItDrewThatNothingClosed) {
    const QString record = logoDir.filePath("record.txt");
    server->setRecordFile(record);
    auto lu = client();
    ASSERT_TRUE(lu->GetAuftragsNr(QString()));
    const QString counted = lu->AuftragsNr();
    ASSERT_TRUE(lu->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
    QString klassen;
    ASSERT_TRUE(lu->GetPriceInfo(1, "Liste", "DE", klassen, QString()));
    const QString quoted = lu->AuftragsNr();
    ASSERT_TRUE(lu->GetPriceInfoLogo("DE=1"));
    const QString kept = lu->AuftragsNr();
    ASSERT_TRUE(lu->GetAuftragsNr(QString()));
    const QString confirmed = lu->AuftragsNr();
    ASSERT_TRUE(lu->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
    ASSERT_TRUE(lu->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 2, true));
    ASSERT_TRUE(lu->SetSuccess(confirmed, false, QString()));
    // A confirmation the server takes while its answer breaks off.
    ASSERT_TRUE(lu->GetAuftragsNr(QString()));
    const QString unanswered = lu->AuftragsNr();
    ASSERT_TRUE(lu->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
    ASSERT_TRUE(lu->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 2, true));
    server->scriptFault(LiveServer::Fault::CloseMidBody);
    EXPECT_FALSE(lu->SetSuccess(unanswered, false, QString()));
    ASSERT_TRUE(lu->GetAuftragsNr("999")); // handed in: not this client's to end
    EXPECT_EQ(lu->OpenOrders(), (QStringList{counted, quoted, kept}));

    const qsizetype before = server->requests().size();
    lu->EndOrders({kept});
    QStringList cancels;
    for (const auto& r : server->requests())
        if (r.value("CANCEL") == "TRUE") cancels << r.value("AuftragsNr");
    EXPECT_EQ(cancels, (QStringList{counted, quoted}));
    EXPECT_EQ(server->requests().size(), before + 2);
    EXPECT_EQ(lu->OpenOrders(), QStringList{kept});
    EXPECT_EQ(lu->AuftragsNr(), "999") << "the number in hand stays";
    lu->EndOrders();
    EXPECT_TRUE(lu->OpenOrders().isEmpty());
    EXPECT_TRUE(server->endOfRun().isEmpty()) << server->protocolFaults().join('\n').toStdString();
}

// vtr-liveserver stopped (SIGTERM, as Ctrl+C sends SIGINT) tells the end of the program's
// run: each order number left open is a protocol fault on standard error and in its record
// file, and the count of them closes its output. Its exit status says whether the run had
// protocol faults (3) or none (0), so that a script can tell.
TEST_F(StoryServer, TheStoppedProgramTellsTheOrderNumbersLeftOpen) {
    const struct {
        const char* name;
        bool leaveOpen;   // the order is counted and left
        bool breakStory;  // a confirmation under no order number goes out before it is closed
        int exitCode;
    } runs[] = {
        {"one order left open", true, false, 3},
        {"every order closed", false, false, 0},
        {"a request broke a story, every order closed", false, true, 3},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const QString record = logoDir.filePath(QString::fromLatin1(run.name).replace(u' ', u'_') + ".txt");
        QProcess program;
        const auto end = qScopeGuard([&] {
            if (program.state() != QProcess::NotRunning) program.kill(), program.waitForFinished(3000);
        });
        program.start(QStringLiteral(VTR_LIVESERVER_PROGRAM),
                      {"--edition", sampleFolder(), "--record", record});
        ASSERT_TRUE(program.waitForStarted(10000));
        QDeadlineTimer deadline(30000);
        while (!program.canReadLine() && program.state() == QProcess::Running && !deadline.hasExpired())
            program.waitForReadyRead(50);
        const QString url = QString::fromUtf8(program.readLine()).trimmed();
        ASSERT_TRUE(url.startsWith("https://127.0.0.1:")) << url.toStdString();
        settings.hvxserver = url;
        auto lu = client();
        ASSERT_TRUE(lu->GetAuftragsNr(QString())) << lu->ErrorDescription().toStdString();
        const QString nr = lu->AuftragsNr();
        ASSERT_TRUE(lu->Search(QString(), "MAR = 'KREIS'", {}, "DE", nullptr, false, 1, true));
        if (run.breakStory) lu->SetSuccess(QString(), false, QString());
        if (!run.leaveOpen) lu->EndOrders();

        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), run.exitCode);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        const QString why =
            "order " + nr + " left open after ISSUE COUNT: neither a CONFIRM nor a CANCEL closed it";
        EXPECT_EQ(err.contains("vtr-liveserver: protocol fault: " + why), run.leaveOpen) << err.toStdString();
        EXPECT_EQ(err.contains("vtr-liveserver: protocol fault: a CONFIRM naming no order number"), run.breakStory)
            << err.toStdString();
        EXPECT_TRUE(err.contains(QString("vtr-liveserver: %1 protocol fault(s) in the run").arg(run.exitCode ? 1 : 0)))
            << err.toStdString();
        EXPECT_TRUE(err.trimmed().endsWith(
            QString("vtr-liveserver: %1 order number(s) left open at the end of the run")
                .arg(run.leaveOpen ? 1 : 0)))
            << err.toStdString();
        QFile f(record);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().contains(("PROTOCOL-FAULT=" + why).toUtf8()), run.leaveOpen);
    }
}
