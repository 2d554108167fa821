/*
 * Checks reading, editing and saving of ini files, from single look-ups to files of many thousand
 * lines. The free functions take a path and work on the file itself, while ProfileFile holds the
 * content in memory, filled by load or setBytes and given back by toBytes. updateProfileFile joins
 * the two: it hands a loaded ProfileFile to a callback and then saves the result. PlainProfile
 * restates the editing rules as a simple list of lines, and random edits must give the same result
 * in both.
 */
#include "platform/ProfileFile.h"
#include "platform/Ansi.h"
#include "platform/SpecialFolders.h"

#include "support/TestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <iterator>
#include <random>

#include <csignal>
#include <sys/resource.h>

using namespace hvx;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

// GoogleTest builds a new fixture for every test, so no test sees the Vantrel.ini of another.
class ProfileFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.file(QStringLiteral("Vantrel.ini")); }
    // The default "<def>" differs from an empty value, so a test can tell a missing key from one
    // that is present but empty.
    QString get(const QString& section, const QString& key, const QString& def = QStringLiteral("<def>"),
                int size = 256) const {
        return getPrivateProfileString(section, key, def, size, path());
    }
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(ProfileFileTest, ReadsAsThePlatformDid) {
    // \xC4 is "Ä" and \x80 is "€" in the ANSI code page, so the last case fails if the bytes are
    // taken as Latin-1.
    writeAll(path(), "top=before any section\r\n"
                     "[Program]\r\n"
                     "  Language =  EN  \r\n"
                     "Empty=\r\n"
                     "NoEquals\r\n"
                     "Quoted=\"  padded  \"\r\n"
                     "Single='x'\r\n"
                     "Unbalanced=\"x'\r\n"
                     "OneQuote=\"\r\n"
                     "Inner=a=b\r\n"
                     ";Comment=no key\r\n"
                     "Language=second one is never read\r\n"
                     "[ Print ]\r\n"
                     "Name=\xC4rger \x80\r\n"
                     "[Program]\r\n"
                     "Late=only in the second section\r\n");
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    // One matching pair of quotes is taken off and the blanks inside it stay. Unequal quotes, as
    // in "x', and a single quote alone are left as they are.
    const Case cases[] = {
        {"Program", "Language", "EN"},
        {"PROGRAM", "language", "EN"},       // case does not matter
        {" Program ", " Language ", "EN"},   // nor blanks around the names asked for
        {"Program", "Empty", ""},            // present but empty is not the default
        {"Program", "NoEquals", ""},
        {"Program", "Quoted", "  padded  "},
        {"Program", "Single", "x"},
        {"Program", "Unbalanced", "\"x'"},
        {"Program", "OneQuote", "\""},
        {"Program", "Inner", "a=b"},
        {"Program", ";Comment", "<def>"},
        {"Program", "Missing", "<def>"},
        {"Program", "Late", "<def>"},        // only the first section of a name counts
        {"Missing", "Language", "<def>"},
        {"", "top", "<def>"},                // lines before the first section have no section
        {"print", "name", QStringLiteral(u"Ärger €")},
    };
    for (const Case& c : cases) EXPECT_EQ(get(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileFileTest, DefaultsAndBufferCut) {
    EXPECT_EQ(get("Program", "Language", "DE"), "DE"); // no file at all
    EXPECT_FALSE(QFile::exists(path()));                // and reading created none
    EXPECT_EQ(get("Program", "Language", "DE  "), "DE");  // trailing blanks of a default go
    EXPECT_EQ(get("Program", "Language", "  DE"), "  DE");

    const QString longValue = QString(300, u'x');
    ASSERT_TRUE(writePrivateProfileString("Program", "Long", longValue, path()));
    // The size counts the closing null as the Windows call does, so 256 leaves 255 characters and
    // 10 leaves 9.
    EXPECT_EQ(get("Program", "Long").size(), 255);
    EXPECT_EQ(get("Program", "Long", {}, 10), QString(9, u'x'));
    EXPECT_EQ(get("Program", "Long", {}, 0), "");
    EXPECT_EQ(get("Program", "Missing", QString(300, u'd')).size(), 255); // the default is cut too
    ProfileFile whole(path());
    whole.load();
    EXPECT_EQ(whole.getString("Program", "Long", {}, 1000), longValue); // nothing lost in the file
}

TEST_F(ProfileFileTest, GoldenFileAfterWritesReplacesAndDeletes) {
    const QString p = path();
    ASSERT_TRUE(writePrivateProfileString("Printformats", "Count", "2", p));
    // The value carries a second line: the key reads as "1", and ";" becomes a comment line below
    // it.
    ASSERT_TRUE(writePrivateProfileString("Printformats", "Default", QStringLiteral("1\r\n;"), p));
    ASSERT_TRUE(writePrivateProfileString("Format_1", "NameDE", QStringLiteral(u"Größe €"), p));
    ASSERT_TRUE(writePrivateProfileString("Format_1", "Fields", "0", p));
    ASSERT_TRUE(writePrivateProfileString("Format_2", "NameDE", "Zwei", p));
    ASSERT_TRUE(writePrivateProfileString("printformats", "COUNT", "3", p));     // in place, old spelling
    ASSERT_TRUE(writePrivateProfileString("Printformats", "Current", "2", p));   // after the ";" line
    ASSERT_TRUE(writePrivateProfileString("Format_1", "List", "1", p));          // end of its section
    ASSERT_TRUE(writePrivateProfileString("Format_1", "Fields", "", p));         // empty, not deleted
    // Deleting the last key leaves the header, so "[Format_2]" still stands in the expected bytes
    // and in the section names.
    ASSERT_TRUE(deletePrivateProfileKey("Format_2", "NameDE", p));
    // This section is written and removed again, so the expected bytes hold no trace of it.
    ASSERT_TRUE(writePrivateProfileString("Gone", "A", "1", p));
    ASSERT_TRUE(deletePrivateProfileSection("GONE", p));
    // "ä" has a place in the code page and becomes \xE4, while each of the two Japanese characters
    // turns into "?".
    ASSERT_TRUE(writePrivateProfileString("Format_3", QStringLiteral(u"Nameä"), QStringLiteral(u"日本"), p)); // not in the code page

    // The literal is split after \xDF because the "e" that follows is a hex digit and would be
    // read as part of the escape.
    const QByteArray golden = "[Printformats]\r\n"
                              "Count=3\r\n"
                              "Default=1\r\n"
                              ";\r\n"
                              "Current=2\r\n"
                              "[Format_1]\r\n"
                              "NameDE=Gr\xF6\xDF" "e \x80\r\n"
                              "Fields=\r\n"
                              "List=1\r\n"
                              "[Format_2]\r\n"
                              "[Format_3]\r\n"
                              "Name\xE4=??\r\n";
    EXPECT_EQ(readAll(p), golden);
    // The names come in file order and in their stored spelling, although a later write asked for
    // "printformats".
    EXPECT_EQ(getPrivateProfileSectionNames(p), QStringList({"Printformats", "Format_1", "Format_2", "Format_3"}));
    EXPECT_EQ(getPrivateProfileKeyNames("format_1", p), QStringList({"NameDE", "Fields", "List"}));
}

TEST_F(ProfileFileTest, EditsKeepEverythingElseByteForByte) {
    // LF-only lines, a comment, blank lines between sections, no line end at the end.
    writeAll(path(), "; written by hand\n[A]\nx = 1\n\n[B]\ny=2");
    EXPECT_EQ(get("a", "X"), "1");
    // The line is written anew as "x=10", without the blanks around "=", but it keeps its LF end.
    ASSERT_TRUE(writePrivateProfileString("A", "x", "10", path()));
    // A new line ends in CRLF even in a file of LF lines; the lines around it are not converted.
    ASSERT_TRUE(writePrivateProfileString("A", "z", "3", path()));   // before the blank separator
    ASSERT_TRUE(writePrivateProfileString("B", "w", "4", path()));   // last line gains its end first
    ASSERT_TRUE(writePrivateProfileString("C", "v", "5", path()));
    EXPECT_EQ(readAll(path()), QByteArray("; written by hand\n[A]\nx=10\nz=3\r\n\n[B]\ny=2\r\nw=4\r\n[C]\r\nv=5\r\n"));
}

TEST_F(ProfileFileTest, ValuesCannotAddKeysOrSections) {
    // The first line of the value belongs to the key. Each later line that is neither blank nor
    // starts with ";" gets a ";" in front, so "[Connection]" and "Host=" end up as comments, while
    // the final ";" stays single.
    ASSERT_TRUE(writePrivateProfileString("Print", "Footer", QStringLiteral("a\r\n[Connection]\r\nHost=evil\r\n;"), path()));
    EXPECT_EQ(readAll(path()), QByteArray("[Print]\r\nFooter=a\r\n;[Connection]\r\n;Host=evil\r\n;\r\n"));
    EXPECT_EQ(getPrivateProfileSectionNames(path()), QStringList({"Print"}));
    // A line break in a section or key name is not turned into a comment but makes the write fail,
    // and the file keeps its one section.
    EXPECT_FALSE(writePrivateProfileString("Print\r\n[X]", "k", "v", path()));
    EXPECT_FALSE(writePrivateProfileString("Print", "k\nj", "v", path()));
    EXPECT_EQ(getPrivateProfileSectionNames(path()), QStringList({"Print"}));
}

TEST_F(ProfileFileTest, UnchangedWriteLeavesTheFileAlone) {
    writeAll(path(), "[S]\nk=v\n");
    ASSERT_TRUE(writePrivateProfileString("s", "K", "v", path()));
    EXPECT_EQ(readAll(path()), QByteArray("[S]\nk=v\n"));
    // Deleting something absent counts as success, since the wanted state holds already. The same
    // goes for a missing file, which is not created for it.
    ASSERT_TRUE(deletePrivateProfileKey("S", "absent", path()));
    ASSERT_TRUE(deletePrivateProfileSection("absent", path()));
    EXPECT_EQ(readAll(path()), QByteArray("[S]\nk=v\n"));
    ASSERT_TRUE(deletePrivateProfileKey("S", "k", m_dir.file("none.ini")));
    EXPECT_FALSE(QFile::exists(m_dir.file("none.ini")));
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFile) {
    // These are 2009 bytes, more than the limit below, so the file has to be written before the
    // limit is set.
    const QByteArray old = "[S]\r\nk=" + QByteArray(2000, 'o') + "\r\n";
    writeAll(path(), old);
    {
        // The limit is tied to the inner block, so it is gone before the checks that follow.
        testsupport::FileSizeLimit limit(1000);
        QString error;
        EXPECT_FALSE(writePrivateProfileString("S", "k", QString(3000, u'n'), path(), &error));
        EXPECT_FALSE(error.isEmpty());
        // The buffered write fails only at the final flush, which must not count as success.
        EXPECT_FALSE(writeFileAtomically(path(), QByteArray(3000, 'n')));
    }
    EXPECT_EQ(readAll(path()), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"Vantrel.ini"})); // no temp, no lock

    // A missing folder is a failure too, and creates nothing.
    EXPECT_FALSE(writePrivateProfileString("S", "k", "v", m_dir.file("no/such/folder.ini")));
    // Not even the first folder of the missing path may appear.
    EXPECT_FALSE(QFile::exists(m_dir.file("no")));
}

