// The orders a list took records of though their confirmation went unanswered: kept in a
// 42nd field of the list record, written only while the list has any, so that a list
// without them is written byte for byte as before and a reader that knows 41 fields reads
// every field it knows as before. Any order number comes back as it was; a damaged field
// is reported by name and taken as none.
#include "result/files/ResultFileFormat.h"
#include "result/files/ResultFileLoader.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "common/ZlibString.h"
#include "platform/ErrorPrompt.h"
#include "platform/OleDate.h"

#include "support/PromptScope.h"
#include "support/TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace hvx;
using namespace hvx::resultfile;

namespace {

using Order = clsResult::UnbestaetigterAuftrag;

// The field parts of a version 1.5 file's records, in order.
QList<QByteArray> fieldParts(const QByteArray& file) {
    QList<QByteArray> out;
    qsizetype pos = kVersionPrefixSize + 4; // "HVX_VERSION_1.5\n"
    while (pos + kFrameLengthSize <= file.size()) {
        const qsizetype n = qsizetype(bytesToLong(file.constData() + pos));
        const QByteArray text = uncompressBlock(file.mid(pos + kFrameLengthSize, n));
        out << text.left(text.indexOf('\n') < 0 ? text.size() : text.indexOf('\n'));
        pos += kFrameLengthSize + n;
    }
    return out;
}

class ResultFileUnansweredOrders : public ::testing::Test {
protected:
    // One list of one register with one mark, the list's last fields filled in. The list's
    // last run is pinned: the search type stamps it with the clock's second, and the cases
    // compare the bytes of saves made at different moments.
    static void fill(clsResult& r) {
        r.setName(1, QStringLiteral("Sonne"));
        r.setRecherchetyp(1, hvx_recherche_Identisch);
        r.setLastRun(1, toOleDate(QDateTime(QDate(2024, 5, 6), QTime(14, 30, 59))));
        r.setOnlineRecherche(1, true);
        r.setOnlineRechercheAnzahl(1, 1);
        r.setSachbearbeiter(QStringLiteral("Frau Muster"));
        r.setPruefer(QStringLiteral("Herr Prüfer"));
        auto b = r.Bestand(1);
        b->setIsAktiv(15, true);
        b->setBestandsIndex(15, 15);
        b->Marken(15)->setAnzMarken(1);
        b->Marken(15)->setId(1, QStringLiteral("DE1"));
        r.setAnzMarken(1, 1);
    }
    QByteArray save(clsResult& r, const QString& name) {
        const QString path = dir.file(name);
        EXPECT_TRUE(r.SaveToFile(path, {}));
        return testsupport::readAll(path);
    }

    testsupport::PromptScope prompts;
    testsupport::TempDir dir;
};

TEST_F(ResultFileUnansweredOrders, ComeBackFromAFortySecondFieldWrittenOnlyWhileTheListHasAny) {
    struct Case {
        const char* name;
        QList<Order> orders;
        const char* field42; // as written
    };
    const Case cases[] = {
        {"none", {}, ""},
        {"one of a register", {{QStringLiteral("4712"), Currency::fromRaw(3000), 15}}, "4712;0,3;15"},
        {"two, one over the whole list",
         {{QStringLiteral("4712"), Currency::fromRaw(3000), 15}, {QStringLiteral("4713"), Currency::fromRaw(12345678), 0}},
         "4712;0,3;15/4713;1234,5678;0"},
        {"a number with the field's separators, the escape and line breaks",
         {{QStringLiteral("47/1;3%|x^\r\nü"), Currency(), 35}}, "47%2F1%3B3%25%7Cx%5E%0D%0A\xFC;0;35"},
    };
    QByteArray without;
    QList<QByteArray> withoutRest;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsResult r;
        fill(r);
        r.setUnbestaetigteAuftraege(1, c.orders);
        // One file name for all: the list record names the file it was saved as.
        const QByteArray bytes = save(r, QStringLiteral("liste.vtr"));
        const QList<QByteArray> parts = fieldParts(bytes);
        ASSERT_EQ(parts.size(), 3);
        const QByteArrayList fields = parts.first().split('|');
        if (!*c.field42) {
            // Every list without such orders is written as it always was: 41 fields.
            EXPECT_EQ(fields.size(), kListFields15);
            without = parts.first();
        } else {
            // A reader that knows 41 fields finds each of them as before.
            ASSERT_EQ(fields.size(), kFieldUnbestaetigt);
            EXPECT_EQ(fields.last(), QByteArray(c.field42));
            EXPECT_EQ(parts.first().left(parts.first().lastIndexOf('|')), without);
        }
        // The register and mark records do not change.
        if (!*c.field42) withoutRest = parts.mid(1);
        EXPECT_EQ(parts.mid(1), withoutRest);

        clsResult loaded;
        ASSERT_TRUE(loaded.LoadFromFile(dir.file(QStringLiteral("liste.vtr")), {}));
        EXPECT_TRUE(prompts.prompt->requests().isEmpty());
        EXPECT_EQ(loaded.UnbestaetigteAuftraege(1), c.orders);
        EXPECT_EQ(loaded.Pruefer(), QStringLiteral("Herr Prüfer"));
        EXPECT_EQ(loaded.Bestand(1)->Marken(15)->Id(1), QStringLiteral("DE1"));
        EXPECT_FALSE(loaded.Geaendert());
    }
    // The older format has no place for them.
    clsResult r;
    fill(r);
    r.addUnbestaetigterAuftrag(1, {QStringLiteral("4712"), Currency::fromRaw(3000), 15});
    ASSERT_TRUE(r.SaveToFile_V1(dir.file("alt.vtr"), {}));
    clsResult loaded;
    ASSERT_TRUE(loaded.LoadFromFile(dir.file("alt.vtr"), {}));
    EXPECT_TRUE(loaded.UnbestaetigteAuftraege(1).isEmpty());
}

