#pragma once
// The item TreeWidgetSink makes for a node. Its text, key, value, pictures and fore colour
// are members: QTreeWidgetItem keeps each role in lists of its own, two allocations per
// item and two more per further role, and the result tree has a hundred thousand items.
// Read and written through data() and setData() like any item, so code that knows only
// QTreeWidgetItem sees no difference.

#include <QIcon>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

namespace hvx::views {

class TreeSinkItem final : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    static constexpr int kKeyRole = Qt::UserRole;
    static constexpr int kValueRole = Qt::UserRole + 1;

    TreeSinkItem(const QString& key, const QString& text, const QVariant& value)
        : QTreeWidgetItem(kType), m_key(key), m_text(text), m_value(value) {}

    // The item as a sink item, or null for any other.
    static TreeSinkItem* of(QTreeWidgetItem* item) {
        return item && item->type() == kType ? static_cast<TreeSinkItem*>(item) : nullptr;
    }
    static const TreeSinkItem* of(const QTreeWidgetItem* item) {
        return item && item->type() == kType ? static_cast<const TreeSinkItem*>(item) : nullptr;
    }

    const QString& key() const { return m_key; }
    const QVariant& value() const { return m_value; }

    // A removed item kept for a node of the same key that an update adds again: it costs
    // nothing to make again and its key stays in the sink's map. Only an item that never
    // had a role kept by QTreeWidgetItem itself (none set while shown) is taken again, so
    // the new node starts from nothing but its text and value.
    bool parked() const { return m_parked; }
    bool reusable() const { return columnCount() == 0; }
    void park() { m_parked = true; }
    void unpark(const QString& text, const QVariant& value) {
        m_parked = false;
        m_text = text;
        m_value = value;
        m_foreground = QVariant();
        m_closed = m_open = QIcon();
        m_pictures = false;
    }
    // The picture while collapsed and, unless null, the one while expanded.
    void setPictures(const QIcon& closed, const QIcon& open) {
        m_closed = closed;
        m_open = open;
        m_pictures = true;
        changed();
    }

    QVariant data(int column, int role) const override {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: return m_text;
            case kKeyRole: return m_key;
            case kValueRole: return m_value;
            case Qt::ForegroundRole: return m_foreground;
            case Qt::DecorationRole:
                if (m_pictures) return !m_open.isNull() && isExpanded() ? m_open : m_closed;
                break;
            default: break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                if (value.toString() == m_text) return;
                m_text = value.toString();
                changed();
                return;
            case kValueRole:
                m_value = value;
                changed();
                return;
            case Qt::ForegroundRole:
                m_foreground = value;
                changed();
                return;
            case Qt::DecorationRole:
                m_pictures = false; // a picture set on the item itself replaces the sink's
                break;
            default: break;
            }
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    // Tells the widget that the item shows something else. The widget's change signal
    // spans the columns QTreeWidgetItem counts, none until a role of its own is set: the
    // first change of an item shown gives it its column (and signals).
    void changed() {
        if (!treeWidget()) return;
        if (columnCount() == 0)
            QTreeWidgetItem::setData(0, Qt::DisplayRole, m_text);
        else
            emitDataChanged();
    }

    QString m_key;
    QString m_text;
    QVariant m_value;
    QVariant m_foreground;
    QIcon m_closed, m_open;
    bool m_pictures = false;
    bool m_parked = false;
};

} // namespace hvx::views