TEST_F(ProfileFileTest, FileThatCannotBeReadIsNeverReplaced) {
    QFile big(path());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(ProfileFile::MaxFileSize + 1)); // sparse, costs no disk
    big.close();
    ProfileFile file(path());
    // One byte above the limit is enough for load to refuse the file.
    EXPECT_EQ(file.load(), ProfileFile::LoadResult::TooLarge);
    EXPECT_EQ(get("S", "k", "d"), "d");
    // A write here would have to save content that was never read, and so lose what the file
    // holds; it must fail instead.
    EXPECT_FALSE(writePrivateProfileString("S", "k", "v", path()));
    EXPECT_EQ(QFile(path()).size(), ProfileFile::MaxFileSize + 1);

    ProfileFile folder(m_dir.path());
    // A folder exists but cannot be read as a file. That must stay distinct from Missing, since a
    // missing file may be created by a write and an unreadable one must not be replaced.
    EXPECT_EQ(folder.load(), ProfileFile::LoadResult::Unreadable);
    EXPECT_EQ(ProfileFile(m_dir.file("none.ini")).load(), ProfileFile::LoadResult::Missing);
}

TEST_F(ProfileFileTest, BatchUpdateWritesOnce) {
    // The callback edits the profile in memory, and the four writes reach the disk together.
    ASSERT_TRUE(updateProfileFile(path(), [](ProfileFile& f) {
        for (int i = 1; i <= 3; ++i) f.writeString("Userformat", QStringLiteral("Format%1").arg(i), "x");
        f.writeString("Userformat", "Fields3", QStringLiteral("abc\r\n;"));
    }));
    EXPECT_EQ(readAll(path()), QByteArray("[Userformat]\r\nFormat1=x\r\nFormat2=x\r\nFormat3=x\r\nFields3=abc\r\n;\r\n"));
    // The ";" line under the key is not part of what is read back.
    EXPECT_EQ(get("Userformat", "Fields3"), "abc");
    // An edit that changes nothing does not touch the file.
    const QDateTime before = QFileInfo(path()).lastModified();
    // The names differ in case only and the value is equal, so there is nothing to save and the
    // time stamp stays.
    ASSERT_TRUE(updateProfileFile(path(), [](ProfileFile& f) { f.writeString("USERFORMAT", "format1", "x"); }));
    EXPECT_EQ(QFileInfo(path()).lastModified(), before);
}

