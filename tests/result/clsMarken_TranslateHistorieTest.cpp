// English history texts: the three replacement lists and the one-pass replacement.

#include "result/render/clsMarken_TranslateHistorie.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace hvx::historientexte;

namespace {

// Copies the text before the call, since TranslateHistorie writes its result back into the
// variable it is given, while the callers here hold const texts.
QString translated(const QString& text, const QString& reg) {
    QString t = text;
    return TranslateHistorie(t, reg);
}

} // namespace

// The numbers fix the length of each list, so adding or dropping a pair means changing its number
// here too. The German text works as the key of a pair: QSet compares exactly, so two texts that
// differ only in case count as two keys, while a true repeat fails.
TEST(TranslateHistorie, ListsHaveTheirSizesAndEveryPairHasEnglish) {
    const std::pair<const char*, size_t> sizes[] = {{"IR", 229}, {"EU", 152}, {"DE", 172}};
    for (const auto& [reg, size] : sizes) {
        const auto liste = ListeFuer(QString::fromLatin1(reg));
        EXPECT_EQ(liste.size(), size) << reg;
        QSet<QString> seen;
        for (const Paar& p : liste) {
            const QString german = QString::fromUtf16(p.german);
            // Trimming first makes an English text of nothing but blanks fail like an empty one.
            EXPECT_FALSE(QString::fromUtf16(p.english).trimmed().isEmpty())
                << reg << ' ' << german.toStdString();
            EXPECT_FALSE(seen.contains(german)) << reg << ' ' << german.toStdString();
            seen.insert(german);
        }
    }
}

// Each German text alone comes out as exactly its own English: no earlier pair breaks
// it up and no later pair rewrites the English put in ("Marke" in "Market" or "MarkenG",
// "Korea" in the English of "Nord-Korea").
TEST(TranslateHistorie, NoPairRewritesTheEnglishOfAnother) {
    for (const char* reg : {"IR", "EU", "DE"}) {
        for (const Paar& p : ListeFuer(QString::fromLatin1(reg))) {
            const QString german = QString::fromUtf16(p.german);
            EXPECT_EQ(translated(german, reg), QString::fromUtf16(p.english))
                << reg << ' ' << german.toStdString();
        }
    }
}

TEST(TranslateHistorie, Examples) {
    struct Case {
        const char* reg;
        QString text;
        QString expected;
    };
    // Matching is case-sensitive ("seite 3" stays) and needs no word boundary: in DE,
    // "Widerspruchsfrist" becomes "Oppositionsfrist". A longer German text goes as one piece: in
    // IR "Veröffentlichungs-Heft 5" gives "Issue number 5", and "Inhaber" with two blanks behind
    // it gives "Owners concerned", while "Inhaber Muster" gives "Owner Muster". The same word can
    // differ by register, as "Heft" does with "Issue number", "Bulletin" and "Issue".
    const Case cases[] = {
        {"IR", "Heft 12, Seite 7", "Issue number 12, Page 7"},
        {"EU", "Heft 12, Seite 7", "Bulletin 12, Page 7"},
        {"DE", "Heft 12, Seite 7", "Issue 12, Page 7"},
        {"IR", "Inhaber  ", "Owners concerned"},
        {"IR", "Inhaber Muster", "Owner Muster"},
        {"IR", "Alle Länder sind betroffen", "All designated parties are affected"},
        {"IR", "Länder: DE", "Countries: DE"},
        {"IR", "seite 3", "seite 3"},
        {"IR", "Seite 3", "Page 3"},
        {"IR", "Veröffentlichungs-Heft 5", "Issue number 5"},
        {"DE", "Veröffentlichungs-Heft 5", "Publication issue 5"},
        {"DE", "Stand", "Status"},
        {"IR", "Stand", "Stand"},
        {"DE", "Widerspruchsfrist", "Oppositionsfrist"},
        {"EU", "Widerspruchsnummer: 4711", "Opposition number: 4711"},
        {"EU", "Schwedisch", "Swedish"},
        {"IR", "Italien, Nord-Korea, Korea",
         "Italy, Democratic People's Republic of Korea, Republic of Korea"},
        {"IR", "Harmonisierungsamt für den Binnenmarkt (OHIM)",
         "Office for Harmonization in the Internal Market (OHIM)"},
        {"DE", "nicht unterscheidungskräftige Marke (8 Abs.2 Nr.1)",
         "trademark devoid of any distinctive character (Section 8(2) No. 1)"},
        {"DE", "Anträge Dritter auf Löschung der eingetragenen Marke gemäß §50 MarkenG",
         "Applications by third parties for cancellation of the registered trademark under §50 MarkenG"},
        {"IR", "Vertreter Meier; Marke Seite 4, Heft 2", "Agent Meier; Trademark Page 4, Issue number 2"},
        {"EU", "Vertreter; Marke", "Representative; Trade mark"},
        {"DE", "Vertreter; Marke", "Representatives; Trademark"},
        {"DE", "Marke Marke", "Trademark Trademark"},
        {"IR", "Designierte vertragschließende Partei(en), für die die zweite Rate bezahlt wurde DE, FR",
         "Designated contracting party(ies) for which the second instalment has been paid DE, FR"},
    };
    for (const Case& c : cases) {
        // The row is const and the call changes its argument, so each row works on a copy that is
        // then checked as well as the return value.
        QString text = c.text;
        EXPECT_EQ(TranslateHistorie(text, c.reg), c.expected) << c.reg << ' ' << c.text.toStdString();
        EXPECT_EQ(text, c.expected) << "the variable holds the result";
    }
    // A null text has to come back empty for each of the three registers; Qt compares null and
    // empty strings as equal.
    for (const char* reg : {"IR", "EU", "DE"})
        EXPECT_EQ(translated(QString(), reg), QString()) << reg;
}

TEST(TranslateHistorie, OtherRegisterCodesLeaveTheTextAlone) {
    // Codes are compared exactly, without trimming or case folding: "ir" and "IR " find no list.
    // ListeFuer then returns an empty list, and both the returned text and the variable keep the
    // German.
    for (const QString& reg : {QStringLiteral("CH"), QStringLiteral(" IR"), QStringLiteral("ir"),
                               QStringLiteral("IR "), QString()}) {
        QString text = QStringLiteral("Heft 12, Seite 7");
        const QString before = text;
        EXPECT_EQ(TranslateHistorie(text, reg), before) << reg.toStdString();
        EXPECT_EQ(text, before);
        EXPECT_TRUE(ListeFuer(reg).empty());
    }
}
