// Answering, the answer-all bar, the lists of firms and the browser's menu commands in the
// running result browser, driven as a user drives them.

#include "ResultBrowserFixture.h"
#include "main/browser/BrowserAnswering.h"
#include "main/browser/GruppierungSortierung.h"
#include "main/core/DialogPrompt.h"
#include "main/core/ModMain_Datei.h"
#include "main/mainwindow/TreeWidgetView.h"
#include "searchform/views/TreeWidgetSink.h"
#include "support/Lookup.h"
#include "support/Screenshot.h"
#include "support/TextFit.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>

#include <cmath>

using namespace browsertest;
using namespace hvx;

namespace {

// The tests fill the lists with twoLists(), install the browser and build its tree. After a click
// they fire the fixture's timer by hand before they read the grid or the selected node. Node keys
// are put together from numbers: L1B15M2 is mark 2 in register 15 of list 1, L1B15 is the
// register's node and L1 the list's. When a list is grouped by hit word, its group nodes are L1T
// and the hit word, as in L1TABC.
class BrowserAnsweringTest : public ResultBrowserFixture {
protected:
    // List 1 gets three marks and takes the kind asked for; list 2 gets one mark and stays a
    // similarity search, so that a test can tell whether a command touched the wrong list.
    void twoLists(hvxRecherchetyp kind = hvx_recherche_Aehnlich) {
        clsResult::LoadBestaende(QStringLiteral("15|DE|Deutsche Marken|German marks\r\n"
                                                "75|FI|Firmen|Firms\r\n"));
        for (qint16 ldx : {1, 2}) {
            context.result.setRecherchetyp(ldx, ldx == 1 ? kind : hvx_recherche_Aehnlich);
            context.result.setName(ldx, ldx == 1 ? QStringLiteral("Sonne") : QStringLiteral("Mond"));
        }
        // Firms go into slot 75, so their keys read L1B75M1 and so on. List 2 uses slot 15 in
        // either case.
        const qint16 slot = kind == hvx_recherche_Firmen ? 75 : 15;
        // The three hit words differ in how they hold ABC: as the whole text, as one word of two,
        // and only as the beginning of a longer word.
        const char* hits[] = {"ABC", "XYZ ABC", "ABCD"};
        for (int i = 0; i < 3; ++i) {
            // Marks count from 1 while i counts from 0, so the first is MARKE 1 with "300". The
            // mark has to be added before its hit word can be set under that number.
            addMark(1, slot, QStringLiteral("MARKE %1").arg(i + 1), QStringLiteral("30%1").arg(i));
            context.result.Bestand(1)->Marken(slot)->setTreffer(i + 1, QString::fromLatin1(hits[i]));
        }
        addMark(2, 15, QStringLiteral("MOND"));
        context.result.Bestand(2)->Marken(15)->setTreffer(1, QStringLiteral("ABC"));
        // The tests start from an unchanged result, so a raised flag later on comes from their own
        // steps.
        context.result.setGeaendert(false);
    }
    hvx_Antwort antwort(qint16 ldx, qint16 bdx, qint32 mdx) {
        return context.result.Bestand(ldx)->Marken(bdx)->Antwort(mdx);
    }
};

// The steps build on each other: the Ja typed for mark 1 is what the answer-all bar later
// overwrites, and the wildcard then reaches the one hit the plain word left out.
TEST_F(BrowserAnsweringTest, KeysInTheGridAndTheAnswerAllBar) {
    twoLists();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    click(QStringLiteral("L1B15"));
    timer->fire();
    QTableWidget* grid = b.hitList().ctlUniGrid();
    ASSERT_EQ(grid->rowCount(), 3);
    auto* txt = window.findChild<QLineEdit*>(QStringLiteral("txtAlle"));
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(txt->text(), QStringLiteral("ABC")); // the first row's hit word

    grid->setFocus();
    grid->setCurrentCell(0, 3);
    // A small y counts as Ja. The answer goes to the current row, and the next row becomes
    // current, which is why the bar's text moves on to the second hit word.
    QTest::keyClicks(grid, QStringLiteral("y"));
    EXPECT_EQ(antwort(1, 15, 1), hvx_antwort_Ja);
    EXPECT_TRUE(context.result.Geaendert());
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(txt->text(), QStringLiteral("XYZ ABC"));
    EXPECT_EQ(b.sink().contains(QStringLiteral("L1B15M1")), true);

    // "ABC" answers the hits whose hit word holds the word ABC, in this list only.
    txt->setText(QStringLiteral("abc"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdAllNein")), Qt::LeftButton);
    // Mark 1 already held Ja, so the bar replaces answers that were given before. Case does not
    // matter, "XYZ ABC" matches through its second word, and ABCD is left alone because ABC is
    // only part of it. The mark in list 2 also has the hit word ABC and keeps its state.
    EXPECT_EQ(antwort(1, 15, 1), hvx_antwort_Nein);
    EXPECT_EQ(antwort(1, 15, 2), hvx_antwort_Nein);
    EXPECT_EQ(antwort(1, 15, 3), hvx_antwort_Unbeantwortet);
    EXPECT_EQ(antwort(2, 15, 1), hvx_antwort_Unbeantwortet);
    // Column 0 tells the answer by its number of blanks, which gives the column something to sort
    // by: three for Nein, four for unanswered and, in the test of the firms' order, one for Ja.
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("   "));
    EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("    "));
    txt->setText(QStringLiteral("ABC*"));
    // The star lets the word go on after ABC, so the third hit, ABCD, is answered as well.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdAllUnsicher")), Qt::LeftButton);
    EXPECT_EQ(antwort(1, 15, 3), hvx_antwort_Hinweis);
    EXPECT_TRUE(b.Tree()->isVisible());

    // Enter opens the current row's mark.
    grid->setCurrentCell(2, 3);
    QTest::keyClick(grid, Qt::Key_Return);
    timer->fire();
    // Grid rows count from 0 and marks from 1: row 2 of the unsorted grid is mark 3.
    EXPECT_EQ(browser::ResultBrowser::keyOf(b.selectedNode()), QStringLiteral("L1B15M3"));
    EXPECT_EQ(shownPanel()->objectName(), QStringLiteral("pnlRTF"));
}

// The four answer-all buttons as the user sees them: their letters, "_" for no answer,
// each on its answer's colour (green, red, yellow, grey) under every style Qt offers and
// under small and large fonts, and the letter readable on it; in both languages.
TEST_F(BrowserAnsweringTest, TheAnswerAllButtonsShowTheirLetterOnTheirColour) {
    const struct {
        const char* name;
        const char* caption;
        QColor back;
    } buttons[] = {{"cmdAllJa", "J", QColor(0, 192, 0)},
                   {"cmdAllNein", "N", QColor(192, 0, 0)},
                   {"cmdAllUnsicher", "U", QColor(192, 192, 0)},
                   {"cmdAllLeer", "_", QColor(224, 224, 224)}};
    // Each family is tried at one size, giving four pairs and not sixteen. The families must be
    // installed, as the test stops when another one is used in their place.
    const struct {
        const char* family;
        int points;
    } fonts[] = {{"DejaVu Sans", 8}, {"Liberation Sans", 10}, {"Nimbus Sans", 12}, {"Noto Sans", 18}};
    // Relative luminance as in WCAG: the sRGB channels are made linear before they are weighted
    // and added. Black gives 0 and white 1.
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    // The lighter colour always goes on top, so the order of the arguments does not matter. Equal
    // colours give 1, black and white 1.05 / 0.05 = 21.
    const auto contrast = [&](QRgb a, QRgb b) {
        const double la = luminance(a), lb = luminance(b);
        return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
    };

    twoLists();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    // The style is remembered by name, because QApplication::setStyle can delete the style it
    // replaces and a pointer to it would not outlive the loop.
    const QString appStyle = QApplication::style()->name();
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        // The hit list takes the program language when it fills: each language its list.
        param.setPgmSprache(QString::fromLatin1(language));
        click(QString::fromLatin1(language) == u"DE" ? QStringLiteral("L1B15") : QStringLiteral("L2B15"));
        timer->fire();
        auto* header = b.hitList().pnlBestandInfo()->findChild<QWidget*>(QStringLiteral("pnlHeader2"));
        ASSERT_NE(header, nullptr);
        // The bar as the user meets it, in the desktop's style and font.
        testsupport::screenshot(header, QStringLiteral("answer-all-bar-%1").arg(QLatin1String(language)));
        // Which styles there are depends on the platform and its Qt plugins, so the number of
        // passes differs between machines.
        for (const QString& style : QStyleFactory::keys()) {
            SCOPED_TRACE(style.toStdString());
            QApplication::setStyle(style);
            for (const auto& f : fonts) {
                SCOPED_TRACE(f.family);
                for (const auto& button : buttons) {
                    SCOPED_TRACE(button.name);
                    auto* w = header->findChild<QPushButton*>(QString::fromLatin1(button.name));
                    ASSERT_NE(w, nullptr);
                    w->setFont(QFont(QString::fromLatin1(f.family), f.points));
                    // The face is drawn in the family asked for, not in a stand-in for it.
                    ASSERT_TRUE(testsupport::isFamily(QFontInfo(w->font()).family(), QString::fromLatin1(f.family)))
                        << QFontInfo(w->font()).family().toStdString();
                    EXPECT_TRUE(w->isVisible());
                    EXPECT_TRUE(w->isEnabled());
                    EXPECT_EQ(w->text(), QString::fromLatin1(button.caption));
                    // RGB32 has no transparency, so a pixel can be compared directly with the
                    // button's opaque colour.
                    const QImage face = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    // Most of the face is the answer's colour...
                    int painted = 0;
                    for (int y = 0; y < face.height(); ++y)
                        for (int x = 0; x < face.width(); ++x)
                            if (QColor(face.pixel(x, y)) == button.back) ++painted;
                    // Only exact matches were counted, so blended letter edges and a shaded frame
                    // do not help: on a face of 40 by 20 pixels at least 401 of the 800 must have
                    // the colour.
                    EXPECT_GT(painted, face.width() * face.height() / 2)
                        << "the face is " << QColor(face.pixel(3, 3)).name().toStdString() << ", not "
                        << button.back.name().toStdString();
                    // ... and its letter stands out of it as text must (4.5 : 1), whole,
                    // clear of the frame.
                    double strongest = 1;
                    // This grows into the box around all pixels of the letter. If none is found it
                    // stays null, and the contains() check below fails for a null rectangle.
                    QRect ink;
                    // The outermost ring of pixels is left out, so that a frame drawn there is not
                    // taken for part of the letter.
                    for (int y = 1; y < face.height() - 1; ++y)
                        for (int x = 1; x < face.width() - 1; ++x) {
                            const double c = contrast(face.pixel(x, y), button.back.rgb());
                            strongest = qMax(strongest, c);
                            // The limit is lower than the 4.5 asked of the strongest pixel, so
                            // that the softened edges of the letter belong to its box too.
                            if (c >= 2) ink |= QRect(x, y, 1, 1);
                        }
                    EXPECT_GE(strongest, 4.5) << "the caption is hard to read or missing";
                    // On a face 40 pixels wide the scan covers columns 1 to 38, but the ink has to
                    // stay within 2 to 37. Ink in column 1 or 38 therefore counts as touching the
                    // frame.
                    EXPECT_TRUE(face.rect().adjusted(2, 2, -2, -2).contains(ink))
                        << "the caption touches the frame: ink " << ink.x() << "," << ink.y() << " "
                        << ink.width() << "x" << ink.height();
                }
            }
        }
        // The style holds for the whole application, so it is put back before the next language
        // takes its screenshot and before other tests run.
        QApplication::setStyle(appStyle);
        // A default QFont sets no attributes of its own, so the buttons go back to the font they
        // inherit.
        for (const auto& button : buttons)
            if (auto* face = testsupport::child<QPushButton>(header, QString::fromLatin1(button.name)))
                face->setFont(QFont());
    }
}

