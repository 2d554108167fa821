// Words with an umlaut, "ß", an apostrophe or dots, taken from the sample edition's own
// mark texts, owners and representatives: the search dialog's search, typed with the
// letter, spelled out or with a wildcard, finds in every register exactly the marks whose
// texts carry the word, counted from those texts; plain words are the controls.

#include "SearchFixture.h"
#include "common/SearchFold.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "tests/support/EditionWords.h"

using hvx::frmSearch;
using hvx::HeadlessSearchView;
using searchtest::sample;

namespace {

namespace ew = editionwords;

const QString kTabSeparator(QChar(250));

// The ways a user types a word: as written, with umlauts and "ß" spelled out, and with a
// wildcard after its first special character (an umlaut, "ß", an apostrophe or a dot; a
// dot or apostrophe takes the letter after it along, so the pattern stays one word's) and,
// for a letter, before it.
// The word as written and, where that differs, spelled out.
QStringList spellings(const QString& word) {
    QString spelled = word;
    for (auto [from, to] : {std::pair{u'ä', "ae"},
                            {u'ö', "oe"},
                            {u'ü', "ue"},
                            {u'Ä', "Ae"},
                            {u'Ö', "Oe"},
                            {u'Ü', "Ue"},
                            {u'ß', "ss"}})
        spelled.replace(QChar(from), QLatin1String(to));
    spelled.remove(u'\'');
    return spelled == word ? QStringList{word} : QStringList{word, spelled};
}

QStringList typings(const QString& word) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < word.size() && at < 0; ++i)
        if (!word.at(i).isLetter() || ew::special().contains(word.at(i))) at = i;
    QStringList out = spellings(word);
    if (at < 0) {
        out << word.left(2) + u'*';
    } else if (word.at(at).isLetter()) {
        out << word.left(at + 1) + u'*';
        if (word.size() - at >= 3) out << u'*' + word.mid(at);
    } else if (at + 1 < word.size() && word.at(at + 1).isLetter()) {
        out << word.left(at + 2) + u'*';
    } else if (at > 0) {
        out << word.left(at) + u'*';
    }
    return out;
}

struct SampleWordSearch : searchtest::SearchFixture {
    HeadlessSearchView port;
    std::unique_ptr<frmSearch> s;
    QString lastExpression; // what the dialog searched for last

    // The batch path of the search dialog, each search with a dialog of its own on an empty
    // result: fill the tab, search, fill the hit list. Returns the hit ids by register
    // code; fails the test with the dialog's error.
    std::map<qint16, QSet<QString>> search(const QString& tab, const QString& row) {
        s.reset();
        context->result.Init();
        s = std::make_unique<frmSearch>(*context, port);
        s->Form_Load();
        searchtest::runBatch(*s, tab + kTabSeparator + row, QStringLiteral("DE,IR,EU,CH,AT"));
        EXPECT_EQ(s->lError, 0) << row.toStdString() << ": " << s->sError.toStdString();
        lastExpression = s->Suchstring();
        return searchtest::hitIds(context->result, s->iListe);
    }
    // Every typing of every word finds in every register exactly the marks whose texts carry
    // it; `similar` asks only that the similarity search find those marks among its hits.
    void checkWords(const QString& tab, const QString& field, const QString& op, const QStringList& words,
                    const ew::Texts& texts, bool similar = false) {
        ASSERT_FALSE(words.isEmpty()) << "the sample edition holds no such word for " << field.toStdString();
        for (const QString& word : words)
            for (const QString& typed : similar ? spellings(word) : typings(word)) {
                SCOPED_TRACE((tab + u' ' + field + u' ' + op + u' ' + typed).toStdString());
                const auto hits = search(tab, QStringLiteral("|%1|%2|%3").arg(field, op, typed));
                int carried = 0;
                for (qint16 code : ew::kCodes) {
                    const QSet<QString> expected = ew::carriers(texts, code, typed);
                    carried += int(expected.size());
                    const QSet<QString> found = hits.count(code) ? hits.at(code) : QSet<QString>();
                    if (similar) {
                        const QSet<QString> missing = QSet<QString>(expected).subtract(found);
                        EXPECT_TRUE(missing.isEmpty())
                            << "register " << code << ": " << missing.size() << " of " << expected.size()
                            << " marks missing, e.g. "
                            << (missing.isEmpty() ? "" : missing.begin()->toStdString());
                    } else {
                        EXPECT_EQ(found.size(), expected.size())
                            << "register " << code << ", searched " << lastExpression.toStdString();
                        EXPECT_EQ(found, expected) << "register " << code;
                    }
                }
                EXPECT_GT(carried, 0) << "no mark of the edition carries it";
            }
    }
};

