#include "platform/ProfileFile.h"
#include "platform/SpecialFolders.h"

#include "support/TestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <iostream>

#include <csignal>
#include <sys/resource.h>

using namespace hvx;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.file(QStringLiteral("Vantrel.ini")); }
    QString get(const QString& section, const QString& key, const QString& def = QStringLiteral("<def>"),
                int size = 256) const {
        return getPrivateProfileString(section, key, def, size, path());
    }
    testsupport::TempDir m_dir;
};

// Writes fail with EFBIG beyond `bytes` while alive: a real failed write, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST_F(ProfileFileTest, ReadsAsThePlatformDid) {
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
    ASSERT_TRUE(writePrivateProfileString("Printformats", "Default", QStringLiteral("1\r\n;"), p));
    ASSERT_TRUE(writePrivateProfileString("Format_1", "NameDE", QStringLiteral(u"Größe €"), p));
    ASSERT_TRUE(writePrivateProfileString("Format_1", "Fields", "0", p));
    ASSERT_TRUE(writePrivateProfileString("Format_2", "NameDE", "Zwei", p));
    ASSERT_TRUE(writePrivateProfileString("printformats", "COUNT", "3", p));     // in place, old spelling
    ASSERT_TRUE(writePrivateProfileString("Printformats", "Current", "2", p));   // after the ";" line
    ASSERT_TRUE(writePrivateProfileString("Format_1", "List", "1", p));          // end of its section
    ASSERT_TRUE(writePrivateProfileString("Format_1", "Fields", "", p));         // empty, not deleted
    ASSERT_TRUE(deletePrivateProfileKey("Format_2", "NameDE", p));
    ASSERT_TRUE(writePrivateProfileString("Gone", "A", "1", p));
    ASSERT_TRUE(deletePrivateProfileSection("GONE", p));
    ASSERT_TRUE(writePrivateProfileString("Format_3", QStringLiteral(u"Nameä"), QStringLiteral(u"日本"), p)); // not in the code page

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
    EXPECT_EQ(getPrivateProfileSectionNames(p), QStringList({"Printformats", "Format_1", "Format_2", "Format_3"}));
    EXPECT_EQ(getPrivateProfileKeyNames("format_1", p), QStringList({"NameDE", "Fields", "List"}));
}

TEST_F(ProfileFileTest, EditsKeepEverythingElseByteForByte) {
    // LF-only lines, a comment, blank lines between sections, no line end at the end.
    writeAll(path(), "; written by hand\n[A]\nx = 1\n\n[B]\ny=2");
    EXPECT_EQ(get("a", "X"), "1");
    ASSERT_TRUE(writePrivateProfileString("A", "x", "10", path()));
    ASSERT_TRUE(writePrivateProfileString("A", "z", "3", path()));   // before the blank separator
    ASSERT_TRUE(writePrivateProfileString("B", "w", "4", path()));   // last line gains its end first
    ASSERT_TRUE(writePrivateProfileString("C", "v", "5", path()));
    EXPECT_EQ(readAll(path()), QByteArray("; written by hand\n[A]\nx=10\nz=3\r\n\n[B]\ny=2\r\nw=4\r\n[C]\r\nv=5\r\n"));
}

TEST_F(ProfileFileTest, ValuesCannotAddKeysOrSections) {
    ASSERT_TRUE(writePrivateProfileString("Print", "Footer", QStringLiteral("a\r\n[Connection]\r\nHost=evil\r\n;"), path()));
    EXPECT_EQ(readAll(path()), QByteArray("[Print]\r\nFooter=a\r\n;[Connection]\r\n;Host=evil\r\n;\r\n"));
    EXPECT_EQ(getPrivateProfileSectionNames(path()), QStringList({"Print"}));
    EXPECT_FALSE(writePrivateProfileString("Print\r\n[X]", "k", "v", path()));
    EXPECT_FALSE(writePrivateProfileString("Print", "k\nj", "v", path()));
    EXPECT_EQ(getPrivateProfileSectionNames(path()), QStringList({"Print"}));
}

TEST_F(ProfileFileTest, UnchangedWriteLeavesTheFileAlone) {
    writeAll(path(), "[S]\nk=v\n");
    ASSERT_TRUE(writePrivateProfileString("s", "K", "v", path()));
    EXPECT_EQ(readAll(path()), QByteArray("[S]\nk=v\n"));
    ASSERT_TRUE(deletePrivateProfileKey("S", "absent", path()));
    ASSERT_TRUE(deletePrivateProfileSection("absent", path()));
    EXPECT_EQ(readAll(path()), QByteArray("[S]\nk=v\n"));
    ASSERT_TRUE(deletePrivateProfileKey("S", "k", m_dir.file("none.ini")));
    EXPECT_FALSE(QFile::exists(m_dir.file("none.ini")));
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFile) {
    const QByteArray old = "[S]\r\nk=" + QByteArray(2000, 'o') + "\r\n";
    writeAll(path(), old);
    {
        FileSizeLimit limit(1000);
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
    EXPECT_FALSE(QFile::exists(m_dir.file("no")));
}

TEST_F(ProfileFileTest, FileThatCannotBeReadIsNeverReplaced) {
    QFile big(path());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(ProfileFile::MaxFileSize + 1)); // sparse, costs no disk
    big.close();
    ProfileFile file(path());
    EXPECT_EQ(file.load(), ProfileFile::LoadResult::TooLarge);
    EXPECT_EQ(get("S", "k", "d"), "d");
    EXPECT_FALSE(writePrivateProfileString("S", "k", "v", path()));
    EXPECT_EQ(QFile(path()).size(), ProfileFile::MaxFileSize + 1);

    ProfileFile folder(m_dir.path());
    EXPECT_EQ(folder.load(), ProfileFile::LoadResult::Unreadable);
    EXPECT_EQ(ProfileFile(m_dir.file("none.ini")).load(), ProfileFile::LoadResult::Missing);
}

