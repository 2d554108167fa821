// The online switch as the status condition sets it, in the search dialog and the job
// editor: only a condition that stays among the valid marks leaves it free, an expression
// without one forces it on; the switch shows where a server is configured or a register has
// no local data, and the online-data edition hides it. With the switch forced,
// an online part that fails (a stopped server, a transfer closed mid-body) or is declined
// costs no local hit and confirms nothing; the run page shows the whole reason, and the
// list's cover sheet names the register whose online part failed.

#include "OnlineSearchDialogFixture.h"

#include "common/StopReason.h"
#include "main/batch/frmSucheBatch.h"
#include "result/render/RtfReader.h"
#include "tests/support/Lookup.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QFile>
#include <QTextDocument>
#include <QTextEdit>

using namespace onlinetest;

namespace {

// The plain text of a list's cover sheet, as the result browser and the print show it.
QString switchCoverSheet(hvx::clsResult& r, qint16 liste, const QString& sprache, const QString& screenshot = {}) {
    QString s = sprache, font = QStringLiteral("Arial");
    const QString rtf = r.BuildRTF(liste, s, font, 9, 0, true);
    QTextEdit screen;
    screen.resize(820, 700);
    hvx::RtfReader::read(rtf, *screen.document());
    if (!screenshot.isEmpty()) testsupport::screenshot(&screen, screenshot);
    return screen.document()->toPlainText();
}

struct SwitchCase {
    const char* name;
    const char* statusRow; // the status row's list entry; blank: no status condition
    const char* condition; // what the expression then holds; blank: no "STS " at all
    bool forced;
};

const SwitchCase kSwitchCases[] = {
    {"no status condition", "", "", true},
    {"all valid", "1", "STS <= '20'", false},
    {"registrations", "4", "STS = '20'", false},
    {"valid and refused", "2", "STS <= '50'", true},
    {"refusals", "5", "STS = '50'", true},
    {"withdrawn", "9", "STS = '99'", true},
    {"deleted", "10", "STS = '100'", true},
    {"all not valid", "11", "STS >= '50'", true},
};

// The rows of a mask: MAR = ROT and the status row.
void fillSwitchRows(hvx::MaskModel& m, const SwitchCase& c) {
    // The preset rows (their status row: all valid marks) are emptied first; then the
    // status row, so that no expression in between forces the switch.
    for (qint16 i = 1; i <= m.Rows(); ++i)
        if (hvx::RowModel* row = m.Eingabezeile(i)) row->TextSet(QString());
    m.SetSaveString(2, QStringLiteral("0|STS|=|") + QString::fromLatin1(c.statusRow));
    m.SetSaveString(1, QStringLiteral("|MAR|=|ROT"));
    QCoreApplication::processEvents();
}

// The dialog's professional mask and the job editor's, each with the rows of a case and
// the German register ticked, as the user fills them.
struct OnlineSwitch : RecordingDialog {
    hvx::MaskModel& dialogMask(const SwitchCase& c) {
        open();
        if (auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch"))
            tabs->setCurrentIndex(2); // professional
        hvx::MaskModel& m = dialog->ctlSearch()->model();
        m.setBestand("DE", true);
        fillSwitchRows(m, c);
        return m;
    }
    std::unique_ptr<hvx::frmSucheBatch> editorWith(const SwitchCase& c) {
        auto editor = std::make_unique<hvx::frmSucheBatch>(*context, *prompts.prompt);
        editor->open(0, nullptr);
        editor->show();
        QCoreApplication::processEvents();
        hvx::MaskModel& e = editor->ctlSearch()->model();
        e.setBestand("DE", true);
        fillSwitchRows(e, c);
        return editor;
    }
};

// The switch of a mask filled with the rows of `c`: shown where a server is configured
// (`shown`), hidden where none is and every register is local, and in both ticked and
// fixed exactly where the condition forces it.
void expectSwitch(QCheckBox* chk, hvx::MaskModel& m, const SwitchCase& c, bool shown) {
    ASSERT_NE(chk, nullptr);
    const QString expression = m.Suchstring();
    if (*c.condition) {
        EXPECT_TRUE(expression.contains(QString::fromLatin1(c.condition))) << expression.toStdString();
    } else {
        EXPECT_FALSE(expression.contains(QStringLiteral("STS"))) << expression.toStdString();
    }
    EXPECT_EQ(m.StatusOffen(), c.forced) << expression.toStdString();
    EXPECT_EQ(chk->isVisible(), shown);
    EXPECT_EQ(chk->isEnabled(), !c.forced);
    EXPECT_EQ(chk->isChecked(), m.Bestand(QStringLiteral("ONLINE")));
    if (c.forced) {
        EXPECT_TRUE(chk->isChecked());
        EXPECT_TRUE(m.BestandOnline(QStringLiteral("DE")));
        if (!shown) return; // nothing to click
        // A forced switch does not give way to a click.
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
        EXPECT_TRUE(m.Bestand(QStringLiteral("ONLINE")));
    } else if (shown) {
        // Free: the user decides, and the register then stays local.
        if (chk->isChecked()) QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
        EXPECT_FALSE(chk->isChecked());
        EXPECT_FALSE(m.Bestand(QStringLiteral("ONLINE")));
        EXPECT_FALSE(m.BestandOnline(QStringLiteral("DE")));
    }
}

TEST_F(OnlineSwitch, TheStatusConditionDecidesTheSwitchInTheDialogAndTheJobEditor) {
    testsupport::TempDir results;
    context->batch.Init();
    context->batch.setName("Wache");
    context->batch.setPfad(results.file("ergebnisse"));
    context->batch.setFileName(results.file("wache.vtp"));
    // With a server configured (never asked here) the switch shows; with none, and every
    // register of the sample edition local, a search stays local and the switch hides.
    for (const bool server : {true, false}) {
        param->sethvxserver(server ? QStringLiteral("https://127.0.0.1:9/live") : QString());
        for (const SwitchCase& c : kSwitchCases) {
            SCOPED_TRACE(std::string(server ? "server, " : "no server, ") + c.name);
            {
                SCOPED_TRACE("search dialog");
                hvx::MaskModel& m = dialogMask(c);
                expectSwitch(chkOnline(), m, c, server);
            }
            dialog.reset();

            const auto editor = editorWith(c);
            {
                SCOPED_TRACE("job editor");
                auto* online = testsupport::child<QCheckBox>(*editor, "chkOnline");
                ASSERT_TRUE(online);
                expectSwitch(online, editor->ctlSearch()->model(), c, server);
            }
        }
    }

    // Without a server, a register that has no local data is searched online and the
    // switch shows again.
    const SwitchCase& noStatus = kSwitchCases[0];
    localWithout({55});
    {
        SCOPED_TRACE("no server, Swiss register not local");
        hvx::MaskModel& m = dialogMask(noStatus);
        ASSERT_FALSE(m.BestandOffline("CH"));
        EXPECT_TRUE(chkOnline()->isVisible());
        EXPECT_TRUE(chkOnline()->isChecked());
        EXPECT_FALSE(chkOnline()->isEnabled());
    }
    dialog.reset();

    // The online-data edition searches online anyway: no switch, whatever the condition.
    param->sethvxserver("https://127.0.0.1:9/live");
    param->setIndexQuelle("3");
    for (const SwitchCase& c : {kSwitchCases[0], kSwitchCases[1], kSwitchCases[7]}) {
        SCOPED_TRACE(std::string("online-data edition, ") + c.name);
        hvx::MaskModel& m = dialogMask(c);
        ASSERT_NE(chkOnline(), nullptr);
        EXPECT_FALSE(chkOnline()->isVisible());
        EXPECT_FALSE(m.BestandOffline("DE"));
        dialog.reset();
        const auto editor = editorWith(c);
        auto* chk = editor->findChild<QCheckBox*>("chkOnline");
        ASSERT_NE(chk, nullptr);
        EXPECT_FALSE(chk->isVisible());
    }
}

const char* const kSwitchWord = "ROTBLAU";

TEST_F(OnlineSwitch, WithTheSwitchForcedAFailedOrDeclinedOnlinePartKeepsTheLocalHits) {
    enum Fault { Stopped, ClosedMidBody, Declined };
    struct Case {
        const char* name;
        Fault fault;
        const char* language;
    };
    const Case cases[] = {
        {"server stopped", Stopped, "DE"},       {"server stopped", Stopped, "EN"},
        {"closed mid-body", ClosedMidBody, "DE"}, {"closed mid-body", ClosedMidBody, "EN"},
        {"payment declined", Declined, "DE"},    {"payment declined", Declined, "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language);
        const QString sprache = QString::fromLatin1(c.language);
        const bool de = sprache == u"DE";
        param->setPgmSprache(sprache);
        QFile::remove(records.file("record.txt"));
        startRecording();
        ASSERT_FALSE(HasFatalFailure());
        if (c.fault == ClosedMidBody) {
            for (int i = 0; i < 3; ++i) server->scriptFault(hvx::LiveServer::Fault::Delay, 150);
            server->scriptFault(hvx::LiveServer::Fault::CloseMidBody);
        }
        open();
        frmSearch& p = dialog->presenter();
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(0);
        // The user ticks the registers and types the word; the switch is not touched.
        hvx::MaskModel& m = dialog->ctlSearch()->model();
        for (const char* iso : {"DE", "IR", "EU"}) m.setBestand(iso, true);
        // The preset status row (all valid marks) emptied: the query asks for every status.
        for (qint16 i = 1; i <= m.Rows(); ++i)
            if (m.Eingabezeile(i)->FieldKurz() == "STS") m.Eingabezeile(i)->TextSet(QString());
        term(kSwitchWord);
        ASSERT_FALSE(m.Suchstring().contains("STS")) << m.Suchstring().toStdString();
        ASSERT_TRUE(chkOnline()->isChecked()) << "an expression without a status condition goes online";
        ASSERT_FALSE(chkOnline()->isEnabled());

        if (c.fault == Declined) {
            whenPaymentShows([](hvx::dlgPayment& d) { QTest::mouseClick(d.cmdCancel(), Qt::LeftButton); });
        } else {
            whenPaymentShows([&](hvx::dlgPayment& d) {
                if (c.fault == Stopped) server.reset();
                QTest::mouseClick(d.option(PaymentPresenter::optShort), Qt::LeftButton, {}, QPoint(5, 8));
                QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
            });
        }
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_EQ(p.Step, 3);
        if (c.fault == Declined) {
            // The dialog says so and offers the local search: Next runs it.
            auto* lblSuche = child<QLabel>("lblSuche");
            ASSERT_TRUE(lblSuche);
            EXPECT_TRUE(lblSuche->text().contains(de ? "nicht bestätigt" : "not confirmed"))
                << lblSuche->text().toStdString();
            QTest::mouseClick(weiter(), Qt::LeftButton);
            ASSERT_EQ(p.Step, 3);
        }
        const qint32 local = localTotal({15, 35, 45});
        ASSERT_GT(local, 0);
        if (c.fault != Declined) {
            // The row of the register whose online part broke names the reason: what it shows
            // wraps and fits its place, ending in "…" where the reason goes on; the tool tip
            // and the box below the rows hold the reason whole. The registers after it were
            // never asked: their rows, and the box, say they were not searched.
            const QString reason = p.OnlineFehler();
            ASSERT_FALSE(reason.isEmpty());
            // Laid out as the user sees it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QList<QLabel*> failed;
            for (QLabel* l : dialog->findChildren<QLabel*>("lblSearch"))
                if (l->isVisible() && l->toolTip().endsWith(reason)) failed << l;
            ASSERT_EQ(failed.size(), 1);
            QStringList notSearched;
            for (QLabel* l : dialog->findChildren<QLabel*>("lblSearch"))
                if (l->isVisible() && l->text().endsWith(de ? " - LiveUpdate (nicht durchsucht)" : " - LiveUpdate (not searched)")) {
                    EXPECT_TRUE(l->toolTip().isEmpty()) << l->toolTip().toStdString();
                    notSearched << l->text().chopped(de ? 19 : 15);
                }
            EXPECT_EQ(notSearched.size(), 2);
            for (QLabel* l : failed) {
                EXPECT_TRUE(l->wordWrap());
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
                const QString shown = l->text().endsWith(QStringLiteral(" …")) ? l->text().chopped(2) : l->text();
                EXPECT_TRUE(l->toolTip().startsWith(shown)) << l->text().toStdString();
            }
            QLabel* box = child<QLabel>("lblSuche");
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->text().endsWith(reason + "\r\n" + (de ? "Nicht durchsucht: " : "Not searched: ") +
                                              notSearched.join(", ")))
                << box->text().toStdString();
            EXPECT_GE(box->height(), box->heightForWidth(box->width())) << box->text().toStdString();
            if (c.fault == ClosedMidBody)
                testsupport::screenshot(dialog.get(), QStringLiteral("frmSearch_online_failed_row_%1").arg(sprache));
        }
        QTest::mouseClick(weiter(), Qt::LeftButton);
        ASSERT_TRUE(dialog->handedOver()) << p.sError.toStdString();
        hvx::clsResult& r = context->result;
        EXPECT_EQ(r.AnzMarken(p.iListe), local);
        // Nothing was confirmed, nothing charged.
        EXPECT_TRUE(recorded("CONFIRM").isEmpty()) << recorded("CONFIRM").join('\n').toStdString();
        EXPECT_FALSE(recorded("COUNT").isEmpty()) << "the switch sent the search online";
        if (server) {
            EXPECT_NEAR(credit(), 250.0, 0.001);
        }
        const QString cover = switchCoverSheet(r, p.iListe, sprache,
                                         c.fault == ClosedMidBody
                                             ? QStringLiteral("deckblatt_online_fehlgeschlagen_%1").arg(sprache)
                                             : QString());
        if (c.fault != Declined) {
            EXPECT_EQ(r.Bestand(p.iListe)->OnlineFehler(15), p.OnlineFehler());
            for (qint16 code : {35, 45}) {
                EXPECT_EQ(r.Bestand(p.iListe)->OnlineFehler(code), hvx::stopreason::OnlineNotAsked(sprache)) << code;
            }
            EXPECT_TRUE(cover.contains(de ? "ist fehlgeschlagen: " : "failed: ")) << cover.toStdString();
            EXPECT_EQ(cover.count(de ? "(LiveUpdate fehlgeschlagen)" : "(LiveUpdate failed)"), 1) << cover.toStdString();
            EXPECT_EQ(cover.count(de ? "(nicht durchsucht)" : "(not searched)"), 2) << cover.toStdString();
            EXPECT_FALSE(cover.contains(de ? "Es wurde keine LiveUpdate Recherche durchgeführt"
                                           : "No LiveUpdate search was conducted"))
                << cover.toStdString();
        } else {
            // The user chose the local search: the list says so as before.
            EXPECT_TRUE(cover.contains(de ? "Es wurde keine LiveUpdate Recherche durchgeführt"
                                          : "No LiveUpdate search was conducted"))
                << cover.toStdString();
        }
        dialog.reset();
        server.reset();
        prompts.prompt->clear();
        r.Init();
        hvx::searchMemory() = {};
    }
}

} // namespace
