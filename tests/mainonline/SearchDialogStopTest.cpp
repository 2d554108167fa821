// The user's stop of the search dialog's run, given with the dialog's Cancel while the
// server holds a request unanswered, in German and English, against vtr-liveserver over
// the registers DE, IR and EU (searched online only, as when the local folder lacks them,
// or both ways): after the stop nothing goes to the server but the cancellation of an
// order nothing was confirmed under; the run page and the status say which registers the
// stop left out, without calling the stop a failure; what the run searched through can be
// loaded and its list names what it did not search, on its cover sheet and in every export
// of it (the spreadsheet's on a sheet of its own); a stop before anything was found offers
// nothing to load.

#include "BatchStopUser.h"
#include "BoxWindows.h"
#include "CoverSheetReadings.h"
#include "OnlineSearchDialogFixture.h"
#include "OrderStories.h"
#include "WatchProject.h"

#include "../main/PdfReading.h"
#include "../main/XlsxReader.h"

#include "common/modSprache.h"
#include "main/batch/frmBatch.h"
#include "main/core/clsBatch.h"
#include "main/formats/ModMain_Formate.h"
#include "main/formats/clsFormate.h"
#include "main/print/PrintPorts.h"
#include "main/print/frmPrint.h"
#include "main/print/frmPreviewPresenter.h"
#include "online/OnlineMessage.h"
#include "platform/Progress.h"
#include "platform/TreeSink.h"
#include "result/render/RtfReader.h"
#include "result/render/modTexte.h"
#include "result/tree/TreeBuild.h"
#include "tests/support/ResultFileLists.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace searchstop {

using namespace onlinetest;
using Fault = hvx::LiveServer::Fault;

using coversheettest::exportedCoverSheets;
using coversheettest::plainText;

// A sheet of a workbook as read back: its name and its rows, each row's cells joined by "|".
struct ReadSheet {
    QString name;
    QStringList rows;
};

// The spreadsheet export of list `ldx` of `result` as the user makes it in the export
// dialog (the spreadsheet format, which takes the built-in spreadsheet layout, the print
// language `sprache`, OK), read back. Empty when nothing could be read.
QList<ReadSheet> exportedWorkbook(hvx::clsResult& result, qint16 ldx, const QString& sprache, const QString& folder) {
    using namespace hvx::print;
    hvx::clsFormate formate;
    hvx::ModMain::CreateExcelExportFormat(formate);
    hvx::clsParam param;
    hvx::MemoryTreeSink sink;
    MemoryPrintTree tree{sink};
    hvx::CancelToken cancel;
    result.BuildTree(sink);
    ExportZustand zustand;
    zustand.ExportFolder = folder + u'/';
    zustand.ExportFormatCode = ExportExcel;
    frmPrintKontext k(PrintContext(result, formate, param, tree, cancel));
    k.bExportMode = true;
    k.zustand = &zustand;
    k.selectedKey = QStringLiteral("L%1").arg(ldx);
    k.PrinterList = QStringList();
    k.FontList = QStringList{QStringLiteral("Arial")};
    QStringList opened;
    k.openFile = [&opened](const QString& f) { opened << f; };
    k.saveFileName = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    k.formatEditor = [](QWidget*, int) {};
    frmPrint dialog(k);
    dialog.show();
    auto* format = dialog.findChild<QComboBox*>(QStringLiteral("cboExportformat"));
    auto* language = dialog.findChild<QComboBox*>(QStringLiteral("cboDruckSprache"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtFileName"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    if (!format || !language || !name || !ok) {
        ADD_FAILURE() << "the export dialog lacks a control";
        return {};
    }
    format->setCurrentIndex(3);
    language->setCurrentIndex(sprache == u"EN" ? 1 : 0);
    // A new file each time: an existing one would be kept unless the user said Yes.
    const QString file = folder + QStringLiteral("/liste-%1.xlsx").arg(sprache);
    QFile::remove(file);
    name->setText(file);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{file}) << "the workbook was not written";
    QList<ReadSheet> sheets;
    const QStringList names = printtest::readXlsx(file).sheetNames;
    for (int n = 1; n <= names.size(); ++n) {
        ReadSheet read{names.at(n - 1), {}};
        for (const QStringList& row : printtest::readXlsx(file, n).rows) read.rows << row.join(u'|');
        sheets << read;
    }
    EXPECT_FALSE(sheets.isEmpty()) << "no workbook in " << file.toStdString();
    return sheets;
}

// Words that call a stop something it is not: a failure, unexpected, or still running.
const QStringList kNotAStop = {"fehlgeschlagen", "failed",    "unerwartet",        "unexpected",
                               "Fehler",         "error",     "wird durchgeführt", "searching"};

QStringList wrongWords(const QString& text) {
    QStringList found;
    for (const QString& w : kNotAStop)
        if (text.contains(w, Qt::CaseInsensitive)) found << w;
    return found;
}

struct SearchDialogStop : RecordingDialog {
    // What the user saw and did.
    struct Stop {
        bool stopped = false; // the user clicked Cancel while the request was held
        bool held = false;    // the wait outlasted its guard: the stop did not end it
        qsizetype atStop = 0; // the requests the server had received by then
    };

