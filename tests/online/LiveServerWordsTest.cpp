// The online search on the local server over the sample edition: a mark word, an owner
// word and a representative word with an umlaut or "ß", sent as the search form writes
// them or upper-cased only, find exactly the marks whose texts carry them.

#include "LiveServerFixture.h"
#include "tests/support/EditionWords.h"

using namespace livetest;

namespace {

using LiveServerWords = LiveServerFixture;

TEST_F(LiveServerWords, AWordWithAnUmlautFindsTheMarksWhoseTextsCarryIt) {
    using namespace editionwords;
    struct Case {
        const char* field;
        const Texts& texts;
    };
    auto c = client();
    ASSERT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
    const QString order = c->AuftragsNr();
    for (const Case& k :
         {Case{"MAR", markTexts()}, Case{"INH", ownerTexts()}, Case{"VER", representativeTexts()}}) {
        // Words of the German register, so that each one has marks to find there.
        const QStringList words = wordsWith(Texts{{15, k.texts.at(15)}}, QStringLiteral("üß"));
        ASSERT_FALSE(words.isEmpty()) << k.field;
        for (const QString& word : words) {
            const QSet<QString> expected = carriers(k.texts, 15, word);
            ASSERT_FALSE(expected.isEmpty()) << word.toStdString();
            // As the search form writes it, and upper-cased only, as the quick check sends it.
            for (const QString& value : {hvx::searchfold::fold(word), hvx::UCase(word)}) {
                const QString expression = QStringLiteral("%1 = '%2'").arg(QLatin1String(k.field), value);
                SCOPED_TRACE(expression.toStdString());
                // The count, then the delivery in full.
                ASSERT_TRUE(c->GetAuftragsNr(order));
                ASSERT_TRUE(c->Search(QString(), expression, QString(), QStringLiteral("DE"), nullptr, true,
                                      1, false))
                    << c->ErrorDescription().toStdString();
                EXPECT_EQ(c->AnzMarken(), expected.size());
                ASSERT_TRUE(
                    c->Search(QString(), expression, QString(), QStringLiteral("DE"), nullptr, true, 4, true))
                    << c->ErrorDescription().toStdString();
                QSet<QString> found;
                for (; !c->Eof(); c->ReadNext())
                    found.insert(c->Id());
                EXPECT_EQ(found, expected);
            }
        }
    }
}

} // namespace