TEST_F(BrowserAnsweringTest, KeysOnMarkNodesAndTheMenus) {
    twoLists();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    click(QStringLiteral("L1B15M1"));
    timer->fire();
    // Typed in the tree, the letter answers the selected mark and the selection moves to the next
    // one, just as the current row does in the grid.
    QTest::keyClicks(b.Tree(), QStringLiteral("U"));
    EXPECT_EQ(antwort(1, 15, 1), hvx_antwort_Hinweis);
    EXPECT_EQ(browser::ResultBrowser::keyOf(b.selectedNode()), QStringLiteral("L1B15M2"));
    context.result.setGeaendert(false);
    // Mark 2 has no answer yet, so taking it away changes nothing and must not raise the flag that
    // was cleared just before.
    QTest::keyClicks(b.Tree(), QStringLiteral("x"));
    EXPECT_EQ(antwort(1, 15, 2), hvx_antwort_Unbeantwortet);
    EXPECT_FALSE(context.result.Geaendert());

    // This enables the menu actions for the loaded result. It has to come first, because trigger()
    // does nothing on an action that was disabled.
    ModMain::EnableToolbar(window);
    QAction* hit = commands().action(QStringLiteral("mnuGroupHit"));
    ASSERT_TRUE(hit->isEnabled());
    hit->trigger();
    EXPECT_EQ(context.result.Gruppierung(1), hvx_gruppierung_Treffer);
    EXPECT_FALSE(b.node(QStringLiteral("L1B15"))); // grouped by hit word now
    // Counted after the grouping, since group nodes have keys as well and a count from the old
    // grouping could not be compared with the filtered tree.
    const qsizetype all = b.sink().keys().size();
    commands().action(QStringLiteral("mnuViewUncertain"))->trigger(); // only the one Hinweis is left
    EXPECT_EQ(b.gFilterung(), 3);
    EXPECT_LT(b.sink().keys().size(), all);
    const qsizetype filtered = b.sink().keys().size();
    commands().action(QStringLiteral("mnuViewAll"))->trigger();
    EXPECT_EQ(b.sink().keys().size(), all);
    EXPECT_GT(all, filtered);
}