    // The program's transfer state runs on the test's clock, fast while the server holds a
    // request: the countdown's tick that ends a stopped request comes at once.
    void SetUp() override {
        RecordingDialog::SetUp();
        if (IsSkipped()) return;
        real.start();
        context->transfer = std::make_shared<hvx::TransferMonitor>([this] {
            if (server && server->silentlyHeld() > 0) extra += 0.1;
            return real.elapsed() / 1000.0 + extra;
        });
    }
    // A server that holds the request setting `flag` for `iso` unanswered (only the stop ends
    // the wait), or meets it with another `fault` (Fault::Cut: its reply broken off at
    // `cut`), an empty result, and the dialog in `language` on the identity search for
    // `word` over `ticked`, each online (and locally where the local folder holds it).
    void openHeld(const QString& language, const char* flag, const char* iso, std::initializer_list<const char*> ticked,
                  const QString& word = "ROT", Fault fault = Fault::SilentReply,
                  hvx::LiveServer::CutAt cut = {}) {
        QFile::remove(records.file("record.txt"));
        startRecording();
        if (HasFatalFailure()) return;
        param->setTimeout(300);
        if (fault == Fault::Cut)
            server->scriptCutOn(cut, flag, iso);
        else
            server->scriptFaultOn(fault, flag, iso);
        context->result.Init();
        param->setPgmSprache(language);
        open();
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(0);
        registers(ticked, true);
        term(word);
        ASSERT_TRUE(weiter()->isEnabled());
    }
    QPushButton* cancel() { return child<QPushButton>("cmdCancel"); }
    // Next: the run, in which the user takes the list format for every register and no one
    // stops it. True when it ended on its own (its requests' time-outs end their waits); a
    // wait they do not end is let go after 15 s (the test then fails, not hangs). The
    // connections the server held are closed by the client.
    bool runToItsEnd() {
        takeListFormat();
        bool held = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            held = true;
            context->transfer->bAbbruch = true;
        });
        guard.start(15000);
        QTest::mouseClick(weiter(), Qt::LeftButton);
        guard.stop();
        QElapsedTimer closing;
        closing.start();
        while (server->silentlyHeld() > 0 && closing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !held;
    }
    // Next: the run, in which the user takes the list format for every register and clicks
    // Cancel once the server holds a request. A wait the stop does not end is let go after
    // 15 s (the test then fails, not hangs).
    Stop runAndStopWhenHeld() {
        Stop s;
        takeListFormat();
        QTimer user, guard;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (s.stopped || server->silentlyHeld() == 0 || !cancel()->isEnabled()) return;
            s.stopped = true;
            s.atStop = server->requests().size();
            QTest::mouseClick(cancel(), Qt::LeftButton);
        });
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            s.held = true;
            context->transfer->bAbbruch = true;
        });
        guard.start(15000);
        user.start();
        QTest::mouseClick(weiter(), Qt::LeftButton);
        user.stop();
        guard.stop();
        // The connection the server held is closed by the client.
        QElapsedTimer closing;
        closing.start();
        while (server->silentlyHeld() > 0 && closing.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return s;
    }
    // The rows' captions and counts as shown, "caption|count" top to bottom.
    QStringList rows() {
        QList<QLabel*> captions = dialog->findChildren<QLabel*>("lblSearch");
        QList<QLabel*> counts = dialog->findChildren<QLabel*>("lblAnz");
        QStringList out;
        for (int i = 1; i <= 5; ++i)
            for (QLabel* c : captions)
                if (c->property("row").toInt() == i && !c->text().isEmpty()) {
                    QString count;
                    for (QLabel* n : counts)
                        if (n->property("row").toInt() == i) count = n->text();
                    QString line = c->text() + u'|' + count;
                    // A row in red says it failed.
                    if (c->styleSheet().contains("255,0,0")) line += "|red";
                    out << line;
                }
        return out;
    }
    QString text(int group, int nr) const { return hvx::modSprache::GetText(group, nr, param->PgmSprache()); }

    QElapsedTimer real;
    double extra = 0;
    // The order number of the last confirmation the server heard.
    QString confirmedOrder() const {
        QString order;
        for (const auto& r : server->requests())
            if (r.value("CONFIRM") == u"TRUE") order = r.value("AuftragsNr");
        return order;
    }
    // The status's words on the order whose confirmation the stop left unanswered.
    QString unansweredNotice(const char* language, const char* held) const;
    // The ids the server delivered for the German register, in their order.
    QStringList deliveredIds() const {
        QStringList ids;
        for (const QHash<QString, QString>& f : livetest::recordedFields(records.file("record.txt")))
            if (f.value("STEP") == u"DELIVERY") ids += f.value("IDS").split(u',', Qt::SkipEmptyParts);
        return ids;
    }
    // The server's record of a German order whose confirmation went unanswered: its story
    // `told`, none broken, the credit less what the server took for it (`charged`: nothing
    // where it never took the confirmation) and nothing in the dialog's online costs;
    // `delivered`: the ids of the 3 records it delivered.
    void expectPossiblyChargedOrder(const char* told, frmSearch& p, QStringList& delivered, double charged = 0) {
        const orderstory::Stories stories = orderstory::readStories(records.file("record.txt"));
        EXPECT_EQ(stories.told, QStringList{QString::fromLatin1(told)});
        EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
        EXPECT_NEAR(credit(), 250.0 - charged, 0.0001);
        EXPECT_NEAR(p.OnlineKosten().toDouble(), 0, 0.0001);
        delivered = deliveredIds();
        ASSERT_EQ(delivered.size(), 3);
    }
    // Cancel asks whether to throw the records of the possibly charged order away, naming
    // the order, its amount and the records; No keeps them and the dialog open.
    void cancelAsksAndNoKeeps(const QString& order, const QString& amount, const QString& sprache) {
        prompts.prompt->queue(hvx::PromptAnswer::No);
        testsupport::clickOn(cancel());
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_EQ(prompts.prompt->requests().first().text,
                  hvx::liveupdate::PossiblyChargedMessage(order, amount, 3, hvx::liveupdate::PossiblyCharged::Discard,
                                                          sprache));
        ASSERT_TRUE(dialog->isVisible());
    }
    // The end of one case: no order left open, the dialog and the server gone, the prompt's
    // requests forgotten.
    void endCaseWithNoOrderOpen() {
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        dialog.reset();
        livetest::endOfRun(server);
        server.reset();
        prompts.prompt->clear();
    }
    // After Finish: the German register of the list handed over holds the `delivered`
    // records, counted at no cost, and its cover sheet names their `order` with its `amount`
    // as possibly charged, on screen, printed, exported and in the file saved.
    void expectLoadedAtNoCost(frmSearch& p, const QStringList& delivered, const QString& order, const QString& amount,
                              const QString& sprache) {
        hvx::clsResult& r = context->result;
        ASSERT_EQ(p.iListe, 1);
        auto b = r.Bestand(p.iListe);
        ASSERT_EQ(b->Marken(15)->AnzMarken(), 3);
        QStringList loaded;
        for (qint32 i = 1; i <= 3; ++i) loaded << b->Marken(15)->Id(i);
        std::sort(loaded.begin(), loaded.end());
        QStringList expected = delivered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(loaded, expected);
        EXPECT_TRUE(b->OnlineFehler(15).isEmpty());
        EXPECT_NEAR(r.OnlineRechercheKosten(p.iListe).toDouble(), 0, 0.0001);
        // The tree counts them under their register, the first, and the cover sheet's line of
        // the register says what was found, not that LiveUpdate failed.
        const QString name = hvx::modTexte::BestandText(15, sprache);
        hvx::MemoryTreeSink sink;
        r.BuildTree(sink, sprache);
        QStringList tree;
        if (const auto* list = sink.node(hvx::TreeBuild::listKey(p.iListe)))
            for (const QString& key : list->children) tree << sink.node(key)->text;
        EXPECT_EQ(tree.value(0), "3 - " + name) << tree.join('\n').toStdString();
        const QString shown = coversheettest::shownCoverSheet(*context, p.iListe);
        const QRegularExpression counted(QRegularExpression::escape(name) + "\\s+(0\\.0+)?3\\b");
        EXPECT_TRUE(shown.contains(counted)) << shown.toStdString();
        for (const char* failed : {"fehlgeschlagen", "failed"})
            EXPECT_FALSE(shown.contains(QLatin1String(failed), Qt::CaseInsensitive)) << shown.toStdString();
        coversheettest::expectNamedAsPossiblyCharged(r, p.iListe, {order, amount, 15}, sprache, shown, records.path());
        // Saved, the file holds the list with the very records, list by list.
        const QString fileName = r.FileName();
        const bool changed = r.Geaendert();
        const QString file = records.file(QStringLiteral("geladen-%1.vtr").arg(sprache));
        ASSERT_TRUE(r.SaveToFile(file, sprache));
        r.setFileName(fileName);
        r.setGeaendert(changed);
        const QList<testsupport::FileList> lists = testsupport::fileLists(file);
        ASSERT_EQ(lists.size(), 1);
        QStringList filed = lists[0].ids;
        std::sort(filed.begin(), filed.end());
        EXPECT_EQ(filed, expected);
        EXPECT_EQ(lists[0].stated, 3);
        EXPECT_EQ(lists[0].registers, 3);
    }
};

