// What a client is handed, made as a user makes it: a result of three lists from the
// sample edition, the print and export dialog driven with QTest to the preview, a PDF
// printer, and the PDF, rich-text and HTML exports in German and English; the files are
// then read by real readers (pdftotext, and LibreOffice for rich text and HTML).
#include "PdfReading.h"
#include "PrintFixture.h"
#include "SearchFixture.h"

#include "main/formats/ModMain_Formate.h"
#include "main/print/frmPreview.h"
#include "main/print/PrintExport.h"
#include "main/print/frmPrint.h"
#include "platform/Database.h"
#include "result/render/RtfReader.h"
#include "result/render/modTexte.h"
#include "support/Screenshot.h"

#include <QDate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QLineEdit>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

using namespace hvx;
using namespace hvx::print;
using namespace pdfreading;
using searchtest::sample;

namespace {

const QChar kClientSampleSep(250);
const QString kRemark =
    QStringLiteral("Für den Kunden: { } \\ \\par \\b ' \" < > & – Größe, Übersicht, Ähnlichkeit");

QString pdfLayout(const QString& pdf) {
    return runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

struct Sprache {
    int index; // of the dialog's print language list
    const char* code;
    const char* overview;
    const char* total;
    const char* registerHead;
    const char* dateHead;
    const char* searched;
};
const Sprache kSprachen[] = {
    {0, "DE", "Ergebnis Übersicht", "Gesamt:", "Bestand", "Datum", "Gesucht wurde nach:"},
    {1, "EN", "Result overview", "Total:", "File", "Date", "Search terms:"},
};

struct PrintClientSample : searchtest::SearchFixture {
    clsFormate formate;
    clsBestaende catalogue;
    MemoryTreeSink sink;
    MemoryPrintTree tree{sink};
    CancelToken cancel;
    testsupport::TempDir out;
    printtest::PdfPrinters printers{out.path()};
    ExportZustand zustand;
    QStringList opened;

    void SetUp() override {
        SearchFixture::SetUp();
        if (IsSkipped()) return;
        catalogue.LoadFile(sample() + "VTR00.HVX");
        for (const char* word : {"ROT*", "HAUS*", "SONNE*"})
            search({QStringLiteral("I"), QStringLiteral("|MAR|=|") + QLatin1String(word)}, QStringLiteral("DE,EU"));
        clsResult& r = context->result;
        ASSERT_EQ(r.AnzListen(), 3);
        QStringList groups;
        for (int i = 0; i < 8; ++i) groups << QStringLiteral("(MAR = \"ROT%1*\" AND KLA = \"9, 25, 42\")").arg(i);
        r.setSuchstring(1, groups.join(QStringLiteral(" AND ")));
        r.setBemerkungListe(1, kRemark);
        r.BuildTree(sink);
        printers.names = QStringList{QStringLiteral("PDF-Drucker")};
        param->setAppPrinter(QStringLiteral("PDF-Drucker"));
        zustand.ExportFolder = out.path() + u'/';
    }

    // Searches as a batch job does: the search tab and its rows as a query memory saves
    // them, over `registers`; the result gains a list.
    void search(const QStringList& save, const QString& registers) {
        HeadlessSearchView port;
        frmSearch s(*context, port);
        s.Form_Load();
        s.bBatch = true;
        s.SetFields(save.join(kClientSampleSep), registers, false);
        RecordingProgress bar;
        s.Step = 3;
        s.NextStep(s.view().tab, &bar);
        ASSERT_EQ(s.lError, 0) << s.sError.toStdString();
        s.Step = 4;
        s.NextStep(s.view().tab, &bar);
        ASSERT_EQ(s.lError, 0) << s.sError.toStdString();
    }

    // The widest register number of each register code of the edition, as a hit list shows
    // it (the code, a blank, the registration number or else the file number: numbers of
    // one length are equally wide in every font here), with a search row that finds it.
    struct Widest {
        QString shown;
        QString row;
    };
    static QList<Widest> widestRegisterNumbers() {
        QMap<QString, Widest> widest;
        for (int code : {15, 35, 45, 55, 65}) {
            for (int part = 0; part <= 9; ++part) {
                db::Connection c;
                c.openFile(sample() + QStringLiteral("IDX%1I%2.HVX").arg(code).arg(part));
                for (db::Recordset rs = c.execute(QStringLiteral("SELECT Bestand, RegNr, Aktenzeichen FROM t_Marke"));
                     !rs.eof(); rs.moveNext()) {
                    const QString bestand = rs.value(0).toString().trimmed();
                    const QString regNr = rs.value(1).toString().trimmed();
                    const QString number = regNr.isEmpty() ? rs.value(2).toString().trimmed() : regNr;
                    const QString shown = bestand + u' ' + number;
                    if (bestand.isEmpty() || number.isEmpty() || shown.size() <= widest.value(bestand).shown.size()) continue;
                    widest[bestand] = Widest{shown, (regNr.isEmpty() ? QStringLiteral("1|AKT|=|") : QStringLiteral("1|REG|=|")) + number};
                }
            }
        }
        return widest.values();
    }

    std::unique_ptr<frmPrint> open(bool exportMode) {
        PrintContext c(context->result, formate, *param, tree, cancel);
        c.bestaende = &catalogue;
        c.printers = &printers;
        frmPrintKontext k(c);
        k.bExportMode = exportMode;
        k.zustand = &zustand;
        k.selectedKey = QStringLiteral("L1");
        k.printers = &printers;
        k.PrinterList = printers.names;
        k.openFile = [this](const QString& f) { opened << f; };
        k.formatEditor = [](QWidget*, int) {};
        auto dlg = std::make_unique<frmPrint>(k);
        dlg->show();
        return dlg;
    }

    template <typename T>
    static T* w(frmPrint& dlg, const char* name) {
        return dlg.findChild<T*>(QLatin1String(name));
    }

    // The choices every output here shares: list 1 with its cover sheet, the hit-list
    // layout, the print language.
    static void choose(frmPrint& dlg, const Sprache& s) {
        w<QComboBox>(dlg, "cboListen")->setCurrentIndex(0);
        auto* forms = w<QComboBox>(dlg, "cboAusgabeform");
        forms->setCurrentIndex(forms->findText(QStringLiteral("Listenformat 3.0")));
        w<QComboBox>(dlg, "cboDruckSprache")->setCurrentIndex(s.index);
        w<QCheckBox>(dlg, "chkDeckblatt")->setChecked(true);
    }

    QString exportFile(int format, const Sprache& s) {
        const char* name[] = {"deckblatt", "wort", "web"};
        const char* ext[] = {"pdf", "rtf", "htm"};
        const QString file = out.file(
            QStringLiteral("%1-%2.%3").arg(QLatin1String(name[format]), QString::fromUtf8(s.code), QLatin1String(ext[format])));
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(format);
        choose(*dlg, s);
        w<QLineEdit>(*dlg, "txtFileName")->setText(file);
        QTest::mouseClick(w<QPushButton>(*dlg, "cmdOK"), Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Accepted) << file.toStdString();
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        return file;
    }

    // The cover sheet of `pdf` as a reader shows it: its words and where they stand, and
    // its layout text.
    void checkCoverSheet(const QString& pdf, const Sprache& s, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        const QString text = pdfLayout(pdf);
        EXPECT_FALSE(text.contains(QStringLiteral("0.0000"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(s.registerHead) + QStringLiteral(" {2,}\\S"))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\S {2,}") + QString::fromUtf8(s.dateHead))))
            << text.toStdString();

        const QList<Line> lines = pdfLines(pdf);
        const auto lineWith = [&](const char* words, qsizetype from) {
            for (qsizetype i = from; i < lines.size(); ++i)
                if (lineText(lines[i]).contains(QString::fromUtf8(words))) return i;
            return qsizetype(-1);
        };
        // The counts of the overview are right-aligned, the total included: a number that
        // ends its line, set apart from the words before it, ends where the others end.
        const qsizetype head = lineWith(s.overview, 0);
        ASSERT_GE(head, 0) << describe(lines);
        QList<const Word*> counts;
        static const QRegularExpression number(QStringLiteral("^\\d+$"));
        for (qsizetype i = head + 1; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.size() >= 2 && number.match(line.last().text).hasMatch() &&
                line.last().xMin - line[line.size() - 2].xMax > 2 * (line.last().yMax - line.last().yMin))
                counts << &line.last();
            if (lineText(line).contains(QString::fromUtf8(s.total))) break;
        }
        ASSERT_GE(counts.size(), 3) << describe(lines);
        const qsizetype total = lineWith(s.total, head);
        ASSERT_GE(total, 0) << describe(lines);
        EXPECT_EQ(counts.last(), &lines[total].last()) << describe(lines); // the total is one of them
        for (const Word* c : counts) EXPECT_NEAR(c->xMax, counts.first()->xMax, 2.0) << c->text.toStdString() << "\n" << describe(lines);
        // The wrapped expression keeps to the value column: each line it wraps onto starts
        // where the expression starts.
        const qsizetype first = lineWith(s.searched, 0);
        ASSERT_GE(first, 0) << describe(lines);
        const auto start = std::find_if(lines[first].begin(), lines[first].end(), [](const Word& w) { return w.text.startsWith(u'('); });
        ASSERT_NE(start, lines[first].end()) << describe(lines);
        int wrapped = 0;
        for (qsizetype i = first + 1; i < lines.size() && lineText(lines[i]).contains(QStringLiteral("KLA")); ++i, ++wrapped)
            EXPECT_NEAR(lines[i].first().xMin, start->xMin, 2.0) << lineText(lines[i]).toStdString() << "\n" << describe(lines);
        EXPECT_GE(wrapped, 1) << describe(lines);
    }

    // A register's update status as an edition writes it (German), and as the cover sheet
    // shows it in `sprache`: an English one names the status and the date in the English form.
    struct Stand {
        qint32 code;
        QString datum;
        QDate day;
        QString shown(const char* sprache) const {
            return QLatin1String(sprache) == u"EN" ? QStringLiteral("Status ") + day.toString(QStringLiteral("dd/MM/yyyy"))
                                                   : datum;
        }
    };

    // Every register of the edition searched in list `liste`, each with its update date as
    // an edition gives it; the German one with the date of its unpublished marks too.
    QList<Stand> dateRegisters(qint16 liste = 1) {
        QList<Stand> staende;
        auto bestand = context->result.Bestand(liste);
        for (qint16 code : {15, 35, 45, 65}) {
            bestand->setIsAktiv(code, true);
            bestand->setBestandsIndex(code, code);
            const QString datum = QStringLiteral("Stand %1.11.2026").arg(code / 5, 2, 10, QLatin1Char('0'));
            bestand->setStand(code, code == 15 ? datum + QStringLiteral("|Stand 01.11.2026") : datum);
            staende << Stand{code, datum, QDate(2026, 11, code / 5)};
        }
        staende << Stand{17, QStringLiteral("Stand 01.11.2026"), QDate(2026, 11, 1)};
        return staende;
    }

    // Gives the first mark of list `liste` that has a publication reference a long mark text
    // ("BAUREIF ABBAUBAREN GEWÄRMTE" of a similarity list) whose first line is a little
    // narrower than the mark column of the first table of `pdf` (the list as a reader shows
    // it in `family` at `size` points): too wide for the column's room inside its padding,
    // and wide enough to run up to the reference beside it where a reader keeps no padding.
    // False when no mark has a reference or no such text is found.
    bool longMarkBesideReference(qint16 liste, const QString& pdf, const QString& family, int size) {
        qreal column = 0; // points, from the mark's heading to the reference's
        for (const Line& line : pdfLines(pdf)) {
            const auto marke = std::find_if(line.begin(), line.end(), [](const Word& w) { return w.text == u"Marke"; });
            const auto fundstelle = std::find_if(line.begin(), line.end(), [](const Word& w) { return w.text == u"Fundstelle"; });
            if (marke == line.end() || fundstelle == line.end()) continue;
            column = fundstelle->xMin - marke->xMin;
            break;
        }
        if (column <= 0) return false;
        QFont font(family);
        font.setPixelSize(size * 20);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(font);
        // The words of the issue, cut after their first two letters at the latest or
        // lengthened by narrow letters to fit.
        const QString words = QStringLiteral("BAUREIF ABBAUBAREN GEWÄRMTE");
        QStringList tails{QString()};
        for (qsizetype from = 0; tails.last().size() < 4; ++from)
            for (const QChar letter : QStringLiteral("IJLT")) tails << tails[from] + letter;
        QString text;
        for (qsizetype n = words.size(); n >= 2 && text.isEmpty(); --n)
            for (const QString& tail : tails) {
                if (words[n - 1] == u' ') break;
                const QString candidate = words.left(n) + tail;
                const qreal width = metrics.horizontalAdvance(candidate) / 20;
                if (width > column - 2.0 && width < column - 0.3) {
                    text = candidate;
                    break;
                }
            }
        if (text.isEmpty()) return false;
        auto bestand = context->result.Bestand(liste);
        for (qint16 b = 1; b <= bestand->AnzBestaende() && b > 0; ++b) {
            if (!bestand->IsAktiv(b)) continue;
            auto marken = bestand->Marken(b);
            for (qint32 m = 1; m <= marken->AnzMarken(); ++m) {
                if (marken->Fundstelle(m).trimmed().isEmpty()) continue;
                marken->setMarke(m, text);
                return marken->GetField(m, hvx_FormatField_hvxMarke) == text;
            }
        }
        return false;
    }

    // The publication references of the marks of list `liste`, or with `registerNumbers`
    // their register numbers as a hit list shows them (code and number).
    QStringList publications(qint16 liste = 1, bool registerNumbers = false) {
        QStringList values;
        auto bestand = context->result.Bestand(liste);
        for (qint16 b = 1; b <= bestand->AnzBestaende() && b > 0; ++b) {
            if (!bestand->IsAktiv(b)) continue;
            auto marken = bestand->Marken(b);
            for (qint32 m = 1; m <= marken->AnzMarken(); ++m) {
                const QString value =
                    (registerNumbers ? marken->GetField(m, hvx_FormatField_PubNr) : marken->Fundstelle(m)).trimmed();
                if (!value.isEmpty()) values << value;
            }
        }
        return values;
    }

    // What a hit list is made with: the list, the print size and the font family (the
    // dialog's choices when 0 or blank).
    struct Wahl {
        int size = 0;
        qint16 liste = 1;
        QString family;
    };

    // The dialog set for list `wahl.liste` by "Listenformat 3.0", every mark whatever its
    // answer, with its cover sheet.
    static void chooseList(frmPrint& dlg, const Sprache& s, const Wahl& wahl) {
        choose(dlg, s);
        w<QComboBox>(dlg, "cboListen")->setCurrentIndex(wahl.liste - 1);
        for (const char* box : {"chkJa", "chkNein", "chkUnsicher", "chkUnbeantwortete"})
            if (w<QCheckBox>(dlg, box)->isEnabled()) w<QCheckBox>(dlg, box)->setChecked(true);
        ASSERT_EQ(w<QComboBox>(dlg, "cboAusgabeform")->currentText(), QStringLiteral("Listenformat 3.0"));
        if (wahl.size > 0) {
            auto* sizes = w<QComboBox>(dlg, "cboFontSize");
            sizes->setCurrentIndex(sizes->findText(QStringLiteral(" %1").arg(wahl.size)));
            ASSERT_EQ(sizes->currentText().trimmed().toInt(), wahl.size);
        }
        if (!wahl.family.isEmpty()) {
            // The list names a family as the font database does, a foundry in brackets
            // after it where the machine has the family from two.
            auto* fonts = w<QComboBox>(dlg, "cboFontName");
            int at = -1;
            for (int i = 0; i < fonts->count() && at < 0; ++i)
                if (documentFontFamily(fonts->itemText(i)) == wahl.family) at = i;
            ASSERT_GE(at, 0) << wahl.family.toStdString() << " is not installed (scripts/install-deps installs it)";
            fonts->setCurrentIndex(at);
        }
    }

    // Exports a list (`wahl`, list 1 in the dialog's size and font by default) by
    // "Listenformat 3.0", every mark whatever its answer, with its cover sheet.
    void exportList(int format, const Sprache& s, const QString& file) { exportList(format, s, file, Wahl()); }
    void exportList(int format, const Sprache& s, const QString& file, const Wahl& wahl) {
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(format);
        chooseList(*dlg, s, wahl);
        w<QLineEdit>(*dlg, "txtFileName")->setText(file);
        QTest::mouseClick(w<QPushButton>(*dlg, "cmdOK"), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    }

    // Prints the same on the PDF printer; the printed file.
    QString printList(const Sprache& s, const Wahl& wahl) {
        const qsizetype before = printers.files.size();
        auto dlg = open(false);
        chooseList(*dlg, s, wahl);
        QTest::mouseClick(w<QPushButton>(*dlg, "cmdOK"), Qt::LeftButton);
        dlg.reset(); // the printer's file is complete once the dialog lets go of the printer
        // The dialog may open the printer to ask it about its page, too: what it printed is
        // the one file written.
        QStringList written;
        for (qsizetype i = before; i < printers.files.size(); ++i)
            if (QFile::exists(printers.files[i])) written << printers.files[i];
        EXPECT_EQ(written.size(), 1) << printers.files.mid(before).join(u' ').toStdString();
        return written.value(0);
    }

    // Shows the same in the preview; the pages it shows.
    QList<PrintPage> previewList(const Sprache& s, const Wahl& wahl) {
        auto dlg = open(false);
        chooseList(*dlg, s, wahl);
        QList<PrintPage> pages;
        bool seen = false;
        printtest::whenPreviewLaidOut([&] { QTest::mouseClick(w<QPushButton>(*dlg, "cmdVorschau"), Qt::LeftButton); },
                                      [&](frmPreview& preview) {
                                          seen = true;
                                          pages = preview.presenter().document()->pages();
                                      });
        EXPECT_TRUE(seen);
        return pages;
    }

    static void checkRemark(const QString& plain, const QString& what) {
        EXPECT_TRUE(plain.simplified().contains(kRemark.simplified())) << what.toStdString() << "\n" << plain.toStdString();
    }
};

TEST_F(PrintClientSample, CoverSheetReachesTheClientInEveryOutput) {
    // Preview and print in German, through the dialog.
    {
        auto dlg = open(false);
        choose(*dlg, kSprachen[0]);
        int pages = -1;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* preview = dynamic_cast<frmPreview*>(QApplication::activeModalWidget());
            if (!preview || preview->presenter().previewPending() || preview->pbFortschritt()->isVisible()) return;
            const PrintDocument* doc = preview->presenter().document();
            if (!doc || doc->pages().isEmpty() || pages >= 0) return;
            pages = int(doc->pages().size());
            testsupport::screenshot(preview, QStringLiteral("deckblatt_muster_vorschau"));
            preview->close();
        });
        poll.start();
        QTest::mouseClick(w<QPushButton>(*dlg, "cmdVorschau"), Qt::LeftButton);
        poll.stop();
        EXPECT_GE(pages, 1);
        QTest::mouseClick(w<QPushButton>(*dlg, "cmdOK"), Qt::LeftButton);
        ASSERT_EQ(printers.files.size(), 1);
        checkCoverSheet(printers.files.first(), kSprachen[0], QStringLiteral("Drucker"));
    }
    QStringList wordFiles;
    QList<const Sprache*> wordSprachen;
    for (const Sprache& s : kSprachen) {
        const QString pdf = exportFile(0, s);
        checkCoverSheet(pdf, s, pdf);
        checkRemark(runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}), pdf);
        wordFiles << exportFile(1, s) << exportFile(2, s);
        wordSprachen << &s << &s;
    }
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());

    // Page 1 of the PDF beside the screen's cover sheet, for anyone to compare.
    runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                            QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("1"), out.file(QStringLiteral("deckblatt-DE.pdf")),
                                            QStringLiteral(VANTREL_BINARY_DIR "/screenshots/deckblatt_muster_pdf")});
    QTextEdit screen;
    screen.resize(820, 1000);
    QString sprache = QStringLiteral("DE");
    QString font = QStringLiteral("Arial");
    RtfReader::read(context->result.BuildRTF(1, sprache, font, 8, 0, true), *screen.document());
    testsupport::screenshot(&screen, QStringLiteral("deckblatt_muster_bildschirm"));

    // Rich text and HTML as a word processor reads them.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: rich text and HTML not read";
    const QString converted = out.file(QStringLiteral("lo"));
    QDir().mkpath(converted);
    runProgram(soffice,
               QStringList{QStringLiteral("-env:UserInstallation=file://") + out.file(QStringLiteral("lo-profil")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                           QStringLiteral("--outdir"), converted} +
                   wordFiles,
               240000);
    for (qsizetype i = 0; i < wordFiles.size(); ++i) {
        const QString pdf = QDir(converted).filePath(QFileInfo(wordFiles[i]).completeBaseName() + QStringLiteral(".pdf"));
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        checkCoverSheet(pdf, *wordSprachen[i], wordFiles[i]);
        checkRemark(runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}), wordFiles[i]);
    }
}