namespace {

// Layouts a planted or damaged file can have: many sections of one name, a huge section,
// a file of nothing but line ends. Each stays usable and is edited in one pass.
TEST(ProfileFileLayouts, ManySectionsOfOneNameGoInOnePass) {
    QByteArray bytes = "[Keep]\r\nA=1\r\n";
    // Even numbers give "[DUP]" and odd ones "[dup]", which count as one name; the first of the
    // 2000 holds k=0.
    for (int i = 0; i < 2000; ++i) bytes += (i % 2 ? "[dup]\r\nk=" : "[DUP]\r\nk=") + QByteArray::number(i) + "\r\n";
    bytes += "[Other]\r\nB=2\r\n";
    ProfileFile p;
    p.setBytes(bytes);
    EXPECT_EQ(p.getString(QStringLiteral("Dup"), QStringLiteral("k")), QStringLiteral("0")); // the first wins
    // One call removes every section of the name, whatever its case, so the second call below
    // finds none and returns false.
    EXPECT_TRUE(p.deleteSection(QStringLiteral("dup")));
    EXPECT_EQ(p.toBytes(), QByteArray("[Keep]\r\nA=1\r\n[Other]\r\nB=2\r\n"));
    EXPECT_FALSE(p.deleteSection(QStringLiteral("dup")));
}

// A file of many sections (as a damaged or planted formats file can be, within the size
// cap) is indexed once per read: every key of every section is found in one pass, and the
// first section of a name and the first key of a name in it still win. (The bound only
// catches a hang; the time itself is printed.)
TEST(ProfileFileLayouts, ManySectionsAreLookedUpWithoutScanningTheFile) {
    QByteArray bytes;
    for (int i = 1; i <= 25000; ++i)
        bytes += "[Format_" + QByteArray::number(i) + "]\r\nNameDE=F" + QByteArray::number(i) + "\r\n";
    // This repeats section 7 with another NameDE and a key of its own; neither may be found by a
    // look-up.
    bytes += "[format_7]\r\nNameDE=second section\r\nLate=only here\r\n";
    // A larger file would be refused by load, and the test would measure nothing.
    ASSERT_LT(bytes.size(), ProfileFile::MaxFileSize);
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("Formate.ini"));
    writeAll(path, bytes);

