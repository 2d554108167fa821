#pragma once
// A list's cover sheet where users read it: in the main window's cover-sheet view, in the
// print run's PDF, rich-text and HTML exports (read back as a reader sees them), and in the
// result file saved and opened again; and the check that an order whose records the list
// took under an unanswered confirmation is named there as the user was told it.

#include "../main/PdfReading.h"

#include "main/browser/BrowserPorts.h"
#include "main/browser/CoverSheetView.h"
#include "main/browser/ResultBrowser.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "main/formats/clsFormate.h"
#include "main/mainwindow/MainCommands.h"
#include "main/mainwindow/frmMain.h"
#include "main/print/PrintPorts.h"
#include "main/print/frmPreviewPresenter.h"
#include "platform/Progress.h"
#include "platform/TreeSink.h"
#include "result/model/clsResult.h"
#include "result/render/RtfReader.h"
#include "result/render/modTexte.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace coversheettest {

inline QString plainText(const QString& rtf) {
    QTextDocument doc;
    hvx::RtfReader::read(rtf, doc);
    return doc.toPlainText();
}

// The cover sheet of list `ldx` of `result` as the print run exports it (PDF, rich text,
// HTML) in `sprache` ("DE" or "EN"), read back as a reader sees it: pdftotext, our RTF
// reader, Qt's HTML reader. One text per format, in that order.
inline QStringList exportedCoverSheets(hvx::clsResult& result, qint16 ldx, const QString& sprache,
                                       const QString& folder) {
    using namespace hvx::print;
    hvx::clsFormate formate;
    hvx::clsParam param;
    hvx::MemoryTreeSink sink;
    MemoryPrintTree tree{sink};
    hvx::CancelToken cancel;
    result.BuildTree(sink);
    QStringList out;
    for (const auto& [format, name] :
         {std::pair{ExportPDF, "pdf"}, std::pair{ExportRTF, "rtf"}, std::pair{ExportHTML, "htm"}}) {
        PrintContext ctx(result, formate, param, tree, cancel);
        frmPreviewPresenter p(ctx);
        PrintJob j;
        j.sFormat = QStringLiteral("Liste3.0");
        j.FirstNode = QStringLiteral("L%1").arg(ldx);
        j.Deckblatt = true;
        j.DruckSprache = sprache == u"EN" ? QStringLiteral("English") : QStringLiteral("Deutsch");
        j.Schriftart = QStringLiteral("Arial");
        j.DruckGroesse = QStringLiteral("9");
        j.ExportFormat = format;
        j.ExportFile = folder + QStringLiteral("/deckblatt-%1.%2").arg(sprache, QLatin1String(name));
        p.Drucken(j);
        EXPECT_TRUE(p.outcome().written) << p.outcome().exportError.toStdString();
        QFile f(j.ExportFile);
        if (!f.open(QIODevice::ReadOnly)) {
            out << QString();
            continue;
        }
        QTextDocument doc;
        if (format == ExportPDF) {
            out << pdfreading::runProgram(QStringLiteral("pdftotext"),
                                          {QStringLiteral("-layout"), j.ExportFile, QStringLiteral("-")});
            continue;
        }
        if (format == ExportRTF)
            hvx::RtfReader::readBytes(f.readAll(), doc);
        else
            doc.setHtml(QString::fromUtf8(f.readAll()));
        out << doc.toPlainText();
    }
    return out;
}

// The cover sheet of list `ldx` of `context`'s result as the main window shows it: the
// window and its result browser built over the context as the program builds them, the
// tree built, the list's node clicked. Pictured as `screenshot` when given.
inline QString shownCoverSheet(hvx::ProgramContext& context, qint16 ldx, const QString& screenshot = {}) {
    hvx::frmMain window{&context};
    hvx::MainCommandsContext commands{context.param, context.result, context.AnzeigeformatAktuell,
                                      [] { return QStringList{QStringLiteral("Arial")}; }};
    hvx::MainCommands::install(window, std::move(commands), {});
    auto timer = std::make_shared<hvx::browser::ManualDisplayTimer>();
    hvx::browser::BrowserPorts ports;
    ports.timer = timer;
    ports.pump = [] {};
    hvx::browser::ResultBrowser& b = hvx::browser::ResultBrowser::install(window, context, std::move(ports));
    hvx::ModMain::SetupMenubar(window);
    hvx::ModMain::SetupToolbar(window);
    window.resize(1000, 700);
    window.showResultView(true);
    window.show();
    b.BuildTree();
    QTreeWidgetItem* node = b.node(QStringLiteral("L%1").arg(ldx));
    if (!node) {
        ADD_FAILURE() << "no node of list " << ldx;
        return {};
    }
    window.Tree()->scrollToItem(node);
    QTest::mouseClick(window.Tree()->viewport(), Qt::LeftButton, {}, window.Tree()->visualItemRect(node).center());
    timer->fire();
    if (!screenshot.isEmpty()) testsupport::screenshot(&window, screenshot);
    return b.coverSheet().rtfDeckblatt()->toPlainText();
}

