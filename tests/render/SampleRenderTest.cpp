// Marks of every register of the sample edition and the cover sheets of the lists a
// search filled there, rendered in German, in English and in both, and read back into a
// QTextDocument with their logos. Skipped while the sample edition is missing.

#include "platform/Database.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/RtfReader.h"
#include "search/clsSearch.h"
#include "support/PromptScope.h"
#include "support/SampleResult.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// Counts the pictures that could really be painted: the run must be an image and its name must
// lead to a resource that is not null. A picture whose pixels got lost on the way is therefore not
// counted.
int images(const QTextDocument& doc) {
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            const QVariant image = doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
            if (!image.value<QImage>().isNull()) ++n;
        }
    }
    return n;
}

// Gives each test a fresh result whose lists are filled from the sample edition. A skip or a fatal
// failure in SetUp keeps the test body from running, so the bodies may assume filled lists.
class SampleRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(sampleresult::sample() + QStringLiteral("IDX15W.HVX"))) GTEST_SKIP() << "no sample edition";
        // A fatal failure inside the helper would only leave the helper; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(sampleresult::fillRegisterLists(result, {15, 35, 45, 55, 65}));
    }

    // Declared before the result, so the prompt is already replaced when clsResult is constructed,
    // and it stays so until the fixture has given up its reference.
    testsupport::PromptScope prompts;
    std::shared_ptr<clsResult> result = std::make_shared<clsResult>();
};

} // namespace

// Lists, their parts and marks are all numbered from 1. Inactive parts are passed over, and at
// most 25 marks of each part are rendered, which bounds the running time on long lists.
TEST_F(SampleRender, MarksOfEveryRegisterReadBackWithTheirLogos) {
    int marks = 0;
    int logos = 0;
    for (qint16 ldx = 1; ldx <= result->AnzListen(); ++ldx) {
        auto bestand = result->Bestand(ldx);
        int listMarks = 0;
        for (qint16 bdx = 1; bdx <= bestand->AnzBestaende(); ++bdx) {
            if (!bestand->IsAktiv(bdx)) continue;
            auto m = bestand->Marken(bdx);
            for (qint32 mdx = 1; mdx <= m->AnzMarken() && mdx <= 25; ++mdx, ++listMarks) {
                // Collects the German and then the English rendering of one mark; the cursor moves
                // along with what it inserts, so the second lands behind the first.
                QTextDocument both;
                QTextCursor cursor(&both);
                for (const char* language : {"DE", "EN"}) {
                    QString sprache = QString::fromLatin1(language);
                    const QString rtf = m->BuildRTF(mdx, sprache);
                    QTextDocument doc;
                    const RtfReadResult read = RtfReader::read(rtf, doc);
                    EXPECT_TRUE(read.ok() && read.dropped.isEmpty()) << read.dropped.join(';').toStdString();
                    const QString text = doc.toPlainText();
                    EXPECT_TRUE(text.contains(QStringLiteral("________________________________________")))
                        << ldx << "/" << mdx;
                    // A mark may have no image data, or data Qt cannot decode. Both must render
                    // without a picture instead of failing.
                    const bool hasLogo = !m->ImageData(mdx).isEmpty() && !QImage::fromData(m->ImageData(mdx)).isNull();
                    EXPECT_EQ(images(doc), hasLogo ? 1 : 0) << ldx << "/" << mdx << " " << language;
                    // Counted in the German pass only, so that a mark with a logo counts once.
                    if (hasLogo && sprache == u"DE") ++logos;
                    cursor.insertFragment(QTextDocumentFragment(&doc));
                    cursor.insertBlock();
                }
                const QString bilingual = both.toPlainText();
                // Either both captions appear or neither: a mark without goods has none, but one
                // language must not show them alone.
                EXPECT_TRUE(bilingual.contains(QStringLiteral("Waren und Dienstleistungen:")) ==
                            bilingual.contains(QStringLiteral("Goods and Services:")));
                ++marks;
            }
        }
        // Without this a list with no active part would pass without anything having been checked.
        EXPECT_GT(listMarks, 0) << "list " << ldx;
    }
    EXPECT_GT(logos, 0);
    // Rendering must finish without a single request to the prompt.
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    std::cout << "rendered " << marks << " marks, " << logos << " with logo\n";
}

