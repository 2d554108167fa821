// The cover sheet of a list: search information, overview, update status, LiveUpdate
// note and fees, remarks.

#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/CoverSheet.h"
#include "result/render/RtfReader.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace hvx;

namespace {

// The visible text without the blank the writer puts between a text and the line break
// appended after it.
QString coverText(const QString& rtf) {
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    return doc.toPlainText().replace(QStringLiteral(" \n"), QStringLiteral("\n"));
}

Currency euro(qint64 cents) {
    return Currency::fromRaw(cents * 100);
}

struct Cover {
    clsResult r;
    Cover() {
        r.setName(1, QStringLiteral("Sonne"));
        r.setRecherchetyp(1, hvx_recherche_Identisch);
        r.setLastRun(1, 0);
        r.setDatum(toOleDate(QDateTime(QDate(2005, 2, 1), QTime(14, 5))));
        r.setSuchstring(1, QStringLiteral("(A) OR (B) OR (C)"));
        r.setAnzMarken(1, 7);
        addRegister(1, 15, 7, QStringLiteral("12/2005|13/2005"));
    }
    void addRegister(qint16 slot, qint16 code, qint16 marks, const QString& stand, Currency price = {}) {
        auto b = r.Bestand(1);
        b->setIsAktiv(slot, true);
        b->setBestandsIndex(slot, code);
        b->Marken(slot)->setAnzMarken(marks);
        b->setStand(slot, stand);
        b->setPreis(slot, price);
    }
    QString render(QString sprache = QStringLiteral("DE"), qint16 size = 8, bool kosten = true) {
        QString font = QStringLiteral("Arial");
        return r.BuildRTF(1, sprache, font, size, 0, kosten);
    }
    QString text(const QString& sprache = QStringLiteral("DE"), bool kosten = true) {
        return coverText(render(sprache, 8, kosten));
    }
};

} // namespace

TEST(CoverSheet, SearchInformation) {
    Cover c;
    c.r.setUnserZeichen(QStringLiteral("U-1"));
    c.r.setIgnoreString(1, QStringLiteral("der, die"));
    const QString text = c.text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\nRecherche-Informationen\n\nIdentitätsrecherche\tSonne\n\n"
                                               "Erstellt am:\t01.02.2005 14:05\n\nAktenzeichen:\tU-1\n\n"
                                               "Gesucht wurde nach:\t(A) OR\n\t(B) OR\n\t(C)\n\n"
                                               "Ignoriert wurden:\tder, die\n\n")))
        << text.toStdString();
    EXPECT_TRUE(c.text("EN").startsWith(QStringLiteral("\nSearch information\n\nIdentical search\tSonne\n\n"
                                                       "Date of creation:\t01/02/2005 14:05\n\nFile:\tU-1")));
    c.r.setLastRun(1, toOleDate(QDateTime(QDate(2006, 3, 4), QTime(9, 0))));
    EXPECT_TRUE(c.text().contains(QStringLiteral("Erstellt am:\t04.03.2006 09:00")));
}

// A line per OR group of the search, never a break inside a quoted value: a mark row's
// group list and a whole text show as the user wrote them.
TEST(CoverSheet, AQuotedValueStaysWholeOnItsLine) {
    Cover c;
    c.r.setSuchstring(1, QStringLiteral("(MAR = '(ROT WEISS) OR (BLAU)' AND CLA IN '9') OR (MAR == \"(Tag) OR "
                                        "(Nacht)\") OR (MAR <> \"L'Arbre\") OR (MAR == 'Hallo (Welt)')"));
    EXPECT_TRUE(c.text().contains(QStringLiteral("Gesucht wurde nach:\t(MAR = '(ROT WEISS) OR (BLAU)' AND CLA IN '9') OR\n"
                                                 "\t(MAR == \"(Tag) OR (Nacht)\") OR\n\t(MAR <> \"L'Arbre\") OR\n"
                                                 "\t(MAR == 'Hallo (Welt)')\n\n")))
        << c.text().toStdString();
}

