// Under one order number the vendor hears one story, on every path that orders: the search
// dialog with one register and with several (a refused first, middle or last register, a
// logo order that brings no logo, the user's stop during a delivery before and after a
// register was confirmed, a transfer that breaks), a watch (the user's stop during a
// delivery and after a register was bought, a transfer that breaks), the quick check, the
// update of a mark and of a register list of mixed marks in each format, the live update
// wizard (once, and with a
// second price list before a cancel), the translation, the preselection order of the main
// window and of the search dialog (after an accepted and after a declined payment; without
// an order number nothing is ordered) and the logo downloads. Read on vtr-liveserver's
// record file: per order number its counts, then a delivery of marks the last count named,
// then one confirmation or one cancellation, never anything after a cancellation nor a
// cancellation after a confirmation, never a step under no number or under one the server
// did not hand out, and no number left open when the path is done; what the server
// charged is what the program shows.

#include "OnlineFixture.h"
#include "OrderStories.h"
#include "WatchProject.h"
#include "UpdateFixture.h"
#include "WizardResult.h"
#include "WizardWindow.h"

#include "main/batch/frmBatch.h"
#include "main/core/clsBatch.h"
#include "main/online/QuickSearch.h"
#include "main/online/PreselectionOrder.h"
#include "main/online/SendMail.h"
#include "online/MailTransport.h"
#include "main/online/modUpdateRecherche.h"
#include "tests/support/SmtpTestServer.h"
#include "tools/editionmaker/EditionMaker.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace {

namespace upd = hvx::modUpdateRecherche;
using hvx::PaymentPresenter;
using Pump = hvx::ProcessEventsPump;
using orderstory::Stories;
using orderstory::readStories;

// What a case leaves: what the server took from the credit, and what the program shows as
// paid (the result's costs, the dialog's costs).
struct Outcome {
    double charged = 0;
    double shown = 0;
};

QByteArray pngLogo() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fixtures of the search dialog and of the update of hits, each set up for one case.
struct SearchRun : onlinetest::OnlineSearch {
    QTimer user; // what the user does while the run waits
    void TestBody() override {}
};
struct UpdateRun : updatetest::UpdateFixture {
    void TestBody() override {}
    double costs() const { return context.result.OnlineRechercheKosten(1).toDouble(); }
    double charged() const { return 250.0 - livetest::amountOf(server->credit()); }
};

// The search dialog over `isos` (each searched both ways) for `term` in format `option`;
// the delivery for `refused` (when given) holds none of the marks counted for it; `during`
// scripts the server and the user.
Outcome searchDialog(const QString& record, const QString& isos, const char* refused,
                     PaymentPresenter::Option option = PaymentPresenter::optList, const QString& term = "ROT*",
                     const std::function<void(SearchRun&)>& during = {}) {
    SearchRun f;
    f.SetUp();
    f.start();
    f.server->setRecordFile(record);
    if (refused) f.server->scriptFaultOn(hvx::LiveServer::Fault::NoRecords, "LIST", refused);
    if (during) during(f);
    f.payment->answers = {{option}};
    f.s->SetFields("I" + QString(onlinetest::kSep) + "|MAR|=|" + term, isos, true);
    f.s->ctlSearch_ChangeBestand(f.s->mask().BestandListe());
    f.s->Step = 3;
    f.s->NextStep(1, &f.bar);
    const Outcome out{250.0 - f.credit(), f.s->OnlineKosten().toDouble()};
    f.TearDown();
    return out;
}

// Once the server has answered `answered` requests, the next one (a delivery) is held back a
// moment, and `act` runs as soon as it has arrived: the user's click while it is on its way.
void whileDelivering(hvx::LiveServer& server, QTimer& user, int answered, std::function<void()> act) {
    server.scriptFault(hvx::LiveServer::Fault::Delay, 300, answered);
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&server, &user, answered, act] {
        if (server.requests().size() <= answered) return;
        user.stop();
        act();
    });
    user.start();
}

