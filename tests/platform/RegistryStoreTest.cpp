/*
 * Exercises a settings store kept in a JSON file, from two sides: the Basic-style free functions,
 * which find their file through XDG_CONFIG_HOME, and RegistryStore objects given a path of their
 * own. The fixture points the variable at its own folder before the test body runs, so settings
 * saved by one test are not seen by the next. Results are checked through later calls and, where
 * the file itself matters, through its name or bytes.
 */
#include "platform/RegistryStore.h"
#include "platform/RuntimeError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace hvx;
using testsupport::readAll;
using testsupport::writeAll;

namespace {

// Points the application-data folder at a fresh folder for one test.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_saved); }

    // Turns a thrown RuntimeError into its number so that a failing call can be compared in one
    // line. 0 means the call returned normally; an exception of another type passes through and
    // fails the test.
    static int errorNumber(const std::function<void()>& call) {
        try {
            call();
        } catch (const RuntimeError& e) {
            return e.number();
        }
        return 0;
    }

    // GoogleTest builds a new fixture object for each test, so the folder is new too and exists
    // before SetUp asks for its path.
    testsupport::TempDir m_dir;
    QByteArray m_saved;
};

// Being at namespace scope, these can be used in the lambdas below without a capture.
const QString App = QStringLiteral("VANTREL");
const QString Section = QStringLiteral("PreSelection");

} // namespace

TEST_F(RegistryStoreTest, SettingsOutliveTheCallAndKeepTheirText) {
    EXPECT_EQ(GetSetting(App, Section, "Message", QStringLiteral(u"Wir bitten um …")), QStringLiteral(u"Wir bitten um …"));
    // Line breaks, quotes, a backslash, non-ASCII letters and a control character all need
    // escaping or encoding in JSON; the text must come back unchanged.
    const QString message = QStringLiteral(u"Zeile 1\r\n\"Zeile\" 2 \\ ä € 日本\t\x01");
    SaveSetting(App, Section, "Company", "ACME");
    SaveSetting(App, Section, "Message", message);
    SaveSetting(App, Section, "Name", "");
    EXPECT_TRUE(QFile::exists(m_dir.path() + "/h.v.x. - lumitor/Registry.json"));
    EXPECT_EQ(RegistryStore::defaultPath(), m_dir.path() + "/h.v.x. - lumitor/Registry.json");

    EXPECT_EQ(GetSetting(App, Section, "Message"), message);
    EXPECT_EQ(GetSetting("vantrel", "preselection", "COMPANY", "x"), "ACME"); // case does not matter
    EXPECT_EQ(GetSetting(App, Section, "Name", "default"), "");              // stored empty is not missing
    EXPECT_EQ(GetSetting(App, "Other", "Company", "d"), "d");

    // Differs from the stored name in case alone, so it must overwrite that entry: still three
    // values, the first still spelled "Company" but now holding "Beta".
    SaveSetting(App, Section, "company", "Beta");                            // replaces, keeps the spelling
    const QList<QPair<QString, QString>> all = GetAllSettings(App, Section);
    // Must be an ASSERT, as the lines below index into the list.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], qMakePair(QStringLiteral("Company"), QStringLiteral("Beta")));
    EXPECT_EQ(all[1].first, "Message");
    EXPECT_EQ(all[2].first, "Name");
    EXPECT_TRUE(GetAllSettings(App, "Other").isEmpty());
}

TEST_F(RegistryStoreTest, DeleteAndArgumentErrorsAsBasicRaisedThem) {
    SaveSetting(App, Section, "EMail", "a@b.c");
    // The backslash nests this section below PreSelection, which the last deletion of this test
    // relies on.
    SaveSetting(App, "PreSelection\\Sub", "Deep", "1");
    EXPECT_EQ(errorNumber([] { DeleteSetting(App, Section, "Missing"); }), err::InvalidProcedureCall);
    EXPECT_EQ(errorNumber([] { DeleteSetting(App, "Missing"); }), err::InvalidProcedureCall);
    EXPECT_EQ(errorNumber([] { SaveSetting("", Section, "k", "v"); }), err::InvalidProcedureCall);
    EXPECT_EQ(errorNumber([] { GetSetting(App, Section, ""); }), err::InvalidProcedureCall);

    DeleteSetting(App, Section, "email");
    EXPECT_EQ(GetSetting(App, Section, "EMail", "gone"), "gone");
    DeleteSetting(App, Section); // takes its subkeys along
    EXPECT_EQ(GetSetting(App, "PreSelection\\Sub", "Deep", "gone"), "gone");
}