// The PDF a client is handed with the program's own list formats: no publication number
// of the hit list is broken across lines, and on the cover sheet every register's update
// date stands on that register's line, in both print languages.
TEST_F(PrintClientSample, PdfKeepsNumbersAndDatesOnTheirLines) {
    ModMain::LadeFormate(formate, out.file(QStringLiteral("Formate.dat")), QStringLiteral("DE"));
    ASSERT_GE(formate.Anzahl(), 7);
    const QList<Stand> staende = dateRegisters();
    const QStringList fundstellen = publications();
    ASSERT_GE(fundstellen.size(), 5);
    for (const QString& f : fundstellen) ASSERT_GE(f.size(), 12) << f.toStdString();

    for (const Sprache& s : kSprachen) {
        SCOPED_TRACE(s.code);
        const QString file = out.file(QStringLiteral("fundstellen-%1.pdf").arg(QString::fromUtf8(s.code)));
        exportList(0, s, file);
        ASSERT_TRUE(QFile::exists(file));
        const QString text = pdfLayout(file);
        for (const QString& f : fundstellen) EXPECT_TRUE(text.contains(f)) << f.toStdString() << "\n" << text.toStdString();

        const QStringList lines = text.split(u'\n');
        const qsizetype head = lines.indexOf(QRegularExpression(QStringLiteral(".*\\S {2,}") + QString::fromUtf8(s.dateHead) + QStringLiteral(".*")));
        ASSERT_GE(head, 0) << text.toStdString();
        for (const Stand& st : staende) {
            const QString name = modTexte::BestandText(st.code, QString::fromUtf8(s.code));
            qsizetype at = -1;
            for (qsizetype i = head + 1; i < lines.size() && at < 0; ++i)
                if (lines[i].contains(name)) at = i;
            ASSERT_GE(at, 0) << name.toStdString() << "\n" << text.toStdString();
            EXPECT_TRUE(lines[at].contains(st.shown(s.code))) << lines[at].toStdString() << " | " << st.shown(s.code).toStdString();
        }
    }
    runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                            QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("2"),
                                            QStringLiteral("-l"), QStringLiteral("2"), out.file(QStringLiteral("fundstellen-DE.pdf")),
                                            QStringLiteral(VANTREL_BINARY_DIR "/screenshots/trefferliste_fundstellen_pdf")});
}

