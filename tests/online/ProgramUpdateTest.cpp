// The program update check and the staging of signed updates, against the local server.

#include "LiveServerFixture.h"
#include "UpdateSigner.h"

#include "common/UpdatePackage.h"
#include "online/TransferMonitor.h"
#include "platform/SpecialFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace hvx;
using namespace livetest;

namespace {

// Runs the client's update check and update download against the local server, with archives
// signed by a key pair made anew for every test. SetUp gives the public key to the settings and
// keeps the secret one, with which archive() and entries() sign two small source files. A download
// ends either in a staged folder at UpdatePfad or in a refusal that changes nothing there. To
// prove the latter, tests compare the folder's check sum and the list of temporary download files
// before and after.
QByteArray folderSum(const QString& folder) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    // The iterator promises no order, and the sum depends on it, so the paths are sorted first.
    files.sort();
    for (const QString& f : files) {
        QFile file(f);
        // The path goes into the sum too, so a renamed, added or missing file changes it even if
        // the contents stay the same.
        h.addData(f.toUtf8());
        if (file.open(QIODevice::ReadOnly)) h.addData(file.readAll());
    }
    return h.result().toHex();
}

// Lists the temporary download files by name. Tests compare the list with an earlier one and do
// not expect it to be empty.
QStringList downloadFiles() {
    return QDir(vantrelTempFolder()).entryList({QStringLiteral("vt*.tmp")}, QDir::Files);
}

// Fixture whose running program is version 4.15.0. Archives are for 4.16.0 unless a test asks for
// another version, so they count as newer by default.
class ProgramUpdateTest : public LiveServerFixture {
protected:
    void SetUp() override {
        // Downloads pass through the temp folder, which these tests list: a folder of their
        // own, so that other tests downloading beside them leave no file of theirs in it.
        hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        savedTemp = qgetenv("TMPDIR");
        // Set before the base fixture starts, so that what it does with the temp folder already
        // happens in this one.
        qputenv("TMPDIR", temp.path().toUtf8());
        LiveServerFixture::SetUp();
        // A skip in the base SetUp leaves only that function, so it has to be asked for here
        // before going on.
        if (IsSkipped()) return;
        ASSERT_TRUE(update::makeKeyPair(pub, sec));
        settings.updateKey = pub;
        // Only the path is set. The folder does not exist until an update is staged, and one test
        // relies on that.
        settings.UpdatePfad = work.filePath(QStringLiteral("update"));
        settings.ProgrammVersion = QStringLiteral("4.15.0");
        writeFile(QStringLiteral("Vantrel"), "#!/bin/sh\necho 4.16.0\n");
        writeFile(QStringLiteral("liesmich.rtf"), "{\\rtf1 neu}");
    }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(work.filePath(QStringLiteral("src")));
        ASSERT_TRUE(writeFileAtomically(work.filePath(QStringLiteral("src/") + name), bytes));
    }
    QList<std::pair<update::Place, QString>> files() const {
        return {{update::Place::Program, work.filePath(QStringLiteral("src/Vantrel"))},
                {update::Place::Data, work.filePath(QStringLiteral("src/liesmich.rtf"))}};
    }
    // An empty key stands for the fixture's own secret key; a test passes another one to get an
    // archive whose signature does not fit settings.updateKey.
    QByteArray archive(const QString& version = QStringLiteral("4.16.0"), const QByteArray& key = {}) {
        return update::makeArchive(version, files(), key.isEmpty() ? sec : key, true);
    }
    // The entries of a signed update, for archives that are then damaged by hand.
    QList<update::ZipEntry> entries() {
        // The signed folder is read back into memory completely, because it is deleted when this
        // function returns. Each entry holds a name, its bytes and whether it is a link.
        QTemporaryDir dir;
        EXPECT_TRUE(update::writeFolder(dir.path(), QStringLiteral("4.16.0"), files(), sec));
        QList<update::ZipEntry> out;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out.append({name, f.readAll(), false});
        }
        return out;
    }

    void TearDown() override {
        LiveServerFixture::TearDown();
        // An unset variable and an empty one are different, so hadTemp decides between restoring
        // the old value and removing the variable.
        hadTemp ? qputenv("TMPDIR", savedTemp) : qunsetenv("TMPDIR");
    }

    QByteArray pub, sec;
    QTemporaryDir work;
    QTemporaryDir temp;
    bool hadTemp = false;
    QByteArray savedTemp;
};

