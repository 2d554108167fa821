// Reading a mark's record and logo from the in-house full-text store, against a fake
// database server and full-text files written into a temporary folder.

#include "result/model/clsMarken_ReadVolltext.h"

#include "common/InHouseDatabase.h"
#include "common/ZlibString.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "result/model/clsMarken.h"
#include "result/model/modVolltext.h"
#include "support/PromptScope.h"
#include "support/TestSupport.h"
#include "tools/recordbuilder/RecordBuilder.h"

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::volltextstore;

namespace {

// The error number that must appear in the box when no register matches the key.
constexpr int kProviderError = -2147467259;

// What the fake server was asked and what it answers.
struct Server {
    // Records every catalog that was asked for, including attempts that failed, so its size is the
    // number of open calls.
    QStringList catalogs;
    QStringList statements;
    QVariantList params;
    // Holds the rows of all catalogs together; a row is found by its Id alone.
    QList<QVariantMap> rows;
    int failOpens = 0; // the next n opens fail
};

// Stands in for the database server. The shared Server outlives each instance, so a test can still
// inspect the requests after the reader has dropped its connection.
class FakeDatabase : public InHouseDatabase {
public:
    explicit FakeDatabase(std::shared_ptr<Server> server) : m_server(std::move(server)) {}
    bool open(const QString& catalog, QString* error) override {
        // Logged before the failure check, so that a retry shows up as a second entry.
        m_server->catalogs << catalog;
        if (m_server->failOpens > 0) {
            --m_server->failOpens;
            if (error) *error = QStringLiteral("Server nicht erreichbar");
            return false;
        }
        return m_open = true;
    }
    bool isOpen() const override { return m_open; }
    std::optional<QList<QVariantMap>> select(const QString& sql, const QVariantList& params,
                                             QString*) override {
        // The statement is only recorded, not interpreted. Rows are matched by comparing their Id
        // with the first parameter, so a key written into the SQL text instead of being passed as
        // a parameter would find nothing.
        m_server->statements << sql;
        m_server->params += params;
        QList<QVariantMap> out;
        for (const QVariantMap& r : m_server->rows)
            if (!params.isEmpty() && r.value("Id") == params.first()) out << r;
        return out;
    }

private:
    std::shared_ptr<Server> m_server;
    bool m_open = false;
};

// The values are variants so that a test can pass null or text where a number is expected. Without
// logo arguments the file number is null, meaning the row has no logo.
QVariantMap positionRow(const QString& id, QVariant vollDatei, QVariant vollPos, QVariant vollLen,
                        QVariant logoDatei = QVariant(), QVariant logoPos = 0, QVariant logoLen = 0) {
    return {{"Id", id},           {"VollDatei", vollDatei}, {"VollPos", vollPos},
            {"VollLen", vollLen}, {"LogoDatei", logoDatei}, {"LogoPos", logoPos},
            {"LogoLen", logoLen}};
}

QByteArray bytesFrom(int first, int count) {
    // Neighbouring bytes always differ, so a read that starts one byte too early or too late is
    // noticed. The pattern repeats after 256 bytes: bytesFrom(0, 300) holds 0 to 255 and then 0 to
    // 43.
    QByteArray b(count, '\0');
    for (int i = 0; i < count; ++i)
        b[i] = char((first + i) & 0xFF);
    return b;
}

class ReadVolltextTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_shared<Server>();
        // The lambda captures a copy of the shared pointer, not the fixture. Each call creates a
        // new FakeDatabase, and all of them report to the same Server.
        auto s = server;
        m_previous = setInHouseDatabaseFactory([s] { return std::make_unique<FakeDatabase>(s); });
        setVolltextFolder(dir.path());
    }
    void TearDown() override {
        // The factory and the folder are settings outside the fixture, so they must be reset or
        // later tests would use this fake server and a deleted folder.
        setInHouseDatabaseFactory(m_previous);
        setVolltextFolder(QString());
    }
    void file(const QString& name, const QByteArray& bytes) { testsupport::writeAll(dir.file(name), bytes); }
    bool read(const QString& id, Record* r) { return readVolltext(id, prompt, r); }
    // Returns an empty text when no box was shown, so it can be used in failure messages without a
    // check.
    QString lastError() const {
        return prompt.requests().isEmpty() ? QString() : prompt.requests().last().text;
    }

    testsupport::TempDir dir;
    std::shared_ptr<Server> server;
    ScriptedPrompt prompt;