// Prints the HTML `files` into `folder` (a PDF of each file's base name) as the browser
// engine lays them out, on the page each file asks for.
void printInBrowser(const QStringList& files, const QString& folder) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Under AddressSanitizer the browser engine's own library frees its page with a sized
    // delete of another type's size, and its threads keep what LeakSanitizer reports at
    // exit: off for this program alone, as for the browser's own tests.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0"));
    env.insert(QStringLiteral("LSAN_OPTIONS"), env.value(QStringLiteral("LSAN_OPTIONS")) +
                                                   QStringLiteral(":suppressions=" VTR_WEBENGINE_LSAN_SUPPRESSIONS));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VTR_HTMLPDF), QStringList{folder} + files);
    ASSERT_TRUE(p.waitForFinished(180000)) << "the browser engine did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Where each value of `values` stands whole on one line of `lines` (its words one after the
// other, as a reader copies them), the words of that line it is made of; values not found
// whole are missing.
QHash<QString, QList<const Word*>> wholeValues(const QList<Line>& lines, const QStringList& values) {
    QHash<QString, QList<const Word*>> found;
    QHash<QString, QList<qsizetype>> starts; // first word of a value -> values
    QList<QStringList> parts;
    for (qsizetype v = 0; v < values.size(); ++v) {
        parts << values[v].split(u' ');
        starts[parts.last().first()] << v;
    }
    for (const Line& line : lines) {
        QStringList words;
        for (const Word& w : line) words << QString(w.text).replace(QChar(QChar::Nbsp), u' ');
        // A reader may keep a no-break space inside a word: the words as they read.
        QStringList flat;
        QList<const Word*> of;
        for (qsizetype i = 0; i < words.size(); ++i)
            for (const QString& piece : words[i].split(u' ', Qt::SkipEmptyParts)) {
                flat << piece;
                of << &line[i];
            }
        for (qsizetype i = 0; i < flat.size(); ++i) {
            for (qsizetype v : starts.value(flat[i])) {
                const QStringList& p = parts[v];
                if (i + p.size() > flat.size() || flat.mid(i, p.size()) != p) continue;
                found[values[v]] = of.mid(i, p.size());
            }
        }
    }
    return found;
}

