// A paid order whose delivery holds none of the marks its count or price request counted
// is never charged: the search dialog refuses it rather than confirm it and cancels it at
// the vendor; the other paid paths take no such delivery. Read on vtr-liveserver: its
// record file, its orders and its credit.

#include "OnlineFixture.h"
#include "WizardResult.h"
#include "WizardWindow.h"

#include "common/modSprache.h"
#include "main/online/modUpdateRecherche.h"

#include "online/OnlineMessage.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

using namespace onlinetest;

namespace {

// What the user is left with after a run: the texts shown about it, and whether the local
// hits stand as before.
struct EmptyDeliveryOutcome {
    QStringList shown;
    bool localKept = false;
};

// The search dialog over DE (searched both ways) and CH (online only) in the list format.
EmptyDeliveryOutcome searchDialogRun(OnlineSearch& f) {
    f.payment->answers = {{PaymentPresenter::optList}};
    f.identical("ROT*");
    EmptyDeliveryOutcome out;
    for (const auto& row : f.s->view().rows)
        if (row.error) out.shown << row.caption;
    out.shown << f.s->view().lblSuche;
    const qint32 local = f.localHits(15);
    out.localKept = local > 0 && f.s->view().rows[1].count.section(u' ', 0, 0).toInt() == local;
    EXPECT_TRUE(f.s->onlineTreffer().empty());
    // The list holds the local hits, and no mark of the empty deliveries.
    f.finish();
    const qint16 l = f.s->iListe;
    out.localKept = out.localKept && l > 0 && f.context->result.AnzMarken(l) == local &&
                    f.context->result.Bestand(l)->Marken(15)->AnzMarken() == local;
    return out;
}

// Lists 1 and 2 of the wizard's tests in `f`'s result: stale local marks ("alt"), some
// answered "Ja".
void fillStaleResult(OnlineSearch& f) {
    QHash<QString, wizardtest::Mark> served;
    const std::shared_ptr<const hvx::clsBestaende> catalogue(&hvx::clsResult::Bestaende(), [](const hvx::clsBestaende*) {});
    [&] { ASSERT_NO_FATAL_FAILURE(wizardtest::readServed(catalogue, served)); }();
    f.context->result.Init();
    wizardtest::fillResult(f.context->result, served);
}

// True while the result filled by fillStaleResult stands as it was.
bool staleResultKept(hvx::clsResult& r) {
    bool kept = !r.Geaendert() && !r.OnlineRecherche(1) && !r.OnlineLogos(1);
    for (const wizardtest::Placed& p : wizardtest::kMarks) {
        auto m = r.Bestand(p.ldx)->Marken(p.slot);
        for (qint32 mdx = 1; mdx <= m->AnzMarken(); ++mdx)
            kept = kept && m->Marke(mdx) == u"alt" && !m->OnlineUpdate(mdx) && m->ImageData(mdx).isEmpty();
    }
    return kept;
}

// The wizard over list 1 at the mark L1B15M3 with the boxes `untick` cleared, paid and
// downloaded, then Finish.
EmptyDeliveryOutcome wizardRun(OnlineSearch& f, std::initializer_list<hvx::frmLiveUpdatePresenter::Check> untick,
                               const char* screenshot = nullptr) {
    fillStaleResult(f);
    auto w = wizardtest::open(*f.context, "L1B15M3");
    for (auto k : untick) wizardtest::click(w->check(k));
    wizardtest::click(w->cmdWeiter());
    EXPECT_TRUE(w->chkBezahlen()->isVisible()) << "the order costs money";
    wizardtest::click(w->chkBezahlen());
    wizardtest::click(w->cmdWeiter());
    EmptyDeliveryOutcome out;
    out.shown = wizardtest::lines(*w);
    if (screenshot) testsupport::screenshot(w.get(), screenshot);
    wizardtest::click(w->cmdWeiter()); // Finish
    out.localKept = staleResultKept(f.context->result);
    return out;
}

// The update of hits over the same result, in the list format: one mark (`mdx`), or every
// "Ja" mark of the German slot (`mdx` 0).
EmptyDeliveryOutcome updateRun(OnlineSearch& f, qint32 mdx) {
    fillStaleResult(f);
    hvx::modUpdateRecherche::Umgebung u(*f.context);
    u.makeClient = [&f] { return hvx::MakeLiveUpdate(*f.context, std::make_shared<hvx::ProcessEventsPump>()); };
    u.payment = f.payment.get();
    f.payment->answers = {{PaymentPresenter::optList}};
    f.prompts.prompt->clear();
    const bool done = mdx ? hvx::modUpdateRecherche::UpdateMarke(u, 1, 15, mdx, false)
                          : hvx::modUpdateRecherche::DownloadMarke3(u, 1, 15);
    EXPECT_TRUE(done) << "a delivery without a record ends the update without an error";
    EmptyDeliveryOutcome out;
    for (const auto& r : f.prompts.prompt->requests()) out.shown << r.text;
    out.localKept = staleResultKept(f.context->result);
    return out;
}

// The same empty delivery on every paid path that reads a delivery before it confirms: the
// search dialog, where the server's reply is whole and holds no record, refuses the order
// it would otherwise confirm at the counted price, cancels it and says why, unless nothing
// was to be paid; the wizard's download fails on the blank reply, and the update of hits
// confirms no delivery without a record: both cancel the order they did not take. None of
// them charges anything, no order is left open, and the local data stay.
TEST_F(OnlineSearch, AnEmptyDeliveryOfCountedMarksIsNeverCharged) {
    using C = hvx::frmLiveUpdatePresenter;
    enum class Expect {
        Refused,   // not confirmed, cancelled, and the user told why
        Confirmed, // nothing to pay: confirmed as it came, without a word
        Untaken,   // not confirmed, and cancelled without a word: the path takes no delivery without a record
    };
    // What the user is told, in `language`; blank: nothing in particular.
    using Told = QString (*)(const QString& language);
    const Told refusal = [](const QString& language) {
        return hvx::liveupdate::RefusalMessage(hvx::liveupdate::Refusal::NoRecord, language);
    };
    // (The wizard's list shows line breaks as such.)
    const Told failedDownload = [](const QString& language) {
        return hvx::modSprache::GetText(13, 34, language).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    };
    const Told nothing = [](const QString&) { return QString(); };
    struct Case {
        const char* name;
        const char* language;
        int empty; // deliveries that come without any record
        Expect expect;
        Told told;
        std::function<EmptyDeliveryOutcome(OnlineSearch&)> run;
        std::function<void(OnlineSearch&)> arrange{};
    } cases[] = {
        {"search dialog", "DE", 2, Expect::Refused, refusal, searchDialogRun},
        {"search dialog, English", "EN", 2, Expect::Refused, refusal, searchDialogRun},
        {"search dialog, nothing to pay", "DE", 2, Expect::Confirmed, nothing, searchDialogRun,
         [](OnlineSearch& f) {
             f.options.flatRate = {"DE", "CH"};
             for (const char* iso : {"DE", "CH"}) f.options.registerPrices.insert(iso, "0,00;0,00;0,00;0,00");
         }},
        {"wizard, data and logo", "DE", 1, Expect::Untaken, failedDownload,
         [](OnlineSearch& f) { return wizardRun(f, {}, "liveupdate-empty-delivery-de"); }},
        {"wizard, the logo alone", "EN", 1, Expect::Untaken, failedDownload,
         [](OnlineSearch& f) { return wizardRun(f, {C::chkMarke}, "liveupdate-empty-delivery-en"); }},
        {"mark update", "DE", 1, Expect::Untaken, nothing, [](OnlineSearch& f) { return updateRun(f, 1); }},
        {"register update", "EN", 1, Expect::Untaken, nothing, [](OnlineSearch& f) { return updateRun(f, 0); }},
    };
    // The client's texts follow the program language, as in the running program.
    hvx::modSprache::setProgrammSpracheQuelle([this] { return param->PgmSprache(); });
    const auto restore = qScopeGuard([] { hvx::modSprache::setProgrammSpracheQuelle({}); });
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options = livetest::serverOptions();
        if (c.arrange) c.arrange(*this);
        param->setPgmSprache(c.language);
        start();
        ASSERT_FALSE(HasFatalFailure());
        const QString record = local.file(QStringLiteral("record-%1.txt").arg(++i));
        server->setRecordFile(record);
        for (int k = 0; k < c.empty; ++k) server->scriptFault(hvx::LiveServer::Fault::NoRecords);
        const QString before = server->credit();

        const EmptyDeliveryOutcome out = c.run(*this);

        const QStringList confirmed = livetest::recordedLines(record, "CONFIRM");
        const QStringList cancelled = livetest::recordedLines(record, "CANCEL");
        EXPECT_EQ(server->credit(), before) << "nothing was charged";
        EXPECT_TRUE(out.localKept);
        EXPECT_EQ(confirmed.size(), c.expect == Expect::Confirmed ? c.empty : 0) << confirmed.join('\n').toStdString();
        EXPECT_EQ(cancelled.isEmpty(), c.expect == Expect::Confirmed) << cancelled.join('\n').toStdString();
        const auto shown = [&](const QString& text) {
            return std::any_of(out.shown.cbegin(), out.shown.cend(), [&](const QString& t) { return t.contains(text); });
        };
        EXPECT_EQ(shown(refusal(c.language)), c.expect == Expect::Refused) << out.shown.join('\n').toStdString();
        if (const QString told = c.told(c.language); !told.isEmpty()) {
            EXPECT_TRUE(shown(told)) << out.shown.join('\n').toStdString();
        }
        // An order refused or not taken is closed at the vendor as a confirmed one is.
        EXPECT_TRUE(server->openOrders().isEmpty()) << server->openOrders().join(',').toStdString();
        livetest::endOfRun(server);
        view.presenter = nullptr;
        s.reset();
        server.reset();
    }
}

} // namespace