TEST(CoverSheet, ArgumentsAndSizes) {
    Cover c;
    QString sprache = QStringLiteral(" ");
    QString font = QStringLiteral("");
    const QString rtf = c.r.BuildRTF(1, sprache, font, 10, 123.0f, true);
    EXPECT_EQ(sprache, QStringLiteral("DE"));
    EXPECT_EQ(font, QStringLiteral("Arial"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs24\\b\\ul Recherche-Informationen")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs16 \\tab (Es wurde keine LiveUpdate Recherche durchgeführt)")));
    QString s2 = QStringLiteral("DE"), f2 = QStringLiteral("Arial");
    EXPECT_EQ(c.r.BuildRTF(1, s2, f2, 10, 0.0f, true), rtf); // the right margin changes nothing
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tx3000\\tx8500")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fi100\\fi-2900\\ri100\\li3000")));
}

TEST(CoverSheet, OverviewCountsAndUpdateStatus) {
    Cover c;
    c.addRegister(2, 45, 12345, QStringLiteral("\t2005/03"));
    c.addRegister(3, 35, 1, QStringLiteral("x"));
    c.r.Bestand(1)->setIsAktiv(3, false);
    const QString rtf = c.render();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tab Deutschland\\tab \\cf4 0.00000\\cf0 7 \\par"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cf4 0.0\\cf0 12345")));
    const QString text = coverText(rtf);
    EXPECT_TRUE(text.contains(QStringLiteral("\tGesamt:\t0.000007\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("International")));
    EXPECT_TRUE(text.contains(QStringLiteral("Bestand\t\tHeft\tDatum\t\n\n\tDeutschland\t12/2005\n"
                                             "\tDeutschland (angemeldet)\t13/2005\n\tGemeinschaftsmarken\t2005/03\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(Es wurde keine LiveUpdate Recherche durchgeführt)")));
}

// The registers' data status in the document language: an English cover sheet shows
// "Status" and the dates in the English form, day first; German keeps the edition's text. The header
// is the one of the status as delivered, in both languages: an issue column only for a
// status with an issue, never for the "/" of an English date.
TEST(CoverSheet, UpdateStatusDatesFollowTheLanguageUnderTheHeaderOfTheirData) {
    const QString twoColumns[] = {QStringLiteral("\tBestand\tDatum\t\n"), QStringLiteral("\tFile\tDate\t\n")};
    const QString threeColumns[] = {QStringLiteral("\tBestand\t\tHeft\tDatum\t\n"),
                                    QStringLiteral("\tFile\t\tIssue\tDate\t\n")};
    const struct {
        const char* stand;
        const char* german;
        const char* english;
        bool issue; // the three-column header
    } cases[] = {
        {"Stand 30.11.2026", "\tDeutschland\tStand 30.11.2026\n", "\tGermany\tStatus 30/11/2026\n", false},
        {"Stand 07.10.2007|Stand 1.2.2008", "Stand 1.2.2008", "\tGermany (unpublished)\tStatus 01/02/2008\n", false},
        {"12/2005", "12/2005", "12/2005", true},
        {"\t2026/48\t30.11.2026", "\tDeutschland\t2026/48\t30.11.2026\n", "\tGermany\t2026/48\t30/11/2026\n", true},
        {"\t41/2007\t12.10.2007", "\t41/2007\t12.10.2007", "\t41/2007\t12/10/2007", true},
        {"Stand 05.11.2026", "\tDeutschland\tStand 05.11.2026\n", "\tGermany\tStatus 05/11/2026\n", false},
        {"Stand 31.02.2007", "Stand 31.02.2007", "Status 31.02.2007", false}, // no date: as written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stand);
        Cover cover;
        cover.r.Bestand(1)->setStand(1, QString::fromUtf8(c.stand));
        const QString texts[] = {cover.text(), cover.text(QStringLiteral("EN"))};
        const char* shown[] = {c.german, c.english};
        for (int language = 0; language < 2; ++language) {
            const QString& text = texts[language];
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown[language]))) << text.toStdString();
            EXPECT_TRUE(text.contains(c.issue ? threeColumns[language] : twoColumns[language])) << text.toStdString();
            EXPECT_FALSE(text.contains(c.issue ? twoColumns[language] : threeColumns[language])) << text.toStdString();
        }
    }
}