TEST_F(RegistryStoreTest, KeyPathsAreNormalisedAndChecked) {
    RegistryStore store(m_dir.file("r.json"));
    // Leading, doubled and trailing backslashes do not count: this text and "software\vendor" name
    // the same key.
    ASSERT_TRUE(store.setValue("\\Software\\\\Vendor\\", "v", "1"));
    EXPECT_EQ(store.value("software\\vendor", "V"), QString("1"));
    // A parent exists once something is stored below it, but names match by whole segments, so
    // "Soft" is not found.
    EXPECT_TRUE(store.keyExists("Software"));
    EXPECT_FALSE(store.keyExists("Soft"));
    // Nothing is left of this path once its backslashes are dropped, so there is no key to write
    // to.
    EXPECT_FALSE(store.setValue("\\\\", "v", "1"));
    EXPECT_FALSE(store.setValue(QStringLiteral("A\nB"), "v", "1"));
}

TEST_F(RegistryStoreTest, DamagedFilesReadSafelyAndAreKeptAside) {
    const QString path = m_dir.file("r.json");
    // One store serves all cases although the file changes underneath it, so it has to read the
    // file anew on each call.
    RegistryStore store(path);
    struct Case {
        const char* bytes;
        bool damaged;
        int dropped;
        bool hasA;
    };
    // A file counts as damaged when its outer shape is wrong; bad entries inside a good shape are
    // merely dropped. The last case drops four: the 7, the key whose path is a lone backslash,
    // value b with its number 3, and the bare 4. Value a survives.
    const Case cases[] = {
        {"", true, 0, false},
        {"{\"keys\": [", true, 0, false},
        {"[1,2]", true, 0, false},
        {"{\"keys\": 5}", true, 0, false},
        {"{\"keys\": [7, {\"path\": \"\\\\\", \"values\": []}, {\"path\": \"K\", \"values\": "
         "[{\"name\": \"a\", \"value\": \"x\"}, {\"name\": \"b\", \"value\": 3}, 4]}]}",
         false, 4, true},
    };
    for (const Case& c : cases) {
        writeAll(path, c.bytes);
        const RegistryStore::ReadReport r = store.check();
        EXPECT_EQ(r.damaged, c.damaged) << c.bytes;
        EXPECT_EQ(r.dropped, c.dropped) << c.bytes;
        EXPECT_EQ(store.value("K", "a").has_value(), c.hasA) << c.bytes;
    }

    // Writing over an unreadable file must first keep its old bytes under ".damaged", then start
    // afresh.
    writeAll(path, "not json");
    ASSERT_TRUE(store.setValue("K", "a", "y"));
    EXPECT_EQ(readAll(path + ".damaged"), QByteArray("not json"));
    EXPECT_EQ(store.value("K", "a"), QString("y"));
}

TEST_F(RegistryStoreTest, UnchangedValueIsNotRewritten) {
    const QString path = m_dir.file("r.json");
    RegistryStore store(path);
    ASSERT_TRUE(store.setValue("K", "a", "x"));
    writeAll(path, readAll(path) + "\n"); // a mark that a rewrite would remove
    // Same key, name and value but for case, so the file must stay untouched: the added line feed
    // is still there after the store's own.
    ASSERT_TRUE(store.setValue("k", "A", "x"));
    EXPECT_TRUE(readAll(path).endsWith("\n\n"));
    // Starts as true so that the false below can only come from the call. Deleting a missing value
    // succeeds and reports that nothing was removed.
    bool removed = true;
    ASSERT_TRUE(store.deleteValue("K", "missing", &removed));
    EXPECT_FALSE(removed);
    // No temporary or set-aside file may remain beside the store.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"r.json"}));
}