// Grouping or sorting one list builds only that list's nodes again: the other list keeps
// its very items, the selected node and the expanded nodes stay.
TEST_F(BrowserAnsweringTest, GroupAndSortRebuildOnlyTheirList) {
    twoLists();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    // The item pointers are kept because equal keys alone would not show that list 2 was left in
    // place; a rebuilt list has the same keys on other items.
    QTreeWidgetItem* otherList = b.node(QStringLiteral("L2B15"));
    ASSERT_TRUE(otherList);
    otherList->setExpanded(true);
    QTreeWidgetItem* otherMark = b.node(QStringLiteral("L2B15M1"));
    b.node(QStringLiteral("L1B15"))->setExpanded(true);
    click(QStringLiteral("L1B15M2"));
    timer->fire();
    const QStringList before = b.sink().keys();

    commands().action(QStringLiteral("mnuGroupOwner"))->trigger();
    EXPECT_EQ(context.result.Gruppierung(1), hvx_gruppierung_Inhaber);
    EXPECT_FALSE(b.node(QStringLiteral("L1B15")));
    EXPECT_EQ(b.node(QStringLiteral("L2B15")), otherList);
    EXPECT_EQ(b.node(QStringLiteral("L2B15M1")), otherMark);
    EXPECT_TRUE(otherList->isExpanded());
    // The mark keeps its key although its register node is gone, so the selection can be found
    // again under the owner's group.
    EXPECT_EQ(browser::ResultBrowser::keyOf(b.selectedNode()), QStringLiteral("L1B15M2"));

    commands().action(QStringLiteral("mnuGroupFile"))->trigger();
    EXPECT_EQ(b.sink().keys(), before); // the same tree again, in the same order
    // The register node did not exist while the list was grouped by owner, yet it comes back
    // opened.
    EXPECT_TRUE(b.node(QStringLiteral("L1B15"))->isExpanded());
    EXPECT_EQ(browser::ResultBrowser::keyOf(b.selectedNode()), QStringLiteral("L1B15M2"));

    commands().action(QStringLiteral("mnuSortTrademark"))->trigger();
    EXPECT_EQ(context.result.Sortierung(1), hvx_sortierung_Marke);
    EXPECT_EQ(b.node(QStringLiteral("L2B15M1")), otherMark);
    EXPECT_TRUE(b.node(QStringLiteral("L1B15"))->isExpanded());
    // The nodes of list 1 follow its new order as a whole rebuild shows it.
    const QStringList partial = b.sink().keys();
    // The texts are collected before the whole rebuild, in the order of the keys. Comparing both
    // lists afterwards catches a wrong order as well as a right key with an outdated text.
    QStringList texts;
    for (const QString& key : partial) texts << b.node(key)->text(0);
    b.BuildTree();
    QStringList whole;
    for (const QString& key : b.sink().keys()) whole << b.node(key)->text(0);
    EXPECT_EQ(b.sink().keys(), partial);
    EXPECT_EQ(whole, texts);
}