TEST(CoverSheet, ListWithoutRegisters) {
    clsResult r;
    r.setName(1, QStringLiteral("leer"));
    QString s = QStringLiteral("EN"), f = QStringLiteral("Arial");
    const QString text = coverText(r.BuildRTF(1, s, f));
    EXPECT_TRUE(text.contains(QStringLiteral("Result overview\n\n\t\t\t\t\n\tTotal:\t0.000000\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("File\tDate\t\n\n\n")));
}

TEST(CoverSheet, AmountCells) {
    const struct {
        const char* sprache;
        qint64 cents;
        QString cell;
    } cases[] = {
        {"EN", 500, "\\cf4 000,\\cf0 5.00 €"},
        {"EN", 123450, "\\cf4 \\cf0 1,234.50 €"},
        {"EN", 1234567, "\\cf0 12,345.67 €"},
        {"DE", 500, "\\cf4 000.\\cf0 5,00 €"},
        {"DE", 1234567, "\\cf0 12.345,67 €"},
    };
    for (const auto& t : cases) {
        clsRTF rtf;
        clsResult r;
        coversheet::Context ctx(rtf, r, 1);
        ctx.sprache = QString::fromLatin1(t.sprache);
        ctx.amountCell(euro(t.cents));
        EXPECT_TRUE(rtf.Text().contains(t.cell)) << rtf.Text().toStdString();
    }
    EXPECT_EQ(coversheet::formatAmount(Currency::fromRaw(12345), FormatService::english(), 6), QStringLiteral("000,001.23"));
    EXPECT_EQ(coversheet::formatAmount(Currency::fromRaw(12350), FormatService::english(), 1), QStringLiteral("1.24"));
    EXPECT_EQ(coversheet::formatAmount(Currency::fromRaw(-12350), FormatService::german(), 1), QStringLiteral("-1,24"));
    EXPECT_EQ(coversheet::valueAddedTax(euro(10000)), euro(1900));
    EXPECT_EQ(coversheet::valueAddedTax(Currency::fromRaw(50)), Currency::fromRaw(10)); // 9.5 -> 10
    EXPECT_EQ(coversheet::valueAddedTax(Currency::fromRaw(150)), Currency::fromRaw(28)); // 28.5 -> 28
}

TEST(CoverSheet, FeesWithVatAndFlatRate) {
    Cover c;
    c.r.Bestand(1)->setPreis(1, euro(2000));
    c.r.setOnlineRecherche(1, true);
    c.r.setOnlineRechercheKosten(1, euro(2500));
    c.r.setOnlineLogos(1, true);
    c.r.setOnlineLogosAnzahl(1, 1);
    c.r.setOnlineLogosKosten(1, euro(7500));
    const QString rtf = c.render(QStringLiteral("EN"));
    const QString text = coverText(rtf);
    EXPECT_TRUE(text.contains(QStringLiteral("LiveUpdate expenses\n\n\tGermany\t00020.00 €\n\t1 Identical search\t000,5.00 €\n"
                                             "\t1 Device downloaded\t00075.00 €\n\t\t\t\t\n"
                                             "\tSubtotal\t00100.00 €\n\tVAT (19%)\t00019.00 €\n\t\t\t\t\n\tTotal\t00119.00 €")))
        << text.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cf4 000\\cf0 19.00 €")));
    EXPECT_TRUE(text.contains(QStringLiteral("(The update status of the LiveUpdate search was taken into account)")));

    c.r.Bestand(1)->setPreis(1, euro(2500));
    EXPECT_FALSE(c.text(QStringLiteral("EN")).contains(QStringLiteral("1 Identical search")));
    c.r.setOnlineRechercheAnzahl(1, 3);
    c.r.Bestand(1)->setPreis(1, euro(1000));
    EXPECT_TRUE(c.text(QStringLiteral("EN")).contains(QStringLiteral("\t3 Trademarks downloaded (flatly)\t")));
    EXPECT_TRUE(c.text(QStringLiteral("EN")).contains(QStringLiteral("Number of trademarks updated through LiveUpdate:\t0.000003")));
    EXPECT_FALSE(c.text(QStringLiteral("EN"), false).contains(QStringLiteral("LiveUpdate expenses")));
}

TEST(CoverSheet, ReportFileHasNoUpdateLineNoteOrFees) {
    for (const char* name : {"/tmp/bericht.qpf", "/tmp/BERICHT.QpF"}) {
        Cover c;
        c.r.setFileName(QString::fromLatin1(name));
        c.r.setOnlineRecherche(1, true);
        c.r.setOnlineRechercheAnzahl(1, 4);
        c.r.setOnlineRechercheKosten(1, euro(100));
        const QString text = c.text();
        EXPECT_FALSE(text.contains(QStringLiteral("LiveUpdate"))) << name << text.toStdString();
    }
    Cover elsewhere;
    elsewhere.r.setFileName(QStringLiteral("/tmp/qpf.erg"));
    EXPECT_TRUE(elsewhere.text().contains(QStringLiteral("LiveUpdate")));
}

TEST(CoverSheet, Remarks) {
    Cover c;
    c.r.setBemerkungListe(1, QStringLiteral("Zeile 1\r\n{Zeile} 2"));
    const QString rtf = c.render();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fi0\\ri100\\li100")));
    EXPECT_TRUE(coverText(rtf).endsWith(QStringLiteral("Bemerkungen\n\nZeile 1\n{Zeile} 2"))) << coverText(rtf).toStdString();
}

TEST(CoverSheet, ListOutsideTheResultLeavesOutWhatItCannotRead) {
    Cover c;
    QString s = QStringLiteral("DE"), f = QStringLiteral("Arial");
    QString rtf;
    EXPECT_NO_THROW(rtf = c.r.BuildRTF(9, s, f));
    const QString text = coverText(rtf);
    EXPECT_TRUE(text.contains(QStringLiteral("Recherche-Informationen")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ergebnis Übersicht")));
    EXPECT_FALSE(text.contains(QStringLiteral("Deutschland")));
}

TEST(CoverSheet, ARegisterWhoseOnlinePartFailedSaysSoAfterSaveAndLoad) {
    // The cover sheet is rendered from the result, so the failure must come back from the
    // result file; a file without it (every earlier file) reads as before.
    struct Case {
        const char* sprache;
        const char* version; // "1.5" or "1.0"
        const char* overview; // a pattern
        const char* note;     // blank: the note of a list without a LiveUpdate search
    };
    const Case cases[] = {
        {"DE", "1.5", "\tDeutschland\t0.000007 +\\(LiveUpdate fehlgeschlagen\\)\n",
         "(Die LiveUpdate Recherche für Deutschland ist fehlgeschlagen: Verbindung unerwartet unterbrochen! transfer "
         "closed)"},
        {"EN", "1.5", "\tGermany\t0.000007 +\\(LiveUpdate failed\\)\n",
         "(The LiveUpdate search of Germany failed: Verbindung unerwartet unterbrochen! transfer closed)"},
        // The old format has no place for it: the list reads as one without an online part.
        {"DE", "1.0", "\tDeutschland\t0.000007\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprache) + " " + c.version);
        const QString sprache = QString::fromLatin1(c.sprache);
        Cover cover;
        cover.r.Bestand(1)->setOnlineFehler(1, QStringLiteral("Verbindung unerwartet unterbrochen!\r\ntransfer closed"));
        cover.addRegister(2, 45, 0, QStringLiteral("2005/03"));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("liste.vtr"));
        const bool v15 = QLatin1String(c.version) == QLatin1String("1.5");
        ASSERT_TRUE(v15 ? cover.r.SaveToFile(file, sprache) : cover.r.SaveToFile_V1(file, sprache));
        Cover loaded;
        loaded.r.Init();
        ASSERT_TRUE(loaded.r.LoadFromFile(file, sprache));
        ASSERT_EQ(loaded.r.AnzListen(), 1);
        EXPECT_TRUE(loaded.r.Bestand(1)->OnlineFehler(2).isEmpty());
        QString renderIn = sprache, font = QStringLiteral("Arial");
        const QString text = coverText(loaded.r.BuildRTF(1, renderIn, font, 8, 0, true));
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(c.overview)))) << text.toStdString();
        if (*c.note) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.note))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("keine LiveUpdate Recherche"))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("(Es wurde keine LiveUpdate Recherche durchgeführt)")))
                << text.toStdString();
        }
    }
}