// What the status adds when the stop held the confirmation of the German register's order
// (its list format, 0,30 €): that order may have been charged, with its number and amount,
// and that the 3 records it delivered are kept. Nothing for a stop anywhere else.
QString SearchDialogStop::unansweredNotice(const char* language, const char* held) const {
    if (QLatin1String(held) != u"CONFIRM") return {};
    const QString sprache = QString::fromLatin1(language);
    return "\r\n" + hvx::liveupdate::PossiblyChargedMessage(confirmedOrder(), sprache == u"DE" ? "0,30 €" : "0.30 €", 3,
                                                             hvx::liveupdate::PossiblyCharged::Kept, sprache);
}

// On every path of the run a stop sends nothing more than the cancellation of an order
// nothing was confirmed under: during the order number's request, the count of the whole
// search, a register's count, the count of a later register once an earlier one was bought
// (which used to ask for that register's delivery), its delivery, and a confirmation. What
// the server charged is what the dialog shows as paid.
TEST_F(SearchDialogStop, AfterTheStopNothingButTheCancellationOfAnUnconfirmedOrderGoesOut) {
    localWithout({15, 35, 45});
    struct Case {
        const char* name;
        const char* flag; // the request the server holds: its flag and register
        const char* iso;
        QStringList stories;
        double charged;
        // The rows shown: the run's row ("C") or a register's, then "stopped", "not
        // searched" or its count.
        QStringList rows;
    };
    const Case cases[] = {
        {"the order number", "GetAuftragsNr", "", {}, 0, {"C stopped", "DE not", "IR not", "EU not"}},
        {"the count of the whole search", "COUNT", "DE,IR,EU", {"A: COUNT CANCEL"}, 0,
         {"C stopped", "DE not", "IR not", "EU not"}},
        {"the German count", "COUNT", "DE", {"A: COUNT COUNT CANCEL"}, 0, {"DE stopped", "IR not", "EU not"}},
        {"the international count after the German register was bought", "COUNT", "IR",
         {"A: COUNT COUNT DELIVERY CONFIRM COUNT"}, 0.30, {"DE 3", "IR stopped", "EU not"}},
        {"the international delivery after the German register was bought", "LIST", "IR",
         {"A: COUNT COUNT DELIVERY CONFIRM COUNT DELIVERY"}, 0.30, {"DE 3", "IR stopped", "EU not"}},
        // The server took the confirmation and charged nothing; the records it delivered
        // are kept, as they may have been charged.
        {"the German confirmation", "CONFIRM", "DE", {"A: COUNT COUNT DELIVERY CONFIRM"}, 0,
         {"DE 3", "IR not", "EU not"}},
    };
    for (const char* language : {"DE", "EN"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ", stopped during " + c.name);
            openHeld(language, c.flag, c.iso, {"DE", "IR", "EU"});
            ASSERT_FALSE(HasFatalFailure());
            const Stop user = runAndStopWhenHeld();
            ASSERT_TRUE(user.stopped) << "the request was never held";
            EXPECT_FALSE(user.held) << "the stop did not end the wait";
            frmSearch& p = dialog->presenter();
            EXPECT_EQ(p.Step, 3);

            // What the server heard after the stop: at most the cancellation of an order
            // nothing was confirmed under.
            const auto& requests = server->requests();
            for (qsizetype i = user.atStop; i < requests.size(); ++i)
                EXPECT_EQ(requests[i].value("CANCEL"), "TRUE") << requests[i].keys.join(',').toStdString();
            EXPECT_LE(requests.size() - user.atStop, 1);
            const orderstory::Stories stories = orderstory::readStories(records.file("record.txt"));
            EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
            EXPECT_EQ(stories.told, c.stories) << stories.told.join('\n').toStdString();
            EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
            // The charge, as the dialog shows what was paid.
            EXPECT_NEAR(250.0 - credit(), c.charged, 0.0001);
            EXPECT_NEAR(p.OnlineKosten().toDouble(), c.charged, 0.0001);
            // What the dialog shows: the row in work stopped, the registers not searched, and
            // what can be loaded, without a word of failure.
            const bool de = QLatin1String(language) == u"DE";
            const QHash<QString, QString> names = {{"C", de ? "Identitätsrecherche" : "Identical search"},
                                                   {"DE", de ? "Deutsche Marken" : "German trademarks"},
                                                   {"IR", de ? "IR-Marken" : "International registrations"},
                                                   {"EU", de ? "Unionsmarken" : "European Union trademarks"}};
            QStringList shown, notSearched;
            for (const QString& row : c.rows) {
                const QString name = names.value(row.section(u' ', 0, 0)), state = row.section(u' ', 1);
                if (state == "stopped")
                    shown << name + " - LiveUpdate" + text(22, 43) + "|";
                else if (state == "not")
                    shown << name + text(22, 40) + "|";
                else
                    shown << name + "|" + state;
                if (state != "stopped" && state != "not") continue;
                if (row.startsWith("C"))
                    notSearched << names["DE"] << names["IR"] << names["EU"];
                else if (!notSearched.contains(name))
                    notSearched << name;
            }
            EXPECT_EQ(rows(), shown) << rows().join('\n').toStdString();
            const bool found = c.charged > 0 || QLatin1String(c.flag) == u"CONFIRM";
            EXPECT_EQ(weiter()->isEnabled(), found);
            EXPECT_EQ(lblSuche()->text(),
                      (found ? text(22, 42) + "\r\n" + text(24, 90).arg(notSearched.join(", ")) : text(22, 46)) +
                          unansweredNotice(language, c.flag))
                << lblSuche()->text().toStdString();
            if (QLatin1String(c.flag) == u"CONFIRM")
                testsupport::screenshot(dialog.get(), QStringLiteral("frmSearch_stopped_confirmation_%1").arg(language));
            EXPECT_TRUE(wrongWords(rows().join('\n') + lblSuche()->text()).isEmpty())
                << rows().join('\n').toStdString();
            dialog.reset();
            livetest::endOfRun(server);
            server.reset();
            prompts.prompt->clear();
        }
}