    testsupport::WorkTimer timer;
    // The clock starts before the load, so the cost of building the index counts whether it falls
    // there or in the first look-up.
    timer.start();
    ProfileFile p(path);
    ASSERT_EQ(p.load(), ProfileFile::LoadResult::Loaded);
    int found = 0;
    for (int i = 1; i <= 25000; ++i)
        for (const char* key : {"NameDE", "NameEN", "List", "Fields"})
            found += p.hasKey(QStringLiteral("Format_%1").arg(i), QString::fromLatin1(key)) ? 1 : 0;
    const qint64 ms = timer.elapsed();
    std::cout << "[          ] 25,000 sections (" << bytes.size() << " bytes), 100,000 look-ups: " << ms << " ms\n";
    EXPECT_LT(ms, testsupport::hangBound(2000)) << "every look-up scans the file";
    // Of the four keys asked for in each section only NameDE exists, so 100,000 look-ups give
    // 25,000 hits.
    EXPECT_EQ(found, 25000);
    EXPECT_EQ(p.getString(QStringLiteral("FORMAT_7"), QStringLiteral("namede")), QStringLiteral("F7"));
    EXPECT_EQ(p.getString(QStringLiteral("Format_7"), QStringLiteral("Late"), QStringLiteral("<def>")), QStringLiteral("<def>"));
    // The list of names keeps repeats: 25,000 sections and the second "format_7".
    EXPECT_EQ(p.sectionNames().size(), 25001);
}

// Every change is seen by the next look-up: what an edit uncovers, adds or removes.
TEST(ProfileFileLayouts, LookUpsFollowEveryEdit) {
    ProfileFile p;
    p.setBytes("[A]\r\nK=first\r\nK=second\r\n[B]\r\nX=1\r\n[a]\r\nK=third\r\nM=m\r\n");
    // The names are in lower case while the file has "[A]" and "K", so each call also crosses a
    // difference in case.
    const auto k = [&] { return p.getString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("<def>")); };
    EXPECT_EQ(k(), QStringLiteral("first"));
    // One call removes one line, the first match, which uncovers "K=second".
    EXPECT_TRUE(p.deleteKey(QStringLiteral("A"), QStringLiteral("K")));
    EXPECT_EQ(k(), QStringLiteral("second")); // the next key of the name in the first section
    EXPECT_TRUE(p.deleteKey(QStringLiteral("A"), QStringLiteral("K")));
    EXPECT_EQ(k(), QStringLiteral("<def>")); // never the one of the repeated section
    // The key goes into the first "[A]", although the later "[a]" still has a K of its own.
    EXPECT_TRUE(p.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("new")));
    EXPECT_EQ(k(), QStringLiteral("new"));
    EXPECT_TRUE(p.writeString(QStringLiteral("C"), QStringLiteral("Y"), QStringLiteral("2")));
    EXPECT_EQ(p.getString(QStringLiteral("c"), QStringLiteral("y")), QStringLiteral("2"));
    // The M of the repeated section is not listed, as only the first section of a name is read.
    EXPECT_EQ(p.keyNames(QStringLiteral("A")), QStringList{QStringLiteral("K")});
    EXPECT_TRUE(p.deleteSection(QStringLiteral("B")));
    EXPECT_FALSE(p.hasKey(QStringLiteral("B"), QStringLiteral("X")));
    EXPECT_EQ(p.getString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("new"));
    EXPECT_TRUE(p.deleteSection(QStringLiteral("A")));
    // Had the deletion taken just the first "[A]", the later "[a]" would now be the first and its
    // M would be found.
    EXPECT_FALSE(p.hasKey(QStringLiteral("a"), QStringLiteral("m")));
    // New content must also replace what was indexed for the old one.
    p.setBytes("[A]\r\nK=again\r\n");
    EXPECT_EQ(k(), QStringLiteral("again"));
}