// A register the user's stop left out (its list holds the reason the search dialog or a
// batch run gave it, in either language) is marked as stopped, and the note names what of
// it was not searched, in the document's language: never as failed. So is a register whose
// online part was never asked because another register's failure had ended the online part,
// marked as not searched. A failure in another register of the same list still reads as one.
// The file keeps the reason.
TEST(CoverSheet, ARegisterTheUsersStopLeftOutReadsAsStoppedNotAsFailed) {
    struct Case {
        const char* reason;   // as the list stores it
        const char* sprache;  // the document's language
        const char* overview; // a pattern
        const char* note;
    };
    const Case cases[] = {
        {"Nicht durchsucht - die Suche wurde angehalten", "DE", "\tGemeinschaftsmarken\t0.000000 +\\(angehalten\\)\n",
         "(Gemeinschaftsmarken: Nicht durchsucht - die Suche wurde angehalten)"},
        {"Nicht durchsucht - die Suche wurde angehalten", "EN", "\tCommunity trademarks\t0.000000 +\\(stopped\\)\n",
         "(Community trademarks: Not searched - the search was stopped)"},
        {"LiveUpdate not searched - the search was stopped", "DE", "\tGemeinschaftsmarken\t0.000000 +\\(angehalten\\)\n",
         "(Gemeinschaftsmarken: LiveUpdate nicht durchsucht - die Suche wurde angehalten)"},
        {"Suche abgebrochen - der Lauf wurde angehalten", "DE", "\tGemeinschaftsmarken\t0.000000 +\\(angehalten\\)\n",
         "(Gemeinschaftsmarken: Suche abgebrochen - der Lauf wurde angehalten)"},
        {"Search stopped - the run was stopped", "EN", "\tCommunity trademarks\t0.000000 +\\(stopped\\)\n",
         "(Community trademarks: Search stopped - the run was stopped)"},
        {"LiveUpdate nicht durchsucht - die LiveUpdate Recherche wurde nach einem Fehler beendet", "DE",
         "\tGemeinschaftsmarken\t0.000000 +\\(nicht durchsucht\\)\n",
         "(Gemeinschaftsmarken: LiveUpdate nicht durchsucht - die LiveUpdate Recherche wurde nach einem Fehler beendet)"},
        {"LiveUpdate nicht durchsucht - die LiveUpdate Recherche wurde nach einem Fehler beendet", "EN",
         "\tCommunity trademarks\t0.000000 +\\(not searched\\)\n",
         "(Community trademarks: LiveUpdate not searched - the LiveUpdate search ended after a failure)"},
        {"LiveUpdate not searched - the LiveUpdate search ended after a failure", "DE",
         "\tGemeinschaftsmarken\t0.000000 +\\(nicht durchsucht\\)\n",
         "(Gemeinschaftsmarken: LiveUpdate nicht durchsucht - die LiveUpdate Recherche wurde nach einem Fehler beendet)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " / " + c.sprache);
        const QString sprache = QString::fromLatin1(c.sprache);
        Cover cover;
        cover.r.setOnlineRecherche(1, true);
        cover.r.Bestand(1)->setOnlineFehler(1, QStringLiteral("Verbindung unerwartet unterbrochen!"));
        cover.addRegister(2, 45, 0, QString());
        cover.r.Bestand(1)->setOnlineFehler(2, QString::fromUtf8(c.reason));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("liste.vtr"));
        ASSERT_TRUE(cover.r.SaveToFile(file, sprache));
        Cover loaded;
        loaded.r.Init();
        ASSERT_TRUE(loaded.r.LoadFromFile(file, sprache));
        EXPECT_EQ(loaded.r.Bestand(1)->OnlineFehler(2), QString::fromUtf8(c.reason));
        const QString text = coverText(loaded.render(sprache));
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(c.overview)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.note))) << text.toStdString();
        // Stopped or not asked is not failed; the German register's failure still is.
        const QString failed = sprache == u"EN" ? QStringLiteral("failed") : QStringLiteral("fehlgeschlagen");
        EXPECT_EQ(text.count(failed), 2) << text.toStdString();
        const QString germany = sprache == u"EN" ? QStringLiteral("Germany") : QStringLiteral("Deutschland");
        const QString failedLine = u'\t' + germany + QStringLiteral("\t0.000007 +\\(LiveUpdate ") + failed + "\\)\n";
        EXPECT_TRUE(text.contains(QRegularExpression(failedLine)))
            << text.toStdString();
    }
    // A list without an online search that the stop cut short still says no LiveUpdate search
    // ran, and names the register left out.
    Cover local;
    local.addRegister(2, 45, 0, QString());
    local.r.Bestand(1)->setOnlineFehler(2, QStringLiteral("Nicht durchsucht - die Suche wurde angehalten"));
    const QString text = local.text();
    EXPECT_TRUE(text.contains(QStringLiteral("\t(Es wurde keine LiveUpdate Recherche durchgeführt)\n"
                                             "\t(Gemeinschaftsmarken: Nicht durchsucht - die Suche wurde angehalten)")))
        << text.toStdString();
}

