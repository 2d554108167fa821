#pragma once
// The update of hits against vtr-liveserver over a result of the sample edition: one list
// with hits of the German (slot 15) and Community (slot 45) registers, its tree in memory,
// a payment dialog answered by script and every message recorded.

#include "LiveServerSetup.h"

#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/online/LiveUpdateParam.h"
#include "main/online/PaymentPresenter.h"
#include "main/online/modUpdateRecherche.h"
#include "online/clsLiveUpdate.h"
#include "platform/TreeSink.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "search/clsSearch.h"
#include "tests/support/CatalogueScope.h"
#include "tests/support/PromptScope.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace updatetest {

using testsupport::sampleEdition;

using Pump = hvx::ProcessEventsPump;

// The user at the payment dialog: one answer per showing; without answers, the list view.
struct ScriptedPayment : hvx::PaymentPort {
    struct Answer {
        hvx::PaymentPresenter::Option option = hvx::PaymentPresenter::optList;
        bool cancel = false;
        std::function<void()> also{}; // runs while the dialog shows
    };
    std::vector<Answer> answers;
    QStringList headers;
    QList<qint32> counts;
    QList<bool> chkAlle;
    QList<hvx::PaymentPresenter::View> views; // as each showing began
    void Show(hvx::PaymentPresenter& d) override {
        d.Form_Activate();
        views << d.view();
        headers << d.view().header;
        counts << d.lAnzahl;
        chkAlle << d.view().chkAlleVisible;
        const Answer a = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        if (a.also) a.also();
        if (a.cancel) return d.cmdCancel_Click();
        d.Click(a.option);
        ASSERT_TRUE(d.cmdOK_Click());
    }
};

// Fills list 1 of `result` with the marks of slots 15 and 45 beginning with the first
// letter that gives each at least `atLeast` hits.
inline void fillList(const std::shared_ptr<hvx::clsResult>& result, int atLeast = 3) {
    for (const QChar letter : QStringLiteral("SABEMKLTRWGHPFDNO")) {
        result->Init();
        hvx::clsSearch s;
        s.setIndexpath(sampleEdition());
        s.setImagePath(sampleEdition());
        s.setResult(result);
        s.FileSet(QStringLiteral("1545"));
        s.setActivateLogo(15, true);
        s.setActivateLogo(45, true);
        s.ExecuteJoin(1, QStringLiteral("MAR = '%1*'").arg(letter));
        ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        s.FillResult(1);
        ASSERT_EQ(s.ErrorCode(), 0) << s.ErrorDescription().toStdString();
        auto b = result->Bestand(1);
        if (b->Marken(15)->AnzMarken() >= atLeast && b->Marken(45)->AnzMarken() >= atLeast) {
            result->setName(1, QStringLiteral("Sonne"));
            result->setGeaendert(false);
            return;
        }
    }
    FAIL() << "no letter gives hits in both registers";
}

// The hits of `m` whose records say word mark (neither figurative nor combined), and the
// others, each in hit order.
struct MarkKinds {
    QList<qint32> words, others;
};
inline MarkKinds markKinds(hvx::clsMarken& m) {
    MarkKinds k;
    for (qint32 mdx = 1; mdx <= m.AnzMarken(); ++mdx) {
        const bool word = m.GetField(mdx, hvx::hvx_FormatField_Wortmarke) == u"1" &&
                          m.GetField(mdx, hvx::hvx_FormatField_Bildmarke) != u"1" &&
                          m.GetField(mdx, hvx::hvx_FormatField_Kombimarke) != u"1";
        (word ? k.words : k.others) << mdx;
    }
    return k;
}

class UpdateFixture : public ::testing::Test {
public:
    void SetUp() override {
        if (!QFile::exists(sampleEdition() + "VTR00.HVX")) GTEST_SKIP() << "no sample edition";
        testsupport::loadCatalogue();
        param.setPgmSprache("DE");
        auto shared = std::shared_ptr<hvx::clsResult>(&context.result, [](hvx::clsResult*) {});
        ASSERT_NO_FATAL_FAILURE(fillList(shared));
        u.makeClient = [this] { return hvx::MakeLiveUpdate(context, std::make_shared<Pump>()); };
        u.payment = &payment;
        u.tree = &tree;
        u.lock = [this](bool on) {
            locks << on;
            context.OnlineUpdateLaeuft = on;
        };
        context.result.BuildTree(tree, "DE");
    }
    void TearDown() override { livetest::endOfRun(server); }
    // Starts the server with the options as they are now; one still running from before
    // ends its run first.
    void start() {
        livetest::endOfRun(server);
        server = livetest::startServer(options, param);
        ASSERT_NE(server, nullptr);
    }

    hvx::clsMarken& slot(qint16 bdx) { return *context.result.Bestand(1)->Marken(bdx); }
    // How many recorded requests carry `key`.
    int sent(const char* key) const {
        int n = 0;
        for (const auto& r : server->requests()) n += r.keys.contains(QLatin1String(key));
        return n;
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& r : prompts.prompt->requests()) out << r.title + u'|' + r.text;
        return out;
    }
    qint32 colour(const QString& key) const {
        const hvx::MemoryTreeSink::Node* n = tree.node(key);
        return n && n->hasForeColor ? n->foreColor : -1;
    }

    testsupport::CatalogueScope catalogueScope; // SetUp loads the sample catalogue
    testsupport::PromptScope prompts;
    hvx::clsParam param;
    hvx::ProgramContext context{param};
    hvx::LiveServerOptions options = livetest::serverOptions();
    std::unique_ptr<hvx::LiveServer> server;
    ScriptedPayment payment;
    hvx::MemoryTreeSink tree;
    QList<bool> locks;
    hvx::modUpdateRecherche::Umgebung u{context};
};

} // namespace updatetest