// A whole rebuild keeps what the user opened and closed and the selected node; the pictures
// follow the states and the answers.
TEST_F(BrowserAnsweringTest, AWholeRebuildKeepsOpenedAndClosedNodesAndTheirPictures) {
    twoLists();
    browser::ResultBrowser& b = install();
    b.BuildTree();
    // No node has been clicked yet; the L1T nodes used below show that the command falls on list
    // 1.
    commands().action(QStringLiteral("mnuGroupHit"))->trigger();
    // L1 and L1TXYZ ABC are left untouched for contrast: they are expected open and closed after
    // the rebuild, while L2 and L1TABC must keep the states set here.
    b.node(QStringLiteral("L2"))->setExpanded(false);
    b.node(QStringLiteral("L1TABC"))->setExpanded(true);
    click(QStringLiteral("L1B15M1"));
    timer->fire();
    // The answer goes straight into the data, past the browser, so the picture expected on this
    // mark has to come from the rebuild.
    context.result.Bestand(1)->Marken(15)->setAntwort(1, hvx_antwort_Ja);

    b.BuildTree();
    // Pictures are compared pixel by pixel, as two QIcon objects can show the same image without
    // being the same icon.
    const auto picture = [&b](const char* key) { return b.node(QString::fromLatin1(key))->icon(0).pixmap(16).toImage(); };
    EXPECT_TRUE(b.node(QStringLiteral("L1"))->isExpanded());
    EXPECT_FALSE(b.node(QStringLiteral("L2"))->isExpanded());
    EXPECT_TRUE(b.node(QStringLiteral("L1TABC"))->isExpanded());
    EXPECT_FALSE(b.node(QStringLiteral("L1TXYZ ABC"))->isExpanded());
    EXPECT_EQ(browser::ResultBrowser::keyOf(b.selectedNode()), QStringLiteral("L1B15M1"));
    EXPECT_EQ(picture("L1TABC"), picture("L1"));        // open
    EXPECT_EQ(picture("L1TXYZ ABC"), picture("L2"));    // closed
    EXPECT_NE(picture("L1"), picture("L2"));
    EXPECT_FALSE(b.node(QStringLiteral("L1B15M1"))->icon(0).isNull()); // answered
    EXPECT_TRUE(b.node(QStringLiteral("L1B15M3"))->icon(0).isNull());
    // Closing a node changes its picture at once, with no rebuild in between.
    b.node(QStringLiteral("L1TABC"))->setExpanded(false);
    EXPECT_EQ(picture("L1TABC"), picture("L2"));
}