// Records an order delivered before its confirmation went unanswered stand in the list at no
// price: the fees name the order, with the amount the user was told, as possibly charged
// and outside the total, in the document's language and number forms. No such line where
// the fees are not shown (costs left out, a report file).
TEST(CoverSheet, AnOrderThatMayHaveBeenChargedIsNamedWithItsAmountBesideTheTotalItIsNotIn) {
    struct Case {
        const char* sprache;
        bool kosten;
        const char* file;  // the result's file name
        const char* lines; // what follows the total; blank: nothing of it shows
    };
    const Case cases[] = {
        {"DE", true, "/tmp/liste.vtr",
         "\tSumme\t000.0,00 €\n\n"
         "\tMöglicherweise berechnet (Bestätigung vom Server nicht beantwortet), nicht in der Summe enthalten:\n"
         "\tAuftrag 4712 (Deutschland)\t000.0,30 €\n"
         "\tAuftrag 47/13;2\t1.234,57 €"},
        {"EN", true, "/tmp/liste.vtr",
         "\tTotal\t000,0.00 €\n\n"
         "\tPossibly charged (confirmation not answered by the server), not included in the total:\n"
         "\tOrder 4712 (Germany)\t000,0.30 €\n"
         "\tOrder 47/13;2\t1,234.57 €"},
        {"DE", false, "/tmp/liste.vtr", ""},
        {"EN", true, "/tmp/bericht.qpf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprache) + (c.kosten ? " with costs " : " without costs ") + c.file);
        Cover cover;
        cover.r.setFileName(QString::fromLatin1(c.file));
        cover.r.setOnlineRecherche(1, true);
        cover.r.setOnlineRechercheAnzahl(1, 7);
        cover.r.addUnbestaetigterAuftrag(1, {QStringLiteral("4712"), euro(30), 15});
        cover.r.addUnbestaetigterAuftrag(1, {QStringLiteral("47/13;2"), Currency::fromRaw(12345678), 0});
        // Taken again, named once.
        cover.r.addUnbestaetigterAuftrag(1, {QStringLiteral("4712"), euro(30), 15});
        const QString text = cover.text(QString::fromLatin1(c.sprache), c.kosten);
        if (*c.lines) {
            EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.lines))) << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains(QStringLiteral("4712"))) << text.toStdString();
        }
    }
    // A list whose only online figures are such orders (its records counted nowhere else)
    // still shows its fees.
    Cover only;
    only.r.addUnbestaetigterAuftrag(1, {QStringLiteral("4712"), euro(30), 0});
    EXPECT_TRUE(only.text().contains(QStringLiteral("\tAuftrag 4712\t000.0,30 €"))) << only.text().toStdString();
}
