/*
 * Tests how PipeFile splits a text into numbered groups of numbered fields and joins it again.
 * Load fills the table, Field and setField address it by group and field, and PipeString writes
 * the text back. The parse cases run from one table; the separate tests cover changing fields, the
 * counts that follow from it, and the limits of the table.
 */
#include "common/PipeFile.h"

#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

using hvx::PipeFile;

namespace {

// Closes a group, while "|" separates the fields inside it.
const QString kEnd = QString(QChar(0x00BA));

// The field lists may name more groups than the group count: a last group without its end mark is
// stored but not counted.
struct ParseCase {
    const char* name;
    QString text;
    qint32 max;
    qint32 groups;
    QList<qint32> fieldCounts; // of groups 1, 2, …
    QList<QStringList> fields;  // of groups 1, 2, …
};

class PipeFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PipeFileParse, StoresFieldsAndCounts) {
    const ParseCase& c = GetParam();
    PipeFile p;
    p.Load(c.text, c.max);
    EXPECT_EQ(p.NumberOfGroups(), c.groups);
    // The lists start at 0, PipeFile's groups and fields at 1.
    for (qsizetype g = 0; g < c.fieldCounts.size(); ++g) EXPECT_EQ(p.NumberOfFields(qint16(g + 1)), c.fieldCounts[g]);
    for (qsizetype g = 0; g < c.fields.size(); ++g)
        for (qsizetype f = 0; f < c.fields[g].size(); ++f)
            EXPECT_EQ(p.Field(qint16(g + 1), qint16(f + 1)), c.fields[g][f]) << g + 1 << "/" << f + 1;
}

// With a maximum of 2, "a|b|c|d" stores a and b, then stops before the group end, so no group is
// counted. In "a|b" the group closes right after its second field, and the next group is still
// read.
INSTANTIATE_TEST_SUITE_P(
    Cases, PipeFileParse,
    ::testing::Values(
        ParseCase{"empty", "", 16384, 0, {0}, {{""}}},
        ParseCase{"oneGroupTwoFields", "16|12" + kEnd, 16384, 1, {2}, {{"16", "12"}}},
        ParseCase{"twoOneFieldGroups", "a" + kEnd + "b" + kEnd, 16384, 2, {1, 1}, {{"a"}, {"b"}}},
        ParseCase{"emptyMiddleField", "a||c" + kEnd, 16384, 1, {3}, {{"a", "", "c"}}},
        ParseCase{"unclosedLastGroup", "a" + kEnd + "b|c", 16384, 1, {1}, {{"a"}, {"b", "c"}}},
        ParseCase{"noSeparator", "plain", 16384, 0, {}, {{"plain"}}},
        ParseCase{"maximumEndsTheParse", "a|b|c|d" + kEnd, 2, 0, {}, {{"a", "b", ""}}},
        ParseCase{"maximumLetsAClosedGroupGoOn", "a|b" + kEnd + "c" + kEnd, 2, 2, {2, 1}, {{"a", "b"}, {"c"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

TEST(PipeFile, SatztypIsTheFirstField) {
    PipeFile p;
    p.Load("16|12" + kEnd);
    EXPECT_EQ(p.Satztyp(), "16");
    p.setSatztyp("17");
    EXPECT_EQ(p.Field(1, 1), "17");
}

// The end mark after the last group is dropped, while an empty group in the middle survives as two
// marks in a row.
TEST(PipeFile, RebuildsWithoutTheFinalGroupEnd) {
    PipeFile p;
    p.Load("a|b" + kEnd + "c|d" + kEnd);
    EXPECT_EQ(p.PipeString(), "a|b" + kEnd + "c|d");
    p.Load("a||c" + kEnd + kEnd + "e" + kEnd);
    EXPECT_EQ(p.PipeString(), "a||c" + kEnd + kEnd + "e");
}

TEST(PipeFile, EmptyingTheLastFieldLowersTheCounts) {
    PipeFile p;
    p.Load("a" + kEnd + "b|c" + kEnd);
    p.setField(2, 2, "");
    EXPECT_EQ(p.NumberOfFields(2), 1);
    EXPECT_EQ(p.NumberOfGroups(), 2);
    p.setField(2, 1, "");
    EXPECT_EQ(p.NumberOfFields(2), 0);
    EXPECT_EQ(p.NumberOfGroups(), 1);
    // Writing far out raises the counts to that address, although group 3 and the fields before it
    // are empty.
    p.setField(4, 3, "x");
    EXPECT_EQ(p.NumberOfGroups(), 4);
    EXPECT_EQ(p.NumberOfFields(4), 3);
}

TEST(PipeFile, SeventeenthGroupIsAnErrorAfterSixteenAreStored) {
    QString text;
    for (int g = 1; g <= 17; ++g) text += QString::number(g) + kEnd;
    PipeFile p;
    try {
        p.Load(text);
        FAIL() << "no error";
    } catch (const hvx::RuntimeError& e) {
        EXPECT_EQ(e.number(), hvx::err::SubscriptOutOfRange);
    }
    // The groups read before the error stay in the table.
    EXPECT_EQ(p.NumberOfGroups(), 16);
    EXPECT_EQ(p.Field(16, 1), "16");
}

TEST(PipeFile, AddressesOutsideTheTableAreErrors) {
    PipeFile p;
    EXPECT_THROW(p.Field(17, 1), hvx::RuntimeError);
    EXPECT_THROW(p.Field(1, -1), hvx::RuntimeError);
    EXPECT_THROW(p.NumberOfFields(-1), hvx::RuntimeError);
    EXPECT_THROW(p.setField(0, 16385, "x"), hvx::RuntimeError);
    // Group 0 and field 16384 are still valid addresses; the calls above go one step past a limit
    // or below zero.
    EXPECT_EQ(p.Field(0, 16384), "");
    QString many;
    for (int f = 0; f < 16385; ++f) many += "x|";
    // The maximum of 20000 lies above the table size, so the table's own limit ends this parse,
    // after field 16384 was stored.
    EXPECT_THROW(p.Load(many, 20000), hvx::RuntimeError);
    EXPECT_EQ(p.Field(1, 16384), "x");
}

} // namespace