// The stop of the run: DE bought, IR's count held, Cancel. The run page names IR and
// EU as not searched, the row in work as stopped (not red, not "searching"); Cancel asks
// about what was paid, No keeps the dialog, Finish loads what was bought, and the list
// names IR and EU on its cover sheet as not searched because the search was stopped: on
// screen, in the other language, in the file saved and read back, and in the PDF, rich
// text and HTML exports.
TEST_F(SearchDialogStop, AStoppedSearchNamesWhatItLeftOutWhereverItsResultIsRead) {
    localWithout({15, 35, 45});
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        const QString sprache = QString::fromLatin1(language);
        const bool de = sprache == u"DE";
        const QString other = de ? QStringLiteral("EN") : QStringLiteral("DE");
        const QString names[] = {de ? "Deutsche Marken" : "German trademarks",
                                 de ? "IR-Marken" : "International registrations",
                                 de ? "Unionsmarken" : "European Union trademarks"};
        openHeld(sprache, "COUNT", "IR", {"DE", "IR", "EU"});
        ASSERT_FALSE(HasFatalFailure());
        const Stop user = runAndStopWhenHeld();
        ASSERT_TRUE(user.stopped);
        frmSearch& p = dialog->presenter();

        // The run page.
        EXPECT_EQ(rows(), (QStringList{names[0] + "|3", names[1] + " - LiveUpdate" + text(22, 43) + "|",
                                       names[2] + text(22, 40) + "|"}))
            << rows().join('\n').toStdString();
        EXPECT_EQ(lblSuche()->text(), text(22, 42) + "\r\n" + text(24, 90).arg(names[1] + ", " + names[2]));
        EXPECT_EQ(lblSuche()->text(),
                  de ? "Die Suche wurde angehalten.\r\nNicht durchsucht: IR-Marken, Unionsmarken"
                     : "The search was stopped.\r\nNot searched: International registrations, "
                       "European Union trademarks");
        EXPECT_TRUE(wrongWords(rows().join('\n') + lblSuche()->text()).isEmpty())
            << wrongWords(rows().join('\n')).join(',').toStdString();
        auto* total = child<QLabel>("lblAnzGesamt");
        ASSERT_TRUE(total);
        EXPECT_EQ(total->text(), "3");
        EXPECT_TRUE(weiter()->isEnabled());
        EXPECT_EQ(weiter()->text().remove(u'&'), de ? "Fertigstellen" : "Finish");
        testsupport::screenshot(dialog.get(), QStringLiteral("frmSearch_stopped_%1").arg(sprache));

        // Cancel asks about the 0,30 € paid; No keeps the dialog and what was bought.
        prompts.prompt->queue(hvx::PromptAnswer::No);
        testsupport::clickOn(cancel());
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_TRUE(prompts.prompt->requests().first().text.contains(de ? "0,30 €" : "0.30 €"))
            << prompts.prompt->requests().first().text.toStdString();
        ASSERT_TRUE(dialog->isVisible());

        // Finish: the list holds the German marks bought, and names the two others.
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
        hvx::clsResult& r = context->result;
        const qint16 l = p.iListe;
        ASSERT_EQ(l, 1);
        EXPECT_EQ(r.Name(l), "ROT");
        EXPECT_EQ(r.AnzMarken(l), 3);
        auto b = r.Bestand(l);
        EXPECT_TRUE(b->IsAktiv(15));
        EXPECT_EQ(b->Marken(15)->AnzMarken(), 3);
        EXPECT_TRUE(b->OnlineFehler(15).isEmpty());
        for (qint16 code : {35, 45}) {
            EXPECT_TRUE(b->IsAktiv(code)) << code;
            EXPECT_EQ(b->Marken(code)->AnzMarken(), 0) << code;
            EXPECT_EQ(b->OnlineFehler(code), de ? "Nicht durchsucht - die Suche wurde angehalten"
                                                : "Not searched - the search was stopped")
                << code;
        }
        EXPECT_NEAR(r.OnlineRechercheKosten(l).toDouble(), 0.30, 0.0001);
        EXPECT_NEAR(250.0 - credit(), 0.30, 0.0001);

        // The cover sheet, in the program's language and in the other one; the file keeps
        // what it says.
        const auto expectNamesTheStop = [&](const QString& cover, const QString& in) {
            const bool deutsch = in == u"DE";
            const QString ir = deutsch ? "IR-Marken" : "International registrations";
            const QString eu = deutsch ? "Unionsmarken" : "European Union trademarks";
            const QString mark = deutsch ? "(angehalten)" : "(stopped)";
            const QString why = deutsch ? ": Nicht durchsucht - die Suche wurde angehalten)"
                                        : ": Not searched - the search was stopped)";
            for (const QString& name : {ir, eu}) {
                EXPECT_TRUE(cover.contains(QRegularExpression(QRegularExpression::escape(name) +
                                                              "\\s+(0\\.0+)?0\\s+" +
                                                              QRegularExpression::escape(mark))))
                    << name.toStdString() << "\n"
                    << cover.toStdString();
                EXPECT_TRUE(cover.contains("(" + name + why)) << cover.toStdString();
            }
            EXPECT_TRUE(wrongWords(cover).isEmpty()) << wrongWords(cover).join(',').toStdString() << "\n"
                                                     << cover.toStdString();
        };
        QString font = "Arial", s1 = sprache, s2 = other;
        const QString cover = plainText(r.BuildRTF(l, s1, font));
        expectNamesTheStop(cover, sprache);
        expectNamesTheStop(plainText(r.BuildRTF(l, s2, font)), other);
        QTextEdit view;
        hvx::RtfReader::read(r.BuildRTF(l, s1, font), *view.document());
        view.resize(900, 560);
        testsupport::screenshot(&view, QStringLiteral("coversheet_stopped_%1").arg(sprache));
        const QString file = records.file(QStringLiteral("stopped-%1.vtr").arg(sprache));
        ASSERT_TRUE(r.SaveToFile(file, sprache));
        hvx::clsResult reread;
        ASSERT_TRUE(reread.LoadFromFile(file, sprache));
        QString s3 = sprache;
        EXPECT_EQ(plainText(reread.BuildRTF(1, s3, font)), cover);
        // The result tree of the file loaded, in either language: a register the stop left
        // out says so, as its line of the cover sheet does.
        for (const QString& in : {sprache, other}) {
            SCOPED_TRACE(("tree in " + in).toStdString());
            const QString mark = in == u"DE" ? " (angehalten)" : " (stopped)";
            hvx::MemoryTreeSink sink;
            reread.BuildTree(sink, in);
            QStringList shown;
            if (const auto* list = sink.node(hvx::TreeBuild::listKey(1)))
                for (const QString& key : list->children) shown << sink.node(key)->text;
            EXPECT_EQ(shown, (QStringList{"3 - " + hvx::modTexte::BestandText(15, in),
                                          "0 - " + hvx::modTexte::BestandText(35, in) + mark,
                                          "0 - " + hvx::modTexte::BestandText(45, in) + mark}));
        }
        // Every export of the cover sheet.
        const QStringList exported = exportedCoverSheets(reread, 1, sprache, records.path());
        ASSERT_EQ(exported.size(), 3);
        for (const QString& e : exported)
            expectNamesTheStop(e, sprache);
        // The spreadsheet export, in either print language: its sheet of marks holds the
        // header and the German marks bought, as for any list; a sheet of its own names IR
        // and EU in the words of the cover sheet.
        for (const QString& in : {sprache, other}) {
            SCOPED_TRACE(("spreadsheet in " + in).toStdString());
            const bool deutsch = in == u"DE";
            const QList<ReadSheet> book = exportedWorkbook(reread, 1, in, records.path());
            ASSERT_EQ(book.size(), 2);
            EXPECT_EQ(book[0].rows.size(), 4) << book[0].rows.join('\n').toStdString();
            EXPECT_TRUE(book[0].rows.value(0).startsWith(deutsch ? "Reg.Nr.|Marke|" : "Reg.No.|Trademark|"))
                << book[0].rows.value(0).toStdString();
            EXPECT_EQ(book[1].name, deutsch ? "Hinweise" : "Notes");
            const QString why = deutsch ? ": Nicht durchsucht - die Suche wurde angehalten"
                                        : ": Not searched - the search was stopped";
            EXPECT_EQ(book[1].rows, (QStringList{hvx::modTexte::BestandText(35, in) + why,
                                                 hvx::modTexte::BestandText(45, in) + why}));
            QString s4 = in;
            const QString coverIn = plainText(reread.BuildRTF(1, s4, font));
            for (const QString& line : book[1].rows)
                EXPECT_TRUE(coverIn.contains("(" + line + ")")) << line.toStdString();
            EXPECT_TRUE(wrongWords(book[1].rows.join('\n')).isEmpty()) << book[1].rows.join('\n').toStdString();
        }

        server.reset();
        prompts.prompt->clear();
    }
}

