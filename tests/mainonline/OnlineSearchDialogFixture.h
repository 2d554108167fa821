#pragma once
// The real search dialog against vtr-liveserver: opened on the sample edition, its register
// list and rows set as the user sets them, the payment dialog answered with clicks.

#include "OnlineFixture.h"

#include "main/online/dlgPayment.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "searchform/RowModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "tests/support/Lookup.h"
#include "tests/support/WhenShown.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace onlinetest {

using hvx::frmSearchDialog;

struct OnlineDialog : OnlineSearch {
    std::unique_ptr<frmSearchDialog> dialog;

    void open() {
        dialog = std::make_unique<frmSearchDialog>(*context);
        // The sample edition is small: every similar word occurs only a few times.
        dialog->presenter().PresearchStopwortMinimum = 1;
        dialog->show();
        QCoreApplication::processEvents();
    }
    // Opens the dialog on the identity search for `word` over the German register and the
    // Swiss one, which goes online only where the local folder lacks it.
    void openIdentity(const QString& word) {
        open();
        auto* tabs = testsupport::child<QTabBar>(*dialog, "TabSearch");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(0);
        registers({"DE", "CH"}, true);
        term(word);
    }
    template <class T> T* child(const char* name) { return testsupport::child<T>(dialog.get(), name); }
    QPushButton* weiter() { return child<QPushButton>("cmdWeiter"); }
    // Ticks the registers and the online switch as the user does in the register list.
    void registers(std::initializer_list<const char*> ticked, bool online) {
        hvx::MaskModel& m = dialog->ctlSearch()->model();
        m.BeginUpdate();
        for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, false);
        for (const char* iso : ticked) m.setBestand(iso, true);
        m.setBestand("ONLINE", online);
        m.EndUpdate();
        QCoreApplication::processEvents();
    }
    void term(const QString& word) {
        dialog->ctlSearch()->model().Eingabezeile(1)->TextSet(word);
        QCoreApplication::processEvents();
    }
    // The labels of the run page's rows that show something, top to bottom.
    QStringList rowTexts(const char* name) {
        QList<QLabel*> labels = dialog->findChildren<QLabel*>(QString::fromUtf8(name));
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
        QStringList out;
        for (QLabel* l : labels)
            if (!l->text().isEmpty()) out << l->text();
        return out;
    }
    // The user at the next payment dialog: `act` runs once it is up, as a click would.
    void whenPaymentShows(std::function<void(hvx::dlgPayment&)> act) {
        testsupport::whenShown<hvx::dlgPayment>(dialog.get(), std::move(act));
    }
    // The user at the next payment dialog takes the list format for every register.
    void takeListFormat(bool* shown = nullptr) {
        whenPaymentShows([shown](hvx::dlgPayment& d) {
            if (shown) *shown = true;
            QTest::mouseClick(d.option(PaymentPresenter::optList), Qt::LeftButton, {}, QPoint(5, 8));
            QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
        });
    }
};

// The dialog against a server that records what it receives in a file that outlives it,
// with none of the registers the presets tick: the tests tick what they search.
struct RecordingDialog : OnlineDialog {
    testsupport::TempDir records;

    void SetUp() override {
        OnlineDialog::SetUp();
        if (IsSkipped()) return;
        param->setSucheDE(false);
        param->setSucheEU(false);
        param->setSucheIRmS(false);
    }
    void startRecording() {
        startServer();
        if (HasFatalFailure()) return;
        server->setRecordFile(records.file("record.txt"));
    }
    // The lines of the record file that carry `key` among their keys.
    QStringList recorded(const QString& key) { return livetest::recordedLines(records.file("record.txt"), key); }
    QCheckBox* chkOnline() { return dialog->findChild<QCheckBox*>("chkOnline"); }
    QLabel* lblSuche() { return child<QLabel>("lblSuche"); }
    // The local hits of the registers of the last run.
    qint32 localCount(qint16 code) { return dialog->presenter().search().CountBestand(code); }
    qint32 localTotal(std::initializer_list<qint16> codes) {
        qint32 n = 0;
        for (qint16 c : codes) n += localCount(c);
        return n;
    }
};

} // namespace onlinetest
