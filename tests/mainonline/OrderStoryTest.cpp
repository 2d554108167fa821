// Under one order number the vendor hears one story, on every path that orders: the search
// dialog with one register and with several (a refused first, middle or last register, a
// logo order that brings no logo), the quick check, the update of a mark and of a register
// list of mixed marks in each format, the live update wizard, the translation, the
// preselection order and the logo downloads. Read on vtr-liveserver's record file: per
// order number its counts, then a delivery of marks the last count named, then one
// confirmation or one cancellation, never anything after a cancellation nor a cancellation
// after a confirmation; what the server charged is what the program shows.

#include "OnlineFixture.h"
#include "UpdateFixture.h"
#include "WizardResult.h"
#include "WizardWindow.h"

#include "main/online/QuickSearch.h"
#include "main/online/PreselectionOrder.h"
#include "main/online/SendMail.h"
#include "online/MailTransport.h"
#include "main/online/modUpdateRecherche.h"
#include "tests/support/SmtpTestServer.h"

#include <QBuffer>
#include <QImage>

#include <iostream>

namespace {

namespace upd = hvx::modUpdateRecherche;
using hvx::PaymentPresenter;
using Pump = hvx::ProcessEventsPump;

// What the record file says of each order number: its steps in its story, in the order the
// numbers were handed out ("A: COUNT DELIVERY CONFIRM"; the numbers named A, B, ...), and
// every step that breaks the story.
struct Stories {
    QStringList told;
    QStringList broken;
};

Stories readStories(const QString& recordFile) {
    struct Order {
        QString name;
        QStringList steps;
        bool cancelled = false, confirmed = false, counted = false;
        QStringList counts;
    };
    QList<QString> numbers;
    QHash<QString, Order> orders;
    Stories out;
    QFile f(recordFile);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        QHash<QString, QString> field;
        for (const QString& part : QString::fromUtf8(raw).split(u'\t').mid(2))
            field.insert(part.section(u'=', 0, 0), part.section(u'=', 1));
        const QString nr = field.value("N"), step = field.value("STEP");
        if (field.contains("PROTOCOL-FAULT")) out.broken << field.value("PROTOCOL-FAULT");
        if (nr.isEmpty() || step.isEmpty()) continue;
        if (!orders.contains(nr)) {
            numbers << nr;
            orders[nr].name = QString(QChar(char16_t(u'A' + (numbers.size() - 1) % 26)));
        }
        Order& o = orders[nr];
        if (step == "ISSUE") continue;
        const QStringList ids = field.value("IDS").split(u',', Qt::SkipEmptyParts);
        if (o.cancelled) out.broken << o.name + ": " + step + " after CANCEL";
        if (step == "CANCEL" && o.confirmed) out.broken << o.name + ": CANCEL after CONFIRM";
        if (step == "DELIVERY" && o.counted)
            for (const QString& id : ids)
                if (!o.counts.contains(id)) out.broken << o.name + ": delivered " + id + ", not counted";
        if (step == "COUNT") {
            // Requests of a count in chunks follow each other.
            if (!o.steps.isEmpty() && o.steps.last() == "COUNT" && o.counted) o.counts += ids;
            else o.counts = ids;
            o.counted = true;
        }
        o.cancelled = o.cancelled || step == "CANCEL";
        o.confirmed = o.confirmed || step == "CONFIRM";
        o.steps << step;
    }
    for (const QString& nr : numbers) out.told << orders[nr].name + ": " + orders[nr].steps.join(u' ');
    return out;
}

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
    void TestBody() override {}
};
struct UpdateRun : updatetest::UpdateFixture {
    void TestBody() override {}
    double costs() const { return context.result.OnlineRechercheKosten(1).toDouble(); }
    double charged() const { return 250.0 - livetest::amountOf(server->credit()); }
};

