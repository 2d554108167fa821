// The online search on the local server over the sample edition: a whole mark text,
// owner's or representative's name with brackets, as the search form writes it ("=="),
// finds in every register exactly the marks whose texts it names, counted from the
// edition's own texts.

#include "LiveServerFixture.h"
#include "tests/support/ExactTexts.h"

using namespace livetest;

namespace {

using LiveServerExactText = LiveServerFixture;

TEST_F(LiveServerExactText, AWholeTextWithBracketsFindsTheMarksThatCarryIt) {
    namespace ew = editionwords;
    namespace ex = exacttexts;
    struct Case {
        const char* field;
        const ew::Texts& texts;
        bool figure;
    };
    const std::pair<qint16, const char*> registers[] = {{15, "DE"}, {35, "IR"}, {45, "EU"}, {55, "CH"}, {65, "AT"}};
    auto c = client();
    ASSERT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
    const QString order = c->AuftragsNr();
    for (const Case& k : {Case{"MAR", ew::markTexts(), true}, Case{"INH", ew::ownerTexts(), false},
                          Case{"VER", ew::representativeTexts(), false}}) {
        const QStringList texts = ex::textsWith(k.texts, QStringLiteral("()"));
        ASSERT_GE(texts.size(), 2) << k.field;
        for (const QString& text : texts) {
            const QString expression =
                QLatin1String(k.field) + QStringLiteral(" == ") + hvx::apostrophes::quoted(text);
            SCOPED_TRACE(expression.toStdString());
            int carried = 0;
            for (const auto& [code, iso] : registers) {
                const QSet<QString> expected = ex::holders(k.texts, code, text, k.figure);
                carried += int(expected.size());
                // The count, then the delivery in full.
                ASSERT_TRUE(c->GetAuftragsNr(order));
                ASSERT_TRUE(c->Search(QString(), expression, QString(), QLatin1String(iso), nullptr, true, 1, false))
                    << iso << ": " << c->ErrorDescription().toStdString();
                EXPECT_EQ(c->AnzMarken(), expected.size()) << iso;
                ASSERT_TRUE(c->Search(QString(), expression, QString(), QLatin1String(iso), nullptr, true, 4, true))
                    << iso << ": " << c->ErrorDescription().toStdString();
                QSet<QString> found;
                for (; !c->Eof(); c->ReadNext())
                    found.insert(c->Id());
                EXPECT_EQ(found, expected) << iso;
            }
            EXPECT_GT(carried, 0);
        }
    }
}

} // namespace