// Values of field 42 that do not read.
const char* const kDamagedFields[] = {
    "4712",           // no amount, no register
    "4712;0,3",       // no register
    "4712;0,3;15;1",  // one part too many
    ";0,3;15",        // no number
    "4712;drei;15",   // an amount that is none
    "4712;0,3;501",   // no register code
    "4712;0,3;-1",    //
    "4712;0,3;1a",    //
    "47%41;0,3;15",   // an escape of a character that needs none
    "47%2;0,3;15",    // an escape cut short
    "4712;0,3;15/",   // an empty order after the last
};

// A field 42 that does not read is reported as any damaged field is (type mismatch), and
// Ignore takes no order of it while the rest of the list reads.
TEST_F(ResultFileUnansweredOrders, ADamagedFieldIsReportedAndTakenAsNone) {
    clsResult r;
    fill(r);
    const QByteArray good = save(r, "gut.vtr");
    const QList<QByteArray> parts = fieldParts(good);
    ASSERT_EQ(parts.size(), 3);
    for (const char* field : kDamagedFields) {
        SCOPED_TRACE(field);
        QByteArray file = kHeader15;
        file += frameRecord(parts.at(0) + '|' + field);
        file += frameRecord(parts.at(1));
        file += frameRecord(parts.at(2) + '\n');
        prompts.prompt->clear();
        prompts.prompt->setDefault(PromptAnswer::Ignore);
        clsResult loaded;
        // Read to its end, not without a failure.
        EXPECT_FALSE(loadBytes(loaded, file, QStringLiteral("kaputt.vtr"), {}));
        ASSERT_EQ(prompts.prompt->requests().size(), 1);
        EXPECT_TRUE(prompts.prompt->requests().first().text.contains(QStringLiteral("Fehler Nummer: 13\r\n")))
            << prompts.prompt->requests().first().text.toStdString();
        EXPECT_TRUE(loaded.UnbestaetigteAuftraege(1).isEmpty());
        EXPECT_EQ(loaded.Pruefer(), QStringLiteral("Herr Prüfer"));
        EXPECT_EQ(loaded.Bestand(1)->Marken(15)->Id(1), QStringLiteral("DE1"));
    }
}

// A field 42 that does not read is reported as any damaged field is (type mismatch), in a box
// that names the field in the program's language, and Ignore takes no order of it while the
// rest of the list reads. The file is opened as the program's Open command opens it: checked
// first, which a damaged value does not make a file that is no result file.
TEST_F(ResultFileUnansweredOrders, ADamagedFieldIsReportedByNameAndTakenAsNone) {
    struct Language {
        const char* sprache;
        const char* description;
    };
    const Language languages[] = {
        {"DE", "Typen unverträglich in Feld 42 der Liste (Aufträge, deren Bestätigung der Server nicht beantwortet hat)"},
        {"EN", "Type mismatch in field 42 of the list (orders whose confirmation the server did not answer)"},
    };
    clsResult r;
    fill(r);
    const QByteArray good = save(r, "gut.vtr");
    const QList<QByteArray> parts = fieldParts(good);
    ASSERT_EQ(parts.size(), 3);
    const QString path = dir.file(QStringLiteral("kaputt.vtr"));
    for (const char* field : kDamagedFields) {
        for (const Language& language : languages) {
            SCOPED_TRACE(std::string(field) + " " + language.sprache);
            QByteArray file = kHeader15;
            file += frameRecord(parts.at(0) + '|' + field);
            file += frameRecord(parts.at(1));
            file += frameRecord(parts.at(2) + '\n');
            testsupport::writeAll(path, file);
            prompts.prompt->clear();
            prompts.prompt->setDefault(PromptAnswer::Ignore);
            clsResult loaded;
            LoadOptions options{QString::fromLatin1(language.sprache)};
            options.refuseNonResultFile = true;
            // Read to its end, not without a failure.
            EXPECT_EQ(loadFile(loaded, path, options), LoadEnd::Failed);
            ASSERT_EQ(prompts.prompt->requests().size(), 1);
            const PromptRequest& box = prompts.prompt->requests().first();
            EXPECT_EQ(box.title, QStringLiteral("clsResult.LoadFromFile"));
            EXPECT_EQ(box.buttons, PromptButtons::AbortRetryIgnore);
            EXPECT_EQ(box.text.split(QStringLiteral("\r\n")),
                      (QStringList{QStringLiteral("Fehler beim Laden der Datei ") + path, QStringLiteral("Fehler Nummer: 13"),
                                   QStringLiteral("Beschreibung: ") + QString::fromUtf8(language.description),
                                   QStringLiteral("Zeile: ") + QString::fromLatin1(parts.at(0).left(10))}))
                << box.text.toStdString();
            EXPECT_TRUE(loaded.UnbestaetigteAuftraege(1).isEmpty());
            EXPECT_EQ(loaded.Pruefer(), QStringLiteral("Herr Prüfer"));
            EXPECT_EQ(loaded.Bestand(1)->Marken(15)->Id(1), QStringLiteral("DE1"));
        }
    }
}

} // namespace