TEST(ProfileFileLayouts, HugeSectionsAndEmptyLinesStayEditable) {
    QByteArray bytes = "[Format]\r\n";
    for (int i = 0; i < 100000; ++i) bytes += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    // The empty lines belong to the section, so the place for a new key has to be found in front
    // of 100,000 of them.
    bytes += QByteArray(100000, '\n');
    ProfileFile p;
    p.setBytes(bytes);
    EXPECT_EQ(p.getString(QStringLiteral("format"), QStringLiteral("k99999")), QStringLiteral("99999"));
    EXPECT_TRUE(p.writeString(QStringLiteral("Format"), QStringLiteral("K5"), QStringLiteral("five")));
    EXPECT_TRUE(p.writeString(QStringLiteral("Format"), QStringLiteral("New"), QStringLiteral("x")));
    EXPECT_EQ(p.getString(QStringLiteral("Format"), QStringLiteral("K5")), QStringLiteral("five"));
    // The 100,000 keys K0 to K99999 and New; the write to K5 replaced a line and added none.
    EXPECT_EQ(p.keyNames(QStringLiteral("Format")).size(), 100001);
    // The new key follows the last key, before the empty lines.
    EXPECT_TRUE(p.toBytes().contains("K99999=99999\r\nNew=x\r\n\n"));
}

} // namespace