TEST_F(SampleWordSearch, MarkWordsWithUmlautsAndSharpSAreFoundHoweverTyped) {
    QStringList words = ew::wordsWith(ew::markTexts(), ew::special());
    words << ew::wordsWith(ew::markTexts(), QStringLiteral("'")) << ew::plainWord(ew::markTexts());
    ASSERT_TRUE(std::any_of(words.begin(), words.end(), [](const QString& w) { return w.contains(u'ß'); }))
        << "the sample edition should hold a mark word with ß";
    checkWords(QStringLiteral("I"), QStringLiteral("MAR"), QStringLiteral("="), words, ew::markTexts());
}

TEST_F(SampleWordSearch, OwnerWordsWithUmlautsAndDotsAreFoundHoweverTyped) {
    QStringList words = ew::wordsWith(ew::ownerTexts(), ew::special());
    words << ew::wordsWith(ew::ownerTexts(), QStringLiteral("."), 10) << ew::plainWord(ew::ownerTexts());
    ASSERT_TRUE(words.contains(QStringLiteral("S.A."))) << words.join(u' ').toStdString();
    // A bracket is an operator of the owner row of this page, which refuses a word that
    // holds one ("Co.)"); such a name is searched whole, with "==" (SampleExactTextSearch).
    words.removeIf([](const QString& w) { return w.contains(u'(') || w.contains(u')'); });
    checkWords(QStringLiteral("I"), QStringLiteral("INH"), QStringLiteral("="), words, ew::ownerTexts());
}

TEST_F(SampleWordSearch, RepresentativeWordsWithUmlautsAreFoundHoweverTyped) {
    QStringList words = ew::wordsWith(ew::representativeTexts(), ew::special());
    words << ew::plainWord(ew::representativeTexts());
    // Only the professional search has a representative row.
    checkWords(QStringLiteral("P"), QStringLiteral("VER"), QStringLiteral("="), words,
               ew::representativeTexts());
}

TEST_F(SampleWordSearch, TheProfessionalSearchFindsTheSameMarks) {
    QStringList words = ew::wordsWith(ew::markTexts(), QStringLiteral("ß"));
    checkWords(QStringLiteral("P"), QStringLiteral("MAR"), QStringLiteral("="), words, ew::markTexts());
    checkWords(QStringLiteral("P"), QStringLiteral("INH"), QStringLiteral("="),
               ew::wordsWith(ew::ownerTexts(), QStringLiteral("ü")), ew::ownerTexts());
}

TEST_F(SampleWordSearch, TheSimilaritySearchFindsEveryMarkThatCarriesTheWord) {
    QStringList words = ew::wordsWith(ew::markTexts(), QStringLiteral("üß"));
    words << ew::plainWord(ew::markTexts());
    checkWords(QStringLiteral("S"), QStringLiteral("MAR"), QStringLiteral("~"), words, ew::markTexts(), true);
}

