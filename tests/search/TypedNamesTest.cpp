// Names typed as they are written: an owner "Schmidt & Partner (Berlin) mbB", a firm of
// attorneys with "&", a mark text with a hyphen or brackets, goods listed with commas,
// colours with "&". Over the sample edition, in every register, joined and term by term,
// each value typed as one term (and, joined, pasted with no-break spaces and a line break) finds the marks whose word rows hold its words (or its words
// joined), and written by the search form as one term a word finds the marks whose rows
// hold every word: counted from the edition's own word rows, not from the statement.

#include "SampleHitTexts.h"
#include "SampleRegisterTables.h"
#include "SampleSearchFixture.h"
#include "SampleSearchParams.h"

#include "tests/support/FormExpression.h"
#include "tests/support/TypedNames.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using samplesearch::difference;
using samplesearch::Path;

class TypedNameSample : public searchtest::SampleSearchFixture<::testing::TestWithParam<int>> {};

QSet<QString> marksOf(const QHash<QString, QString>& found) { return QSet<QString>(found.keyBegin(), found.keyEnd()); }

TEST_P(TypedNameSample, AValueTypedWithPunctuationFindsWhatItsWordsFindAsTheFormWritesThem) {
    const int code = GetParam();
    ASSERT_TRUE(QFileInfo::exists(testsupport::sampleEdition() + QStringLiteral("IDX%1I0.HVX").arg(code)));
    const bool wordLayout = sampletables::sampleRegister(code).wordLayout;
    const QList<typednames::Typed> values = typednames::table(code);
    QSet<QString> fields;
    int marks = 0, formRefused = 0, same = 0;
    for (const typednames::Typed& t : values) {
        QString refused;
        const QString form = compositions::formExpression({typednames::formRow(t)}, &refused);
        // The form refuses a mark row whose brackets make no list of word groups ("Smiley
        // :-)"); typed, its brackets go as every other character no word holds.
        EXPECT_TRUE(refused.isEmpty() || t.field == QLatin1String("MAR")) << qPrintable(refused);
        formRefused += !refused.isEmpty();
        for (const Path path : {Path::Join, Path::TermByTerm}) {
            const bool joined = path == Path::Join;
            SCOPED_TRACE(std::to_string(code) + (joined ? " joined " : " term by term ") + t.field.toStdString() + " " +
                         t.value.toStdString());
            const QHash<QString, QStringList> rows = typednames::rowsOf(code, t.field, joined, wordLayout);
            const QSet<QString> want = typednames::typedFinds(rows, t);
            QString error;
            const QSet<QString> typed = marksOf(samplesearch::hitTexts(code, path, typednames::typedExpression(t), &error));
            EXPECT_EQ(error, QString());
            EXPECT_EQ(difference(typed, want), std::string()) << "typed";
            if (joined) {
                // Pasted from a list or a web page: no-break spaces, the last blank a line break.
                typednames::Typed pasted = t;
                pasted.value.replace(u' ', QChar(0xA0));
                if (const qsizetype last = pasted.value.lastIndexOf(QChar(0xA0)); last >= 0)
                    pasted.value.replace(last, 1, QStringLiteral("\r\n"));
                EXPECT_EQ(difference(marksOf(samplesearch::hitTexts(code, path, typednames::typedExpression(pasted), &error)),
                                     want),
                          std::string())
                    << "pasted";
                EXPECT_EQ(error, QString());
            }
            // The value is the edition's own: the mark that carries it is found.
            EXPECT_FALSE(typed.isEmpty());
            if (!refused.isEmpty()) continue;
            const QSet<QString> written = marksOf(samplesearch::hitTexts(code, path, form, &error));
            EXPECT_EQ(error, QString()) << qPrintable(form);
            EXPECT_EQ(difference(written, typednames::formFinds(rows, t)), std::string()) << qPrintable(form);
            EXPECT_TRUE(typed.contains(written)) << "the typed term finds what the form's terms find";
            same += typed == written;
            if (joined) marks += int(typed.size());
        }
        fields.insert(t.field);
    }
    // Owners, representatives, mark texts, goods and colours alike.
    EXPECT_EQ(fields.size(), 5) << values.size() << " values";
    std::cout << code << ": " << values.size() << " values (" << formRefused << " refused by the form), " << marks
              << " marks found joined; typed and written alike in " << same << " searches\n";
}

INSTANTIATE_TEST_SUITE_P(EveryRegister, TypedNameSample, ::testing::Values(15, 35, 45, 55, 65));

} // namespace