// The words of the pages as the program lays them out: of every line of text, its
// cells' texts and the cover sheet's alike.
QSet<QString> shownWords(const QList<PrintPage>& pages) {
    QSet<QString> words;
    static const QRegularExpression blank(QStringLiteral("\\s+"));
    for (const PrintPage& page : pages)
        for (const PrintItem& item : page.items)
            if (item.kind == ItemKind::Text)
                for (const QString& word : item.text.split(blank, Qt::SkipEmptyParts)) words.insert(word);
    return words;
}

// What a reader shows stays inside the page's text area, which ends `textRight` points
// from the page's left edge, and no two texts of `shown` (the words the program lays
// out) touch: a reader runs texts without a gap between them into one word ("GEWÄRMTE"
// and "2018/028/01686" of two columns as "GEWÄRMTE2018/028/01686").
void checkApartAndInside(const QList<Line>& lines, const QSet<QString>& shown, double textRight) {
    for (const Line& line : lines) {
        for (const Word& w : line) {
            EXPECT_LE(w.xMax, textRight + 1.0) << w.text.toStdString() << " ends " << (w.xMax - textRight)
                                               << " pt past the text area, on the line: " << lineText(line).toStdString();
            if (shown.contains(w.text)) continue;
            for (qsizetype k = 2; k + 2 <= w.text.size(); ++k)
                if (shown.contains(w.text.left(k)) && shown.contains(w.text.mid(k)))
                    ADD_FAILURE() << "\"" << w.text.left(k).toStdString() << "\" and \"" << w.text.mid(k).toStdString()
                                  << "\" touch, on the line: " << lineText(line).toStdString();
        }
    }
}