// An order whose confirmation went unanswered, as the user was told of it: its number, the
// amount in the words of the box ("0,30 €", "0.30 €") and the register it was for (0: none).
struct Order {
    QString number;
    QString amount;
    qint16 bestand = 0;
};

// The words the cover sheet in `sprache` gives `order` in its fees: the line that names it
// and its register, then its amount (the white filler that aligns amounts may stand before it).
inline QRegularExpression orderLine(const Order& order, const QString& sprache) {
    QString caption = (sprache == u"EN" ? QStringLiteral("Order ") : QStringLiteral("Auftrag ")) + order.number;
    if (order.bestand > 0) caption += QStringLiteral(" (") + hvx::modTexte::BestandText(order.bestand, sprache) + u')';
    const QString amount = order.amount.section(u' ', 0, 0);
    return QRegularExpression(QRegularExpression::escape(caption) + QStringLiteral("\\s+(0{1,3}([.,]0{0,3})?)?") +
                              QRegularExpression::escape(amount) + QStringLiteral("\\s+€"));
}

// The cover sheet of list `ldx` of `result` names `order` as possibly charged, outside its
// total, wherever the user reads it: `shown` (the text of the main window's cover-sheet view),
// the PDF, rich-text and HTML exports, and the file saved and opened again, whose cover
// sheet reads as before. `folder` takes the files. The result's file name and changed flag
// are as they were afterwards.
inline void expectNamedAsPossiblyCharged(hvx::clsResult& result, qint16 ldx, const Order& order,
                                         const QString& sprache, const QString& shown, const QString& folder) {
    bool kept = false;
    for (const hvx::clsResult::UnbestaetigterAuftrag& o : result.UnbestaetigteAuftraege(ldx))
        kept = kept || (o.auftragsNr == order.number && o.bestand == order.bestand);
    EXPECT_TRUE(kept) << "the list does not keep order " << order.number.toStdString();
    const QRegularExpression line = orderLine(order, sprache);
    const QString heading = sprache == u"EN" ? QStringLiteral("Possibly charged") : QStringLiteral("Möglicherweise berechnet");
    QString s = sprache, font = QStringLiteral("Arial");
    const QString rendered = plainText(result.BuildRTF(ldx, s, font, 8, 0, true));
    QStringList readings{shown};
    readings << exportedCoverSheets(result, ldx, sprache, folder);
    const char* const where[] = {"on screen", "in the PDF", "in the rich text", "in the HTML page"};
    for (qsizetype i = 0; i < readings.size(); ++i) {
        SCOPED_TRACE(where[i]);
        EXPECT_TRUE(readings.at(i).contains(line)) << line.pattern().toStdString() << "\n" << readings.at(i).toStdString();
        EXPECT_EQ(readings.at(i).count(line), 1) << readings.at(i).toStdString();
        EXPECT_TRUE(readings.at(i).contains(heading)) << readings.at(i).toStdString();
    }
    // Saved and opened again, as the watch files it and users print later.
    const QString fileName = result.FileName();
    const bool changed = result.Geaendert();
    const QString file = folder + QStringLiteral("/wieder-%1.vtr").arg(sprache);
    ASSERT_TRUE(result.SaveToFile(file, sprache));
    result.setFileName(fileName);
    result.setGeaendert(changed);
    hvx::clsResult reopened;
    ASSERT_TRUE(reopened.LoadFromFile(file, sprache));
    ASSERT_GE(reopened.AnzListen(), ldx);
    EXPECT_EQ(reopened.UnbestaetigteAuftraege(ldx), result.UnbestaetigteAuftraege(ldx));
    QString s2 = sprache, font2 = QStringLiteral("Arial");
    EXPECT_EQ(plainText(reopened.BuildRTF(ldx, s2, font2, 8, 0, true)), rendered);
}

} // namespace coversheettest
