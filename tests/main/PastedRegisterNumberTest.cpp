// A register number copied from our own exports of a result (the hit list's RTF, HTML and
// PDF, a workbook cell) and pasted into the search dialog's register number row finds its
// mark, as the typed number does. The exports keep "DE 302000812" on one line with a
// no-break space, and a copied cell brings its line end along.

#include "SampleResultFixture.h"
#include "XlsxReader.h"

#include "main/print/ExcelExport.h"
#include "main/searchdialog/frmSearchDialog.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/render/RtfReader.h"
#include "searchform/MaskModel.h"
#include "searchform/RowModel.h"
#include "searchform/views/ctlSuchmaske2.h"
#include "searchform/views/ctlSuchzeile2.h"
#include "support/Lookup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

using namespace hvx;
using namespace hvx::print;

namespace {

struct PastedRegisterNumber : searchtest::SampleResult {
    QString regNr; // of the result's first registered German mark

    void SetUp() override {
        SampleResult::SetUp();
        if (IsSkipped()) return;
        // One hit word for every mark: the list layout then names each mark by its register
        // number ("DE 302000000"), not by its id.
        searchSample("I" + QString(QChar(250)) + "|MAR|=|ROT", "DE");
        if (HasFatalFailure()) return;
        auto marks = context->result.Bestand(s->iListe)->Marken(15);
        for (qint32 i = 1; i <= marks->AnzMarken() && regNr.isEmpty(); ++i) regNr = marks->RegNr(i);
        ASSERT_FALSE(regNr.isEmpty()) << "a registered mark";
        context->result.BuildTree(sink);
    }

    // The hit list written as `code`, in the list layout or, for a workbook, in a list
    // format with the register number in a column of its own.
    QString exported(ExportCode code, const QString& name) {
        clsFormate workbook;
        workbook.setName(1, QStringLiteral("DE"), QStringLiteral("Nummern"));
        workbook.setListe(1, true);
        workbook.Fields(1).setField(1, 1, hvx_FormatField_Registernummer);
        workbook.Fields(1).setLines(1, 1);
        workbook.Fields(1).setHeader(1, QStringLiteral("DE"), QStringLiteral("Reg.Nr."));
        workbook.setCurrent(1);
        PrintContext c = code == ExportExcel ? PrintContext(context->result, workbook, *param, tree, cancel) : ctx();
        ExcelExport excel(context->result, workbook, cancel, nullptr);
        PrintJob j = job(QStringLiteral("Liste2.0"));
        j.Vorschau = false;
        j.ExportFormat = code;
        j.ExportFile = config.file(name);
        if (code == ExportExcel) {
            c.spreadsheet = &excel;
            EXPECT_TRUE(excel.Oeffnen(j.ExportFile, QStringLiteral("DE"))) << excel.error().toStdString();
        }
        frmPreviewPresenter run(c);
        run.Drucken(j);
        if (code == ExportExcel) EXPECT_TRUE(excel.Schliessen(true)) << excel.error().toStdString();
        else EXPECT_TRUE(run.outcome().written) << run.outcome().exportError.toStdString();
        return j.ExportFile;
    }

    // The register code, what stands between it and the number, and the number, as the
    // text of an export holds them.
    QString copied(const QString& text) const {
        const QRegularExpression number("DE\\W{1,3}" + QRegularExpression::escape(regNr) + "(?!\\d)");
        return number.match(text).captured(0);
    }

    // What the user ends with after pasting `clip` into the register number row of the
    // identity search (and into the reference box) and running it in the German register.
    struct Outcome {
        QString expression, reference;
        QStringList found; // register numbers of the new list's German marks
    };
    Outcome pasteAndSearch(const QString& clip) {
        Outcome out;
        frmSearchDialog dialog(*context);
        dialog.show();
        QCoreApplication::processEvents();
        MaskModel& m = dialog.ctlSearch()->model();
        m.BeginUpdate();
        for (const char* iso : {"DE", "IR", "EU", "CH", "AT"}) m.setBestand(iso, QLatin1String(iso) == "DE");
        m.EndUpdate();
        m.Eingabezeile(1)->TextSet(QString());
        EXPECT_EQ(m.Eingabezeile(2)->FieldKurz(), "REG");
        QGuiApplication::clipboard()->setText(clip);
        for (QLineEdit* box : {dialog.ctlSearch()->Suchzeile(2)->txtValue(),
                               testsupport::child<QLineEdit>(dialog, "txtAktenzeichen")}) {
            if (!box) return out; // the lookup named what it did not find
            box->clear();
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        out.expression = dialog.presenter().Suchstring();
        auto* weiter = testsupport::child<QPushButton>(dialog, "cmdWeiter");
        if (!weiter) return out;
        QTest::mouseClick(weiter, Qt::LeftButton); // the run
        if (dialog.presenter().Step != 3 || dialog.presenter().lError != 0) return out;
        QTest::mouseClick(weiter, Qt::LeftButton); // the hand-over
        if (!dialog.handedOver()) return out;
        const qint16 list = context->result.AnzListen();
        out.reference = context->result.UnserZeichen();
        auto b = context->result.Bestand(list);
        if (b->AnzBestaende() >= 15)
            for (qint32 i = 1; i <= b->Marken(15)->AnzMarken(); ++i) out.found << b->Marken(15)->RegNr(i);
        return out;
    }
};

TEST_F(PastedRegisterNumber, CopiedFromEveryExportFindsItsMarkAsTyped) {
    const QString typed = "DE " + regNr;

    QTextDocument rtf;
    ASSERT_TRUE(RtfReader::readBytes(testsupport::readAll(exported(ExportRTF, "liste.rtf")), rtf).ok());
    QTextDocument html;
    html.setHtml(QString::fromUtf8(testsupport::readAll(exported(ExportHTML, "liste.html"))));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {exported(ExportPDF, "liste.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const printtest::XlsxSheet sheet = printtest::readXlsx(exported(ExportExcel, "liste.xlsx"));
    ASSERT_TRUE(sheet.ok);

    struct Case {
        const char* source;
        QString clip; // what the copy puts on the clipboard
        QString value; // what a user would type for it
    };
    const QList<Case> cases{
        // A word processor's text of the RTF and the HTML export keeps the no-break space.
        {"RTF", copied(rtf.toRawText()), typed},
        {"HTML", copied(html.toRawText()), typed},
        // A PDF reader's text (poppler's) has a plain blank there.
        {"PDF", copied(QString::fromUtf8(pdftotext.readAllStandardOutput())), typed},
        // A spreadsheet copies a cell with its line end; a web page brings other spaces.
        {"workbook", sheet.cell(1, 0) + "\n", regNr},
        {"web page", "\t" + QString("DE%1%2").arg(QChar(0x202F), regNr) + QString(QChar(0x200B)) + "\r\n", typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_FALSE(c.clip.trimmed().isEmpty()) << "the export holds the number";
        const Outcome pasted = pasteAndSearch(c.clip);
        EXPECT_EQ(pasted.expression, "REG IN '" + c.value + "' AND STS <= '20'") << pasted.expression.toStdString();
        EXPECT_TRUE(pasted.found.contains(regNr)) << pasted.found.join(", ").toStdString();
        EXPECT_EQ(pasted.reference, c.value);
    }
}

} // namespace
