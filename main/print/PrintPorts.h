#pragma once
// What a print run needs from outside the print layer: the result tree it walks, the
// renderers of cover sheets and full records, the vendor's server and the spreadsheet
// row writer. Each is a small interface, so that the run is driven headless in tests and
// the program plugs in the real parts as they come.

#include "platform/TreeSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace hvx {
class clsMarken;
class clsResult;
} // namespace hvx

namespace hvx::print {

// The result tree as the run reads it: level 1 lists, 2 groups, 3 marks; keys as the
// result library builds them ("L1", "L1B15", "L1B15M3"). Unknown keys answer 0 or blank.
class PrintTree {
public:
    virtual ~PrintTree() = default;
    virtual int level(const QString& key) const = 0;
    virtual QString text(const QString& key) const = 0;
    // The number a group node carries as its tag, as text.
    virtual QString tag(const QString& key) const = 0;
    virtual QStringList childKeys(const QString& key) const = 0;
};

// The run over a tree held in memory (tests, unattended runs, and the main window's
// store of the tree it shows).
class MemoryPrintTree : public PrintTree {
public:
    explicit MemoryPrintTree(const MemoryTreeSink& tree) : m_tree(tree) {}
    int level(const QString& key) const override { return m_tree.level(key); }
    QString text(const QString& key) const override;
    QString tag(const QString& key) const override;
    QStringList childKeys(const QString& key) const override { return m_tree.childKeys(key); }

private:
    const MemoryTreeSink& m_tree;
};

// The rich-text renderers of the result library (cover sheet, full record). Blank
// answers print nothing.
class RecordRendering {
public:
    virtual ~RecordRendering() = default;
    virtual QString coverSheet(clsResult& result, qint16 ldx, const QString& sprache, const QString& fontname,
                               qint16 fontSize, qint32 rightMargin, bool kosten) = 0;
    virtual QString fullRecord(clsMarken& marken, qint32 mdx, const QString& sprache, const QStringList& felder,
                               const QString& fontname, qint16 fontSize, bool translated) = 0;
};

// The renderers of the result library.
RecordRendering& resultRendering();

// Downloads from the vendor's server during a run. Every call may take long and lets
// window events run; `interrupt` stops the transfer that is running.
class VendorPort {
public:
    virtual ~VendorPort() = default;
    // Loads the mark's full record into it; false when nothing was loaded. `error` gets
    // the server's reason, blank for none.
    virtual bool DownloadVollformat(qint16 ldx, qint16 bdx, qint32 mdx, QString* error) = 0;
    // The mark's logo bytes, blank when none is delivered.
    virtual QByteArray GetLogo4Free(const QString& id, QString* error) = 0;
    virtual void interrupt() {}
};

// The spreadsheet export's row writer: one call per mark of the run.
class SpreadsheetRows {
public:
    virtual ~SpreadsheetRows() = default;
    virtual void ExcelErstellen(qint16 ldx, qint16 bdx, qint32 mdx) = 0;
};

} // namespace hvx::print
