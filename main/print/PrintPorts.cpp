#include "main/print/PrintPorts.h"

namespace hvx::print {

QString MemoryPrintTree::text(const QString& key) const {
    const MemoryTreeSink::Node* n = m_tree.node(key);
    return n ? n->text : QString();
}

QString MemoryPrintTree::tag(const QString& key) const {
    const MemoryTreeSink::Node* n = m_tree.node(key);
    return n ? n->value.toString() : QString();
}

bool NullVendorPort::DownloadVollformat(qint16, qint16, qint32, QString* error) {
    if (error) error->clear();
    return false;
}

QByteArray NullVendorPort::GetLogo4Free(const QString&, QString* error) {
    if (error) error->clear();
    return {};
}

namespace {

// Until the renderers of the result library are there, a run prints no cover sheet and
// no record text.
class PendingRendering : public RecordRendering {
public:
    QString coverSheet(clsResult&, qint16, const QString&, const QString&, qint16, qint32, bool) override {
        return {};
    }
    QString fullRecord(clsMarken&, qint32, const QString&, const QStringList&, const QString&, qint16, bool) override {
        return {};
    }
};

} // namespace

RecordRendering& resultRendering() {
    static PendingRendering rendering;
    return rendering;
}

} // namespace hvx::print