TEST_F(BrowserAnsweringTest, TheListPopUpRemovesTheSelectedListThroughTheCloseCommand) {
    twoLists();
    browser::ResultBrowser& b = install();
    QList<qint16> closed;
    // The ports are copied, one is replaced and the set is handed back, so the other commands stay
    // wired as install() left them.
    MenuCommandPorts p = commands().ports();
    p.closeFile = [&closed](qint16 ldx) {
        closed << ldx;
        return true;
    };
    commands().setPorts(std::move(p));
    b.BuildTree();
    click(QStringLiteral("L2"));
    timer->fire();
    commands().action(QStringLiteral("mnuPopGroupRemove"))->trigger();
    EXPECT_EQ(closed, QList<qint16>{2});
}

// Enter on the program's own question "Ergebnis entfernen?" answers No: the list stays.
TEST_F(BrowserAnsweringTest, EnterOnTheRemoveQuestionKeepsTheList) {
    twoLists();
    browser::ResultBrowser& b = install();
    FileCommandPorts files;
    files.buildTree = [&b] { b.BuildTree(); };
    MenuCommandPorts p = commands().ports();
    // Here the real CloseFile runs, so its question is really asked. The function holds files by
    // reference, which is enough because the command is triggered while this test is still
    // running.
    p.closeFile = [this, &files](qint16 ldx) { return ModMain::CloseFile(context, files, ldx); };
    commands().setPorts(std::move(p));
    b.BuildTree();
    click(QStringLiteral("L2"));
    timer->fire();

    // DialogPrompt shows a real message box. The prompt used until now is kept and put back after
    // the command.
    const std::shared_ptr<ErrorPrompt> scripted = setErrorPrompt(std::make_shared<DialogPrompt>());
    QString asked;
    // The box is modal, so trigger() does not return until it is answered. The timer therefore has
    // to run beforehand and press Enter from inside the box's own event loop. If no box appears,
    // asked stays empty and the comparison below fails.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, &asked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll.stop();
            asked = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start();
    commands().action(QStringLiteral("mnuPopGroupRemove"))->trigger();
    setErrorPrompt(scripted);

    EXPECT_EQ(asked, QStringLiteral("Wollen Sie wirklich dieses Ergebnis entfernen?"));
    EXPECT_FALSE(context.result.Hidden(2));
    EXPECT_EQ(context.result.Recherchetyp(2), hvx_recherche_Aehnlich);
    EXPECT_FALSE(context.result.Geaendert());
    EXPECT_TRUE(b.node(QStringLiteral("L2")));
}