// What a reader shows of a list exported at print size `size` in the font family `family`,
// the cover sheet ahead of it: every register number (with its code) and publication
// reference of the hit list whole on one line (`whole`), the numbers among them in that
// size and family, each register's update date on the line of its register, everything
// inside the text area (`textRight`) and no two of the `shown` texts touching.
void checkLikeThePdf(const QString& pdf, const Sprache& s, int size, const QString& family, const QStringList& whole,
                     const QList<PrintClientSample::Stand>& staende, const QSet<QString>& shown, double textRight) {
    const QList<Line> lines = pdfLines(pdf);
    ASSERT_FALSE(lines.isEmpty()) << pdf.toStdString();
    checkApartAndInside(lines, shown, textRight);
    const QHash<QString, QList<const Word*>> found = wholeValues(lines, whole);
    int broken = 0;
    for (const QString& value : whole) {
        if (found.contains(value)) continue;
        ++broken;
        ADD_FAILURE() << "\"" << value.toStdString() << "\" broken or missing";
    }
    EXPECT_EQ(broken, 0) << "of " << whole.size() << " values\n" << describe(lines);
    // Each of them is a cell of its own: the text of the cell before it keeps the gap the
    // print keeps, twice a cell's padding (less what a reader's rounding takes).
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const Word* first = it.value().first();
        for (const Line& line : lines) {
            const qsizetype at = std::distance(line.begin(), std::find_if(line.begin(), line.end(), [&](const Word& w) { return &w == first; }));
            if (at == line.size()) continue;
            if (at > 0) {
                EXPECT_GE(first->xMin - line[at - 1].xMax, 2 * PrintDocument::cellPaddingX() / 20 - 0.1)
                    << "\"" << line[at - 1].text.toStdString() << "\" touches \"" << it.key().toStdString()
                    << "\", on the line: " << lineText(line).toStdString();
            }
            break;
        }
    }
    // The size: read from the width of each number (the reader's own layout of it) and the
    // family's metrics, whatever kind of font the reader embedded.
    static const QRegularExpression number(QStringLiteral("^[\\d/]{5,}$"));
    int sized = 0;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        for (const Word* w : it.value()) {
            if (!number.match(w->text).hasMatch()) continue;
            ++sized;
            EXPECT_NEAR(sizeByWidth(*w, family, size), size, 0.2)
                << w->text.toStdString() << " of \"" << it.key().toStdString() << "\", " << (w->xMax - w->xMin) << " pt wide";
        }
    }
    EXPECT_GE(sized, whole.size() / 2);
    // The update status: its heading names the register and the date column.
    qsizetype head = -1;
    for (qsizetype i = 0; i < lines.size() && head < 0; ++i) {
        const QString t = lineText(lines[i]);
        if (t.startsWith(QString::fromUtf8(s.registerHead)) && t.endsWith(QString::fromUtf8(s.dateHead))) head = i;
    }
    ASSERT_GE(head, 0) << describe(lines);
    for (const PrintClientSample::Stand& st : staende) {
        const QString name = modTexte::BestandText(st.code, QString::fromUtf8(s.code));
        qsizetype at = -1;
        for (qsizetype i = head + 1; i < lines.size() && at < 0; ++i)
            if (lineText(lines[i]).contains(name)) at = i;
        ASSERT_GE(at, 0) << name.toStdString() << "\n" << describe(lines);
        EXPECT_TRUE(lineText(lines[at]).contains(st.shown(s.code)))
            << lineText(lines[at]).toStdString() << " | " << st.shown(s.code).toStdString() << "\n" << describe(lines);
    }
}