// The page comes back without its surrounding blanks, while the version goes out with its dots
// encoded: 4.15.0 becomes 4%2E15%2E0.
TEST_F(ProgramUpdateTest, CheckSendsTheVersionEncodedAndAnswersThePageTrimmed) {
    server->setUpdate(QStringLiteral("  https://vantrel.example/download  "), {});
    settings.RestrictedUser = true;
    auto c = client();
    EXPECT_EQ(c->CheckProgUpdate(), QStringLiteral("https://vantrel.example/download"))
        << c->ErrorDescription().toStdString() << " " << server->requests().last().path.toStdString();
    const QByteArray raw = server->requests().last().raw;
    // One string is searched for as a whole, so the order of the parameters is checked along with
    // their values.
    EXPECT_TRUE(raw.contains("&CheckProgUpdate=TRUE&APP=4%2E15%2E0&RESTRICTEDUSER=TRUE&LANG=DE")) << raw.constData();
    EXPECT_TRUE(raw.startsWith("Username=000123Kunde&Password=")) << raw.constData();
}

TEST_F(ProgramUpdateTest, CheckAnswersBlankForBlanksAndServerErrorsAndKeepsLineEnds) {
    auto c = client();
    server->setUpdate(QStringLiteral("   "), {});
    EXPECT_EQ(c->CheckProgUpdate(), QString());
    // Only blanks are trimmed: the line end after the address must still be there in the answer.
    server->setUpdate(QStringLiteral("https://x.example/\r\n"), {});
    EXPECT_EQ(c->CheckProgUpdate(), QStringLiteral("https://x.example/\r\n"));
    server->scriptFault(LiveServer::Fault::Status500);
    EXPECT_EQ(c->CheckProgUpdate(), QString());
    // A server error and a blank page both give a blank answer; the error description tells them
    // apart.
    EXPECT_FALSE(c->ErrorDescription().isEmpty());
}

TEST_F(ProgramUpdateTest, SignedUpdateIsStagedWithoutLeavingTheDownload) {
    const QStringList before = downloadFiles();
    server->setUpdate({}, archive());
    auto c = client();
    ASSERT_TRUE(c->CanUpdateItself());
    ASSERT_TRUE(c->Pullversion()) << c->ErrorDescription().toStdString();
    EXPECT_TRUE(c->ProgUpdate());
    const QDir staged(settings.UpdatePfad);
    EXPECT_TRUE(staged.exists(QStringLiteral("Vantrel")));
    EXPECT_TRUE(staged.exists(QStringLiteral("liesmich.rtf")));
    update::Manifest m;
    // The staged folder is checked again on its own, with the public key and the running version,
    // so its signature and contents hold without the archive it came from.
    EXPECT_EQ(update::checkFolder(staged.path(), pub, QStringLiteral("4.15.0"), m), update::Fault::None);
    EXPECT_EQ(downloadFiles(), before);
    EXPECT_TRUE(c->monitor().sDownloadFile.isEmpty());
    const LiveServer::Request& r = server->requests().last();
    EXPECT_EQ(r.value(QStringLiteral("Pullversion")), QStringLiteral("TRUE"));
    // The request carries the number that lPID() still gives afterwards. A reply with another
    // number is refused, as the first of the faulty downloads below shows.
    EXPECT_EQ(r.value(QStringLiteral("PID")).toInt(), clsLiveUpdate::lPID());
}

TEST_F(ProgramUpdateTest, OldStyleDownloadCarriesNoRequestNumber) {
    useOldStyle();
    server->setUpdate({}, archive());
    auto c = client();
    ASSERT_TRUE(c->Pullversion()) << c->ErrorDescription().toStdString();
    EXPECT_EQ(server->requests().last().value(QStringLiteral("PROGNAME")), QStringLiteral("PULLVERSION.EXE"));
    // The parameter is the version followed by a blank, with no number after it.
    EXPECT_EQ(server->requests().last().value(QStringLiteral("PROGPARM")), QStringLiteral("4.15.0 "));
}

TEST_F(ProgramUpdateTest, AnInstallationThatCannotUpdateItselfFetchesNothing) {
    // Without a public key no signature could be checked, so the client must refuse before it
    // sends a request, even though the server has a valid archive ready.
    settings.updateKey.clear();
    server->setUpdate({}, archive());
    auto c = client();
    EXPECT_FALSE(c->CanUpdateItself());
    EXPECT_FALSE(c->Pullversion());
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_FALSE(QDir(settings.UpdatePfad).exists());
}

// One refused download: setup prepares the server's reply and perhaps the settings, and fault
// selects the error text expected afterwards.
struct Faulty {
    const char* name;
    std::function<void()> setup;
    update::Fault fault;
};

