#pragma once
// The story of each order number as vtr-liveserver's record file tells it: per number its
// steps in their order, and every step that breaks a story (a step after the number's
// cancellation, a cancellation after its confirmation, a delivery of a mark its last count
// did not name, a protocol fault the server recorded).

#include "LiveServerSetup.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orderstory {

// What the record file says of each order number: its steps in its story, in the order the
// numbers were handed out ("A: COUNT DELIVERY CONFIRM"; the numbers named A, B, ...), and
// every step that breaks the story.
struct Stories {
    QStringList told;
    QStringList broken;
};

inline Stories readStories(const QString& recordFile) {
    struct Order {
        QString name;
        QStringList steps;
        bool cancelled = false, confirmed = false, counted = false;
        QStringList counts;
    };
    QList<QString> numbers;
    QHash<QString, Order> orders;
    Stories out;
    for (const QHash<QString, QString>& field : livetest::recordedFields(recordFile)) {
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
            if (!o.steps.isEmpty() && o.steps.last() == "COUNT" && o.counted)
                o.counts += ids;
            else
                o.counts = ids;
            o.counted = true;
        }
        o.cancelled = o.cancelled || step == "CANCEL";
        o.confirmed = o.confirmed || step == "CONFIRM";
        o.steps << step;
    }
    for (const QString& nr : numbers)
        out.told << orders[nr].name + ": " + orders[nr].steps.join(u' ');
    return out;
}

} // namespace orderstory