// The ticks of the Sort and Group menus and of the pop-ups show the list they are opened
// on, also when another list's node was selected after the last rebuild.
TEST_F(BrowserAnsweringTest, SortAndGroupTicksShowTheListTheyAreOpenedOn) {
    twoLists();
    browser::ResultBrowser& b = install();
    // The commands read the tree as the program hands it to them.
    commands().adoptTreeView(std::make_unique<TreeWidgetView>(b.sink(), window.Tree()));
    b.BuildTree();
    click(QStringLiteral("L1"));
    timer->fire();
    // Only list 1 gets an order and a grouping of its own; list 2 keeps the defaults, so the two
    // lists need different ticks.
    commands().action(QStringLiteral("mnuSortTrademark"))->trigger();
    commands().action(QStringLiteral("mnuGroupOwner"))->trigger();
    ASSERT_EQ(context.result.Sortierung(1), hvx_sortierung_Marke);
    ASSERT_EQ(context.result.Sortierung(2), hvx_sortierung_Default);
    auto checked = [this](const char* item) { return commands().action(QString::fromLatin1(item))->isChecked(); };

    // A right click on list 2's register opens the sort pop-up with list 2's order.
    bool defaultTicked = false, trademarkTicked = true;
    // The ticks are noted while the pop-up is opened. Both flags start with the opposite of what
    // is expected, so they cannot pass by being left alone.
    popupAction = [&] {
        defaultTicked = checked("mnuPopSortDefault");
        trademarkTicked = checked("mnuPopSortTrademark");
    };
    QTreeWidget* tree = window.Tree();
    // List 1 still holds the selection; only the position in the signal points to list 2.
    // visualItemRect gives viewport coordinates, which is what this signal carries for a tree.
    emit tree->customContextMenuRequested(tree->visualItemRect(b.node(QStringLiteral("L2B15"))).center());
    ASSERT_EQ(popups, QStringList{QStringLiteral("mnuPopSort")});
    EXPECT_TRUE(defaultTicked);
    EXPECT_FALSE(trademarkTicked);

    // The menu bar's menus, opened with list 1 selected and then with list 2.
    const struct {
        const char* node;
        const char* sort;
        const char* group;
    } cases[] = {{"L1", "mnuSortTrademark", "mnuGroupOwner"}, {"L2", "mnuSortDefault", "mnuGroupFile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        click(QString::fromLatin1(c.node));
        for (const char* menu : {"mnuSort", "mnuGroup"}) {
            QMenu* m = commands().menu(QString::fromLatin1(menu));
            ASSERT_NE(m, nullptr);
            // popup() emits aboutToShow and returns without waiting, unlike exec(), so the menu
            // can be closed at once and its ticks read afterwards.
            m->popup(window.mapToGlobal(QPoint(10, 10)));
            m->close();
        }
        // Skipping the three letters mnu leaves SortTrademark, which ends both mnuSortTrademark
        // and mnuPopSortTrademark. All other sort items must be unticked.
        for (const QString& item : GruppierungSortierung::AllSortItems())
            EXPECT_EQ(commands().action(item)->isChecked(), item.endsWith(QLatin1String(c.sort + 3))) << item.toStdString();
        EXPECT_TRUE(checked(c.group));
    }
}

TEST_F(BrowserAnsweringTest, AListOfFirmsShowsItsOwnColumns) {
    twoLists(hvx_recherche_Firmen);
    context.result.Bestand(1)->Marken(75)->setFirmenPlz(1, QStringLiteral("50667"));
    context.result.Bestand(1)->Marken(75)->setFirmenOrt(1, QStringLiteral("Köln"));
    browser::ResultBrowser& b = install();
    b.BuildTree();
    click(QStringLiteral("L1B75"));
    timer->fire();
    QTableWidget* grid = b.hitList().ctlUniGrid();
    ASSERT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("HR-Nummer"));
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Firmenname"));
    EXPECT_FALSE(grid->isColumnHidden(2)); // several hit words
    ASSERT_EQ(grid->rowCount(), 3);
    // Postcode and town are set separately but share one column.
    EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("50667 Köln"));
    // The last column carries the node's key, which ties a row to its tree node however the rows
    // are sorted.
    EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("L1B75M1"));
    testsupport::screenshot(&window, QStringLiteral("BrowserFirmen"));
}