namespace {

// The profile as one list of lines, each edit scanning it whole: the behaviour the indexed
// profile keeps, written as plainly as it can be.
class PlainProfile {
public:
    // Splits the text into lines that keep their own ends, so text() gives back the same
    // characters. "a\r\nb" becomes "a" with CRLF and "b" with no end; an empty text has no lines.
    explicit PlainProfile(const QString& text) {
        qsizetype start = 0;
        while (start < text.size()) {
            const qsizetype lf = text.indexOf(u'\n', start);
            // The rest after the last LF is a line with an empty end. A text that ends in LF does
            // not get another, empty line.
            if (lf < 0) {
                m_lines.push_back({text.mid(start), {}});
                break;
            }
            // The test on start keeps an empty line from looking at a character in front of it,
            // which for the first line would lie outside the text.
            const bool cr = lf > start && text[lf - 1] == u'\r';
            m_lines.push_back({text.mid(start, (cr ? lf - 1 : lf) - start), cr ? QStringLiteral("\r\n") : QStringLiteral("\n")});
            start = lf + 1;
        }
    }
    QString text() const {
        QString t;
        for (const Line& l : m_lines) t += l.text + l.eol;
        return t;
    }
    // A missing key gives "<def>", the same default the comparison passes to
    // ProfileFile::getString. Nothing is cut to a size here.
    QString get(const QString& section, const QString& key) const {
        const int at = keyAt(trim(section), trim(key));
        return at < 0 ? QStringLiteral("<def>") : value(m_lines[size_t(at)].text);
    }
    // Prepares the new lines first, then takes one of three ways: replace the key's line, add to
    // the first section of that name, or append a new section. Returns false only when a name
    // contains a line break, before anything is changed.
    bool write(const QString& section, const QString& key, const QString& v) {
        const QString s = trim(section), k = trim(key);
        if (s.contains(u'\r') || s.contains(u'\n') || k.contains(u'\r') || k.contains(u'\n')) return false;
        const int at = keyAt(s, k);
        // An existing key keeps its stored spelling, so writing "COUNT" over "Count=2" leaves
        // "Count".
        const QString name = at >= 0 ? this->name(m_lines[size_t(at)].text) : k;
        // The constructor does the splitting of the value: "k" with "1\r\n;" gives the two lines
        // "k=1" and ";".
        PlainProfile chunk(name + u'=' + v + QStringLiteral("\r\n"));
        // Starts at the second line, as the first is the key's own; the others must not read as
        // keys or sections.
        for (size_t i = 1; i < chunk.m_lines.size(); ++i) {
            const QString t = trim(chunk.m_lines[i].text);
            if (!t.isEmpty() && !t.startsWith(u';')) chunk.m_lines[i].text.prepend(u';');
        }
        std::vector<Line>& c = chunk.m_lines;
        if (at >= 0) {
            // The whole line is compared and not just its value, so writing 1 over "x = 1" still
            // turns it into "x=1".
            if (c.size() == 1 && m_lines[size_t(at)].text == c[0].text) return true;
            // The old line end is kept. A last line without one takes the end of the new line
            // instead.
            if (!m_lines[size_t(at)].eol.isEmpty()) c[0].eol = m_lines[size_t(at)].eol;
            m_lines[size_t(at)] = c[0];
            // Further lines of the new value go directly below the key, and lines that followed
            // the old value stay after them.
            m_lines.insert(m_lines.begin() + at + 1, c.begin() + 1, c.end());
        } else if (const int header = sectionAt(s); header >= 0) {
            // Starting from the header puts the first key of an empty section directly below it.
            int last = header;
            // Blank lines do not move the mark, so those that separate two sections stay behind
            // the new key.
            for (int i = header + 1; i < int(m_lines.size()) && !isSection(m_lines[size_t(i)].text); ++i)
                if (!trim(m_lines[size_t(i)].text).isEmpty()) last = i;
            // Without this the new key would be joined to the text of an unfinished last line.
            if (m_lines[size_t(last)].eol.isEmpty()) m_lines[size_t(last)].eol = QStringLiteral("\r\n");
            m_lines.insert(m_lines.begin() + last + 1, c.begin(), c.end());
        } else {
            // The header of the new section needs a line of its own for the same reason.
            if (!m_lines.empty() && m_lines.back().eol.isEmpty()) m_lines.back().eol = QStringLiteral("\r\n");
            m_lines.push_back({u'[' + s + u']', QStringLiteral("\r\n")});
            m_lines.insert(m_lines.end(), c.begin(), c.end());
        }
        return true;
    }
    // Takes out the key's line alone; comment lines that came with a value of several lines
    // remain.
    bool deleteKey(const QString& section, const QString& key) {
        const int at = keyAt(trim(section), trim(key));
        if (at < 0) return false;
        m_lines.erase(m_lines.begin() + at);
        return true;
    }
    // Drops every section of the name, repeated ones too, each from its header up to the next
    // section line. The result tells whether there was one.
    bool deleteSection(const QString& section) {
        const QString folded = UCase(trim(section));
        // Starting outside keeps the lines before the first section, which belong to none.
        bool removed = false, inside = false;
        std::vector<Line> kept;
        for (const Line& l : m_lines) {
            if (isSection(l.text)) inside = UCase(name(l.text)) == folded;
            if (inside) removed = true;
            else kept.push_back(l);
        }
        m_lines = kept;
        return removed;
    }
    QStringList sectionNames() const {
        QStringList out;
        for (const Line& l : m_lines)
            if (isSection(l.text)) out << name(l.text);
        return out;
    }
    QStringList keyNames(const QString& section) const {
        QStringList out;
        const int header = sectionAt(trim(section));
        for (int i = header + 1; header >= 0 && i < int(m_lines.size()) && !isSection(m_lines[size_t(i)].text); ++i)
            if (isKey(m_lines[size_t(i)].text)) out << name(m_lines[size_t(i)].text);
        return out;
    }

private:
    struct Line {
        // The end is CRLF, LF or empty, and empty is found just in a last line without an end.
        QString text, eol;
    };
    static QString trim(const QString& s) {
        qsizetype b = 0, e = s.size();
        // These six characters are the full set of blanks. QString::trimmed would also remove
        // others, such as the no-break space.
        const auto blank = [](QChar c) { return QStringView(u" \t\r\n\v\f").contains(c); };
        while (b < e && blank(s[b])) ++b;
        while (e > b && blank(s[e - 1])) --e;
        return s.mid(b, e - b);
    }
    static bool isSection(const QString& text) {
        const QString t = trim(text);
        // Any "]" after the opening bracket is enough, so the key "[a" written with the value "b]"
        // gives "[a=b]", a section line. "[a" alone is none.
        return t.startsWith(u'[') && t.lastIndexOf(u']') > 0;
    }
    // A line without "=" counts as a key too; its value is empty.
    static bool isKey(const QString& text) {
        const QString t = trim(text);
        return !t.isEmpty() && !t.startsWith(u';') && !isSection(text);
    }
    static QString name(const QString& text) {
        const QString t = trim(text);
        // The last bracket closes the name, so "[C]]" is the section "C]" and text behind that
        // bracket is ignored.
        if (isSection(text)) return trim(t.mid(1, t.lastIndexOf(u']') - 1));
        // The first "=" divides the line: a key "a=b" written with "v" is found again as "a" with
        // the value "b=v".
        const qsizetype eq = t.indexOf(u'=');
        return eq < 0 ? t : trim(t.left(eq));
    }
    static QString value(const QString& text) {
        const QString t = trim(text);
        const qsizetype eq = t.indexOf(u'=');
        QString v = eq < 0 ? QString() : trim(t.mid(eq + 1));
        // The length test keeps a lone quote, which would otherwise pair with itself. There is no
        // trimming afterwards, so blanks inside the quotes survive.
        if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) v = v.mid(1, v.size() - 2);
        return v;
    }
    // The search runs from the top, so the first section of a name wins; -1 means there is none.
    int sectionAt(const QString& s) const {
        for (int i = 0; i < int(m_lines.size()); ++i)
            if (isSection(m_lines[size_t(i)].text) && UCase(name(m_lines[size_t(i)].text)) == UCase(s)) return i;
        return -1;
    }
    int keyAt(const QString& s, const QString& k) const {
        const int header = sectionAt(s);
        // The search ends at the next section line and so never reaches a repeated section of the
        // same name.
        for (int i = header + 1; header >= 0 && i < int(m_lines.size()) && !isSection(m_lines[size_t(i)].text); ++i)
            if (isKey(m_lines[size_t(i)].text) && UCase(name(m_lines[size_t(i)].text)) == UCase(k)) return i;
        return -1;
    }
    // This list is the whole state. With nothing derived kept beside it, no answer can lag behind
    // an edit.
    std::vector<Line> m_lines;
};