// The search dialog over `isos` (each searched both ways) for `term` in format `option`;
// the delivery for `refused` (when given) holds none of the marks counted for it.
Outcome searchDialog(const QString& record, const QString& isos, const char* refused,
                     PaymentPresenter::Option option = PaymentPresenter::optList, const QString& term = "ROT*") {
    SearchRun f;
    f.SetUp();
    f.start();
    f.server->setRecordFile(record);
    if (refused) f.server->scriptFaultOn(hvx::LiveServer::Fault::NoRecords, "LIST", refused);
    f.payment->answers = {{option}};
    f.s->SetFields("I" + QString(onlinetest::kSep) + "|MAR|=|" + term, isos, true);
    f.s->ctlSearch_ChangeBestand(f.s->mask().Bestaende());
    f.s->Step = 3;
    f.s->NextStep(1, &f.bar);
    const Outcome out{250.0 - f.credit(), f.s->OnlineKosten().toDouble()};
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
    return {f.charged(), f.costs()};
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

// The wizard over list 1 of the wizard's result at the mark L1B15M3, data and logos, paid.
Outcome wizard(const QString& record) {
    SearchRun f;
    f.SetUp();
    f.start();
    f.server->setRecordFile(record);
    QHash<QString, wizardtest::Mark> served;
    const std::shared_ptr<const hvx::clsBestaende> catalogue(&hvx::clsResult::Bestaende(), [](const hvx::clsBestaende*) {});
    wizardtest::readServed(catalogue, served);
    f.context->result.Init();
    wizardtest::fillResult(f.context->result, served);
    auto w = wizardtest::open(*f.context, "L1B15M3");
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
// server of the tests.
Outcome preselection(const QString& record) {
    struct FormUser : hvx::PreselectionOrderView {
        hvx::RecordingProgress bar;
        hvx::Progress* progress() override { return &bar; }
        bool runForm(const QString&) override {
            hvx::preselection::SaveContact({"Lumitor GmbH", "Jörg Maß", "kunde@example.de", "Bitte."});
            return true;
        }
        void pump() override { QCoreApplication::processEvents(); }
    } view;
    struct NullStatus : hvx::SendMailStatus {
        void setBusyCursor(bool) override {}
        void setVersionVisible(bool) override {}
        QString creditCaption() const override { return {}; }
        bool creditVisible() const override { return false; }
        void setCredit(const QString&, bool) override {}
    } status;
    Outcome out;
    testsupport::TempDir home, tmp;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME"), savedTmp = qgetenv("TMPDIR");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("TMPDIR", tmp.path().toUtf8());
    testsupport::SmtpTestServer smtp;
    const auto arrange = [&](UpdateRun& f) {
        EXPECT_TRUE(smtp.ready());
        f.options.preselectionPrice = "12,50";
        f.options.mailServer = smtp.server();
        f.options.mailUser = testsupport::SmtpTestServer::user();
        f.options.mailPassword = testsupport::SmtpTestServer::password();
        f.context.result.setRecherchetyp(1, hvx::hvx_recherche_Aehnlich);
        f.context.result.setSuchstring(1, "MAR ~ 'SONNE'");
    };
    update(record, arrange, [&](UpdateRun& f) {
        auto port = hvx::makeMailPort();
        hvx::SendMail mail(*port, status, *f.prompts.prompt);
        hvx::SendMailSettings settings;
        settings.CaFile = livetest::certs("ca.pem");
        settings.sender = "vorauswahl@vantrel.de";
        mail.setSettings(settings);
        EXPECT_TRUE(hvx::PreselectionOrder(f.context, mail)
                        .OrderFromMainWindow([&f] { return hvx::MakeLiveUpdate(f.context, std::make_shared<Pump>()); },
                                             view));
        EXPECT_EQ(smtp.mailCount(), 2) << f.messages().join('\n').toStdString();
        // The order form showed the price; the confirmation carries none: the vendor bills the
        // preselection by the order it mailed.
        out.charged = f.charged();
        out.shown = 0;
    });
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("TMPDIR", savedTmp);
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
        QStringList stories; // per order number as readStories tells it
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
        {"register update of a mixed list, list", [](const QString& f) { return registerUpdate(f, PaymentPresenter::optList); },
         {"A: COUNT DELIVERY CONFIRM", "B: COUNT"}, true},
        {"register update of a mixed list, short", [](const QString& f) { return registerUpdate(f, PaymentPresenter::optShort); },
         {"A: COUNT DELIVERY CONFIRM", "B: COUNT"}, true},
        {"register update of a mixed list, full", [](const QString& f) { return registerUpdate(f, PaymentPresenter::optFull); },
         {"A: COUNT DELIVERY CONFIRM", "B: COUNT"}, true},
        {"register update of a mixed list, logo", [](const QString& f) { return registerUpdate(f, PaymentPresenter::optLogo); },
         {"A: COUNT", "B: COUNT DELIVERY CONFIRM"}, true},
        {"wizard, data and logos", wizard, {"A: DELIVERY CONFIRM", "B: COUNT", "C: CONFIRM"}, true},
        {"translation",
         [](const QString& f) {
             return update(f, {}, [](UpdateRun& u) {
                 u.slot(15).SetVolltextWaren(1, "DE - Seife\r\nFR - savon\r\n\r\nKleidung");
                 EXPECT_TRUE(upd::TranslateMarke(u.u, 1, 15, 1));
             });
         },
         {"A: DELIVERY DELIVERY DELIVERY CONFIRM"}, false},
        {"preselection", preselection, {"A: DELIVERY CONFIRM"}, false},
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
        if (!c.stories.isEmpty()) {
            EXPECT_EQ(stories.told, c.stories) << stories.told.join('\n').toStdString();
        } else {
            EXPECT_FALSE(stories.told.isEmpty());
        }
        // What is shown is charged, what is refused is not.
        EXPECT_NEAR(out.charged, out.shown, 0.0001);
        EXPECT_EQ(out.charged > 0.0001, c.charges) << out.charged;
        std::cout << "[story] " << c.name << ": " << stories.told.join(" | ").toStdString() << "; charged "
                  << out.charged << "\n";
    }
}
