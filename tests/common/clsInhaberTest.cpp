/*
 * Checks how owner records are read back from a pair of files, an offset table and the packed
 * texts it points into. The fixture writes both files to a temporary directory and opens them
 * through modVTR07, whose state outlives a single test; clsInhaber then loads a record by number
 * from what is open. Damage in either file must end in a RuntimeError that leaves the loaded
 * fields alone. The remaining tests cover the record offsets of modVTR01 and the delivery address
 * markers in a name.
 */
#include "common/EditionFiles.h"
#include "common/ZlibString.h"
#include "common/clsInhaber.h"
#include "common/modVTR01.h"
#include "common/modVTR07.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::edition_files;

namespace {

// Writes VTR07.HVX and VTR08.HVX of the given owner texts (records compressed unless raw).
class OwnerFiles : public ::testing::Test {
protected:
    void write(const QList<QByteArray>& records) {
        QByteArray offsets, owners;
        for (const QByteArray& r : records) {
            // An entry is eight bytes, two numbers of four. The first is the record's start plus
            // 2, so record 1 has 2 and a record behind 40 bytes has 42.
            appendBigEndian32(offsets, quint32(owners.size() + 2));
            appendBigEndian32(offsets, 0);
            owners += r;
        }
        testsupport::writeAll(dir.file(kOwnerOffsetFile), offsets);
        testsupport::writeAll(dir.file(kOwnerFile), owners);
        open();
    }
    void open() {
        modVTR07::LoadOffsets(dir.path());
        modVTR07::OpenOwnerFile(dir.path());
    }
    static QByteArray packed(const QString& text) { return mq::compress(toAnsi(text)); }
    // Close here keeps one test's owner file from staying open for the next, which may expect that
    // nothing can be loaded.
    void TearDown() override { modVTR07::Close(); }

    testsupport::TempDir dir;
};

TEST_F(OwnerFiles, ReadsOwnersUpToTheEndOfTheFile) {
    write({packed("Müller GmbH|Köln|50667|Hauptstraße 1"), packed("Last AG|Wien|1010|Ring 2|extra|more")});
    clsInhaber o;
    o.Load(1);
    EXPECT_EQ(o.Name(), "Müller GmbH");
    EXPECT_EQ(o.Ort(), "Köln");
    EXPECT_EQ(o.PLZ(), "50667");
    EXPECT_EQ(o.Strasse(), "Hauptstraße 1");
    o.Load(2);
    EXPECT_EQ(o.Name(), "Last AG");
    EXPECT_EQ(o.Strasse(), "Ring 2");
    // Number 0 loads nothing and raises nothing, so the fields of record 2 remain.
    o.Load(0);
    EXPECT_EQ(o.Name(), "Last AG");
    // With two records, number 3 answers the position just behind the file, counted from 1. That
    // is where the last record ends.
    EXPECT_EQ(modVTR07::GetOffset(3), QFile(dir.file(kOwnerFile)).size() + 1);
}

TEST_F(OwnerFiles, MissingFieldsReadEmpty) {
    write({packed("Nur Name")});
    clsInhaber o;
    // Filled first, so that fields emptied by Load can be told from fields it never touched.
    o.Load_String("a", "b", "c", "d");
    o.Load(1);
    EXPECT_EQ(o.Name(), "Nur Name");
    EXPECT_EQ(o.Ort(), "");
    EXPECT_EQ(o.Strasse(), "");
}

TEST_F(OwnerFiles, DamagedRecordsAreRefusedAndLoadNothing) {
    QByteArray bad = packed("Kaputt GmbH|Ort|1|Weg");
    bad[bad.size() - 3] = char(bad[bad.size() - 3] ^ 0x55);
    write({packed("Gut AG|Ort|1|Weg"), bad, QByteArray("no marker at all")});
    clsInhaber o;
    o.Load(1);
    EXPECT_THROW(o.Load(2), RuntimeError);
    EXPECT_THROW(o.Load(3), RuntimeError);
    // Record 1 was loaded first so that its name shows whether a failed load changed the fields.
    EXPECT_EQ(o.Name(), "Gut AG");

    // An offset behind the owner file, and one running backwards.
    QByteArray offsets = testsupport::readAll(dir.file(kOwnerOffsetFile));
    // Byte 8 starts the entry of record 2. Its offset also bounds record 1, so both loads fail.
    offsets.replace(8, 4, QByteArray::fromHex("00ffffff"));
    testsupport::writeAll(dir.file(kOwnerOffsetFile), offsets);
    open();
    EXPECT_THROW(o.Load(1), RuntimeError);
    EXPECT_THROW(o.Load(2), RuntimeError);
    // With the top bit set the offset reads back as 0, below the positions counted from 1.
    offsets.replace(8, 4, QByteArray::fromHex("80000000"));
    testsupport::writeAll(dir.file(kOwnerOffsetFile), offsets);
    open();
    EXPECT_EQ(modVTR07::GetOffset(2), 0);
    EXPECT_THROW(o.Load(2), RuntimeError);
    EXPECT_EQ(o.Name(), "Gut AG");
}

TEST_F(OwnerFiles, MissingFilesAreFileNotFound) {
    try {
        modVTR07::LoadOffsets(dir.path());
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::FileNotFound);
    }
    EXPECT_THROW(modVTR07::OpenOwnerFile(dir.path()), RuntimeError);
    clsInhaber o;
    EXPECT_THROW(o.Load(1), RuntimeError);
    EXPECT_THROW(modVTR01::LoadOffsets(dir.path()), RuntimeError);
}

TEST_F(OwnerFiles, RecordOffsetsEndBehindTheRecordFile) {
    // Two numbers of four bytes, 2 and 10, and a stray ninth byte that makes no third entry.
    testsupport::writeAll(dir.file(kRecordOffsetFile), QByteArray::fromHex("000000020000000a00"));
    testsupport::writeAll(dir.file(kRecordFile), QByteArray(20, 'x'));
    modVTR01::LoadOffsets(dir.path() + "/");
    EXPECT_EQ(modVTR01::EntryCount(), 2);
    // The record file has 20 bytes; counted from 1, the position behind them is 21.
    EXPECT_EQ(modVTR01::EndPosition(), 21);
}

TEST(clsInhaber, DeliveryAddressMarkers) {
    struct Case {
        QString name;
        bool marked;
        QString without;
    };
    // A marker matches in upper or lower case and goes together with the colon and blank behind
    // it. A bare marker leaves an empty name, and a name that merely begins alike stays whole.
    const Case cases[] = {{"ZustellAnschrift: Muster GmbH", true, "Muster GmbH"},
                          {"correspondence: Sample Ltd", true, "Sample Ltd"},
                          {"ZUSTELLANSCHRIFT", true, ""},
                          {"Zustellung GmbH", false, "Zustellung GmbH"}};
    for (const Case& c : cases) {
        clsInhaber o;
        o.Load_String(c.name, "", "", "");
        EXPECT_EQ(o.Zustellanschrift(), c.marked) << c.name.toStdString();
        EXPECT_EQ(o.NameOhneZustellanschrift(), c.without) << c.name.toStdString();
    }
}

} // namespace
