/*
 * Checks that printing sees the same tree whether it reads the result tree on screen or one held
 * in memory. One result, a list with two registers of three marks each, is built into both kinds
 * of sink, and the two readers are then compared key by key.
 */
#include "searchform/views/TreeWidgetSink.h"
#include "main/print/TreeWidgetPrintTree.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "support/CatalogueScope.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::print;

namespace {

// The run reads the main window's tree exactly as it reads a tree held in memory.
TEST(TreeWidgetPrintTree, ReadsWhatTheResultTreeBuilt) {
    // Stands before the load below, which replaces the catalogue shared by all results.
    testsupport::CatalogueScope catalogueScope;
    clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n45|EM|EU-Marken|EU marks\r\n"));
    clsResult result;
    result.setRecherchetyp(1, hvx_recherche_Identisch);
    result.setName(1, QStringLiteral("Sonne"));
    for (qint16 bdx : {qint16(15), qint16(45)}) {
        result.Bestand(1)->setIsAktiv(bdx, true);
        for (qint32 mdx = 1; mdx <= 3; ++mdx) result.Bestand(1)->Marken(bdx)->setMarke(mdx, QStringLiteral("M%1").arg(mdx));
    }
    QTreeWidget widget;
    TreeWidgetSink sink(&widget);
    result.BuildTree(sink);
    MemoryTreeSink memorySink;
    result.BuildTree(memorySink);
    TreeWidgetPrintTree tree(widget, sink);
    MemoryPrintTree memory(memorySink);
    for (const QString& key : memorySink.keys()) {
        EXPECT_EQ(tree.level(key), memory.level(key)) << key.toStdString();
        EXPECT_EQ(tree.text(key), memory.text(key)) << key.toStdString();
        EXPECT_EQ(tree.tag(key), memory.tag(key)) << key.toStdString();
        EXPECT_EQ(tree.childKeys(key), memory.childKeys(key)) << key.toStdString();
    }
    // A fixed expectation, since two empty trees would agree as well: list 1 with register 15
    // gives L1B15.
    EXPECT_EQ(tree.childKeys(QStringLiteral("L1")), (QStringList{QStringLiteral("L1B15"), QStringLiteral("L1B45")}));
    // An unknown key has level 0.
    EXPECT_EQ(tree.level(QStringLiteral("nichts")), 0);
}

} // namespace
