/*
 * Answers text and tag queries from nodes of an in-memory tree, where an unknown key gives an
 * empty string, and turns rendering calls into BuildRTF calls on the result objects.
 */
#include "main/print/PrintPorts.h"

#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

namespace hvx::print {

QString MemoryPrintTree::text(const QString& key) const {
    const MemoryTreeSink::Node* n = m_tree.node(key);
    return n ? n->text : QString();
}

QString MemoryPrintTree::tag(const QString& key) const {
    const MemoryTreeSink::Node* n = m_tree.node(key);
    return n ? n->value.toString() : QString();
}

namespace {

class ResultRendering : public RecordRendering {
public:
    QString coverSheet(clsResult& result, qint16 ldx, const QString& sprache, const QString& fontname,
                       qint16 fontSize, qint32 rightMargin, bool kosten) override {
        // BuildRTF gets local copies, so the caller's const strings stay unchanged even if it
        // writes to its arguments.
        QString s = sprache;
        QString f = fontname;
        return result.BuildRTF(ldx, s, f, fontSize, float(rightMargin), kosten);
    }
    QString fullRecord(clsMarken& marken, qint32 mdx, const QString& sprache, const QStringList& felder,
                       const QString& fontname, qint16 fontSize, bool translated) override {
        QString s = sprache;
        return marken.BuildRTF(mdx, s, felder, fontname, fontSize, translated);
    }
};

} // namespace

RecordRendering& resultRendering() {
    // Built on the first call and shared by every caller; it holds no state of its own between
    // calls.
    static ResultRendering rendering;
    return rendering;
}

} // namespace hvx::print
