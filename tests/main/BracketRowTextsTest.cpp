// Brackets a mark row refuses: "<>" and "~" with brackets, and word groups not written as
// the row reads them. Beyond "Ungültiger Suchstring in Zeile 1" the row says why and what to
// type, in the program's language, whole in the message area of the search dialog and of
// the batch job editor under each desktop font, and what it says to type is accepted and
// searched. The search's own refusals reach the dialog and a batch job in the program's
// language too.

#include "DrivenSearchDialog.h"

#include "main/batch/frmSucheBatch.h"
#include "search/clsSearch.h"
#include "tests/support/PickEntry.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QClipboard>

using namespace hvx;

namespace bracketrows {

struct Refusal {
    const char* name;
    const char* op;
    const char* typed;
    const char* de;
    const char* en;
};

const Refusal kRefusals[] = {
    {"ungleich", "<>", "(Rot) OR (Blau)",
     "Ungültiger Suchstring in Zeile 1: Wortgruppen in Klammern sind nur mit dem Operator = möglich; ein Wort "
     "schließen Sie mit \"!\" davor aus, z. B. (ROT !BLAU).",
     "Invalid searchstring in row 1: word groups in brackets are only possible with the operator =; exclude a word "
     "with \"!\" in front of it, e.g. (RED !BLUE)."},
    {"aehnlich", "~", "(Rot)(Blau)",
     "Ungültiger Suchstring in Zeile 1: Klammern sind bei der Ähnlichkeitssuche nicht möglich. Bitte geben Sie die "
     "Wörter ohne Klammern ein; mehrere Wortgruppen in der Profirecherche jede in einer eigenen Zeile mit ~, die "
     "Zeilen mit ODER verbunden.",
     "Invalid searchstring in row 1: brackets are not possible in a similarity search. Please enter the words without "
     "brackets; several groups of words in the professional search each in a row of its own with ~, the rows "
     "joined by OR."},
    {"gruppen", "=", "(Rot) (Blau)",
     "Ungültiger Suchstring in Zeile 1: Jede Wortgruppe steht in eigenen Klammern und enthält mindestens ein Wort; "
     "zwischen den Gruppen steht OR mit einem Leerzeichen davor und danach, z. B. (ROT WEISS) OR (BLAU).",
     "Invalid searchstring in row 1: each group of words stands in brackets of its own and holds at least one word; "
     "between the groups stands OR with a blank before and after it, e.g. (RED WHITE) OR (BLUE)."},
};

struct BracketRows : searchtest::DrivenSearchDialog {
    void SetUp() override {
        DrivenSearchDialog::SetUp();
        param->setPreSearch(false);
    }
    // Every text of the window fits where it is shown; a picture of it for people to look at.
    static void expectWhole(QWidget* window, const QString& picture) {
        testsupport::WindowTextCheck::settle();
        const QStringList cut = testsupport::cutTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        testsupport::screenshot(window, picture);
    }
};

// The search dialog's professional page and the batch job editor, German and English,
// under each of the four desktop fonts.
TEST_F(BracketRows, TheRowSaysWhyAndWhatToTypeWholeInEveryLanguageAndFont) {
    for (const char* family : testsupport::kDesktopFamilies) {
        const testsupport::WidgetFont font{QString::fromLatin1(family)};
        ASSERT_TRUE(testsupport::familyInUse(QString::fromLatin1(family))) << family;
        for (const char* language : {"DE", "EN"}) {
            const bool english = QLatin1String(language) == QLatin1String("EN");
            param->setPgmSprache(language);
            open();
            page(2);
            auto editor = std::make_unique<frmSucheBatch>(*context, *prompts.prompt, [] {});
            editor->open(0, nullptr);
            editor->show();
            QLineEdit* editorBox = editor->ctlSearch()->Suchzeile(1)->txtValue();
            for (const Refusal& r : kRefusals) {
                SCOPED_TRACE(std::string(r.name) + ", " + language + ", " + family);
                const QString message = QString::fromUtf8(english ? r.en : r.de);
                pick(1, "cboOperator", QString::fromLatin1(r.op));
                type(1, QString::fromUtf8(r.typed));
                EXPECT_EQ(shown(), message);
                EXPECT_TRUE(mask().Eingabezeile(1)->valueRefused());
                expectNothingSearched();
                expectWhole(dialog.get(), QStringLiteral("search_row_brackets_%1_%2_%3")
                                              .arg(QLatin1String(r.name), QLatin1String(language),
                                                   QString::fromLatin1(family).remove(u' ')));

                auto* op = editor->ctlSearch()->Suchzeile(1)->findChild<QComboBox*>(QStringLiteral("cboOperator"));
                ASSERT_TRUE(op && testsupport::pickEntry(*op, op->findText(QLatin1String(r.op))));
                editorBox->setFocus();
                editorBox->selectAll();
                QTest::keyClick(editorBox, Qt::Key_Delete);
                QTest::keyClicks(editorBox, QString::fromUtf8(r.typed));
                testsupport::WindowTextCheck::settle();
                EXPECT_EQ(editor->lblSuche()->text().trimmed(), message);
                EXPECT_FALSE(editor->cmdHinzufuegen()->isEnabled());
                expectWhole(editor.get(), QStringLiteral("batch_editor_row_brackets_%1_%2_%3")
                                              .arg(QLatin1String(r.name), QLatin1String(language),
                                                   QString::fromLatin1(family).remove(u' ')));
            }
            // The similarity page's one mark row says the same: its advice names the
            // professional search, where rows are joined.
            editor.reset();
            page(1);
            type(1, QStringLiteral("(Rot)(Blau)"));
            EXPECT_EQ(shown(), QString::fromUtf8(english ? kRefusals[1].en : kRefusals[1].de));
            expectNothingSearched();
            expectWhole(dialog.get(), QStringLiteral("search_row_brackets_similarity_page_%1_%2")
                                          .arg(QLatin1String(language), QString::fromLatin1(family).remove(u' ')));
        }
    }
    EXPECT_EQ(context->batch.Count(), 0);
}

// What the messages say to type is taken: a word negated by "!" in a group under "=",
// groups joined by OR, and a similarity row per word joined by ODER, which finds the marks
// similar to either word.
TEST_F(BracketRows, WhatTheMessagesSayToTypeIsSearched) {
    page(2);
    pick(9, "cboStatus", QString());
    type(1, QStringLiteral("(Rot !Blau)"));
    EXPECT_EQ(shown(), QStringLiteral("MAR = '(ROT !BLAU)'"));
    type(1, QStringLiteral("(Rot) OR (Blau)"));
    EXPECT_EQ(shown(), QStringLiteral("(MAR = '(ROT) OR (BLAU)')"));
    EXPECT_TRUE(weiter()->isEnabled());

    pick(1, "cboOperator", QStringLiteral("~"));
    type(1, QStringLiteral("Rot"));
    pick(2, "cboAndOr", QStringLiteral("ODER"));
    pick(2, "cboField", QStringLiteral("Markentext"));
    pick(2, "cboOperator", QStringLiteral("~"));
    type(2, QStringLiteral("Blau"));
    EXPECT_EQ(shown(), QStringLiteral("(MAR ~ 'ROT') OR (MAR ~ 'BLAU')"));

    std::map<qint16, QSet<QString>> either;
    for (const char* word : {"ROT", "BLAU"}) {
        // Each word alone, searched as the dialog searches.
        clsSearch alone;
        auto result = std::make_shared<clsResult>();
        alone.setResult(result);
        alone.setIndexpath(searchtest::sample());
        alone.FileSet(QStringLiteral("1535455565"));
        const QString term = QStringLiteral("MAR ~ '%1'").arg(QLatin1String(word));
        if (param->UseExecuteJoin()) alone.ExecuteJoin(1, term);
        else alone.Execute(1, term);
        ASSERT_EQ(alone.ErrorCode(), 0) << alone.ErrorDescription().toStdString();
        alone.FillResultListe(1);
        for (const auto& [code, ids] : searchtest::hitIds(*result, 1)) either[code].unite(ids);
    }
    const auto found = search();
    int total = 0;
    for (qint16 code : {15, 35, 45, 55, 65}) {
        const QSet<QString> want = either.count(code) ? either.at(code) : QSet<QString>();
        total += int(want.size());
        EXPECT_EQ(found.count(code) ? found.at(code) : QSet<QString>(), want) << "register " << code;
    }
    EXPECT_GT(total, 0);
}

// ---- The search's own refusals in the program's language -----------------------------------

QString rowCaption(QWidget& dialog, const char* name, int row) {
    for (QLabel* l : dialog.findChildren<QLabel*>(QLatin1String(name)))
        if (l->property("row").toInt() == row) return l->text();
    return {};
}

struct SearchRefusal {
    const char* name;
    qint32 code;
    const char* de;
    const char* en;
};

// The rows of a search with more conditions than a statement takes: one mark row of 501
// words, pasted.
QString manyWords() {
    QStringList words;
    for (int i = 1; i <= clsSearch::kMaxTerms + 1; ++i) words << QStringLiteral("W%1").arg(i);
    return words.join(u' ');
}

// The refusal shows in the register's row of the run page, and a batch job records it, in
// German in the German program and in English in the English one: a search of more
// conditions than a statement takes from the form's rows, and expressions the rows never
// write, as the form would report them.
TEST_F(BracketRows, TheSearchsRefusalIsInTheProgramsLanguage) {
    const SearchRefusal cases[] = {
        {"bedingungen", clsSearch::ErrExpressionTooLong,
         "Der Suchausdruck hat mehr als 500 Suchbegriffe; bitte weniger Wortgruppen oder Zeilen eingeben oder die "
         "Suche auf mehrere Suchen aufteilen.",
         "The search expression has more than 500 terms; please enter fewer word groups or rows, or split the search "
         "into several searches."},
        {"ungleich", clsSearch::ErrNegatedGroupList,
         "Wortgruppen in Klammern nur mit dem Operator = möglich; ein Wort schließt \"!\" davor aus, z. B. (ROT !BLAU)",
         "Word groups in brackets only with the operator =; \"!\" in front of a word excludes it, e.g. (RED !BLUE)"},
        {"aehnlich", clsSearch::ErrBracketsInSimilarity,
         "Klammern bei der Ähnlichkeitssuche nicht möglich; eine Wortgruppe ohne Klammern schreiben, mehrere als "
         "Begriffe mit OR verbunden, z. B. MAR ~ 'ROT' OR MAR ~ 'BLAU'",
         "Brackets not possible in a similarity search; write a word group without brackets, several as terms joined "
         "by OR, e.g. MAR ~ 'RED' OR MAR ~ 'BLUE'"},
    };
    const QString raw[] = {QString(), QStringLiteral("MAR <> '(ROT)'"), QStringLiteral("MAR ~ '(ROT)(BLAU)'")};
    for (const char* language : {"DE", "EN"}) {
        const bool english = QLatin1String(language) == QLatin1String("EN");
        param->setPgmSprache(language);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const SearchRefusal& c = cases[i];
            SCOPED_TRACE(std::string(c.name) + ", " + language);
            const QString text = QString::fromUtf8(english ? c.en : c.de);
            open();
            page(2);
            pick(9, "cboStatus", QString());
            QLineEdit* box = row(1)->txtValue();
            box->setFocus();
            if (raw[i].isEmpty()) {
                QApplication::clipboard()->setText(manyWords());
                box->selectAll();
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                QCoreApplication::processEvents();
                ASSERT_TRUE(shown().startsWith(QStringLiteral("MAR = 'W1' AND MAR = 'W2'"))) << shown().left(80).toStdString();
            } else {
                type(1, QStringLiteral("Rot"));
                dialog->presenter().ctlSearch_Change(raw[i]);
            }
            ASSERT_TRUE(weiter()->isEnabled());
            QTest::mouseClick(weiter(), Qt::LeftButton);
            frmSearch& p = dialog->presenter();
            EXPECT_EQ(p.lError, c.code);
            EXPECT_EQ(p.sError, text);
            EXPECT_EQ(rowCaption(*dialog, "lblSearch", 1), text);
            EXPECT_EQ(rowCaption(*dialog, "lblAnz", 1), QString::number(c.code));
            EXPECT_EQ(context->result.AnzMarken(p.iListe), 0);
            testsupport::screenshot(dialog.get(), QStringLiteral("search_refused_%1_%2")
                                                      .arg(QLatin1String(c.name), QLatin1String(language)));
        }
        // A batch job over the same rows records the refusal in the program's language.
        dialog.reset();
        HeadlessSearchView port;
        frmSearch job(*context, port);
        job.Form_Load();
        searchtest::runBatch(job, QStringLiteral("P") + QChar(250) + QStringLiteral("0|MAR|=|") + manyWords(),
                             QStringLiteral("DE"));
        EXPECT_EQ(job.lError, clsSearch::ErrExpressionTooLong);
        EXPECT_EQ(job.sError, QString::fromUtf8(english ? cases[0].en : cases[0].de));
    }
}

} // namespace bracketrows