// A list of firms stands in the tree's order whatever its answers, also on a fresh grid and
// after a header sort of a list of marks; every row carries its answer's text and picture.
TEST_F(BrowserAnsweringTest, AListOfFirmsStandsInTheTreesOrder) {
    twoLists(hvx_recherche_Firmen);
    clsMarken& firms = *context.result.Bestand(1)->Marken(75);
    // With three, four and one blanks in column 0, the tree's order 1, 2, 3 differs from both
    // sorted orders: ascending gives 3, 1, 2 and descending 2, 1, 3. A leftover sort would
    // therefore show.
    const hvx_Antwort answers[] = {hvx_antwort_Nein, hvx_antwort_Unbeantwortet, hvx_antwort_Ja};
    for (int k = 1; k <= 3; ++k) firms.setAntwort(k, answers[k - 1]);
    addMark(2, 15, QStringLiteral("MONDSCHEIN"));
    context.result.Bestand(2)->Marken(15)->setAntwort(2, hvx_antwort_Ja);
    browser::ResultBrowser& b = install();
    b.BuildTree();
    QTableWidget* grid = b.hitList().ctlUniGrid();
    // A row becomes its key, its number of blanks and 1 if it has the white picture. L1B75M2|4|1
    // is thus the unanswered second firm.
    const auto rows = [&] {
        QStringList out;
        for (int row = 0; row < grid->rowCount(); ++row)
            out << grid->item(row, 6)->text() + u'|' + QString::number(grid->item(row, 0)->text().size()) + u'|' +
                       QString::number(grid->item(row, 0)->icon().cacheKey() ==
                                       b.hitList().ImageList1().value(QStringLiteral("white")).cacheKey());
        return out;
    };
    const QStringList inTreeOrder{QStringLiteral("L1B75M1|3|0"), QStringLiteral("L1B75M2|4|1"),
                                  QStringLiteral("L1B75M3|1|0")};
    for (const bool afterASortedList : {false, true}) {
        SCOPED_TRACE(afterASortedList);
        if (afterASortedList) {
            click(QStringLiteral("L2B15"));
            timer->fire();
            ASSERT_EQ(grid->rowCount(), 2);
            // Ascending puts mark 2 first, as Ja has one blank; descending puts mark 1 first with
            // its four. The grid is thus left sorted downwards when the firms are shown next.
            for (const int section : {0, 0}) // twice: ascending, then descending
                QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                                  QPoint(grid->horizontalHeader()->sectionViewportPosition(section) + 5, 5));
            ASSERT_EQ(grid->item(0, 6)->text(), QStringLiteral("L2B15M1")); // unanswered first
        }
        click(QStringLiteral("L1B75"));
        timer->fire();
        EXPECT_EQ(rows(), inTreeOrder);
        EXPECT_EQ(grid->currentRow(), 0);
    }
    // A header click still sorts the list of firms by that column.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    // Ascending by blanks, mark 3 with its Ja comes before Nein and the unanswered one.
    EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("L1B75M3"));
}

} // namespace
