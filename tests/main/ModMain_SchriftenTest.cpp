// The printer and font lists of the start: sorted insertion, the usable printers and the
// fonts that screen and printer share.

#include "main/core/ModMain_Schriften.h"

#include <gtest/gtest.h>

using namespace hvx;

namespace {

TEST(AddSorted, InsertsAtItsPlaceWithoutRegardToCaseAndAfterEqualNames) {
    struct Case {
        QStringList list;
        QString text;
        QStringList after;
        qint32 position;
    };
    const Case cases[] = {
        {{}, "Canon", {"Canon"}, 1},
        {{"Canon", "HP 2"}, "Brother", {"Brother", "Canon", "HP 2"}, 1},
        {{"Canon", "HP 2"}, "Xerox", {"Canon", "HP 2", "Xerox"}, 3},
        {{"Canon", "HP 2"}, "hp 1", {"Canon", "hp 1", "HP 2"}, 2},
        {{"A", "C", "E", "G", "I"}, "F", {"A", "C", "E", "F", "G", "I"}, 4},
        {{"A", "C", "E", "G", "I"}, "d", {"A", "C", "d", "E", "G", "I"}, 3},
        // An equal name goes behind the one already there; both stay.
        {{"A", "canon", "Z"}, "Canon", {"A", "canon", "Canon", "Z"}, 3},
        {{"canon"}, "CANON", {"canon", "CANON"}, 2},
    };
    for (const Case& c : cases) {
        QStringList list = c.list;
        EXPECT_EQ(ModMain::AddSorted(list, c.text), c.position) << c.text.toStdString();
        EXPECT_EQ(list, c.after) << c.text.toStdString();
    }
}

TEST(FillPrinters, UsablePrintersSortedByName) {
    ModMain::colPrinters().clear();
    ModMain::FillPrinters([] { return QStringList{"HP 2", "", "hp 1", "Canon"}; });
    EXPECT_EQ(ModMain::colPrinters(), (QStringList{"Canon", "hp 1", "HP 2"}));
    ModMain::colPrinters().clear();
    ModMain::FillPrinters([] { return QStringList(); });
    EXPECT_TRUE(ModMain::colPrinters().isEmpty()) << "no printer: output goes to files";
    // The machine's own printers are only those Qt can open.
    ModMain::FillPrinters();
    for (const QString& name : ModMain::colPrinters()) EXPECT_FALSE(name.isEmpty());
    ModMain::colPrinters().clear();
}

TEST(FillFonts, FontsOfScreenAndPrinterInScreenOrderCachedUntilRefreshed) {
    int asked = 0;
    const auto printer = [&asked] {
        ++asked;
        return QStringList{"Courier", "@MS Gothic", "Arial", "Symbol", " "};
    };
    const auto screen = [] { return QStringList{"Arial", "@MS Gothic", "Courier", "Tahoma"}; };
    EXPECT_EQ(ModMain::FillFonts(true, printer, screen), (QStringList{"Arial", "Courier"}));
    EXPECT_EQ(asked, 1);
    // Without refresh the list built last comes back, the printer is not asked again.
    EXPECT_EQ(ModMain::FillFonts(false, printer, [] { return QStringList{"Tahoma"}; }),
              (QStringList{"Arial", "Courier"}));
    EXPECT_EQ(asked, 1);
    // Nothing in common: "Arial" alone.
    EXPECT_EQ(ModMain::FillFonts(true, [] { return QStringList{"Symbol"}; }, screen), QStringList{"Arial"});
    // The system's fonts: never empty, never a name starting with "@".
    const QStringList system = ModMain::FillFonts(true);
    EXPECT_FALSE(system.isEmpty());
    for (const QString& f : system) EXPECT_FALSE(f.startsWith('@'));
}

} // namespace
