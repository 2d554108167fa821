/*
 * Pins down the edge behaviour of small helpers for paths, numbers, hex text, markers, trimming
 * and temporary files. Several helpers write back into their QString arguments, so the tests pass
 * named variables and check them after the call, and a later call in the same test may start from
 * the changed value. Calls expected to raise go through one function that turns the RuntimeError
 * into its number. Tests that touch the disk work in a TempDir of their own.
 */
#include "common/FileExists.h"
#include "common/Module1.h"
#include "common/modSystemFolder.h"
#include "common/modUmwandlung.h"
#include "common/modUnicode.h"
#include "common/modVolltext.h"
#include "platform/RuntimeError.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Gives 0 when f ends normally, so an error that fails to appear shows up as a wrong number.
// Exceptions of other types pass through.
int fehler(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(ConversionsTest, FileExistsTrimsAndTakesEmptyFilesAsMissing) {
    testsupport::TempDir dir;
    testsupport::writeAll(dir.file(QStringLiteral("a.txt")), "x");
    testsupport::writeAll(dir.file(QStringLiteral("leer.txt")), "");
    QString pfad = QStringLiteral("  ") + dir.file(QStringLiteral("a.txt")) + QStringLiteral(" ");
    EXPECT_TRUE(FileExists(pfad));
    // The trimmed path must come back in the argument itself.
    EXPECT_EQ(pfad, dir.file(QStringLiteral("a.txt")));
    // A copy per round, because FileExists may change the string it is given. A folder and a blank
    // path count as missing too.
    for (QString p : {dir.file(QStringLiteral("leer.txt")), dir.path(), QStringLiteral("   "), QString()})
        EXPECT_FALSE(FileExists(p));
}

TEST(ConversionsTest, NumbersAndFolders) {
    QString zwei = QString(QChar(1)) + QChar(2);
    // The high byte comes first: 1 * 256 + 2 = 258. The argument is changed as well and comes back
    // four characters long.
    EXPECT_EQ(modUmwandlung::BytesToLong(zwei), 258);
    EXPECT_EQ(zwei.size(), 4);
    QString hoch = QStringLiteral("€abc"); // the euro sign is byte 128
    // 128 * 16777216 is already one more than a signed 32-bit number can hold, so this must raise
    // and not turn negative.
    EXPECT_EQ(fehler([&] { modUmwandlung::BytesToLong(hoch); }), err::Overflow);
    EXPECT_EQ(modUmwandlung::BoolToInt(-1), 1);
    // Not a test for nonzero: -1 counts as true, but 1 gives 0.
    EXPECT_EQ(modUmwandlung::BoolToInt(1), 0);
    // The padding goes before the sign, and a number that is too long loses its leading digits.
    EXPECT_EQ(modUmwandlung::ZeroPad(qint64(-5), 3), QStringLiteral("0-5"));
    EXPECT_EQ(modUmwandlung::ZeroPad(qint64(12345), 4), QStringLiteral("2345"));
    EXPECT_EQ(modUmwandlung::GetFolder(QStringLiteral("/daten/x/a.txt")), QStringLiteral("/daten/x"));
    EXPECT_EQ(modUmwandlung::GetFolder(QStringLiteral("C:\\a.txt")), QStringLiteral("C:"));
    EXPECT_EQ(modUmwandlung::GetFolder(QStringLiteral("/a.txt")), QString());
    // The result ends before the last separator of either kind, so a name without one is an error,
    // while "/a.txt" gives an empty folder.
    EXPECT_EQ(fehler([] { modUmwandlung::GetFolder(QStringLiteral("a.txt")); }), err::InvalidProcedureCall);
}

TEST(ConversionsTest, AmountsWithPointOrComma) {
    // raw() counts ten-thousandths: 12.50 * 10000 = 125000.
    EXPECT_EQ(modUmwandlung::StrToCur(QStringLiteral("12.50")).raw(), 125000);
    EXPECT_EQ(modUmwandlung::StrToCur(QStringLiteral("12,50")).raw(), 125000);
    EXPECT_EQ(modUmwandlung::StrToCur(QStringLiteral(" -3,1 ")).raw(), -31000);
    // Text that is not a number as a whole gives 0, the same as a true zero amount.
    for (const char* kein : {"", "abc", "1.234,50", "12 EUR"})
        EXPECT_EQ(modUmwandlung::StrToCur(QString::fromLatin1(kein)).raw(), 0) << kein;
}

TEST(ConversionsTest, HexFormRoundTripsEveryCodeUnit) {
    EXPECT_EQ(modUnicode::UnicodeToHex(QStringLiteral("Aé")), QStringLiteral("004100E9"));
    EXPECT_EQ(modUnicode::UnicodeToHex(QStringLiteral("€")), QStringLiteral("20AC"));
    EXPECT_EQ(modUnicode::UnicodeToHex(QString()), QString());
    QString alle;
    // The range includes 0 and lone surrogates, which must survive too. The counter is wider than
    // 16 bits so that the loop can end.
    for (uint u = 0; u <= 0xFFFF; ++u) alle += QChar(char16_t(u));
    EXPECT_EQ(modUnicode::HexToUnicode(modUnicode::UnicodeToHex(alle)), alle);
}

TEST(ConversionsTest, FigureMarkerFollowsTheKind) {
    QString t = QStringLiteral("Sonne");
    modVolltext::SetFigMarker(t, QStringLiteral("B"));
    // The same variable goes through twice and must still yield a single marker.
    EXPECT_EQ(modVolltext::SetFigMarker(t, QStringLiteral("B")), QStringLiteral("Sonne <FIG>"));
    QString leer;
    EXPECT_EQ(modVolltext::SetFigMarker(leer, QStringLiteral("C")), QStringLiteral("<FIG>"));
    QString w = QStringLiteral("  Mond  ");
    EXPECT_EQ(modVolltext::SetFigMarker(w, QStringLiteral("W")), QStringLiteral("Mond"));
    EXPECT_EQ(modVolltext::SetFigMarker(t, QStringLiteral("W")), QStringLiteral("Sonne"));
    QString klein = QStringLiteral(" x ");
    // The kind is case-sensitive: "w" does not even trim.
    EXPECT_EQ(modVolltext::SetFigMarker(klein, QStringLiteral("w")), QStringLiteral(" x "));
}

TEST(ConversionsTest, TrimCharSidesAndDefaults) {
    QString seite = QStringLiteral("l"), zeichen = QStringLiteral("0");
    EXPECT_EQ(Module1::TrimChar(QStringLiteral("0012"), seite, zeichen), QStringLiteral("12"));
    EXPECT_EQ(seite, QStringLiteral("L"));
    EXPECT_EQ(Module1::TrimChar(QStringLiteral("000"), seite, zeichen), QString());
    QString leer, leerZ;
    EXPECT_EQ(Module1::TrimChar(QStringLiteral("  a  "), leer, leerZ), QStringLiteral("a"));
    EXPECT_EQ(leer, QStringLiteral("B"));
    EXPECT_EQ(leerZ, QStringLiteral(" "));
    QString x = QStringLiteral("x"), zwei = QStringLiteral("ab"), b = QStringLiteral("B");
    EXPECT_EQ(Module1::TrimChar(QStringLiteral(" a "), x, zeichen), QStringLiteral(" a "));
    // A trim text of two characters removes nothing, neither as a unit nor by its first letter.
    EXPECT_EQ(Module1::TrimChar(QStringLiteral("aba"), b, zwei), QStringLiteral("aba"));
}

TEST(ConversionsTest, TempFileNamesAreNewFiles) {
    testsupport::TempDir dir;
    const QString a = modSystemFolder::GetTempFileName(QStringLiteral("vtrx"), dir.path());
    const QString b = modSystemFolder::GetTempFileName(QStringLiteral("vtrx"), dir.path());
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("vtr")));
    EXPECT_TRUE(a.endsWith(QStringLiteral(".TMP")));
    EXPECT_EQ(QFileInfo(a).size(), 0);
    // A missing folder gives an empty name, not an error.
    EXPECT_EQ(modSystemFolder::GetTempFileName(QStringLiteral("x"), dir.file(QStringLiteral("fehlt"))), QString());
}

} // namespace