// The preview shows each of `whole` as one line of its cell, in the list's size and family.
void checkPreview(const QList<PrintPage>& pages, int size, const QString& family, const QStringList& whole) {
    ASSERT_FALSE(pages.isEmpty());
    QHash<QString, const PrintItem*> lines;
    for (const PrintPage& page : pages)
        for (const PrintItem& item : page.items)
            if (item.kind == ItemKind::Text && item.role == ItemRole::TableCell) lines.insert(item.text, &item);
    for (const QString& value : whole) {
        const PrintItem* item = lines.value(value);
        ASSERT_NE(item, nullptr) << "\"" << value.toStdString() << "\" broken or missing in the preview";
        ASSERT_TRUE(item->layout);
        const QFont font = item->layout->font();
        EXPECT_EQ(font.pixelSize(), size * 20) << value.toStdString(); // twips
        EXPECT_EQ(documentFontFamily(QFontInfo(font).family()).toStdString(), family.toStdString()) << value.toStdString();
    }
}

// The rich text and HTML a client opens in a word processor or a browser show the list and
// its cover sheet as the program's PDF does, at every print size and in every font family
// a Debian desktop has: LibreOffice reads both (HTML as it opens a web page and with its
// Writer HTML filter), the browser engine prints the HTML; the program's own PDF, its
// print and its preview pass the same checks. The list (the marks of "M*", whose mark
// texts leave the publication column no more than its references need) holds the widest
// register number of every register code of the edition, and no register number,
// publication reference or date breaks inside itself in any of them.
TEST_F(PrintClientSample, RichTextAndHtmlLookLikeThePdfAtEverySize) {
    ModMain::LadeFormate(formate, out.file(QStringLiteral("Formate.dat")), QStringLiteral("DE"));
    ASSERT_GE(formate.Anzahl(), 7);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    // A list of every register: the marks of "M*" and those with the widest numbers.
    const QList<Widest> widest = widestRegisterNumbers();
    ASSERT_GE(widest.size(), 5);
    QStringList rows{QStringLiteral("P"), QStringLiteral("0|MAR|=|M*")};
    for (const Widest& wide : widest) rows << wide.row;
    search(rows, QStringLiteral("DE,IR,EU,CH,AT"));
    const qint16 liste = context->result.AnzListen();
    sink.clear();
    context->result.BuildTree(sink);
    const QList<Stand> staende = dateRegisters(liste);
    const QStringList fundstellen = publications(liste);
    ASSERT_GE(fundstellen.size(), 5);
    const QStringList numbers = publications(liste, true);
    for (const Widest& wide : widest) ASSERT_TRUE(numbers.contains(wide.shown)) << wide.shown.toStdString();
    const QStringList whole = numbers + fundstellen;

    // Every family at every size, in both print languages.
    struct Case {
        Wahl wahl;
        const Sprache* sprache;
        QString name;
    };
    QList<Case> cases;
    const QString families[] = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                                QStringLiteral("Noto Sans")};
    for (int f = 0; f < 4; ++f) {
        for (int i = 0; i < 6; ++i) {
            const int size = 8 + 2 * (i / 2);
            const Sprache& sprache = kSprachen[i % 2];
            cases << Case{Wahl{size, liste, families[f]}, &sprache,
                          QStringLiteral("liste-%1-%2-%3").arg(QString::number(size), QString::fromUtf8(sprache.code),
                                                                  QString(families[f]).remove(u' '))};
        }
    }
    enum Format { Pdf, Rtf, Html };
    const char* ext[] = {"pdf", "rtf", "htm"};
    struct Read {
        QString file;   // as exported
        QString reader;
        QString pdf;    // as the reader laid it out
        const Case* c;
    };
    QList<Read> reads;
    QStringList exported[3];
    const QString browser = out.file(QStringLiteral("browser"));
    QDir().mkpath(browser);
    // A mark text a little narrower than its column at 12 pt in Liberation Sans, beside a
    // publication reference: it wraps inside its column, apart from the reference.
    const QString wordProcessor = out.file(QStringLiteral("libreoffice"));
    QDir().mkpath(wordProcessor);
    // HTML as LibreOffice opens a web page (its web view), apart from its Writer HTML filter.
    const QString webView = out.file(QStringLiteral("libreoffice-web"));
    QDir().mkpath(webView);
    const auto readAs = [](const QString& folder, const QString& file) {
        return QDir(folder).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    };
    const auto readInWordProcessor = [&](const QStringList& files, bool writerFilter, const QString& folder) {
        runProgram(soffice,
                   QStringList{QStringLiteral("-env:UserInstallation=file://") + out.file(QStringLiteral("lo-profil")),
                               QStringLiteral("--headless")} +
                       (writerFilter ? QStringList{QStringLiteral("--infilter=HTML (StarWriter)")} : QStringList{}) +
                       QStringList{QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder} +
                       files,
                   480000);
    };
    // The mark column as the word processor shows the HTML at 12 pt in Liberation Sans.
    const QString measured = out.file(QStringLiteral("spalte.htm"));
    exportList(2, kSprachen[0], measured, Wahl{12, liste, families[1]});
    readInWordProcessor({measured}, true, wordProcessor);
    ASSERT_TRUE(longMarkBesideReference(liste, readAs(wordProcessor, measured), families[1], 12));
    QHash<QString, QSet<QString>> shown; // of each case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QList<PrintPage> pages = previewList(*c.sprache, c.wahl);
        checkPreview(pages, c.wahl.size, c.wahl.family, whole);
        shown[c.name] = shownWords(pages);
        reads << Read{c.name, QStringLiteral("the printer"), printList(*c.sprache, c.wahl), &c};
        for (Format f : {Pdf, Rtf, Html}) {
            const QString file = out.file(QStringLiteral("%1-%2.%2").arg(c.name, QLatin1String(ext[f])));
            exportList(f, *c.sprache, file, c.wahl);
            exported[f] << file;
            if (f == Pdf) reads << Read{file, QStringLiteral("the program itself"), file, &c};
            if (f != Pdf) reads << Read{file, QStringLiteral("LibreOffice"), readAs(wordProcessor, file), &c};
            if (f == Html) {
                reads << Read{file, QStringLiteral("LibreOffice's web view"), readAs(webView, file), &c};
                reads << Read{file, QStringLiteral("the browser engine"), readAs(browser, file), &c};
            }
        }
    }
    for (Format f : {Rtf, Html}) readInWordProcessor(exported[f], f == Html, wordProcessor);
    readInWordProcessor(exported[Html], false, webView);
    printInBrowser(exported[Html], browser);

    for (const Read& r : reads) {
        SCOPED_TRACE((QFileInfo(r.file).fileName() + QStringLiteral(" read by ") + r.reader).toStdString());
        ASSERT_TRUE(QFile::exists(r.pdf)) << r.pdf.toStdString();
        const double textRight = pdfPageWidth(r.pdf) - param->PrtMarginRight() * 72 / 25.4;
        checkLikeThePdf(r.pdf, *r.c->sprache, r.c->wahl.size, r.c->wahl.family, whole, staende, shown.value(r.c->name),
                        textRight);
    }
    // The hit list at 8 and 12 pt as each reader shows it, beside the program's own page.
    const struct {
        QString pdf;
        const char* name;
    } pictures[] = {{out.file(QStringLiteral("liste-8-DE-DejaVuSans-pdf.pdf")), "export_liste8_pdf"},
                    {readAs(wordProcessor, QStringLiteral("liste-8-DE-DejaVuSans-rtf")), "export_liste8_rtf_libreoffice"},
                    {readAs(wordProcessor, QStringLiteral("liste-8-DE-DejaVuSans-htm")), "export_liste8_html_libreoffice"},
                    {readAs(browser, QStringLiteral("liste-8-DE-DejaVuSans-htm")), "export_liste8_html_browser"},
                    {out.file(QStringLiteral("liste-12-DE-DejaVuSans-pdf.pdf")), "export_liste12_pdf"},
                    {readAs(wordProcessor, QStringLiteral("liste-12-DE-DejaVuSans-rtf")), "export_liste12_rtf_libreoffice"},
                    {readAs(wordProcessor, QStringLiteral("liste-12-DE-DejaVuSans-htm")), "export_liste12_html_libreoffice"},
                    {readAs(browser, QStringLiteral("liste-12-DE-DejaVuSans-htm")), "export_liste12_html_browser"},
                    {readAs(wordProcessor, QStringLiteral("liste-12-DE-NimbusSans-rtf")), "export_liste12_nimbus_rtf_libreoffice"},
                    {readAs(browser, QStringLiteral("liste-12-DE-NimbusSans-htm")), "export_liste12_nimbus_html_browser"},
                    {readAs(wordProcessor, QStringLiteral("liste-12-DE-LiberationSans-htm")), "export_liste12_liberation_html_libreoffice"},
                    {readAs(webView, QStringLiteral("liste-12-DE-LiberationSans-htm")), "export_liste12_liberation_html_libreoffice_web"}};
    QDir().mkpath(QStringLiteral(VANTREL_BINARY_DIR "/screenshots"));
    for (const auto& p : pictures)
        for (int page : {1, 2, 3})
            runProgram(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"),
                        QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), p.pdf,
                        QStringLiteral(VANTREL_BINARY_DIR "/screenshots/%1_seite%2").arg(QLatin1String(p.name)).arg(page)});
}

