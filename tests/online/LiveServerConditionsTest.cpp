// The local server searches the sample edition through the search object: an expression
// with a group that names no condition is answered with an error that names the term, not
// with every mark; a goods term with "<>" finds exactly the marks whose goods texts do not
// carry the word.

#include "LiveServerEdition.h"
#include "LiveServerFixture.h"
#include "tests/support/EditionWords.h"

using namespace livetest;

namespace liveserverconditions {

using LiveServerConditions = LiveServerFixture;

TEST_F(LiveServerConditions, AGroupWithoutAConditionIsAnsweredWithTheRefusal) {
    auto catalogue = std::make_shared<hvx::clsBestaende>();
    catalogue->LoadFile(sampleFolder() + QStringLiteral("VTR00.HVX"));
    hvx::LiveServer::Edition edition(sampleFolder(), catalogue);
    struct Case {
        const char* expression;
        const char* text;
    };
    const Case cases[] = {
        {"GES = 'X'", "<GES = 'X'> schränkt die Suche nicht ein"},
        {"MAR", "<MAR> schränkt die Suche nicht ein"},
        {"(MAR = 'ROT') OR (TYP = 'Z')", "<TYP = 'Z'> schränkt die Suche nicht ein"},
        {"(MAR = 'ROT') OR ()", "Mindestens 1 Suchbegriff muß eingegeben werden!"},
        {"CRY IN 'FR'", "<CRY IN 'FR'> schränkt die Suche im Bestand DE nicht ein"},
    };
    auto c = client();
    ASSERT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
    const QString order = c->AuftragsNr();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expression);
        QList<hvx::LiveServer::Edition::Mark> marks;
        QString error;
        EXPECT_FALSE(edition.search(QString::fromUtf8(k.expression), {15, 35}, hvx::LiveServer::Edition::Level::List,
                                    false, marks, error));
        EXPECT_EQ(error.toStdString(), k.text);
        EXPECT_TRUE(marks.isEmpty());
        // The client's count request fails rather than counting every mark.
        ASSERT_TRUE(c->GetAuftragsNr(order));
        EXPECT_FALSE(c->Search(QString(), QString::fromUtf8(k.expression), QString(), QStringLiteral("DE"), nullptr,
                               true, 1, false));
        EXPECT_EQ(c->AnzMarken(), 0);
    }
}

TEST_F(LiveServerConditions, NotCoffeeLeavesOutTheMarksWhoseGoodsCarryCoffee) {
    const editionwords::Texts goods = editionwords::readTexts(QStringLiteral("SELECT ID, Waren FROM t_Waren"));
    const QSet<QString> coffee = editionwords::carriers(goods, 15, QStringLiteral("KAFFEE"));
    ASSERT_FALSE(coffee.isEmpty());
    const qsizetype all = editionwords::markTexts().at(15).size();
    auto c = client();
    ASSERT_TRUE(c->GetAuftragsNr(QString())) << c->ErrorDescription().toStdString();
    ASSERT_TRUE(c->Search(QString(), QStringLiteral("WAR <> 'KAFFEE'"), QString(), QStringLiteral("DE"), nullptr, true,
                          4, true))
        << c->ErrorDescription().toStdString();
    QSet<QString> found;
    for (; !c->Eof(); c->ReadNext()) found.insert(c->Id());
    EXPECT_EQ(found.size(), all - coffee.size());
    EXPECT_TRUE(QSet<QString>(found).intersect(coffee).isEmpty());
}

} // namespace liveserverconditions