// The register data's dates (the as-of date "Stand:" / "Status:" among them) in the form of
// the record's language: the same day, "dd.mm.yyyy" in German and "dd/mm/yyyy" in English.
TEST_F(SampleRender, RegisterDatesFollowTheLanguage) {
    const QRegularExpression german(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
    const QRegularExpression english(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    // Returns what follows the caption and its tab on the first such line, so "Stand:\t05.11.2026"
    // gives "05.11.2026". Without such a line the result is empty.
    const auto statusLine = [](const QString& text, const QString& caption) {
        for (const QString& line : text.split(u'\n'))
            if (line.startsWith(caption + u'\t')) return line.mid(caption.size() + 1).trimmed();
        return QString();
    };
    int compared = 0;
    for (qint16 ldx = 1; ldx <= result->AnzListen(); ++ldx) {
        auto bestand = result->Bestand(ldx);
        for (qint16 bdx = 1; bdx <= bestand->AnzBestaende(); ++bdx) {
            // One mark per part is enough here, but the call for mark 1 needs a part that is
            // active and not empty.
            if (!bestand->IsAktiv(bdx) || bestand->Marken(bdx)->AnzMarken() < 1) continue;
            auto m = bestand->Marken(bdx);
            SCOPED_TRACE(m->Bestand(1).toStdString());
            QString de = QStringLiteral("DE"), en = QStringLiteral("EN");
            QTextDocument germanDoc, englishDoc;
            RtfReader::read(m->BuildRTF(1, de), germanDoc);
            RtfReader::read(m->BuildRTF(1, en), englishDoc);
            const QString g = statusLine(germanDoc.toPlainText(), QStringLiteral("Stand:"));
            const QString e = statusLine(englishDoc.toPlainText(), QStringLiteral("Status:"));
            // No as-of line in German means there is nothing to compare for this part.
            if (g.isEmpty()) continue;
            const QRegularExpressionMatch gm = german.match(g), em = english.match(e);
            // These must be ASSERTs: captures of a failed match are empty, and two empty strings
            // would compare equal below.
            ASSERT_TRUE(gm.hasMatch()) << g.toStdString();
            ASSERT_TRUE(em.hasMatch()) << e.toStdString();
            EXPECT_EQ(em.captured(1), gm.captured(1)); // day
            EXPECT_EQ(em.captured(2), gm.captured(2)); // month
            EXPECT_EQ(em.captured(3), gm.captured(3));
            ++compared;
        }
    }
    // Fails if every part was skipped above.
    EXPECT_GT(compared, 0);
}

// Renders the cover sheet of each list in both languages and looks for the heading, the list's
// name and its number of marks.
TEST_F(SampleRender, CoverSheetsOfTheSearchedLists) {
    for (qint16 ldx = 1; ldx <= result->AnzListen(); ++ldx) {
        for (const char* language : {"DE", "EN"}) {
            QString sprache = QString::fromLatin1(language);
            QString font = QStringLiteral("Arial");
            QTextDocument doc;
            const RtfReadResult read = RtfReader::read(result->BuildRTF(ldx, sprache, font), doc);
            EXPECT_TRUE(read.ok());
            const QString text = doc.toPlainText();
            const bool german = sprache == u"DE";
            EXPECT_TRUE(text.contains(german ? QStringLiteral("Ergebnis Übersicht") : QStringLiteral("Result overview")));
            EXPECT_TRUE(text.contains(result->Name(ldx)));
            // The blank behind the number ends it, so a count of 12 is not satisfied by "123 ".
            EXPECT_TRUE(text.contains(QString::number(result->AnzMarken(ldx)) + u' ')) << text.toStdString();
        }
    }
}
