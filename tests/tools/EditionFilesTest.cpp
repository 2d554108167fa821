/*
 * Reads the files of the shared sample edition back through the program's own loaders and compares
 * the results with the synthetic registers in memory. The small catalogues are checked against
 * fixed values, while logos, class groups and owners are compared entry by entry. Loading an owner
 * takes only its number, so the owner test opens the offsets and the owner file first.
 */
#include "SampleEdition.h"

#include "tools/editionmaker/Classification.h"
#include "tools/editionmaker/EditionFilesWriter.h"
#include "tools/editionmaker/RecordFilesWriter.h"

#include "common/EditionFiles.h"
#include "common/PipeFile.h"
#include "common/ZlibString.h"
#include "common/clsBestaende.h"
#include "common/clsBildklassen.h"
#include "common/clsInhaber.h"
#include "common/clsLaendergruppen.h"
#include "common/modImage.h"
#include "common/modVTR01.h"
#include "common/modVTR07.h"
#include "platform/Ansi.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace edition;
using namespace hvx::edition_files;

namespace {

QString folder() { return sample::edition().folder; }

QString plainOf(const QString& name) {
    QByteArray plain;
    // A failed unpacking is recorded under the file name, but the caller carries on with whatever
    // text came out.
    EXPECT_EQ(hvx::mq::uncompress(testsupport::readAll(QDir(folder()).filePath(name)), plain), hvx::mq::Ok) << name.toStdString();
    return hvx::fromAnsi(plain);
}

TEST(EditionFiles, RegisterCatalogueAndEditionRecord) {
    hvx::clsBestaende b;
    EXPECT_EQ(b.LoadFile(QDir(folder()).filePath(kRegisterFile)), 8);
    EXPECT_EQ(b.DBIndexFromISO(QStringLiteral("DE")), 15);
    EXPECT_EQ(b.DeutschFromDBIndex(65), "Österreichische Marken");
    // Every register code must lead back to its prefix, which covers the entries the two samples
    // above leave out.
    for (const RegisterInfo& r : registers()) EXPECT_EQ(b.ISOFromDBIndex(qint16(r.code)), r.prefix);

    hvx::PipeFile p;
    p.Load(plainOf(kEditionFile));
    EXPECT_EQ(p.NumberOfGroups(), 1);
    EXPECT_EQ(p.NumberOfFields(1), 19);
    EXPECT_EQ(p.Field(1, 2), "12");
    EXPECT_EQ(p.Field(1, 3), "2026");
    EXPECT_EQ(p.Field(1, 4), "0.1.0");

    hvx::clsLaendergruppen g;
    g.Load(plainOf(kCountryGroupFile));
    ASSERT_EQ(g.Count(), 4);
    EXPECT_EQ(g.Name(1, "EN"), "European Union");
    EXPECT_EQ(g.hex(3), "004000"); // BX alone
}

TEST(EditionFiles, LogosReadBackAsWritten) {
    testsupport::PromptScope prompts;
    int withLogo = 0, without = 0;
    for (size_t r = 0; r < sample::edition().registers.size(); ++r) {
        const SyntheticRegister& reg = sample::edition().registers[r];
        for (int i = 0; i < reg.count(); ++i) {
            const QByteArray logo = logoOf(reg.mark(i));
            (logo.isEmpty() ? without : withLogo)++;
            // For a mark without a logo the expected bytes are empty, so its key must yield
            // nothing.
            ASSERT_EQ(hvx::modImage::GetImage(ownLogoKey(reg.info().code, i), folder()), logo) << reg.mark(i).id.toStdString();
            const QString common = commonLogoKey(int(r), i);
            // An empty common key means there is no second copy to compare for this mark.
            if (!common.isEmpty()) {
                ASSERT_EQ(hvx::modImage::GetImage(common, folder()), logo);
            }
        }
    }
    // Both kinds must occur in number, or the loop would have tested only one of the two outcomes.
    EXPECT_GT(withLogo, 100);
    EXPECT_GT(without, 100);
    // A missing logo is a normal result: even the reads that came back empty may not prompt the
    // user.
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

TEST(EditionFiles, ClassificationsCoverEveryClassOfTheMarks) {
    hvx::clsBildklassen vienna, image;
    vienna.LoadCompressed(QDir(folder()).filePath(kViennaClassFile));
    image.LoadCompressed(QDir(folder()).filePath(kImageClassFile));
    // Each level counts its own entry plus those below it: with 2 subgroups of 3 sections, a main
    // group would give 1 + 2 * (1 + 3) = 9.
    EXPECT_EQ(vienna.Count(), kViennaMainGroups * (1 + kViennaSubGroups * (1 + kViennaSections)));
    EXPECT_NE(image.BildKlasseFromKey("U101002003"), nullptr);
    EXPECT_EQ(vienna.BildKlasseFromKey("026.001.001")->SuchWort("DE"), "rot");
    QSet<QString> inVienna, inImage;
    for (qint32 s = 1; s <= vienna.Count(); ++s) inVienna << vienna.BildKlasse(s).Gruppe();
    for (qint32 s = 1; s <= image.Count(); ++s) inImage << image.BildKlasse(s).Gruppe();
    for (const SyntheticRegister& reg : sample::edition().registers)
        for (int i = 0; i < reg.count(); ++i)
            for (const ViennaClass& v : reg.mark(i).wien) {
                // Pads each part to three digits, as the catalogue keys are written: 26, 1, 3
                // becomes 026.001.003.
                const QString g = QStringLiteral("%1.%2.%3")
                                      .arg(v.haupt, 3, 10, QChar('0'))
                                      .arg(v.mittel, 3, 10, QChar('0'))
                                      .arg(v.unter, 3, 10, QChar('0'));
                ASSERT_TRUE(inVienna.contains(g)) << g.toStdString();
                ASSERT_TRUE(inImage.contains(g)) << g.toStdString();
            }
}

TEST(EditionFiles, ImageClassCountsAgreeWithTheMarks) {
    const SyntheticRegister& reg = sample::edition().reg(15);
    hvx::clsBildklassen vienna;
    vienna.LoadCompressed(QDir(folder()).filePath(kViennaClassFile));
    for (const char* g : {"026.000.000", "026.001.000", "026.001.003", "027.005.001", "003.000.000"}) {
        ASSERT_NE(vienna.BildKlasseFromKey(g), nullptr) << g;
        hvx::clsBildklasse k;
        k.LoadGruppe(g, "t", "", "", "");
        qint32 expected = 0;
        // A zero middle or lower group matches everything beneath it: 026.000.000 takes all of 26,
        // 026.001.000 all of 26.1, 026.001.003 that section alone. Each matching class entry adds
        // one, so a mark with two classes in 26 counts twice for 026.000.000.
        for (int i = 0; i < reg.count(); ++i)
            for (const ViennaClass& v : reg.mark(i).wien)
                expected += v.haupt == k.HGR() && (k.MGR() == 0 || v.mittel == k.MGR()) && (k.UGR() == 0 || v.unter == k.UGR());
        EXPECT_EQ(k.Anzahl(15, folder()), expected) << g;
    }
}

TEST(EditionFiles, OwnersReadBackInOrder) {
    const QList<Owner> owners = editionOwners(sample::edition().registers);
    hvx::modVTR07::LoadOffsets(folder());
    hvx::modVTR07::OpenOwnerFile(folder());
    hvx::clsInhaber o;
    // Owner numbers start at 1 while the list starts at 0, so record 1 is compared with owners[0].
    for (qsizetype n = 1; n <= owners.size(); ++n) {
        o.Load(qint32(n));
        const Owner& w = owners[n - 1];
        ASSERT_EQ(o.Name(), w.name) << n;
        ASSERT_EQ(o.Ort(), w.ort);
        ASSERT_EQ(o.PLZ(), w.postleitzahl);
        ASSERT_EQ(o.Strasse(), w.strasse);
    }
    hvx::modVTR07::Close();
    hvx::modVTR01::LoadOffsets(folder());
    EXPECT_EQ(hvx::modVTR01::EntryCount(), qint32(registers().size()));
}

} // namespace
