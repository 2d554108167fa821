/*
 * Checks that modImage finds a logo by its key in an index file and reads it from a numbered data
 * file, raw or compressed. The fixture writes a small store of each kind, and prompts collects the
 * message boxes that would otherwise appear. Three outcomes are kept apart: a logo without a box,
 * a silent empty result where no logo exists, and an empty result with one error box where the
 * store is damaged.
 */
#include "common/EditionFiles.h"
#include "common/ZlibString.h"
#include "common/modImage.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::edition_files;

namespace {

// A logo store of two data files per kind: entry 1 a logo in file 3, entry 2 blank,
// entry 3 a logo in file 7; the common store holds the same logos compressed.
class LogoStore : public ::testing::Test {
protected:
    void SetUp() override {
        writeStore(15, false);
        writeStore(0, true);
    }
    // Writes the same three entries for either kind. Lengths are taken from the stored bytes, so
    // they are the compressed ones when compress is set.
    void writeStore(int code, bool compress) {
        const QByteArray a = compress ? mq::compress(logoA) : logoA;
        const QByteArray b = compress ? mq::compress(logoB) : logoB;
        const QByteArray padding("pad");
        testsupport::writeAll(dir.file(logoDataName(code, 3)), padding + a);
        testsupport::writeAll(dir.file(logoDataName(code, 7)), b);
        // Positions in the index start at 2 for the first byte of a file, so behind the three
        // bytes of padding the logo is at 5. The padding shows that the position is really used.
        QByteArray index = LogoEntry{quint32(padding.size() + 2), quint32(a.size()), 3}.encode();
        index += LogoEntry{}.encode();
        index += LogoEntry{2, quint32(b.size()), 107}.encode(); // file 107 is LGO..07
        testsupport::writeAll(dir.file(logoIndexName(code)), index);
    }
    // Overwrites bytes in place; the file keeps its length as long as the range lies inside it.
    QByteArray corrupt(const QString& file, qsizetype at, const QByteArray& bytes) {
        QByteArray data = testsupport::readAll(dir.file(file));
        data.replace(at, bytes.size(), bytes);
        testsupport::writeAll(dir.file(file), data);
        return data;
    }

    testsupport::TempDir dir;
    testsupport::PromptScope prompts;
    // The size is given because the data holds a zero byte, at which a plain literal would end
    // after 16 of the 18 bytes.
    const QByteArray logoA = QByteArray("\x89PNG first logo \x00\xff", 18);
    const QByteArray logoB = QByteArray(300, 'b');
};

TEST_F(LogoStore, ReadsRawAndCompressedLogosWithoutABox) {
    EXPECT_EQ(logoDataName(15, 3), "LGO1503.HVX");
    EXPECT_EQ(logoDataName(0, 107), "LGO07.HVX");
    EXPECT_EQ(logoIndexName(15), "VTR1509.HVX");
    // The directory is accepted bare, with a closing slash, or with blanks around it, as the next
    // calls show.
    EXPECT_EQ(modImage::GetImage(logoKey(15, 1), dir.path()), logoA);
    EXPECT_EQ(modImage::GetImage(logoKey(15, 3), dir.path() + "/"), logoB);
    EXPECT_EQ(modImage::GetImage(logoKey(0, 1), " " + dir.path() + " "), logoA);
    EXPECT_EQ(modImage::GetImage(logoKey(0, 3), dir.path()), logoB);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

TEST_F(LogoStore, NoLogoGivesNothingAndNoBox) {
    // The blank entry 2, the numbers behind the third entry, number 0 and an empty key all mean
    // "no logo" and are not errors.
    for (const QString& key : {logoKey(15, 2), logoKey(0, 2), logoKey(15, 4), logoKey(15, 0xFFFFFF), logoKey(0, 0),
                               QString()})
        EXPECT_TRUE(modImage::GetImage(key, dir.path()).isEmpty());
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// Every damaged store gives no logo and exactly one report.
TEST_F(LogoStore, DamageIsReportedOnceAndGivesNoLogo) {
    struct Damage {
        const char* what;
        std::function<void()> apply;
        QString key;
    };
    // The actions run later, inside the loop, on a freshly written store. An entry holds its
    // position in bytes 0 to 3 and its length from byte 4. Position 1 is too small, as the first
    // byte of a file is 2.
    const QList<Damage> damages{
        {"missing index", [&] { QFile::remove(dir.file(logoIndexName(15))); }, logoKey(15, 1)},
        {"missing data file", [&] { QFile::remove(dir.file(logoDataName(15, 3))); }, logoKey(15, 1)},
        {"position behind the file", [&] { corrupt(logoIndexName(15), 0, QByteArray::fromHex("7fffffff")); },
         logoKey(15, 1)},
        {"position before the file", [&] { corrupt(logoIndexName(15), 0, QByteArray::fromHex("00000001")); },
         logoKey(15, 1)},
        {"length behind the file", [&] { corrupt(logoIndexName(15), 4, QByteArray::fromHex("ffffffff")); },
         logoKey(15, 1)},
        {"bad stream", [&] { corrupt(logoDataName(0, 7), 12, QByteArray(8, '\x55')); }, logoKey(0, 3)},
        {"lying plain length", [&] { corrupt(logoDataName(0, 7), 2, "1"); }, logoKey(0, 3)},
    };
    for (const Damage& d : damages) {
        // Called by hand to write the store anew, or the damage of one row would remain for the
        // next.
        SetUp();
        // Drops the box of the previous row, so that the count below is that of this row alone.
        prompts.prompt->clear();
        d.apply();
        EXPECT_TRUE(modImage::GetImage(d.key, dir.path()).isEmpty()) << d.what;
        // Must stop the test on failure, since first() needs at least one request.
        ASSERT_EQ(prompts.prompt->requests().size(), 1) << d.what;
        const PromptRequest& box = prompts.prompt->requests().first();
        EXPECT_EQ(box.title, "Vantrel");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_TRUE(box.text.startsWith("Ein Fehler ist aufgetreten!\r\n\r\nModul:         modImage.GetImage\r\n"))
            << d.what;
    }
}

} // namespace