// Random edits of awkward files, each followed by every look-up, in the indexed profile and
// in the plain one: both give the same answers and the same bytes after every step. The
// names and values include those that make a key's line read as a section line ("[a" with
// "b]"), as a comment (";c") or spread over lines; long sections are indexed by key.
TEST(ProfileFileLayouts, IndexedEditsAnswerAsThePlainListOfLines) {
    const char* const starts[] = {
        "",
        "[A]",
        "top=1\n[A]\nk=1\n\n[a]\nk=2\r\n[B]",
        "\n\n[Dup]\r\nx=1\r\n\r\n[DUP]\r\nx=2\r\n\r\n\r\n",
        "; comment\r\n[ A ]\r\n K = spaced \r\n[C]]\r\nlast=no end",
    };
    const QStringList sections = {"A", "a", " B ", "Dup", "C]", "", "[x", "New"};
    const QStringList keys = {"k", "K", " x ", "[a", "b]", ";c", "", "a=b", "Line1", "Line2", "Line3"};
    const QStringList values = {"", "v", "b]", "1\r\n;", "a\r\n[S]\r\nk=v", "\n\n", " spaced ", "\"q\"", "x]y"};
    // The fixed seed gives the same sequence of edits on every run, so a failing step can be
    // repeated.
    std::mt19937 random(69);
    const auto pick = [&](const QStringList& from) { return from[qsizetype(random() % from.size())]; };
    const int runs = 60, stepsPerRun = 120;
    int steps = 0;
    for (int run = 0; run < runs; ++run) {
        // Sixty runs over five starting texts begin twelve times with each.
        const QByteArray start = starts[run % std::size(starts)];
        ProfileFile indexed;
        indexed.setBytes(start);
        PlainProfile plain(QString::fromLatin1(start));
        for (int step = 0; step < stepsPerRun; ++step, ++steps) {
            const QString s = pick(sections), k = pick(keys);
            // Of 20 values, 0 to 14 write, 15 to 18 delete a key and 19 deletes a section, so
            // writes outnumber deletions and the profile can grow.
            const unsigned what = random() % 20;
            QString did;
            if (what < 15) {
                // Many keys into two sections, so that they grow long and are indexed by key.
                const bool many = what < 8;
                // The values 0 to 7 share 60 key names in two sections; the rest draw from the
                // awkward names above.
                const QString section = many ? (what % 2 ? QStringLiteral("A") : QStringLiteral("Dup")) : s;
                const QString key = many ? QStringLiteral("Key%1").arg(random() % 60) : k;
                const QString v = pick(values);
                did = QStringLiteral("write [%1] %2=%3").arg(section, key, v);
                // The return values are compared as well, so a write refused by one must be
                // refused by the other.
                ASSERT_EQ(indexed.writeString(section, key, v), plain.write(section, key, v)) << qPrintable(did);
            } else if (what < 19) {
                const QString key = what == 18 ? QStringLiteral("Key%1").arg(random() % 60) : k;
                did = QStringLiteral("delete [%1] %2").arg(s, key);
                ASSERT_EQ(indexed.deleteKey(s, key), plain.deleteKey(s, key)) << qPrintable(did);
            } else {
                did = QStringLiteral("delete [%1]").arg(s);
                ASSERT_EQ(indexed.deleteSection(s), plain.deleteSection(s)) << qPrintable(did);
            }
            const QString text = plain.text();
            ASSERT_EQ(fromAnsi(indexed.toBytes()), text) << qPrintable(did) << " from " << start.constData();
            // The texts here are plain ASCII, so bytes and characters are equal in number.
            ASSERT_EQ(indexed.size(), text.size());
            ASSERT_EQ(indexed.sectionNames(), plain.sectionNames()) << qPrintable(did);
            // Two steps in three stop here, after the text, the size and the section names. The
            // others go on to the keys: 8 sections with 12 look-ups each.
            if (step % 3 != 0) continue;
            for (const QString& as : sections) {
                ASSERT_EQ(indexed.keyNames(as), plain.keyNames(as)) << qPrintable(did) << " [" << qPrintable(as) << "]";
                for (const QString& ak : keys)
                    ASSERT_EQ(indexed.getString(as, ak, QStringLiteral("<def>"), 1000), plain.get(as, ak))
                        << qPrintable(did) << " [" << qPrintable(as) << "] " << qPrintable(ak);
                const QString many = QStringLiteral("Key%1").arg(random() % 60);
                ASSERT_EQ(indexed.getString(as, many, QStringLiteral("<def>"), 1000), plain.get(as, many))
                    << qPrintable(did) << " [" << qPrintable(as) << "] " << qPrintable(many);
            }
        }
    }
    EXPECT_EQ(steps, runs * stepsPerRun);
}