// The run page shows each run's own time: a run stopped at once, after a run of the same
// dialog that took more than a second, reads "00:00", not the earlier run's "00:01". The
// runs are timed on the test's clock, which moves only by the second and a half the server
// holds its first answer: what the page shows does not hang on how fast the machine is.
TEST_F(SearchDialogStop, AStoppedRunShowsItsOwnTime) {
    localWithout({15, 35, 45});
    startRecording();
    ASSERT_FALSE(HasFatalFailure());
    param->setTimeout(300);
    context->result.Init();
    param->setPgmSprache("DE");
    open();
    auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(0);
    registers({"DE"}, true);
    term("ROT");
    // The first run waits a second and a half for its first answer, and completes.
    server->scriptFault(Fault::Delay, 1500, 0);
    const qsizetype before = server->requests().size();
    const auto runClock = [this, before]() -> qint64 {
        return server && server->requests().size() > before ? 1500 : 0;
    };
    dialog->presenter().setRunClock(runClock);
    takeListFormat();
    QTest::mouseClick(weiter(), Qt::LeftButton);
    ASSERT_EQ(dialog->presenter().Step, 3);
    ASSERT_EQ(child<QLabel>("lblZeit")->text(), "00:01");

    // Back, a further register, and the run is stopped as soon as the server holds it.
    auto* back = child<QPushButton>("cmdZurück");
    ASSERT_TRUE(back && back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    registers({"DE", "IR", "EU"}, true);
    server->scriptFaultOn(Fault::SilentReply, "COUNT", "EU");
    const qint64 start = runClock();
    const Stop user = runAndStopWhenHeld();
    const qint64 took = runClock() - start;
    ASSERT_TRUE(user.stopped);
    ASSERT_LT(took, 1000) << "the stopped run took a second itself: the times cannot be told apart";
    EXPECT_EQ(child<QLabel>("lblZeit")->text(), "00:00");
    testsupport::clickOn(cancel());
}

// A stop before the run found anything: while the whole search is counted (nothing
// searched), or while the first register is counted (nothing bought). Finish stays off,
// the status says there is nothing to load, and Cancel closes the dialog without a
// question and without a list. (A stop while its order is confirmed keeps what was
// delivered: see below.)
TEST_F(SearchDialogStop, AStopBeforeAnythingWasFoundOffersNothingToLoad) {
    localWithout({15, 35, 45});
    const std::pair<const char*, const char*> held[] = {{"COUNT", "DE,IR,EU"}, {"COUNT", "DE"}};
    for (const char* language : {"DE", "EN"})
        for (const auto& [flag, iso] : held) {
            SCOPED_TRACE(std::string(language) + ", " + flag + " " + iso);
            const QString sprache = QString::fromLatin1(language);
            openHeld(sprache, flag, iso, {"DE", "IR", "EU"});
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(runAndStopWhenHeld().stopped);
            EXPECT_FALSE(weiter()->isEnabled());
            EXPECT_EQ(lblSuche()->text(), text(22, 46) + unansweredNotice(language, flag));
            EXPECT_EQ(child<QLabel>("lblAnzGesamt")->text(), "");
            EXPECT_TRUE(wrongWords(rows().join('\n') + lblSuche()->text()).isEmpty())
                << rows().join('\n').toStdString();
            if (iso == std::string("DE,IR,EU"))
                testsupport::screenshot(dialog.get(), QStringLiteral("frmSearch_stopped_nothing_found_%1").arg(sprache));
            testsupport::clickOn(cancel());
            EXPECT_TRUE(prompts.prompt->requests().isEmpty());
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_FALSE(dialog->handedOver());
            EXPECT_EQ(context->result.AnzListen(), 0) << "no list of the stopped search";
            EXPECT_NEAR(credit(), 250.0, 0.0001);
            dialog.reset();
            server.reset();
        }
}

// A stop while the German order's confirmation waits (the server took it and charged
// nothing, the client cannot know): the 3 records delivered are offered as possibly
// charged, with the order's number and amount, and the status never says nothing was
// found. Cancel asks before throwing them away: No keeps the dialog, Yes closes it without
// a list; Finish loads the very records the server delivered.
TEST_F(SearchDialogStop, RecordsDeliveredUnderAnUnansweredConfirmationAreOfferedAsPossiblyCharged) {
    localWithout({15, 35, 45});
    for (const char* language : {"DE", "EN"})
        for (const bool discard : {true, false}) {
            SCOPED_TRACE(std::string(language) + (discard ? ", discarded" : ", loaded"));
            const QString sprache = QString::fromLatin1(language);
            const bool de = sprache == u"DE";
            openHeld(sprache, "CONFIRM", "DE", {"DE", "IR", "EU"});
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(runAndStopWhenHeld().stopped);
            frmSearch& p = dialog->presenter();
            const QString order = confirmedOrder();
            ASSERT_FALSE(order.isEmpty());
            const QString amount = de ? "0,30 €" : "0.30 €";
            const QString de15 = text(16, 15);
            EXPECT_EQ(rows().value(0), de15 + "|3");
            EXPECT_TRUE(weiter()->isEnabled());
            EXPECT_EQ(child<QLabel>("lblAnzGesamt")->text(), "3");
            EXPECT_EQ(lblSuche()->text(),
                      text(22, 42) + "\r\n" + text(24, 90).arg(de ? "IR-Marken, Unionsmarken"
                                                                : "International registrations, European Union trademarks") + "\r\n" +
                          hvx::liveupdate::PossiblyChargedMessage(order, amount, 3, hvx::liveupdate::PossiblyCharged::Kept,
                                                                  sprache))
                << lblSuche()->text().toStdString();
            EXPECT_FALSE(lblSuche()->text().contains(text(22, 46)));
            EXPECT_TRUE(lblSuche()->text().contains(order) &&
                        lblSuche()->text().contains(QString(amount).replace(u' ', QChar(0xA0))));
            // The server's record: the order was counted, delivered and confirmed once, and
            // charged nothing; nothing went out after the confirmation.
            QStringList delivered;
            ASSERT_NO_FATAL_FAILURE(expectPossiblyChargedOrder("A: COUNT COUNT DELIVERY CONFIRM", p, delivered));
            if (discard)
                testsupport::screenshot(dialog.get(), QStringLiteral("frmSearch_possibly_charged_%1").arg(sprache));

            // Cancel asks, naming the order, its amount and the records; No keeps them.
            ASSERT_NO_FATAL_FAILURE(cancelAsksAndNoKeeps(order, amount, sprache));
            if (discard) {
                prompts.prompt->queue(hvx::PromptAnswer::Yes);
                testsupport::clickOn(cancel());
                ASSERT_EQ(prompts.prompt->requests().size(), 2);
                EXPECT_FALSE(dialog->isVisible());
                EXPECT_FALSE(dialog->handedOver());
                EXPECT_EQ(context->result.AnzListen(), 0);
            } else {
                QTest::mouseClick(weiter(), Qt::LeftButton);
                ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
                ASSERT_NO_FATAL_FAILURE(expectLoadedAtNoCost(p, delivered, order, amount, sprache));
            }
            endCaseWithNoOrderOpen();
        }
}

// The same order when no one stops it: the server takes the German confirmation and never
// answers, and the run waits out its time-out; or it takes it, charges it and the line breaks
// while the answer comes: mid-body, or anywhere in the reply — before its first byte, inside
// its head after the status line, inside the blank line that ends the head, inside the body.
// One box tells the order as possibly charged, with its number and amount; nothing goes out
// after the confirmation. The 3 records delivered are kept and named as possibly charged,
// never "nothing found"; Cancel asks before throwing them away, and Finish loads the very
// records the server delivered, at no known charge, the list naming the order.
TEST_F(SearchDialogStop, RecordsDeliveredUnderAConfirmationThatTimedOutOrLostItsLineAreOfferedAsPossiblyCharged) {
    localWithout({15, 35, 45});
    using Place = hvx::LiveServer::CutPlace;
    const struct Case {
        Fault fault;
        const char* language;
        hvx::LiveServer::CutAt cut = {}; // where Fault::Cut breaks the reply off
    } cases[] = {{Fault::SilentReply, "DE"},
                 {Fault::SilentReply, "EN"},
                 {Fault::CloseMidBody, "DE"},
                 {Fault::Cut, "DE", {Place::Bytes, 30}},
                 {Fault::Cut, "EN", {Place::Bytes, 30}},
                 {Fault::Cut, "EN", {Place::InHead}},
                 {Fault::Cut, "DE", {Place::InBlankLine}},
                 {Fault::Cut, "DE", {Place::Bytes, 0}},
                 {Fault::Cut, "EN", {Place::InBody}}};
    for (const Case& c : cases) {
        const bool timeOut = c.fault == Fault::SilentReply;
        SCOPED_TRACE(std::string(timeOut ? "time-out " : "broken line ") + c.language +
                     (c.fault == Fault::Cut ? " cut " + livetest::cutName(c.cut) : std::string()));
        const QString sprache = QString::fromLatin1(c.language);
        const bool de = sprache == u"DE";
        openHeld(sprache, "CONFIRM", "DE", {"DE"}, "ROT", c.fault, c.cut);
        ASSERT_FALSE(HasFatalFailure());
        param->setTimeout(20);
        ASSERT_TRUE(runToItsEnd()) << "the time-out did not end the wait";
        frmSearch& p = dialog->presenter();
        const QString order = confirmedOrder();
        ASSERT_FALSE(order.isEmpty());
        const QString amount = de ? "0,30 €" : "0.30 €";
        EXPECT_EQ(rows().value(0), text(16, 15) + "|3") << rows().join('\n').toStdString();
        EXPECT_TRUE(weiter()->isEnabled());
        const QString kept =
            hvx::liveupdate::PossiblyChargedMessage(order, amount, 3, hvx::liveupdate::PossiblyCharged::Kept, sprache);
        EXPECT_TRUE(lblSuche()->text().endsWith("\r\n" + kept)) << lblSuche()->text().toStdString();
        EXPECT_FALSE(lblSuche()->text().contains(text(22, 46)));
        // One box, telling the order as possibly charged with its number and amount, never
        // as refused or as a reply of the server's.
        QStringList boxes;
        for (const auto& box : prompts.prompt->requests()) boxes << box.text;
        EXPECT_EQ(boxes, QStringList{hvx::liveupdate::ConfirmationUnansweredMessage(order, amount, sprache)})
            << boxes.join("\n----\n").toStdString();
        for (const QString& shown : boxes + QStringList{lblSuche()->text(), rows().join('\n')})
            for (const char* wrong : {"nicht angenommen", "not accept", "leere Antwort",
                                      "sent an empty reply", "Antwort des Servers", "Server reply"})
                EXPECT_FALSE(shown.contains(QLatin1String(wrong))) << shown.toStdString();
        // The server's record: counted, delivered and confirmed once, no cancellation after
        // it, and the credit less what the server took.
        QStringList delivered;
        ASSERT_NO_FATAL_FAILURE(
            expectPossiblyChargedOrder("A: COUNT DELIVERY CONFIRM", p, delivered, timeOut ? 0.0 : 0.30));
        EXPECT_TRUE(livetest::ordersWith(*server, "CANCEL").isEmpty());

        // Cancel asks, naming the order, its amount and the records; No keeps them.
        prompts.prompt->clear();
        ASSERT_NO_FATAL_FAILURE(cancelAsksAndNoKeeps(order, amount, sprache));
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
        ASSERT_NO_FATAL_FAILURE(expectLoadedAtNoCost(p, delivered, order, amount, sprache));
        endCaseWithNoOrderOpen();
    }
}

// A register's confirmation that finds no server under the order an earlier register's
// confirmation went under: the German register bought (or its confirmation left unanswered
// until its time-out), then the international one's confirmation without a connection. Its
// one box, over the dialog, says that this confirmation charged nothing and that what was
// confirmed before stays charged (or may have been), never that nothing was charged or
// that the order was cancelled, and asks for no second try; the status says it whole. No
// cancellation follows a confirmation: the order's story at the server is whole, and the
// account is charged what the server took.
TEST_F(SearchDialogStop, AConfirmationThatFindsNoServerUnderAnOrderConfirmedBeforeKeepsItsCharge) {
    localWithout({15, 35, 45});
    const struct Case {
        const char* language;
        bool germanUnanswered;
    } cases[] = {{"DE", false}, {"EN", false}, {"DE", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.germanUnanswered ? ", German confirmation unanswered" : ""));
        const QString sprache = QString::fromLatin1(c.language);
        const bool de = sprache == u"DE";
        if (c.germanUnanswered) {
            openHeld(sprache, "CONFIRM", "DE", {"DE", "IR"}, "ROT", Fault::SilentReply);
            ASSERT_FALSE(HasFatalFailure());
            server->scriptFaultOn(Fault::Delay, "LIST", "IR");
        } else {
            // The international delivery is answered as ever (a delay of nothing)...
            openHeld(sprache, "LIST", "IR", {"DE", "IR"}, "ROT", Fault::Delay);
            ASSERT_FALSE(HasFatalFailure());
        }
        // ... and no connection comes about for the request after it, its confirmation.
        server->scriptFault(Fault::Silent);
        param->setTimeout(20);
        // Modal, as the program shows it: the boxes take it as their owner.
        dialog->hide();
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        livewindow::BoxWindows boxes(prompts.prompt);
        ASSERT_TRUE(runToItsEnd()) << "the time-outs did not end the waits";
        const QString order = confirmedOrder();
        ASSERT_FALSE(order.isEmpty());

        const auto left = c.germanUnanswered ? hvx::liveupdate::UnconfirmedOrder::PossiblyConfirmed
                                             : hvx::liveupdate::UnconfirmedOrder::ConfirmedBefore;
        const QString told = hvx::liveupdate::ConfirmationNotSentMessage(order, left, sprache);
        if (!c.germanUnanswered)
            EXPECT_EQ(told, de ? "Die Bestätigung des Auftrags " + order +
                                     " konnte nicht gesendet werden: Die Verbindung zum Server kam nicht zustande. "
                                     "Diese Bestätigung wurde nicht berechnet; was unter dem Auftrag zuvor bestätigt "
                                     "wurde, bleibt berechnet."
                               : "The confirmation of order " + order +
                                     " could not be sent: no connection to the server came about. This confirmation "
                                     "was not charged; what was confirmed under the order before stays charged.");
        // The German register's unanswered confirmation had its own box before.
        QStringList expected;
        if (c.germanUnanswered) expected << hvx::liveupdate::ConfirmationUnansweredMessage(order, "0,30 €", sprache);
        expected << told;
        QStringList shown;
        for (const hvx::PromptRequest& r : prompts.prompt->requests()) shown << r.text;
        EXPECT_EQ(shown, expected) << shown.join("\n----\n").toStdString();
        EXPECT_EQ(boxes.over(), QStringList(expected.size(), QStringLiteral("frmSearch")))
            << "the boxes stand over the dialog";
        for (const char* wrong : {"storniert", "cancelled", "keine Gebühren", "Nothing was charged", "erneut",
                                  "noch einmal", "again"})
            EXPECT_FALSE(shown.last().contains(QLatin1String(wrong), Qt::CaseInsensitive)) << wrong;
        EXPECT_TRUE(lblSuche()->text().contains(told)) << lblSuche()->text().toStdString();

        // The server's record: the German part confirmed (or its confirmation read and left
        // unanswered), the international part delivered and never confirmed, nothing
        // cancelled after it; charged what the server took.
        const orderstory::Stories stories = orderstory::readStories(records.file("record.txt"));
        EXPECT_EQ(stories.told, QStringList{"A: COUNT COUNT DELIVERY CONFIRM COUNT DELIVERY"})
            << stories.told.join('\n').toStdString();
        EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
        EXPECT_TRUE(livetest::ordersWith(*server, "CANCEL").isEmpty());
        EXPECT_NEAR(250.0 - credit(), c.germanUnanswered ? 0.0 : 0.30, 0.0001);
        endCaseWithNoOrderOpen();
    }
}