private:
    InHouseDatabaseFactory m_previous;
};

} // namespace

TEST(ReadVolltextNames, KeysRegistersAndFileParts) {
    // The key is put in upper case and loses its spaces, but a tab inside it stays.
    EXPECT_EQ(lookupKey("ir 123 456"), "IR123456");
    EXPECT_EQ(lookupKey(" de\t1 "), "DE\t1");
    struct Case {
        const char* key;
        const char* code;
        const char* db;
    };
    // Old "DD" keys share code and database with "DE". The code becomes part of the file names and
    // the database is the catalog to open.
    const Case cases[] = {{"DE1", "15", "Index_DE"},
                          {"DD1", "15", "Index_DE"},
                          {"IR1", "35", "Index_IR"},
                          {"EU1", "45", "Index_EU"},
                          {"CH1", "55", "Index_CH"}};
    for (const Case& c : cases) {
        const auto r = registerFor(c.key);
        ASSERT_TRUE(r) << c.key;
        EXPECT_EQ(r->code, c.code);
        EXPECT_EQ(r->database, c.db);
    }
    // The prefix is compared case-sensitively, so "de1" has no register. A key must pass through
    // lookupKey first.
    for (const char* key : {"XY1", "X", "", "AT1", "de1"})
        EXPECT_FALSE(registerFor(key)) << key;

    // Numbers are padded to three digits and never cut, so 7 gives "007" and 12345 stays whole.
    // Null gives an empty part, while 0 gives "000", which names a different file.
    const std::pair<QVariant, const char*> parts[] = {
        {7, "007"},       {999, "999"}, {1000, "1000"},        {12345, "12345"},
        {QVariant(), ""}, {0, "000"},   {QString("42"), "042"}};
    for (const auto& [value, part] : parts)
        EXPECT_EQ(filePart(value), part) << part;
    EXPECT_THROW(filePart(QString("sieben")), RuntimeError);
}