// The writes of one update find their sections and keys in an index kept across them, so
// that writing a file costs time in proportion to what is written: a file written anew
// section by section (as the formats file is) and keys added to every section of a large
// file, each in one update. (The bound only catches a hang; the time itself is printed.)
TEST(ProfileFileLayouts, ManyWritesInOneUpdateTakeOnePass) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("Formate.ini"));
    struct Case {
        const char* name;
        QByteArray before;
        std::function<void(ProfileFile&)> edit;
        QByteArray after;
    };
    QByteArray sections, sectionsWritten, sectionsAdded;
    for (int i = 1; i <= 10000; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The last line with text in each section is ";", so an added key belongs below it and
        // above the empty line, as sectionsAdded expects.
        sections += "[Format_" + n + "]\r\nNameDE=F" + n + "\r\n;\r\n\r\n";
        sectionsWritten += "[Format_" + n + "]\r\nNameDE=F" + n + "\r\nList=0\r\nFields=2\r\n;\r\n";
        sectionsAdded += "[Format_" + n + "]\r\nNameDE=G" + n + "\r\n;\r\nList=1\r\n\r\n";
    }
    const Case cases[] = {
        {"10,000 sections written anew", "[Old]\r\nk=v\r\n",
         [](ProfileFile& p) {
             // Emptying the profile first removes "[Old]", which the expected bytes no longer
             // hold.
             p.setBytes({});
             for (int i = 1; i <= 10000; ++i) {
                 const QString s = QStringLiteral("Format_%1").arg(i);
                 p.writeString(s, QStringLiteral("NameDE"), QStringLiteral("F%1").arg(i));
                 p.writeString(s, QStringLiteral("List"), QStringLiteral("0"));
                 // The value's second line is the ";" that closes each section in sectionsWritten.
                 p.writeString(s, QStringLiteral("Fields"), QStringLiteral("2\r\n;"));
             }
         },
         sectionsWritten},
        {"a key replaced and a key added in each of 10,000 sections", sections,
         [](ProfileFile& p) {
             for (int i = 1; i <= 10000; ++i) {
                 const QString s = QStringLiteral("Format_%1").arg(i);
                 p.writeString(s, QStringLiteral("NameDE"), QStringLiteral("G%1").arg(i));
                 p.writeString(s, QStringLiteral("List"), QStringLiteral("1"));
             }
         },
         sectionsAdded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, c.before);
        testsupport::WorkTimer timer;
        timer.start();
        // The time covers reading, all edits and the save.
        ASSERT_TRUE(updateProfileFile(path, c.edit));
        const qint64 ms = timer.elapsed();
        std::cout << "[          ] " << c.name << " (" << c.after.size() << " bytes): " << ms << " ms\n";
        EXPECT_LT(ms, testsupport::hangBound(2000)) << "every write indexes the file anew";
        EXPECT_EQ(readAll(path), c.after);
    }
}

// No file above the size limit is written, as none could be read again: a save that would
// pass it fails and leaves the file as it was, whatever the edits were; one that reaches
// it exactly is written.
TEST(ProfileFileLayouts, NoFileAboveTheLimitIsWritten) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("Formate.ini"));
    const QByteArray old = "[Printformats]\r\nCount=1\r\n";
    // "[Big]\r\n" and "k=<value>\r\n" after it.
    const qint64 room = ProfileFile::MaxFileSize - old.size() - 7 - 4;
    struct Case {
        const char* name;
        qint64 valueSize;
        bool written;
    };
    const Case cases[] = {
        {"up to the limit", room, true},
        {"one byte above it", room + 1, false},
        {"far above it", 4 * ProfileFile::MaxFileSize, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same small file, since the one before may have replaced it.
        writeAll(path, old);
        QString error;
        qint64 size = 0;
        const bool ok = updateProfileFile(
            path,
            [&](ProfileFile& p) {
                // The write succeeds in memory at any of these sizes; the limit is applied when
                // the file is saved.
                EXPECT_TRUE(p.writeString(QStringLiteral("Big"), QStringLiteral("k"), QString(c.valueSize, u'x')));
                size = p.size();
            },
            &error);
        // 7 is the length of "[Big]\r\n" and 4 that of "k=" with its line end. With a value of
        // room characters the sum is exactly MaxFileSize.
        EXPECT_EQ(size, old.size() + 7 + 4 + c.valueSize);
        EXPECT_EQ(ok, c.written) << error.toStdString();
        if (c.written) {
            EXPECT_EQ(QFileInfo(path).size(), ProfileFile::MaxFileSize);
            // The limit itself is allowed on both sides: a file of just that size is written and
            // can be loaded again.
            ProfileFile back(path);
            EXPECT_EQ(back.load(), ProfileFile::LoadResult::Loaded);
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("is left as it is"))) << error.toStdString();
            EXPECT_EQ(readAll(path), old);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Formate.ini"})); // no temp, no lock
        }
    }
}

} // namespace