// A list exported straight after a search, before anything in the program has read a
// mark's publication reference, and the same list exported after File > Save: the
// publication column reads the same in every export form.
TEST_F(PrintClientSample, ThePublicationColumnIsTheSameBeforeAndAfterASave) {
    // The program's own list formats, as a user's program has them.
    ModMain::LadeFormate(formate, out.file(QStringLiteral("Formate.dat")), QStringLiteral("DE"));
    ASSERT_GE(formate.Anzahl(), 7);
    const struct {
        int format;
        const char* ext;
    } ausgaben[] = {{0, "pdf"}, {1, "rtf"}, {2, "htm"}};
    const auto readable = [](const QString& file) {
        if (file.endsWith(QLatin1String(".pdf"))) return runProgram(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        QTextDocument doc;
        if (file.endsWith(QLatin1String(".rtf"))) RtfReader::readBytes(f.readAll(), doc);
        else doc.setHtml(QString::fromUtf8(f.readAll()));
        return doc.toPlainText();
    };
    // Year, issue, page; a reader may run the cells of a row together.
    const QRegularExpression reference(QStringLiteral("\\d{4}/\\d{3}/\\d{5}"));
    const auto column = [&](const QString& stem, int format, const char* ext) {
        const QString file = out.file(stem + QLatin1Char('.') + QLatin1String(ext));
        auto dlg = open(true);
        w<QComboBox>(*dlg, "cboExportformat")->setCurrentIndex(format);
        choose(*dlg, kSprachen[0]);
        for (const char* box : {"chkJa", "chkNein", "chkUnsicher", "chkUnbeantwortete"})
            if (w<QCheckBox>(*dlg, box)->isEnabled()) w<QCheckBox>(*dlg, box)->setChecked(true);
        w<QLineEdit>(*dlg, "txtFileName")->setText(file);
        QTest::mouseClick(w<QPushButton>(*dlg, "cmdOK"), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        QStringList found;
        for (auto it = reference.globalMatch(readable(file)); it.hasNext();) found << it.next().captured();
        return found;
    };

    QList<QStringList> before;
    for (const auto& a : ausgaben) before << column(QStringLiteral("vorher"), a.format, a.ext);
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_GE(before[i].size(), 5) << ausgaben[i].ext << ": a fresh search shows its marks' publications";

    ASSERT_TRUE(context->result.SaveToFile(out.file(QStringLiteral("gespeichert.vtr")), QStringLiteral("DE")));
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(column(QStringLiteral("nachher"), ausgaben[i].format, ausgaben[i].ext).join(u' ').toStdString(),
                  before[i].join(u' ').toStdString())
            << ausgaben[i].ext;
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

} // namespace