TEST_F(ProgramUpdateTest, FaultyDownloadsAreRefusedAndLeaveTheStagedUpdateAsItWas) {
    // An update staged before, which every refused download must leave as it was.
    server->setUpdate({}, archive(QStringLiteral("4.15.5")));
    ASSERT_TRUE(client()->Pullversion());
    // Taken after 4.15.5 was staged, which is newer than 4.15.0. Comparing with a filled folder
    // also shows that a refusal does not empty it.
    const QByteArray staged = folderSum(settings.UpdatePfad);
    const QStringList before = downloadFiles();

    // The two shortest replies mark a boundary: 10 bytes are too short, while the 11 bytes made of
    // 01234, BW and four more pass the length check and fail at the check sum.
    const QList<Faulty> cases = {
        {"wrong request number", [this] {
             server->setUpdate({}, archive());
             server->scriptFault(LiveServer::Fault::WrongNumber);
         }, update::Fault::WrongReply},
        {"10 bytes", [this] { server->setUpdate({}, "0123456789"); }, update::Fault::ShortDownload},
        {"a whole, signed archive 4,096 bytes short of its announced size", [this] {
             server->setUpdate({}, archive());
             server->scriptFault(LiveServer::Fault::ShortArchive);
         }, update::Fault::ShortDownload},
        {"11 bytes go on to the check sum", [this] { server->setUpdate({}, "01234BW\1\2\3\4"); },
         update::Fault::BadChecksum},
        {"trailer CRC wrong", [this] {
             server->setUpdate({}, archive());
             server->scriptFault(LiveServer::Fault::BadCompressed);
         }, update::Fault::BadChecksum},
        {"a changed byte", [this] {
             // The sixth byte of the script changes from n to o, so the length stays the same. The
             // archive is packed again with a fitting trailer, which leaves only the signed hash
             // to notice the change.
             QList<update::ZipEntry> e = entries();
             for (update::ZipEntry& x : e)
                 if (x.name == u"Vantrel") x.bytes[5] = char(x.bytes[5] ^ 1);
             server->setUpdate({}, update::zipEntries(e, true));
         }, update::Fault::HashMismatch},
        {"signed by another key", [this] {
             QByteArray p, s;
             // A valid signature by a second key pair, whose public half the settings do not know.
             update::makeKeyPair(p, s);
             server->setUpdate({}, archive(QStringLiteral("4.16.0"), s));
         }, update::Fault::BadSignature},
        {"no signature", [this] {
             QList<update::ZipEntry> e = entries();
             e.erase(std::remove_if(e.begin(), e.end(), [](const auto& x) { return x.name == update::kSignatureName; }), e.end());
             server->setUpdate({}, update::zipEntries(e, true));
         }, update::Fault::NoSignature},
        {"../x", [this] {
             // The entry is added after signing, so it is not covered by the signature either; the
             // fault expected is nevertheless the one for its name.
             QList<update::ZipEntry> e = entries();
             e.append({QStringLiteral("../x"), "x", false});
             server->setUpdate({}, update::zipEntries(e, true));
         }, update::Fault::UnsafeEntry},
        {"/etc/x", [this] {
             QList<update::ZipEntry> e = entries();
             e.append({QStringLiteral("/etc/x"), "x", false});
             server->setUpdate({}, update::zipEntries(e, true));
         }, update::Fault::UnsafeEntry},
        {"a link entry", [this] {
             QList<update::ZipEntry> e = entries();
             // For a link entry the bytes are its target, and the name itself is harmless, so only
             // the link flag can cause the refusal.
             e.append({QStringLiteral("passwd"), "/etc/passwd", true});
             server->setUpdate({}, update::zipEntries(e, true));
         }, update::Fault::UnsafeEntry},
        {"oversize", [this] {
             // The added entry alone has 65,536 bytes, sixteen times this limit.
             settings.maxUpdateBytes = 4096;
             QList<update::ZipEntry> e = entries();
             e.append({QStringLiteral("big"), QByteArray(64 * 1024, '\0'), false});
             server->setUpdate({}, update::zipEntries(e, true));
         }, update::Fault::TooLarge},
        {"older version", [this] { server->setUpdate({}, archive(QStringLiteral("4.14.9"))); },
         update::Fault::NotNewer},
        {"the running version", [this] { server->setUpdate({}, archive(QStringLiteral("4.15.0"))); },
         update::Fault::NotNewer},
    };
    for (const Faulty& f : cases) {
        SCOPED_TRACE(f.name);
        // Set back for every case, because the oversize case lowers it to 4,096 and the cases
        // after it must fail for their own reason.
        settings.maxUpdateBytes = qint64(256) * 1024 * 1024;
        f.setup();
        auto c = client();
        EXPECT_FALSE(c->Pullversion());
        EXPECT_FALSE(c->ProgUpdate());
        // The text belongs to one fault, so a download refused for the wrong reason fails here.
        EXPECT_EQ(c->ErrorDescription(), update::faultText(f.fault, QStringLiteral("DE")));
        EXPECT_EQ(folderSum(settings.UpdatePfad), staged);
        EXPECT_EQ(downloadFiles(), before);
        // No working folder named update-... may be left beside the staged one.
        EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("update-*")}, QDir::Dirs), QStringList());
    }
}

} // namespace