// The search dialog over DE, IR and EU (the order number, the count of the whole search,
// then per register its count, its delivery and its confirmation) when the user stops it
// during the delivery after `answered` requests.
Outcome stopDuringDelivery(const QString& record, int answered) {
    return searchDialog(record, "DE,IR,EU", nullptr, PaymentPresenter::optList, "ROT*", [answered](SearchRun& f) {
        whileDelivering(*f.server, f.user, answered, [&f] { f.s->cmdCancel_Click(); });
    });
}

// A watch in English of one job over DE, IR and EU, every register in the flat rate, run
// through the batch window; `during` scripts the server and the user at the window.
Outcome watch(const QString& record, const std::function<void(hvx::LiveServer&, hvx::frmBatch&, QTimer&)>& during) {
    struct Run : searchtest::SearchFixture {
        void TestBody() override {}
    } f;
    f.SetUp();
    testsupport::TempDir results;
    f.param->setSucheDE(false);
    f.param->setSucheEU(false);
    f.param->setSucheIRmS(false);
    f.param->setPgmSprache("EN");
    hvx::LiveServerOptions options = livetest::serverOptions();
    options.flatRate = {"DE", "IR", "EU"};
    std::unique_ptr<hvx::LiveServer> server = livetest::startServer(options, *f.param);
    if (!server) return {};
    server->setRecordFile(record);
    watchtest::oneJob(f.context->batch, results, "Watch");
    {
        hvx::frmBatch w(*f.context, *f.prompts.prompt, hvx::BatchWindowPorts{}, nullptr,
                        [] { return QDateTime(QDate(2026, 3, 2), QTime(6, 0)); });
        w.show();
        QTimer user;
        during(*server, w, user);
        w.tool("ID_Batchstarten")->trigger();
        w.close();
    }
    const Outcome out{250.0 - livetest::amountOf(server->credit()), 0};
    livetest::endOfRun(server);
    server.reset();
    f.TearDown();
    return out;
}

// The user at the order form of a preselection: enters the contact data and sends.
struct OrderForm : hvx::PreselectionOrderView {
    hvx::RecordingProgress bar;
    double price = 0; // what the form showed as the preselection's price
    hvx::Progress* progress() override { return &bar; }
    bool runForm(const QString& shown) override {
        price = QString(shown).remove(u'.').remove(u'€').trimmed().replace(u',', u'.').toDouble();
        hvx::preselection::SaveContact({"Lumitor GmbH", "Jörg Maß", "kunde@example.de", "Bitte."});
        return true;
    }
    void pump() override { QCoreApplication::processEvents(); }
};

// The program's mail of a preselection order through the SMTP server of the tests, which
// the live update server names as its mail account; per-user folders of its own while it
// lives.
struct OrderMail {
    struct SilentStatus : hvx::SendMailStatus {
        void setBusyCursor(bool) override {}
        void setVersionVisible(bool) override {}
        QString creditCaption() const override { return {}; }
        bool creditVisible() const override { return false; }
        void setCredit(const QString&, bool) override {}
    } status;
    testsupport::TempDir home, tmp;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME"), savedTmp = qgetenv("TMPDIR");
    testsupport::SmtpTestServer smtp;
    std::unique_ptr<hvx::MailPort> port = hvx::makeMailPort();
    hvx::SendMail mail;

    explicit OrderMail(hvx::ErrorPrompt& prompt) : mail(*port, status, prompt) {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        qputenv("TMPDIR", tmp.path().toUtf8());
        hvx::SendMailSettings settings;
        settings.CaFile = livetest::certs("ca.pem");
        settings.sender = "vorauswahl@vantrel.de";
        mail.setSettings(settings);
    }
    ~OrderMail() {
        qputenv("XDG_CONFIG_HOME", savedConfig);
        qputenv("TMPDIR", savedTmp);
    }
    void serve(hvx::LiveServerOptions& o) {
        EXPECT_TRUE(smtp.ready());
        o.preselectionPrice = "12,50";
        o.mailServer = smtp.server();
        o.mailUser = testsupport::SmtpTestServer::user();
        o.mailPassword = testsupport::SmtpTestServer::password();
    }
};