TEST_F(ProfileFileTest, BatchUpdateWritesOnce) {
    ASSERT_TRUE(updateProfileFile(path(), [](ProfileFile& f) {
        for (int i = 1; i <= 3; ++i) f.writeString("Userformat", QStringLiteral("Format%1").arg(i), "x");
        f.writeString("Userformat", "Fields3", QStringLiteral("abc\r\n;"));
    }));
    EXPECT_EQ(readAll(path()), QByteArray("[Userformat]\r\nFormat1=x\r\nFormat2=x\r\nFormat3=x\r\nFields3=abc\r\n;\r\n"));
    EXPECT_EQ(get("Userformat", "Fields3"), "abc");
    // An edit that changes nothing does not touch the file.
    const QDateTime before = QFileInfo(path()).lastModified();
    ASSERT_TRUE(updateProfileFile(path(), [](ProfileFile& f) { f.writeString("USERFORMAT", "format1", "x"); }));
    EXPECT_EQ(QFileInfo(path()).lastModified(), before);
}

namespace {

// Layouts a planted or damaged file can have: many sections of one name, a huge section,
// a file of nothing but line ends. Each stays usable and is edited in one pass.
TEST(ProfileFileLayouts, ManySectionsOfOneNameGoInOnePass) {
    QByteArray bytes = "[Keep]\r\nA=1\r\n";
    for (int i = 0; i < 2000; ++i) bytes += (i % 2 ? "[dup]\r\nk=" : "[DUP]\r\nk=") + QByteArray::number(i) + "\r\n";
    bytes += "[Other]\r\nB=2\r\n";
    ProfileFile p;
    p.setBytes(bytes);
    EXPECT_EQ(p.getString(QStringLiteral("Dup"), QStringLiteral("k")), QStringLiteral("0")); // the first wins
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
    bytes += "[format_7]\r\nNameDE=second section\r\nLate=only here\r\n";
    ASSERT_LT(bytes.size(), ProfileFile::MaxFileSize);
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("Formate.ini"));
    writeAll(path, bytes);

    QElapsedTimer timer;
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
    EXPECT_EQ(found, 25000);
    EXPECT_EQ(p.getString(QStringLiteral("FORMAT_7"), QStringLiteral("namede")), QStringLiteral("F7"));
    EXPECT_EQ(p.getString(QStringLiteral("Format_7"), QStringLiteral("Late"), QStringLiteral("<def>")), QStringLiteral("<def>"));
    EXPECT_EQ(p.sectionNames().size(), 25001);
}

// Every change is seen by the next look-up: what an edit uncovers, adds or removes.
TEST(ProfileFileLayouts, LookUpsFollowEveryEdit) {
    ProfileFile p;
    p.setBytes("[A]\r\nK=first\r\nK=second\r\n[B]\r\nX=1\r\n[a]\r\nK=third\r\nM=m\r\n");
    const auto k = [&] { return p.getString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("<def>")); };
    EXPECT_EQ(k(), QStringLiteral("first"));
    EXPECT_TRUE(p.deleteKey(QStringLiteral("A"), QStringLiteral("K")));
    EXPECT_EQ(k(), QStringLiteral("second")); // the next key of the name in the first section
    EXPECT_TRUE(p.deleteKey(QStringLiteral("A"), QStringLiteral("K")));
    EXPECT_EQ(k(), QStringLiteral("<def>")); // never the one of the repeated section
    EXPECT_TRUE(p.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("new")));
    EXPECT_EQ(k(), QStringLiteral("new"));
    EXPECT_TRUE(p.writeString(QStringLiteral("C"), QStringLiteral("Y"), QStringLiteral("2")));
    EXPECT_EQ(p.getString(QStringLiteral("c"), QStringLiteral("y")), QStringLiteral("2"));
    EXPECT_EQ(p.keyNames(QStringLiteral("A")), QStringList{QStringLiteral("K")});
    EXPECT_TRUE(p.deleteSection(QStringLiteral("B")));
    EXPECT_FALSE(p.hasKey(QStringLiteral("B"), QStringLiteral("X")));
    EXPECT_EQ(p.getString(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("new"));
    EXPECT_TRUE(p.deleteSection(QStringLiteral("A")));
    EXPECT_FALSE(p.hasKey(QStringLiteral("a"), QStringLiteral("m")));
    p.setBytes("[A]\r\nK=again\r\n");
    EXPECT_EQ(k(), QStringLiteral("again"));
}

TEST(ProfileFileLayouts, HugeSectionsAndEmptyLinesStayEditable) {
    QByteArray bytes = "[Format]\r\n";
    for (int i = 0; i < 100000; ++i) bytes += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    bytes += QByteArray(100000, '\n');
    ProfileFile p;
    p.setBytes(bytes);
    EXPECT_EQ(p.getString(QStringLiteral("format"), QStringLiteral("k99999")), QStringLiteral("99999"));
    EXPECT_TRUE(p.writeString(QStringLiteral("Format"), QStringLiteral("K5"), QStringLiteral("five")));
    EXPECT_TRUE(p.writeString(QStringLiteral("Format"), QStringLiteral("New"), QStringLiteral("x")));
    EXPECT_EQ(p.getString(QStringLiteral("Format"), QStringLiteral("K5")), QStringLiteral("five"));
    EXPECT_EQ(p.keyNames(QStringLiteral("Format")).size(), 100001);
    // The new key follows the last key, before the empty lines.
    EXPECT_TRUE(p.toBytes().contains("K99999=99999\r\nNew=x\r\n\n"));
}

} // namespace
