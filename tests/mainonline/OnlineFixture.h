#pragma once
// The search dialog's online steps against vtr-liveserver over the sample edition: a
// server on loopback, the dialog's presenter over a recording window, a user at the
// payment dialog who answers from a script.

#include "../main/SearchFixture.h"

#include "LiveServerSetup.h"

#include "main/online/LiveUpdateParam.h"
#include "main/online/PaymentPresenter.h"
#include "online/TransferMonitor.h"
#include "online/clsLiveUpdate.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "search/clsSearch.h"
#include "searchform/MaskModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

namespace onlinetest {

using hvx::PaymentPresenter;
using hvx::frmSearch;

inline const QChar kSep(250);

// A window stand-in that lets the server in this thread answer, and remembers every row
// caption and status line it was asked to show.
struct RecordingView : hvx::HeadlessSearchView {
    frmSearch* presenter = nullptr;
    QSet<QString> captions;
    QStringList statusLines;
    void refresh() override {
        if (!presenter) return;
        for (const frmSearch::RunRow& r : presenter->view().rows) captions.insert(r.caption);
        if (statusLines.isEmpty() || statusLines.last() != presenter->view().lblSuche)
            statusLines << presenter->view().lblSuche;
    }
    void pump() override { QCoreApplication::processEvents(); }
};

// The user at the payment dialog: a list of answers, one per showing.
struct ScriptedPayment : hvx::PaymentPort {
    struct Answer {
        PaymentPresenter::Option option = PaymentPresenter::optList;
        bool tickAll = false; // show the dialog again for every register
        bool cancel = false;
        std::function<void()> also{};
    };
    std::vector<Answer> answers;
    QStringList headers, lands;
    QList<bool> totals;
    void Show(PaymentPresenter& d) override {
        d.Form_Activate();
        headers << d.view().header;
        lands << d.sLand;
        totals << d.bTotal;
        const Answer a = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        if (a.also) a.also();
        if (a.cancel) return d.cmdCancel_Click();
        d.Click(a.option);
        if (a.tickAll) d.setChkAlle(true);
        ASSERT_TRUE(d.cmdOK_Click());
    }
};

struct OnlineSearch : searchtest::SearchFixture {
    RecordingView view;
    std::unique_ptr<frmSearch> s;
    std::unique_ptr<hvx::LiveServer> server;
    std::shared_ptr<ScriptedPayment> payment = std::make_shared<ScriptedPayment>();
    hvx::LiveServerOptions options = livetest::serverOptions();
    hvx::RecordingProgress bar; // the run's overall bar, from step 3 to step 4
    testsupport::TempDir local;

    void TearDown() override {
        livetest::endOfRun(server);
        searchtest::SearchFixture::TearDown();
    }
    // The server, and the settings that point the program at it. A server still running
    // from before ends its run first.
    void startServer() {
        livetest::endOfRun(server);
        server = livetest::startServer(options, *param);
        ASSERT_NE(server, nullptr);
        param->setKontocode("code&1");
    }
    // The local data folder: an edition (the sample one unless told) without the registers
    // `codes` (the server keeps answering from the whole edition).
    void localWithout(std::initializer_list<int> codes, const QString& edition = searchtest::sample()) {
        const QDir from(edition);
        for (const QString& name : from.entryList(QDir::Files)) {
            bool left = false;
            for (int code : codes) left = left || name.startsWith(QStringLiteral("IDX%1").arg(code), Qt::CaseInsensitive);
            if (!left) {
                ASSERT_TRUE(QFile::link(from.filePath(name), local.file(name))) << name.toStdString();
            }
        }
        context->IndexPfad = local.path() + "/";
    }
    void start() {
        startServer();
        if (HasFatalFailure()) return;
        s = std::make_unique<frmSearch>(*context, view);
        view.presenter = s.get();
        s->Form_Load();
        hvx::SearchOnlinePorts ports;
        ports.payment = payment;
        ports.product = "https://www.vantrel.de";
        s->setOnlinePorts(ports);
    }
    // DE searched both ways, CH online only (as when the local folder lacks it).
    void identical(const QString& term, bool batch = false) {
        s->bBatch = batch;
        s->SetFields("I" + QString(kSep) + "|MAR|=|" + term, "DE,CH", true);
        s->mask().setBestandOnline("CH", true);
        s->ctlSearch_ChangeBestand(s->mask().BestandListe());
        s->bBatch = batch;
        s->Step = 3;
        s->NextStep(1, &bar);
    }
    // The dialog's client as an installation that can update itself (the program's own
    // settings, plus the trusted key and the folder an update is staged in).
    void updatableClient(const QByteArray& key, const QString& stagingFolder) {
        using Pump = hvx::ProcessEventsPump;
        hvx::SearchOnlinePorts ports;
        ports.payment = payment;
        ports.makeClient = [this, key, stagingFolder] {
            const std::shared_ptr<const hvx::clsBestaende> catalogue(&hvx::clsResult::Bestaende(),
                                                                     [](const hvx::clsBestaende*) {});
            return std::make_unique<hvx::clsLiveUpdate>(
                [this, key, stagingFolder, catalogue] {
                    hvx::LiveUpdateSettings settings = hvx::LiveUpdateSettingsFromParam(*param, 3, 2010, catalogue);
                    settings.updateKey = key;
                    settings.UpdatePfad = stagingFolder;
                    return settings;
                },
                nullptr, context->transfer, std::make_shared<Pump>());
        };
        s->setOnlinePorts(ports);
    }
    void finish() {
        s->Step = 4;
        s->NextStep(1, &bar);
    }
    qint32 localHits(qint16 code) { return s->search().CountBestand(code); }
    QStringList pathsWith(const QString& key) {
        QStringList out;
        for (const auto& r : server->requests())
            if (r.keys.contains(key)) out << r.value("B");
        return out;
    }
    double credit() { return server->credit().replace(',', '.').toDouble(); }
};

} // namespace onlinetest
