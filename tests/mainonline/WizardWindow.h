#pragma once
// The live update wizard's window as its tests drive it: opened over a program context's
// result at a mark node with a client of that context's settings, clicked as a user
// clicks, and its list read back line by line.

#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/online/LiveUpdateParam.h"
#include "main/online/frmLiveUpdate.h"
#include "online/clsLiveUpdate.h"

#include <QAbstractButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace wizardtest {

// The wizard over `context`'s result at the mark node `key` ("L1B15M3"), shown; each
// rebuild of the result tree calls `buildTree` (may be empty).
inline std::unique_ptr<hvx::frmLiveUpdate> open(hvx::ProgramContext& context, const QString& key,
                                                std::function<void()> buildTree = {}) {
    hvx::frmLiveUpdatePresenter::Ports ports;
    ports.makeClient = [&context] { return hvx::MakeLiveUpdate(context, std::make_shared<hvx::ProcessEventsPump>()); };
    ports.buildTree = std::move(buildTree);
    auto w = std::make_unique<hvx::frmLiveUpdate>(context.result, context.param.PgmSprache(), key, ports);
    w->show();
    return w;
}

// A click on the box or button near its left end, where a check box takes it.
inline void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

// The lines of the wizard's list, each as "first column|second column".
inline QStringList lines(const hvx::frmLiveUpdate& w) {
    QStringList out;
    for (int i = 0; i < w.lwListe()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = w.lwListe()->topLevelItem(i);
        out << item->text(0) + u'|' + item->text(1);
    }
    return out;
}

} // namespace wizardtest