// Mark texts typed into the identity search's mark row as the register shows them find
// every mark that shows them, in every register: each text with a character the search
// form drops or splits at ("Yahoo!", "L'Arbre", "Café-Bar & Co."), and for each umlaut, "ß"
// and "é" the texts shown by most marks; the texts with "!" in the similarity search too.
// A text whose word begins with "!" ("!Ahoi") leaves that word out, as the mark editor's
// help says: it finds none of the marks that show it.
TEST_F(SampleWordSearch, MarkTextsTypedAsShownFindTheirOwnMarks) {
    std::map<QString, std::map<qint16, QSet<QString>>> own; // text, register, ids
    QHash<QString, int> shownBy;
    for (const auto& [code, texts] : ew::markTexts())
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const QString text = QString(it.value()).remove(QStringLiteral(" <FIG>")).trimmed();
            if (text.isEmpty()) continue;
            own[text][code].insert(it.key());
            ++shownBy[text];
        }
    QStringList typed;
    // The mark row takes brackets as the operators of its list of word groups and refuses
    // them in a text: a text with brackets ("Hallo (Welt)") is searched whole, with "=="
    // (SampleExactTextSearch).
    for (const auto& [text, byCode] : own)
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isLetterOrNumber() && c != u' '; }) &&
            !text.contains(u'(') && !text.contains(u')'))
            typed << text;
    ASSERT_TRUE(typed.contains(QStringLiteral("Yahoo!")) && typed.contains(QStringLiteral("!Ahoi")))
        << "the sample edition should hold marks with \"!\": " << typed.join(u' ').toStdString();
    QStringList byMarks = shownBy.keys();
    std::sort(byMarks.begin(), byMarks.end(), [&](const QString& a, const QString& b) {
        return shownBy[a] != shownBy[b] ? shownBy[a] > shownBy[b] : a < b;
    });
    for (QChar letter : ew::special() + QStringLiteral("é")) {
        int taken = 0;
        for (const QString& text : byMarks)
            if (taken < 3 && text.contains(letter) && !typed.contains(text)) {
                typed << text;
                ++taken;
            }
    }
    int marks = 0;
    QStringList lost;
    const auto check = [&](const QString& tab, const QString& op, const QString& text) {
        SCOPED_TRACE((tab + u' ' + op + u' ' + text).toStdString());
        const auto hits = search(tab, QStringLiteral("|MAR|%1|%2").arg(op, text));
        for (const auto& [code, ids] : own[text]) {
            const QSet<QString> found = hits.count(code) ? hits.at(code) : QSet<QString>();
            for (const QString& id : ids)
                if (!found.contains(id)) lost << QStringLiteral("%1 %2 \"%3\"").arg(op, id, text);
            marks += int(ids.size());
        }
    };
    const auto leavesOut = [](const QString& text) { return hvx::searchfold::wordValue(text, true).contains(u'!'); };
    for (const QString& text : typed)
        if (!leavesOut(text)) check(QStringLiteral("I"), QStringLiteral("="), text);
    // The similarity search reads the mark row's "!" inside or after a word alike.
    for (const QString& text : typed)
        if (text.contains(u'!') && !leavesOut(text)) check(QStringLiteral("S"), QStringLiteral("~"), text);
    EXPECT_GT(marks, 50);
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << marks << " marks not found by their own text: "
                                << lost.join(QStringLiteral(", ")).toStdString();

    int leftOut = 0;
    for (const QString& text : typed) {
        if (!leavesOut(text)) continue;
        SCOPED_TRACE(text.toStdString());
        const auto hits = search(QStringLiteral("I"), QStringLiteral("|MAR|=|") + text);
        for (const auto& [code, ids] : own[text]) {
            const QSet<QString> found = hits.count(code) ? hits.at(code) : QSet<QString>();
            EXPECT_FALSE(found.intersects(ids)) << "register " << code;
            EXPECT_FALSE(found.isEmpty()) << "register " << code << ": the marks without the word";
            leftOut += int(ids.size());
        }
    }
    EXPECT_GT(leftOut, 0) << "no mark of the edition shows a text with \"!\" before a word";
}

} // namespace