TEST_F(ReadVolltextTest, ReadsRecordAndLogoOfTheNormalisedKey) {
    recordbuilder::FixedPart fix;
    fix.date(7, 2005, 3, 15);
    recordbuilder::VariablePart var;
    var.field(1, "IR").field(3, "LUMINA").field(7, "Waren");
    const QByteArray record = recordbuilder::fullTextRecord(fix, var);
    // The record is surrounded by other bytes, so position and length must both be honoured.
    // Position 10 is zero-based and skips exactly the ten leading bytes. The name joins register
    // code 35 and file part 007.
    file("VTRD35007.HVX", QByteArray(10, 'x') + record + QByteArray(5, 'y'));
    file("LGO35003.HVX", "....GIF89a....");
    // Logo position 4 and length 6 cut "GIF89a" out of the dotted text.
    server->rows << positionRow("IR123456", 7, 10, record.size(), 3, 4, 6);

    Record r;
    ASSERT_TRUE(read("ir 123 456", &r)) << lastError().toStdString();
    EXPECT_EQ(server->catalogs, QStringList{"Index_IR"});
    // The key travels as a parameter, never inside the statement.
    EXPECT_EQ(server->statements, QStringList{"SELECT * FROM t_Position WHERE Id = ?"});
    EXPECT_EQ(server->params, QVariantList{"IR123456"});
    EXPECT_EQ(r.stringFix, fix.bytes());
    EXPECT_EQ(r.stringVar, var.compressed());
    EXPECT_EQ(modVolltext::FeldWert(mq::uncompressOrSame(r.stringVar), r.stringFix, 3), "LUMINA");
    EXPECT_EQ(r.imageData, "GIF89a");
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(ReadVolltextTest, SplitsAtTheHundredthByte) {
    // A null file number leads to the name without a number part, while 1234 is appended unpadded.
    file("VTRD15.HVX", bytesFrom(0, 300));
    file("VTRD151234.HVX", bytesFrom(7, 80));
    server->rows << positionRow("DD1", QVariant(), 0, 250) << positionRow("DE2", 1234, 0, 80);

    Record r;
    // Of the 250 bytes read, 0 to 99 form the fixed part and 100 to 249 the variable part. The
    // remaining 50 bytes of the file do not belong to the record.
    ASSERT_TRUE(read("DD1", &r)) << lastError().toStdString();
    EXPECT_EQ(server->catalogs.last(), "Index_DE");
    EXPECT_EQ(r.stringFix, bytesFrom(0, 100));
    EXPECT_EQ(r.stringVar, bytesFrom(100, 150));
    EXPECT_TRUE(r.imageData.isEmpty());

    Record shortRecord;
    // A record of 80 bytes goes completely into the fixed part, which is then shorter than 100
    // bytes; the variable part stays empty.
    ASSERT_TRUE(read("DE2", &shortRecord));
    EXPECT_EQ(shortRecord.stringFix, bytesFrom(7, 80));
    EXPECT_TRUE(shortRecord.stringVar.isEmpty());
}

TEST_F(ReadVolltextTest, NoRowOrNoLengthIsNoRecordAndNoError) {
    // DE1 has no row at all, DE2 a null length and DE3 a length of zero. All three count as
    // "nothing stored" and must not bother the user with a box.
    server->rows << positionRow("DE2", 1, 0, QVariant()) << positionRow("DE3", 1, 0, 0);
    for (const char* id : {"DE1", "DE2", "DE3"}) {
        Record r;
        EXPECT_FALSE(read(id, &r)) << id;
        EXPECT_FALSE(r.recordRead);
    }
    EXPECT_TRUE(prompt.requests().isEmpty());
}

TEST_F(ReadVolltextTest, PositionsOutsideTheFileAreErrorsNotZeros) {
    file("VTRD15001.HVX", bytesFrom(0, 200));
    struct Case {
        const char* id;
        QVariant pos;
        QVariant len;
        int error;
    };
    // The file has 200 bytes, so 150 + 100 = 250 runs past its end. A length of 2^40 must end in a
    // reported error too, not in a crash. Each case has its own key because the fake server finds
    // rows by Id.
    const Case cases[] = {
        {"DE1", 150, 100, err::InputPastEndOfFile},    // runs past the end
        {"DE2", 500, 10, err::InputPastEndOfFile},     // starts past the end
        {"DE3", 0, qint64(1) << 40, err::OutOfMemory}, // absurd length
        {"DE4", -1, 10, err::InvalidProcedureCall},    // negative position
        {"DE5", 0, -10, err::InvalidProcedureCall},    // negative length
        {"DE6", QString("x"), 10, err::TypeMismatch},
    };
    for (const Case& c : cases)
        server->rows << positionRow(c.id, 1, c.pos, c.len);
    for (const Case& c : cases) {
        // Clearing the prompt for each case lets the check below demand exactly one box. No answer
        // is queued, so the prompt's default ends the read instead of repeating it.
        prompt.clear();
        Record r;
        EXPECT_FALSE(read(c.id, &r)) << c.id;
        EXPECT_FALSE(r.recordRead) << c.id;
        ASSERT_EQ(prompt.requests().size(), 1) << c.id;
        const PromptRequest& box = prompt.requests().first();
        EXPECT_EQ(box.title, "clsMarken.ReadVolltext");
        EXPECT_EQ(box.buttons, PromptButtons::AbortRetryIgnore);
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_TRUE(box.text.startsWith(
            QStringLiteral("Fehler beim Lesen der Marke %1\r\nFehler Nummer: %2\r\nBeschreibung: ")
                .arg(c.id)
                .arg(c.error)))
            << box.text.toStdString();
    }
}

TEST_F(ReadVolltextTest, UnknownRegisterAndSwitchedOffServerShowTheBox) {
    // "XY1" has an unknown prefix and "X" is too short to have one. Both end in a box with the
    // provider error, not in a silent "not found".
    for (const char* id : {"XY1", "X"}) {
        prompt.clear();
        Record r;
        EXPECT_FALSE(read(id, &r));
        ASSERT_FALSE(prompt.requests().isEmpty()) << id;
        EXPECT_TRUE(prompt.requests().first().text.contains(QString::number(kProviderError)));
    }
    // An empty factory means there is no server to ask. TearDown puts the previous one back.
    setInHouseDatabaseFactory({});
    prompt.clear();
    Record r;
    EXPECT_FALSE(read("DE1", &r));
    EXPECT_EQ(prompt.requests().size(), 1);
}

TEST_F(ReadVolltextTest, RetryRepeatsTheFailedStep) {
    file("VTRD15001.HVX", bytesFrom(0, 120));
    server->rows << positionRow("DE1", 1, 0, 120);
    // Only the first open fails. The queued Retry leads to a second open that succeeds, hence two
    // catalog entries but a single box.
    server->failOpens = 1;
    prompt.queue(PromptAnswer::Retry);
    Record r;
    EXPECT_TRUE(read("DE1", &r));
    EXPECT_EQ(server->catalogs.size(), 2);
    EXPECT_EQ(prompt.requests().size(), 1);
    EXPECT_TRUE(prompt.requests().first().text.endsWith("Server nicht erreichbar"));
}

TEST_F(ReadVolltextTest, MissingLogoFile) {
    file("VTRD15001.HVX", bytesFrom(0, 120));
    // The row points to logo file 9, which was never written, while the record itself can be read.
    server->rows << positionRow("DE1", 1, 0, 120, 9, 0, 10);

    Record aborted;
    EXPECT_FALSE(read("DE1", &aborted)); // policy answer: Abort
    // The record is read before the logo, so aborting at the logo returns false but leaves
    // recordRead set. Callers that look only at the return value would miss that.
    EXPECT_TRUE(aborted.recordRead);
    EXPECT_FALSE(aborted.logoRead);
    EXPECT_TRUE(lastError().contains("Fehler Nummer: 53"));

    // Ignore skips the missing logo and lets the read finish. logoRead is then true although the
    // image data is empty, so it does not prove that there is a picture.
    prompt.queue(PromptAnswer::Ignore);
    Record ignored;
    EXPECT_TRUE(read("DE1", &ignored));
    EXPECT_TRUE(ignored.logoRead);
    EXPECT_TRUE(ignored.imageData.isEmpty());
}

TEST_F(ReadVolltextTest, HitListStoresRecordAndClearsLogo) {
    recordbuilder::VariablePart var;
    var.field(1, "DE").field(3, "LUMINA").field(7, "alt");
    recordbuilder::FixedPart fix;
    const QByteArray record = recordbuilder::fullTextRecord(fix, var);
    file("VTRD15001.HVX", record);
    server->rows << positionRow("DE30512345", 1, 0, record.size());
    testsupport::PromptScope prompts;
    const std::shared_ptr<ScriptedPrompt>& scripted = prompts.prompt;

    clsMarken marken;
    // The key is stored with spaces and in lower case, and the row is found only after it has been
    // turned into "DE30512345".
    marken.setId(1, "de 305 12345");
    marken.setImageData(1, "old logo");
    // The mark has no record yet, so this call first fetches one from the store and then replaces
    // its field 7, "alt". As the row names no logo, the old image is cleared instead of staying
    // beside a record it does not belong to.
    marken.SetVolltextWaren(1, "neue Waren");
    EXPECT_EQ(marken.StringFix(1), fix.bytes());
    EXPECT_TRUE(marken.ImageData(1).isEmpty());
    EXPECT_EQ(modVolltext::FeldWert(marken.StringVar_Uncompressed(1), marken.StringFix(1), 7), "neue Waren");
    EXPECT_TRUE(scripted->requests().isEmpty());

    // Without a row the mark keeps what it had.
    marken.setId(2, "DE999");
    marken.setImageData(2, "keep");
    marken.SetVolltextWaren(2, "x");
    EXPECT_EQ(marken.ImageData(2), "keep");
    EXPECT_TRUE(marken.StringFix(2).isEmpty());
}