// The search dialog's preselection order after a similarity search whose payment was
// accepted, or, with `declined`, declined and the local data searched alone; the local
// European register holds more marks than a search loads, so the order is offered. With
// `numberRefused` the server refuses the order number the preselection then asks for.
Outcome dialogPreselection(const QString& record, bool declined, bool numberRefused) {
    SearchRun f;
    f.SetUp();
    testsupport::TempDir big;
    edition::EditionOptions wide;
    wide.folder = big.path();
    wide.counts = {{15, 20}, {35, 5}, {45, 10050}, {55, 5}, {65, 5}};
    QString error;
    if (!edition::writeEdition(wide, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    f.context->IndexPfad = big.path() + u'/';
    Outcome out;
    {
        OrderMail mail(*f.prompts.prompt);
        mail.serve(f.options);
        f.start();
        f.server->setRecordFile(record);
        if (declined) f.payment->answers = {{PaymentPresenter::optList, false, true}};
        OrderForm user;
        hvx::SearchOnlinePorts ports;
        ports.payment = f.payment;
        ports.product = "https://www.vantrel.de";
        ports.preselection = [&](const hvx::PreselectionSearch& search, hvx::clsLiveUpdate& client, hvx::Progress*) {
            return hvx::PreselectionOrder(*f.context, mail.mail).OrderFromSearchDialog(client, search, user);
        };
        f.s->setOnlinePorts(ports);
        f.s->SetFields("S" + QString(onlinetest::kSep) + "|MAR|~|SONNE", "DE,EU", true);
        f.s->ctlSearch_Change("(MAR ~ 'SONNE') OR (ADA > 01.01.1800)");
        f.s->ctlSearch_ChangeBestand(f.s->mask().BestandListe());
        f.s->Step = 3;
        f.s->NextStep(2, &f.bar);
        if (declined) {
            // Nothing was searched: Next searches the local data alone.
            EXPECT_TRUE(f.s->view().cmdWeiter);
            f.s->cmdWeiter_Click();
        }
        EXPECT_GT(f.s->search().CountBestand(45), 10000);
        EXPECT_TRUE(f.s->view().cmdVorauswahl);
        f.prompts.prompt->clear();
        if (numberRefused) f.server->scriptFault(hvx::LiveServer::Fault::Status500);
        f.s->cmdVorauswahl_Click();
        // Ordered, the order went by mail; refused, the user was told and nothing went.
        EXPECT_EQ(mail.smtp.mailCount(), numberRefused ? 0 : 2);
        if (numberRefused) {
            EXPECT_EQ(f.prompts.prompt->requests().size(), 1);
        }
        // Shown: the search's costs, and the preselection's price on its order form.
        out = {250.0 - f.credit(), f.s->OnlineKosten().toDouble() + user.price};
        f.s.reset();
    }
    f.TearDown();
    return out;
}

// The update of list 1 of the update fixture after `arrange`: `run` makes the call.
Outcome update(const QString& record, const std::function<void(UpdateRun&)>& arrange,
               const std::function<void(UpdateRun&)>& run) {
    UpdateRun f;
    f.SetUp();
    if (arrange) arrange(f);
    f.start();
    f.server->setRecordFile(record);
    run(f);
    const Outcome out{f.charged(), f.costs()};
    livetest::endOfRun(f.server);
    return out;
}

// One figurative and two word marks of the German slot answered "Ja", all else not.
void mixedList(UpdateRun& f) {
    hvx::clsMarken& m = f.slot(15);
    const auto [words, others] = updatetest::markKinds(m);
    ASSERT_GE(words.size(), 2);
    ASSERT_FALSE(others.isEmpty());
    f.options.logos.insert(m.Id(others.first()), pngLogo());
    for (qint32 k = 1; k <= m.AnzMarken(); ++k) m.setAntwort(k, hvx::hvx_antwort_Nein);
    for (qint32 k : {others.first(), words[0], words[1]}) m.setAntwort(k, hvx::hvx_antwort_Ja);
}

Outcome registerUpdate(const QString& record, PaymentPresenter::Option option) {
    return update(record, mixedList, [option](UpdateRun& f) {
        f.payment.answers = {{option}};
        EXPECT_TRUE(upd::DownloadMarke3(f.u, 1, 15)) << f.messages().join('\n').toStdString();
    });
}

// The wizard over list 1 of the wizard's result (the marks the server serves), opened at
// the mark L1B15M3, the server recording into `record`.
std::unique_ptr<hvx::frmLiveUpdate> openWizard(SearchRun& f, const QString& record) {
    f.SetUp();
    f.start();
    f.server->setRecordFile(record);
    QHash<QString, wizardtest::Mark> served;
    const std::shared_ptr<const hvx::clsBestaende> catalogue(&hvx::clsResult::Bestaende(), [](const hvx::clsBestaende*) {});
    wizardtest::readServed(catalogue, served);
    f.context->result.Init();
    wizardtest::fillResult(f.context->result, served);
    return wizardtest::open(*f.context, "L1B15M3");
}

// The wizard at the mark L1B15M3, data and logos, paid.
Outcome wizard(const QString& record) {
    SearchRun f;
    auto w = openWizard(f, record);
    wizardtest::click(w->cmdWeiter());
    wizardtest::click(w->chkBezahlen());
    wizardtest::click(w->cmdWeiter());
    wizardtest::click(w->cmdWeiter()); // Finish
    hvx::clsResult& r = f.context->result;
    const Outcome out{250.0 - f.credit(), r.OnlineRechercheKosten(1).toDouble() + r.OnlineLogosKosten(1).toDouble()};
    w.reset();
    f.TearDown();
    return out;
}

// The wizard at the mark L1B15M3, data and logos: the price list, Back, the price list
// again, then Cancel.
Outcome wizardQuotedTwice(const QString& record) {
    SearchRun f;
    auto w = openWizard(f, record);
    wizardtest::click(w->cmdWeiter());
    wizardtest::click(w->cmdZurueck());
    wizardtest::click(w->cmdWeiter());
    wizardtest::click(w->cmdCancel());
    EXPECT_FALSE(w->isVisible());
    hvx::clsResult& r = f.context->result;
    const Outcome out{250.0 - f.credit(), r.OnlineRechercheKosten(1).toDouble() + r.OnlineLogosKosten(1).toDouble()};
    w.reset();
    f.TearDown();
    return out;
}

// The quick check of the main tool bar.
Outcome quickCheck(const QString& record) {
    struct View : hvx::QuickSearchView {
        hvx::RecordingProgress bar;
        void setMessage(const QString&) override {}
        void clearTerm() override {}
        void showProgress(bool) override {}
        hvx::Progress* progress() override { return &bar; }
        void buildTree(qint16) override {}
        void pump() override { QCoreApplication::processEvents(); }
    } view;
    Outcome out;
    update(record, {}, [&](UpdateRun& f) {
        hvx::QuickSearch quick(f.context, [&f] { return hvx::MakeLiveUpdate(f.context, std::make_shared<Pump>()); });
        const qint16 list = quick.Run("ROT", view);
        EXPECT_GT(list, 0);
        out.shown = list > 0 ? f.context.result.OnlineRechercheKosten(list).toDouble() : -1;
        out.charged = f.charged();
    });
    return out;
}

// The preselection order of the main window over a similarity list, mailed through the SMTP
// server of the tests. With `numberRefused` the server refuses the order number.
Outcome preselection(const QString& record, bool numberRefused = false) {
    Outcome out;
    std::unique_ptr<OrderMail> mail;
    const auto arrange = [&](UpdateRun& f) {
        mail = std::make_unique<OrderMail>(*f.prompts.prompt);
        mail->serve(f.options);
        f.context.result.setRecherchetyp(1, hvx::hvx_recherche_Aehnlich);
        f.context.result.setSuchstring(1, "MAR ~ 'SONNE'");
    };
    update(record, arrange, [&](UpdateRun& f) {
        OrderForm view;
        if (numberRefused) f.server->scriptFault(hvx::LiveServer::Fault::Status500);
        f.prompts.prompt->clear();
        const auto client = [&f] { return hvx::MakeLiveUpdate(f.context, std::make_shared<Pump>()); };
        EXPECT_EQ(hvx::PreselectionOrder(f.context, mail->mail).OrderFromMainWindow(client, view), !numberRefused);
        EXPECT_EQ(mail->smtp.mailCount(), numberRefused ? 0 : 2) << f.messages().join('\n').toStdString();
        if (numberRefused) {
            EXPECT_EQ(f.prompts.prompt->requests().size(), 1) << f.messages().join('\n').toStdString();
        }
        // The order form showed the price the preselection is charged at.
        out.charged = f.charged();
        out.shown = view.price;
    });
    mail.reset();
    return out;
}

// The logos: a free logo, and a paid logo order of one mark's logo at its price.
Outcome logos(const QString& record) {
    Outcome out;
    update(record, {}, [&](UpdateRun& f) {
        hvx::clsMarken& m = f.slot(15);
        qint32 withLogo = 0;
        for (qint32 k = 1; k <= m.AnzMarken() && !withLogo; ++k)
            if (!m.ImageData(k).isEmpty()) withLogo = k;
        ASSERT_GT(withLogo, 0) << "a German hit with a logo";
        const auto lu = f.u.makeClient();
        EXPECT_FALSE(lu->GetLogo4Free(m.Id(withLogo)).isEmpty());
        // The logo's price names the order it is bought under.
        ASSERT_TRUE(lu->GetPriceInfoLogo("DE=1"));
        EXPECT_TRUE(lu->GetLogos({"DE" + m.RegNr(withLogo)})) << lu->ErrorDescription().toStdString();
        out.charged = f.charged();
        out.shown = lu->Preis().toDouble();
    });
    return out;
}

} // namespace

TEST(OrderStory, EveryOrderPathTellsTheVendorOneStoryUnderEachOrderNumber) {
    if (!QFile::exists(testsupport::sampleEdition() + "VTR00.HVX")) GTEST_SKIP() << "no sample edition";
    struct Case {
        const char* name;
        std::function<Outcome(const QString& record)> run;
        QStringList stories; // per order number as readStories tells it; none: nothing was ordered
        bool charges;        // something is charged
    };
    const Case cases[] = {
        {"search dialog, one register", [](const QString& f) { return searchDialog(f, "DE", nullptr); },
         {"A: COUNT DELIVERY CONFIRM"}, true},
        {"search dialog, three registers",
         [](const QString& f) { return searchDialog(f, "DE,IR,EU", nullptr); },
         {"A: COUNT COUNT DELIVERY CONFIRM COUNT DELIVERY CONFIRM COUNT DELIVERY CONFIRM"}, true},
        {"search dialog, the first register refused", [](const QString& f) { return searchDialog(f, "DE,IR,EU", "DE"); },
         {"A: COUNT COUNT DELIVERY CANCEL", "B: COUNT DELIVERY CONFIRM COUNT DELIVERY CONFIRM"}, true},
        {"search dialog, the middle register refused", [](const QString& f) { return searchDialog(f, "DE,IR,EU", "IR"); },
         {"A: COUNT COUNT DELIVERY CONFIRM COUNT DELIVERY COUNT DELIVERY CONFIRM"}, true},
        {"search dialog, the last register refused", [](const QString& f) { return searchDialog(f, "DE,IR,EU", "EU"); },
         {"A: COUNT COUNT DELIVERY CONFIRM COUNT DELIVERY CONFIRM COUNT DELIVERY"}, true},
        {"search dialog, a logo order without logos",
         [](const QString& f) { return searchDialog(f, "DE,CH", nullptr, PaymentPresenter::optLogo, "ROTBLAU"); },
         {"A: COUNT COUNT DELIVERY CANCEL", "B: COUNT DELIVERY CANCEL"}, false},
        {"search dialog, the user's stop during a delivery", [](const QString& f) { return stopDuringDelivery(f, 3); },
         {"A: COUNT COUNT DELIVERY CANCEL"}, false},
        // Under a number of which a register was confirmed the stop sends nothing: what was
        // delivered since is simply not confirmed.
        {"search dialog, the user's stop during a delivery after a confirmed register",
         [](const QString& f) { return stopDuringDelivery(f, 6); }, {"A: COUNT COUNT DELIVERY CONFIRM COUNT DELIVERY"},
         true},
        {"search dialog, a transfer that breaks",
         [](const QString& f) {
             return searchDialog(f, "DE,IR,EU", nullptr, PaymentPresenter::optList, "ROT*", [](SearchRun& r) {
                 r.server->scriptFault(hvx::LiveServer::Fault::CloseMidBody, 0, 3);
             });
         },
         {"A: COUNT COUNT DELIVERY CANCEL"}, false},
        // A stop of a watch ends the running job at once, as the search dialog's stop ends its
        // search: nothing of the delivery is confirmed, no further register is searched, and
        // the order is cancelled.
        {"watch, the user's stop during a delivery",
         [](const QString& f) {
             return watch(f, [](hvx::LiveServer& server, hvx::frmBatch& w, QTimer& user) {
                 whileDelivering(server, user, 3, [&w] { QTest::mouseClick(w.stopButton(), Qt::LeftButton); });
             });
         },
         {"A: COUNT COUNT DELIVERY CANCEL"}, false},
        // A stop after a register was confirmed sends nothing more: the confirmed number is
        // not cancelled, and what was bought is filed with the job.
        {"watch, the user's stop while a register is counted after one was bought",
         [](const QString& f) {
             return watch(f, [](hvx::LiveServer& server, hvx::frmBatch& w, QTimer& user) {
                 server.scriptFaultOn(hvx::LiveServer::Fault::SilentReply, "COUNT", "EU");
                 user.setInterval(5);
                 QObject::connect(&user, &QTimer::timeout, [&server, &user, &w] {
                     if (server.silentlyHeld() == 0) return;
                     user.stop();
                     QTest::mouseClick(w.stopButton(), Qt::LeftButton);
                 });
                 user.start();
             });
         },
         {"A: COUNT COUNT DELIVERY CONFIRM COUNT DELIVERY CONFIRM COUNT"}, false},
        {"watch, a transfer that breaks",
         [](const QString& f) {
             return watch(f, [](hvx::LiveServer& server, hvx::frmBatch&, QTimer&) {
                 server.scriptFault(hvx::LiveServer::Fault::CloseMidBody, 0, 3);
             });
         },
         {"A: COUNT COUNT DELIVERY CANCEL"}, false},
        {"quick check", quickCheck, {"A: DELIVERY CONFIRM"}, false},
        {"mark update",
         [](const QString& f) {
             return update(f, {}, [](UpdateRun& u) { EXPECT_TRUE(upd::UpdateMarke(u.u, 1, 15, 1, false)); });
         },
         {"A: COUNT DELIVERY CONFIRM"}, true},
        {"mark update, a record of another mark",
         [](const QString& f) {
             return update(f, {}, [](UpdateRun& u) {
                 u.server->scriptFault(hvx::LiveServer::Fault::OtherId);
                 EXPECT_FALSE(upd::UpdateMarke(u.u, 1, 15, 1, false));
             });
         },
         {"A: COUNT DELIVERY CANCEL"}, false},
        // The offer the user did not take is cancelled once the update is done.
        {"register update of a mixed list, list", [](const QString& f) { return registerUpdate(f, PaymentPresenter::optList); },
         {"A: COUNT DELIVERY CONFIRM", "B: COUNT CANCEL"}, true},
        {"register update of a mixed list, short", [](const QString& f) { return registerUpdate(f, PaymentPresenter::optShort); },
         {"A: COUNT DELIVERY CONFIRM", "B: COUNT CANCEL"}, true},
        {"register update of a mixed list, full", [](const QString& f) { return registerUpdate(f, PaymentPresenter::optFull); },
         {"A: COUNT DELIVERY CONFIRM", "B: COUNT CANCEL"}, true},
        {"register update of a mixed list, logo", [](const QString& f) { return registerUpdate(f, PaymentPresenter::optLogo); },
         {"A: COUNT CANCEL", "B: COUNT DELIVERY CONFIRM"}, true},
        // The wizard asks the logo price twice: the first number only carries the server's
        // logo count (B) and is cancelled once the second is quoted, the second is the logo
        // order (C), whose logos come with the data download under A and which is confirmed
        // under its own number at its quoted price.
        {"wizard, data and logos", wizard, {"A: DELIVERY CONFIRM", "B: COUNT CANCEL", "C: CONFIRM"}, true},
        // A second price list voids the first: its three numbers end before the new ones are
        // drawn, and those of the second end with the wizard the user cancels.
        {"wizard, the price list twice, then cancelled", wizardQuotedTwice,
         {"A: CANCEL", "B: COUNT CANCEL", "C: CANCEL", "D: CANCEL", "E: COUNT CANCEL", "F: CANCEL"}, false},
        {"translation",
         [](const QString& f) {
             return update(f, {}, [](UpdateRun& u) {
                 u.slot(15).SetVolltextWaren(1, "DE - Seife\r\nFR - savon\r\n\r\nKleidung");
                 EXPECT_TRUE(upd::TranslateMarke(u.u, 1, 15, 1));
             });
         },
         {"A: DELIVERY DELIVERY DELIVERY CONFIRM"}, false},
        {"preselection", [](const QString& f) { return preselection(f); }, {"A: DELIVERY CONFIRM"}, true},
        {"preselection, the order number refused", [](const QString& f) { return preselection(f, true); }, {}, false},
        // The preselection is offered when the local hits are too many to load. The order of
        // a payment the user declined is cancelled (A) before the local data are searched
        // alone; so is that of an accepted payment, as the run stops at the limit before any
        // register's online part is bought. Either way the preselection goes under a number
        // of its own and is charged its own price.
        {"search dialog's preselection after a declined payment",
         [](const QString& f) { return dialogPreselection(f, true, false); }, {"A: COUNT CANCEL", "B: DELIVERY CONFIRM"},
         true},
        {"search dialog's preselection after a declined payment, the fresh number refused",
         [](const QString& f) { return dialogPreselection(f, true, true); }, {"A: COUNT CANCEL"}, false},
        {"search dialog's preselection after a payment for a run over the limit",
         [](const QString& f) { return dialogPreselection(f, false, false); }, {"A: COUNT CANCEL", "B: DELIVERY CONFIRM"},
         true},
        {"logo downloads", logos, {"A: DELIVERY CONFIRM"}, true},
    };
    testsupport::TempDir records;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString record = records.file(QStringLiteral("record-%1.txt").arg(++i));
        const Outcome out = c.run(record);
        const Stories stories = readStories(record);
        EXPECT_TRUE(stories.broken.isEmpty()) << stories.broken.join('\n').toStdString();
        EXPECT_EQ(stories.told, c.stories) << stories.told.join('\n').toStdString();
        // What is shown is charged, what is refused is not.
        EXPECT_NEAR(out.charged, out.shown, 0.0001);
        EXPECT_EQ(out.charged > 0.0001, c.charges) << out.charged;
        std::cout << "[story] " << c.name << ": " << stories.told.join(" | ").toStdString() << "; charged "
                  << out.charged << "\n";
    }
}