// A register searched both ways: its local hits were searched, its LiveUpdate part was
// stopped while counted (after the German register was bought). Its row keeps the local
// count and says the LiveUpdate part was stopped; Finish loads its local hits, and its
// cover sheet and spreadsheet export name the LiveUpdate part as not searched.
TEST_F(SearchDialogStop, ARegisterSearchedBothWaysKeepsItsLocalHitsAndNamesItsStoppedLiveUpdatePart) {
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        const QString sprache = QString::fromLatin1(language);
        const bool de = sprache == u"DE";
        openHeld(sprache, "COUNT", "IR", {"DE", "IR"}, "ROT*");
        ASSERT_FALSE(HasFatalFailure());
        const hvx::MaskModel& mask = dialog->ctlSearch()->model();
        ASSERT_TRUE(mask.BestandOffline("IR") && mask.BestandOnline("IR"));
        ASSERT_TRUE(runAndStopWhenHeld().stopped);
        frmSearch& p = dialog->presenter();
        const qint32 de15 = localCount(15), ir = localCount(35);
        ASSERT_GT(ir, 0);
        const qint32 bought = qint32(p.onlineTreffer().size());
        ASSERT_GT(bought, 0);
        const QString deName = text(16, 15), irName = text(16, 35);
        EXPECT_EQ(rows(),
                  (QStringList{deName + QStringLiteral("|%1 + %2").arg(de15).arg(bought),
                               irName + " - LiveUpdate" + text(22, 43) + QStringLiteral("|%1").arg(ir)}))
            << rows().join('\n').toStdString();
        EXPECT_EQ(lblSuche()->text(), text(22, 42) + "\r\n" + text(24, 90).arg(irName + " - LiveUpdate"));
        testsupport::screenshot(dialog.get(), QStringLiteral("frmSearch_stopped_both_ways_%1").arg(sprache));
        prompts.prompt->queue(hvx::PromptAnswer::No);
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
        hvx::clsResult& r = context->result;
        auto b = r.Bestand(p.iListe);
        EXPECT_EQ(b->Marken(35)->AnzMarken(), ir);
        EXPECT_EQ(b->OnlineFehler(35), de ? "LiveUpdate nicht durchsucht - die Suche wurde angehalten"
                                          : "LiveUpdate not searched - the search was stopped");
        EXPECT_TRUE(b->OnlineFehler(15).isEmpty());
        QString font = "Arial", s1 = sprache;
        const QString cover = plainText(r.BuildRTF(p.iListe, s1, font));
        EXPECT_TRUE(
            cover.contains("(" + hvx::modTexte::BestandText(35, sprache) + ": " + b->OnlineFehler(35) + ")"))
            << cover.toStdString();
        EXPECT_TRUE(cover.contains(de ? "(angehalten)" : "(stopped)")) << cover.toStdString();
        EXPECT_TRUE(wrongWords(cover).isEmpty()) << cover.toStdString();
        const QList<ReadSheet> book = exportedWorkbook(r, p.iListe, sprache, records.path());
        ASSERT_EQ(book.size(), 2);
        EXPECT_EQ(book[1].rows, QStringList{hvx::modTexte::BestandText(35, sprache) + ": " + b->OnlineFehler(35)});
        server.reset();
        prompts.prompt->clear();
    }
}

// A watch's stop while the Community register's count is held, after the German and the
// international parts were bought under the flat rate: the job files what was bought, and
// its printed cover sheet marks the Community register as stopped, not as failed, in the
// PDF, rich text and HTML exports, German and English; the spreadsheet export names it.
TEST(WatchStop, ThePrintedCoverSheetOfAStoppedJobNamesTheRegisterItLeftOutAsStopped) {
    struct Watch : searchtest::SearchFixture {
        void TestBody() override {}
    };
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        const QString sprache = QString::fromLatin1(language);
        const bool de = sprache == u"DE";
        Watch f;
        f.SetUp();
        if (f.IsSkipped()) return;
        testsupport::TempDir results;
        f.param->setSucheDE(false);
        f.param->setSucheEU(false);
        f.param->setSucheIRmS(false);
        f.param->setPgmSprache(sprache);
        hvx::LiveServerOptions options = livetest::serverOptions();
        options.flatRate = {"DE", "IR", "EU"};
        std::unique_ptr<hvx::LiveServer> server = livetest::startServer(options, *f.param);
        ASSERT_TRUE(server);
        f.param->setTimeout(300);
        server->scriptFaultOn(Fault::SilentReply, "COUNT", "EU");
        hvx::clsBatch& batch = f.context->batch;
        watchtest::oneJob(batch, results, "Wache");
        {
            hvx::frmBatch w(*f.context, *f.prompts.prompt, hvx::BatchWindowPorts{}, nullptr,
                            [] { return QDateTime(QDate(2026, 3, 2), QTime(6, 0)); });
            w.show();
            const batchstop::Stop user = batchstop::runAndStopWhenHeld(w, *server, *f.context->transfer);
            ASSERT_TRUE(user.stopped);
            EXPECT_EQ(server->requests().size(), user.atStop) << "a request after the stop";
            w.close();
        }
        hvx::clsResult r;
        // A stopped run files what it bought beside the job's own file, whatever that holds.
        ASSERT_TRUE(r.LoadFromFile(batch.Auftrag(1)->AbgelegtIn(), sprache)) << "what was bought was filed";
        ASSERT_FALSE(r.Bestand(1)->OnlineFehler(45).isEmpty());
        const QString eu = hvx::modTexte::BestandText(45, sprache);
        const QString mark = de ? "(angehalten)" : "(stopped)";
        QStringList covers = exportedCoverSheets(r, 1, sprache, results.path());
        QString s1 = sprache, font = "Arial";
        covers.prepend(plainText(r.BuildRTF(1, s1, font)));
        for (const QString& cover : covers) {
            EXPECT_TRUE(cover.contains(QRegularExpression(
                QRegularExpression::escape(eu) + "\\s+(0\\.0+)?\\d+\\s+" + QRegularExpression::escape(mark))))
                << cover.toStdString();
            EXPECT_TRUE(cover.contains("(" + eu + ": " + hvx::modSprache::GetText(24, 88, sprache) + ")"))
                << cover.toStdString();
            EXPECT_TRUE(wrongWords(cover).isEmpty()) << wrongWords(cover).join(',').toStdString() << "\n"
                                                     << cover.toStdString();
        }
        // The spreadsheet export names it on a sheet of its own, in the same words.
        const QList<ReadSheet> book = exportedWorkbook(r, 1, sprache, results.path());
        ASSERT_EQ(book.size(), 2);
        EXPECT_TRUE(book[0].rows.value(0).startsWith(de ? "Reg.Nr.|Marke|" : "Reg.No.|Trademark|"))
            << book[0].rows.value(0).toStdString();
        EXPECT_EQ(book[0].rows.size(), 1 + r.AnzMarken(1));
        EXPECT_EQ(book[1].name, de ? "Hinweise" : "Notes");
        EXPECT_EQ(book[1].rows, QStringList{eu + ": " + hvx::modSprache::GetText(24, 88, sprache)});
        livetest::endOfRun(server);
        server.reset();
        f.TearDown();
    }
}

} // namespace searchstop
