// Saving a result and loading it back, for both file versions.
#include "result/files/ResultFileFormat.h"
#include "result/files/ResultFileWriter.h"
#include "result/files/frmWaitPresenter.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include "common/ZlibString.h"
#include "platform/ErrorPrompt.h"
#include "platform/Progress.h"

#include "support/PromptScope.h"
#include "support/ResultFileLists.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <QDir>
#include <gtest/gtest.h>

using namespace hvx;

using testsupport::PromptScope;

namespace {

// A hundred bytes of a repeatable pattern that differs by seed, so parts swapped between marks
// would be noticed. The line feed, "|" and "^" are put in on purpose: in a field they would split
// or be rewritten, in a raw part they must come back as they are.
QByteArray fixedPart(int seed) {
    QByteArray b(100, '\0');
    for (int i = 0; i < 100; ++i) b[i] = char((i * 37 + seed) & 0xFF);
    b[10] = '\n';
    b[11] = '|';
    b[12] = '^';
    return b;
}

// Since 13 is odd, any 256 bytes in a row hold each value once, so the 3000-byte logo contains
// zero bytes, line feeds and pipes as well. logo(1) is the single byte 7.
QByteArray logo(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) b[i] = char((i * 13 + 7) & 0xFF);
    return b;
}

// A variable part whose Unicode mark text (section 5, entry 1) is `hexMark`.
QByteArray variablePart(const QByteArray& plainMark, const QByteArray& hexMark) {
    // The hex form takes four digits per character, "0041004C" for "AL". Callers pass a plain mark
    // that says something else, which shows later which of the two texts the loader used.
    QByteArray text = "DE|" + plainMark + "|x\t0\t\t0|\t\t" + hexMark + "|0041";
    return mq::compress(text);
}

// An empty fix, var or image means that addMarks does not set that part, so the marks cover
// records with all, some or none of the raw parts.
struct Mark {
    QString regNr, marke, id;
    hvx_Antwort antwort;
    QByteArray fix, var, image;
};

// Marks are numbered from 1 in the order given. Values that depend on k, such as the page, filter
// and status, differ from mark to mark, so a record loaded into the wrong place shows up.
void addMarks(clsMarken& m, const QList<Mark>& marks) {
    qint32 k = 0;
    for (const Mark& x : marks) {
        ++k;
        // The second mark is stored with the short form "R", which the comparison at the end of
        // the round trip expects to read as "IR".
        m.setBestand(k, k == 2 ? QStringLiteral("R") : QStringLiteral("DE"));
        m.setRegNr(k, x.regNr);
        m.setMarke(k, x.marke);
        m.setId(k, x.id);
        m.setTreffer(k, QStringLiteral("TREFFER%1").arg(k));
        m.setKlassen(k, QStringLiteral("9, 35, 42"));
        m.setPage(k, qint16(k + 1));
        m.setAnzahlTreffer(k, 3);
        m.setWeitereTreffer(k, QStringLiteral("A, B"));
        m.setFundstelle(k, QStringLiteral("12/2005"));
        m.setStand(k, QStringLiteral("Stand#1"));
        m.setFilter(k, qint16(100 + k));
        m.setStatus(k, hvx_Status(k % 3));
        m.setOnlineUpdate(k, k % 2 == 1);
        m.setOnlineLogo(k, k % 2 == 0);
        m.setTextRTF(k, QStringLiteral("{\\rtf1 Zeile 1\\par\r\nZeile 2}"));
        m.setFormat(k, Search_Format_ListView);
        if (!x.fix.isEmpty()) m.setStringFix(k, x.fix);
        if (!x.var.isEmpty()) m.setStringVar(k, x.var);
        if (!x.image.isEmpty()) m.setImageData(k, x.image);
        m.setAntwort(k, x.antwort);
    }
}

// Three lists: 1 similar search with registers 15 and 45 (35 switched off again), 2 without
// search kind (never written), 3 identical search with an empty register 55.
void buildResult(clsResult& r) {
    r.setAuftragsText(QStringLiteral("Auftrag mit Umlauten: äöüß €"));
    r.setIhrZeichen(QStringLiteral("IZ-1"));
    r.setUnserZeichen(QStringLiteral("A/123/X"));
    // Holds all three line break forms. They share one caret in the file and come back as CR LF.
    r.setBemerkung(QStringLiteral("Zeile eins\r\nZeile zwei\rdrei\nvier"));
    r.setrtfDeckblatt(QStringLiteral("{\\rtf1 Deckblatt}"));
    r.setAdresse(QStringLiteral("Firma\r\nStraße 1\r\n12345 Ort"));
    r.setHinweis(QStringLiteral("Hinweis"));
    r.setGrussformel(QStringLiteral("Mit freundlichen Grüßen"));
    r.setDurchwahl(QStringLiteral("-42"));
    // Has a time of day, so the long date form with seconds is used and must come back to the
    // second.
    r.setDatum(toOleDate(QDateTime(QDate(2005, 3, 15), QTime(14, 30, 5))));
    r.setAuftragsTyp(3);
    r.setMemo(QStringLiteral("Memo"));
    r.setLaender(QStringLiteral("DE, AT"));
    r.setSachbearbeiter(QStringLiteral("Frau Muster"));
    r.setPruefer(QStringLiteral("Herr Prüfer"));

    r.setAnzListen(3);
    for (qint16 ldx = 1; ldx <= 3; ++ldx) {
        clsResult::ListData& l = r.storedList(ldx);
        l.name = QStringLiteral("Liste %1").arg(ldx);
        // List 2 stays without a search kind. It is filled like the others, so its absence from
        // the file can only come from that.
        l.recherchetyp = ldx == 2 ? hvx_recherche_None : (ldx == 1 ? hvx_recherche_Aehnlich : hvx_recherche_Identisch);
        l.suchstring = QStringLiteral("MARKE = 'ABC' AND CLA IN '9'");
        l.suchKlassen = QStringLiteral("9");
        l.ignoreString = QStringLiteral("ABD, ABE");
        l.firstPageHinweise = 2;
        l.anzeigeFormat = hvx_format_Liste;
        l.gruppierung = hvx_gruppierung_Inhaber;
        l.sortierung = hvx_sortierung_Marke;
        l.hidden = ldx == 3;
        l.bemerkungListe = QStringLiteral("Bemerkung\r\nzur Liste");
        l.vantrelGo = true;
        l.onlineRecherche = true;
        l.onlineRechercheAnzahl = 7;
        l.onlineRechercheKosten = Currency::fromDouble(12.5);
        l.onlineLogos = true;
        l.onlineLogosAnzahl = 4;
        l.onlineLogosKosten = Currency::fromDouble(0.1234);
        l.lastRun = toOleDate(QDate(2006, 1, 2));
    }
    // The marks given to list 1 below: five in register 15 and two in register 45.
    r.storedList(1).anzMarken = 7;

    std::shared_ptr<clsBestand> b1 = r.Bestand(1);
    for (qint16 bdx : {15, 35, 45}) {
        b1->setIsAktiv(bdx, true);
        b1->setBestandsIndex(bdx, bdx);
        // The "|" would break the field if it were written as it is, so this checks the way
        // through "#" and back.
        b1->setStand(bdx, QStringLiteral("03/2005|04/2005"));
        b1->setBemerkung(bdx, QStringLiteral("Register %1").arg(bdx));
        b1->setFirstpage(bdx, 3);
        b1->setLastPage(bdx, 9);
        b1->setPreis(bdx, Currency::fromDouble(99.95));
    }
    // Switched off after it was filled, so a save that looked at the contents instead of the
    // active flag would write it.
    b1->setIsAktiv(35, false);
    addMarks(*b1->Marken(15), {
        {"300", "ALPHA", "DE300", hvx_antwort_Ja, fixedPart(1), variablePart("ALPHA", "0041004C"), logo(3000)},
        {"301", "BETA", "IR301", hvx_antwort_Ja, fixedPart(2), {}, {}},
        {"302", "GAMMA", "DE302", hvx_antwort_Nein, {}, variablePart("OMEGA", "03A9"), {}},
        {"303", "DELTA", "DE303", hvx_antwort_Unbeantwortet, {}, {}, logo(10)},
        {"304", "EPSILON", "DE304", hvx_antwort_Hinweis, {}, {}, {}},
    });
    addMarks(*b1->Marken(45), {
        {"900", "ZETA", "EU900", hvx_antwort_Hinweis, fixedPart(3), variablePart("ZETA", ""), logo(1)},
        {"901", "ETA", "EU901", hvx_antwort_Unbeantwortet, {}, {}, {}},
    });
    // This mark is never written, but the save counts it in its total, which is why progress stops
    // at 88 in the version 1.5 test.
    addMarks(*r.Bestand(2)->Marken(15), {{"1", "UNSEEN", "X", hvx_antwort_Ja, {}, {}, {}}});
    r.Bestand(2)->setIsAktiv(15, true);

    std::shared_ptr<clsBestand> b3 = r.Bestand(3);
    // An active register without marks has to be written too.
    b3->setIsAktiv(55, true);
    b3->setBestandsIndex(55, 55);
    // Set last, so that a successful save has a flag to clear and a failed one has a flag to leave
    // alone.
    r.setGeaendert(true);
}

// Each test of the fixture below runs once per value, and v15() picks the expectations where the
// older version has no field.
enum class V { V10, V15 };

class ResultFileRoundTrip : public ::testing::TestWithParam<V> {
protected:
    void SetUp() override { buildResult(original); }

    // Both versions go through one call, so the tests can state what they share and only the
    // differences depend on v15().
    bool save(clsResult& r, const QString& path) {
        return GetParam() == V::V15 ? r.SaveToFile(path, {}, &bar) : r.SaveToFile_V1(path, {}, &bar);
    }
    bool v15() const { return GetParam() == V::V15; }

    PromptScope prompts;
    testsupport::TempDir dir;
    RecordingProgress bar;
    clsResult original;
};

TEST_P(ResultFileRoundTrip, ListsRegistersAndMarksComeBack) {
    const QString path = dir.file("runde.vtr");
    ASSERT_TRUE(save(original, path));
    // Only a successful save clears the flag; the failure tests below check that it stays set.
    EXPECT_FALSE(original.Geaendert());
    EXPECT_EQ(original.FileName(), path);
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    // The folder holds the target alone, so nothing temporary has been left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"runde.vtr"});

    clsResult loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path, {}, &bar));
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(bar.value, 100);

    // Result-wide values.
    EXPECT_EQ(loaded.AuftragsNr(), "123"); // from UnserZeichen A/123/X
    EXPECT_EQ(loaded.AuftragsText(), original.AuftragsText());
    EXPECT_EQ(loaded.UnserZeichen(), "A/123/X");
    // The lone CR and the lone LF of the original have become CR LF, hence a literal text here and
    // not a comparison with the original.
    EXPECT_EQ(loaded.Bemerkung(), "Zeile eins\r\nZeile zwei\r\ndrei\r\nvier");
    EXPECT_EQ(loaded.Adresse(), original.Adresse());
    EXPECT_EQ(loaded.Grussformel(), original.Grussformel());
    EXPECT_EQ(loaded.Durchwahl(), "-42");
    EXPECT_DOUBLE_EQ(loaded.Datum(), original.Datum());
    EXPECT_EQ(loaded.FileName(), path);
    // From here on come values that only version 1.5 stores. Loaded from 1.0 they must be empty or
    // 0 and raise no error.
    EXPECT_EQ(loaded.rtfDeckblatt(), v15() ? original.rtfDeckblatt() : QString());
    EXPECT_EQ(loaded.AuftragsTyp(), v15() ? 3 : 0);
    EXPECT_EQ(loaded.Memo(), v15() ? "Memo" : "");
    EXPECT_EQ(loaded.Laender(), v15() ? "DE, AT" : "");
    EXPECT_EQ(loaded.Sachbearbeiter(), v15() ? "Frau Muster" : "");
    EXPECT_EQ(loaded.Pruefer(), v15() ? QString::fromUtf8("Herr Prüfer") : QString());
    EXPECT_FALSE(loaded.Geaendert());

    // Lists: the one without search kind is not written, so list 3 comes back as 2.
    ASSERT_EQ(loaded.AnzListen(), 2);
    // Pairs of list numbers before and after: closing the gap left by list 2 moves list 3 to place
    // 2.
    for (auto [from, to] : {std::pair<qint16, qint16>{1, 1}, {3, 2}}) {
        SCOPED_TRACE(from);
        const clsResult::ListData& a = original.storedList(from);
        const clsResult::ListData& b = loaded.storedList(to);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.recherchetyp, a.recherchetyp);
        EXPECT_EQ(b.suchstring, a.suchstring);
        EXPECT_EQ(b.suchKlassen, a.suchKlassen);
        EXPECT_EQ(b.firstPageHinweise, a.firstPageHinweise);
        EXPECT_EQ(b.hidden, a.hidden);
        EXPECT_EQ(b.anzeigeFormat, a.anzeigeFormat);
        EXPECT_EQ(b.gruppierung, a.gruppierung);
        EXPECT_EQ(b.sortierung, a.sortierung);
        EXPECT_EQ(b.bemerkungListe, a.bemerkungListe);
        EXPECT_EQ(b.onlineRecherche, a.onlineRecherche);
        EXPECT_EQ(b.onlineRechercheAnzahl, a.onlineRechercheAnzahl);
        EXPECT_EQ(b.onlineRechercheKosten, a.onlineRechercheKosten);
        EXPECT_EQ(b.onlineLogos, a.onlineLogos);
        EXPECT_EQ(b.onlineLogosAnzahl, a.onlineLogosAnzahl);
        EXPECT_EQ(b.onlineLogosKosten, a.onlineLogosKosten);
        EXPECT_EQ(b.ignoreString, v15() ? a.ignoreString : QString());
        // Version 1.0 has no field for this one, so the loaded flag is false there whatever the
        // original holds.
        EXPECT_EQ(b.vantrelGo, v15() && a.vantrelGo);
        EXPECT_DOUBLE_EQ(b.lastRun, v15() ? a.lastRun : 0.0);
    }
    // The list's mark count is counted from the mark records.
    EXPECT_EQ(loaded.storedList(1).anzMarken, 7);
    EXPECT_EQ(loaded.storedList(2).anzMarken, 0);

    // Registers.
    std::shared_ptr<clsBestand> b = loaded.Bestand(1);
    EXPECT_TRUE(b->IsAktiv(15));
    // Filled in the original but switched off, so it must not appear.
    EXPECT_FALSE(b->IsAktiv(35));
    EXPECT_TRUE(b->IsAktiv(45));
    // Written as "03/2005#04/2005" and turned back on loading.
    EXPECT_EQ(b->Stand(15), "03/2005|04/2005");
    EXPECT_EQ(b->Bemerkung(45), "Register 45");
    EXPECT_EQ(b->Firstpage(15), 3);
    EXPECT_EQ(b->LastPage(15), 9);
    EXPECT_EQ(b->Preis(15), v15() ? Currency::fromDouble(99.95) : Currency());
    std::shared_ptr<clsMarken> m = b->Marken(15);
    // The five marks hold two yes, one no, one hint and one unanswered, so the four counters must
    // add up to 5.
    EXPECT_EQ(m->AnzMarken(), 5);
    EXPECT_EQ(m->AnzJa(), 2);
    EXPECT_EQ(m->AnzNein(), 1);
    EXPECT_EQ(m->AnzHinweise(), 1);
    EXPECT_EQ(m->AnzUnbeantwortet(), 1);
    // List 3 of the original is list 2 here, and its empty register has kept its active flag.
    EXPECT_TRUE(loaded.Bestand(2)->IsAktiv(55));
    EXPECT_EQ(loaded.Bestand(2)->AnzMarken(55), 0);

    // Marks, raw parts byte for byte.
    std::shared_ptr<clsMarken> o = original.Bestand(1)->Marken(15);
    for (qint32 k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(m->Antwort(k), o->Antwort(k));
        // For mark 2 this holds although "R" was stored, since the original also reads back as
        // "IR".
        EXPECT_EQ(m->Bestand(k), o->Bestand(k));
        EXPECT_EQ(m->RegNr(k), o->RegNr(k));
        EXPECT_EQ(m->Id(k), o->Id(k));
        EXPECT_EQ(m->Treffer(k), o->Treffer(k));
        EXPECT_EQ(m->Klassen(k), o->Klassen(k));
        EXPECT_EQ(m->Page(k), o->Page(k));
        EXPECT_EQ(m->AnzahlTreffer(k), o->AnzahlTreffer(k));
        EXPECT_EQ(m->WeitereTreffer(k), o->WeitereTreffer(k));
        EXPECT_EQ(m->Fundstelle(k), o->Fundstelle(k));
        // Unlike the register's data status, a mark's "#" is left as it is and does not become
        // "|".
        EXPECT_EQ(m->Stand(k), "Stand#1");
        EXPECT_EQ(m->Filter(k), o->Filter(k));
        EXPECT_EQ(m->Status(k), o->Status(k));
        EXPECT_EQ(m->OnlineUpdate(k), o->OnlineUpdate(k));
        EXPECT_EQ(m->OnlineLogo(k), o->OnlineLogo(k));
        // Compared byte for byte, with the separators in fixedPart and the zero bytes in the logo.
        // Mark 5 has no raw parts, and its empty ones must stay empty.
        EXPECT_EQ(m->StringFix(k), o->StringFix(k));
        EXPECT_EQ(m->StringVar(k), o->StringVar(k));
        EXPECT_EQ(m->ImageData(k), o->ImageData(k));
        EXPECT_EQ(m->TextRTF(k), v15() ? o->TextRTF(k) : QString());
        // Version 1.0 does not store the format, so the loader falls back to the full view even
        // though list view was set.
        EXPECT_EQ(m->Format(k), v15() ? Search_Format_ListView : Search_Format_FullView);
    }
    // 1.5 takes the mark text from the record's Unicode form where it has one.
    EXPECT_EQ(m->Marke(1), v15() ? "AL" : "ALPHA");
    // The plain text in the record says OMEGA and the field says GAMMA, so a wrong source would
    // show as either name.
    EXPECT_EQ(m->Marke(3), v15() ? QString(QChar(0x03A9)) : QString("GAMMA"));
    // This mark has no variable part, so both versions use the field.
    EXPECT_EQ(m->Marke(4), "DELTA");
    EXPECT_EQ(m->Bestand(2), "IR"); // stored "R" is written as IR
    EXPECT_EQ(b->Marken(45)->ImageData(1), logo(1));
}

// The raw value counts ten-thousandths. 9999999999999999 is odd and above 2 to the power of 53,
// where a double can no longer hold each whole number, so a detour through floating point would
// change it to 10000000000000000. The two limits also catch an overflow, above all when the sign
// of the smallest value is dropped.
TEST_P(ResultFileRoundTrip, EveryAmountComesBackExactlyUpToTheTypesLimits) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max(); // 922337203685477,5807
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    original.storedList(1).onlineRechercheKosten = Currency::fromRaw(kMax);
    original.storedList(1).onlineLogosKosten = Currency::fromRaw(kMin);
    original.storedList(3).onlineRechercheKosten = Currency::fromRaw(9999999999999999); // 999999999999,9999
    original.Bestand(1)->setPreis(15, Currency::fromRaw(kMax));
    original.Bestand(1)->setPreis(45, Currency::fromRaw(9999999999999999));
    const QString path = dir.file("betraege.vtr");
    ASSERT_TRUE(save(original, path));
    clsResult loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path, {}, &bar));
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
    EXPECT_EQ(loaded.storedList(1).onlineRechercheKosten.raw(), kMax);
    EXPECT_EQ(loaded.storedList(1).onlineLogosKosten.raw(), kMin);
    // List 2 is not written, so list 3 is looked up as the last one, and its name is checked first
    // to be sure that the amount belongs to it.
    ASSERT_EQ(loaded.storedList(loaded.AnzListen()).name, "Liste 3");
    EXPECT_EQ(loaded.storedList(loaded.AnzListen()).onlineRechercheKosten.raw(), 9999999999999999);
    if (v15()) { // the register price is a field of version 1.5 only
        EXPECT_EQ(loaded.Bestand(1)->Preis(15).raw(), kMax);
        EXPECT_EQ(loaded.Bestand(1)->Preis(45).raw(), 9999999999999999);
    }
}

// A result without lists still gives a proper file: the bare header line in 1.5, a compressed
// empty text in 1.0. Loading either succeeds and adds nothing.
TEST_P(ResultFileRoundTrip, EmptyResultGivesTheMinimalFile) {
    clsResult empty;
    const QString path = dir.file("leer.vtr");
    ASSERT_TRUE(save(empty, path));
    const QByteArray bytes = testsupport::readAll(path);
    if (v15()) {
        EXPECT_EQ(bytes, QByteArray("HVX_VERSION_1.5\n"));
    } else {
        EXPECT_TRUE(bytes.startsWith("MQ0,"));
        // Starts filled, so the check below proves that uncompress empties its output and does not
        // just leave it alone.
        QByteArray plain = "x";
        EXPECT_EQ(mq::uncompress(bytes, plain), mq::Ok);
        EXPECT_TRUE(plain.isEmpty());
    }
    clsResult loaded;
    EXPECT_TRUE(loaded.LoadFromFile(path, {}, &bar));
    EXPECT_EQ(loaded.AnzListen(), 0);
}

// Loading adds to what is there and does not clear it first. Two lists come from each pass, so the
// first list of the second pass is number 3, and its marks must go there and not into list 1.
TEST_P(ResultFileRoundTrip, LoadingTwiceAppendsTheLists) {
    const QString path = dir.file("zwei.vtr");
    ASSERT_TRUE(save(original, path));
    clsResult loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path, {}, &bar));
    ASSERT_TRUE(loaded.LoadFromFile(path, {}, &bar));
    EXPECT_EQ(loaded.AnzListen(), 4);
    EXPECT_EQ(loaded.storedList(3).name, "Liste 1");
    EXPECT_EQ(loaded.Bestand(3)->AnzMarken(15), 5);
}

// The missing folder is reported in one box, and Retry is not taken since the box comes only once.
// The result remembers the new path but stays marked as changed, so the work does not look saved.
TEST_P(ResultFileRoundTrip, SaveIntoMissingFolderReportsAndCreatesNothing) {
    const QString path = dir.file("fehlt/x.vtr");
    EXPECT_FALSE(save(original, path));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    const PromptRequest& req = prompts.prompt->requests().first();
    EXPECT_EQ(req.title, "Datei speichern");
    // Which file, and why, without the record being written.
    EXPECT_EQ(req.text, "Die Datei\r\n" + path + "\r\nkonnte nicht gespeichert werden.\r\n\r\nDer Ordner " +
                            dir.file("fehlt") + " existiert nicht.");
    EXPECT_EQ(req.icon, PromptIcon::Critical);
    EXPECT_EQ(original.FileName(), path);
    EXPECT_TRUE(original.Geaendert());
    // The percentage ends at 100 after this failure, unlike a cancelled save, which ends at 0.
    EXPECT_EQ(original.Prozent(), 100);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_P(ResultFileRoundTrip, ReadOnlyTargetStaysAndNoTemporaryFileRemains) {
    const QString path = dir.file("alt.vtr");
    testsupport::writeAll(path, "ALT");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    // A user with full rights can open the file in spite of the permission, and the refusal tested
    // here would never happen. Opening it empties the file, which does no harm because the test
    // ends here in that case.
    if (QFile(path).open(QIODevice::WriteOnly)) GTEST_SKIP() << "running with rights that ignore read-only files";
    EXPECT_FALSE(save(original, path));
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests().first().text,
              "Die Datei\r\n" + path + "\r\nkonnte nicht gespeichert werden.\r\n\r\nDie Datei ist schreibgeschützt.");
    // The old contents must be untouched, so the refusal has to come before anything is written to
    // the target.
    EXPECT_EQ(testsupport::readAll(path), "ALT");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"alt.vtr"});
}

// Runs each test above for both versions and ends its name with V10 or V15, so a failure tells
// which format broke.
INSTANTIATE_TEST_SUITE_P(Versions, ResultFileRoundTrip, ::testing::Values(V::V10, V::V15),
                         [](const auto& info) { return info.param == V::V15 ? "V15" : "V10"; });

// ---- version 1.5 only -------------------------------------------------------------------

// Every value a save shows on its bar, in order.
struct ProgressValues : Progress {
    QList<int> values;
    // Keeps the whole sequence and not just the last value, because the tests look at the value
    // before the final one.
    void setValue(int v) override { values << v; }
    void setToolTip(const QString&) override {}
    void setVisible(bool) override {}
};

class ResultFileSave15 : public ::testing::Test {
protected:
    PromptScope prompts;
    testsupport::TempDir dir;
    clsResult r;
};

TEST_F(ResultFileSave15, WithoutDuplicatesNumbersTheWrittenMarks) {
    r.setAnzListen(1);
    r.storedList(1).recherchetyp = hvx_recherche_Identisch;
    std::shared_ptr<clsBestand> b = r.Bestand(1);
    b->setIsAktiv(15, true);
    b->setIsAktiv(35, true);
    // "DE1" occurs twice in register 15 and again in 35, and two marks have no id. The later mark
    // with an equal id is left out, also across registers, and the empty id counts as an id like
    // the others, so mark 4 goes as well.
    addMarks(*b->Marken(15), {{"1", "A", "DE1", hvx_antwort_Ja, {}, {}, {}},
                              {"2", "B", "", hvx_antwort_Nein, {}, {}, {}},
                              {"3", "C", "DE1", hvx_antwort_Ja, {}, {}, {}},
                              {"4", "D", "", hvx_antwort_Ja, {}, {}, {}},
                              {"5", "E", "de1", hvx_antwort_Hinweis, {}, {}, {}}});
    addMarks(*b->Marken(35), {{"6", "F", "DE1", hvx_antwort_Ja, {}, {}, {}},
                              {"7", "G", "IR7", hvx_antwort_Ja, {}, {}, {}}});
    const QString path = dir.file("ohne.vtr");
    ASSERT_TRUE(r.SaveToFileWithoutDuplicates(path, {}));

    clsResult loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path, {}));
    std::shared_ptr<clsMarken> m = loaded.Bestand(1)->Marken(15);
    // Marks 1, 2 and 5 remain and are numbered 1 to 3 without gaps. Keeping the old numbers would
    // leave holes in the loaded register.
    ASSERT_EQ(m->AnzMarken(), 3);
    EXPECT_EQ(m->RegNr(1), "1");
    EXPECT_EQ(m->RegNr(2), "2");
    EXPECT_EQ(m->RegNr(3), "5"); // ids differing in case are both written
    // Seeding the counter with the original five marks would leave two unanswered here.
    EXPECT_EQ(m->AnzUnbeantwortet(), 0); // the register record counts the written marks
    EXPECT_EQ(m->AnzJa(), 1);
    EXPECT_EQ(m->AnzNein(), 1);
    EXPECT_EQ(m->AnzHinweise(), 1);
    std::shared_ptr<clsMarken> m35 = loaded.Bestand(1)->Marken(35);
    // DE1 was already written under register 15, so only IR7 is left here.
    ASSERT_EQ(m35->AnzMarken(), 1);
    EXPECT_EQ(m35->RegNr(1), "7");

    // With duplicates allowed everything is written.
    ASSERT_TRUE(r.SaveToFile(path, {}));
    clsResult all;
    ASSERT_TRUE(all.LoadFromFile(path, {}));
    EXPECT_EQ(all.Bestand(1)->AnzMarken(15), 5);
}

// A watch's file: a first list, a list of changed marks (which keep their ids, answered
// since), and the list a run of new marks adds. Only that last list leaves out what the
// file holds; every list record states the marks that follow it.
TEST_F(ResultFileSave15, WithoutDuplicatesLeavesOutOnlyOfTheLastList) {
    r.setAnzListen(3);
    // Builds one list with registers 15 and 35 and states the count of the marks given, before any
    // are left out. For the last list that count is 6 and only 3 are written, so the save has to
    // correct it.
    const auto list = [&](qint16 ldx, const QString& name, const QList<Mark>& de, const QList<Mark>& ir) {
        r.storedList(ldx).recherchetyp = hvx_recherche_Identisch;
        r.storedList(ldx).name = name;
        r.storedList(ldx).anzMarken = qint16(de.size() + ir.size());
        std::shared_ptr<clsBestand> b = r.Bestand(ldx);
        b->setIsAktiv(15, true);
        b->setIsAktiv(35, true);
        addMarks(*b->Marken(15), de);
        addMarks(*b->Marken(35), ir);
    };
    list(1, "Liste", {{"1", "A", "DE1", hvx_antwort_Ja, {}, {}, {}}, {"2", "B", "DE2", hvx_antwort_Nein, {}, {}, {}}},
         {{"7", "G", "IR7", hvx_antwort_Hinweis, {}, {}, {}}});
    // Repeats the ids of list 1 with other answers. They must all be written again, since these
    // are the changes the list is there to show.
    list(2, "Änderungen bis 09.03.2026",
         {{"2", "B", "DE2", hvx_antwort_Ja, {}, {}, {}}, {"1", "A", "DE1", hvx_antwort_Hinweis, {}, {}, {}}},
         {{"7", "G", "IR7", hvx_antwort_Nein, {}, {}, {}}});
    // DE2 and IR7 are in the earlier lists, and the second DE3 repeats the one in register 15.
    // That leaves DE3, de3, which differs by case, and IR8.
    list(3, "Neue Marken bis 16.03.2026",
         {{"2", "B", "DE2", hvx_antwort_Unbeantwortet, {}, {}, {}},
          {"3", "C", "DE3", hvx_antwort_Unbeantwortet, {}, {}, {}},
          {"4", "D", "de3", hvx_antwort_Unbeantwortet, {}, {}, {}}},
         {{"7", "G", "IR7", hvx_antwort_Unbeantwortet, {}, {}, {}},
          {"3", "C", "DE3", hvx_antwort_Unbeantwortet, {}, {}, {}},
          {"8", "H", "IR8", hvx_antwort_Unbeantwortet, {}, {}, {}}});
    const QString path = dir.file("wache.vtr");
    ASSERT_TRUE(r.SaveToFileWithoutDuplicates(path, {}));

    struct Expected {
        QString name;
        QStringList ids;
        QList<int> answers;
    };
    const Expected expected[] = {
        {"Liste", {"DE1", "DE2", "IR7"}, {hvx_antwort_Ja, hvx_antwort_Nein, hvx_antwort_Hinweis}},
        {"Änderungen bis 09.03.2026", {"DE2", "DE1", "IR7"}, {hvx_antwort_Ja, hvx_antwort_Hinweis, hvx_antwort_Nein}},
        {"Neue Marken bis 16.03.2026", {"DE3", "de3", "IR8"}, {0, 0, 0}},
    };
    // Reads the lists from the file itself, so the stated counts are seen as written and not as
    // the loader recounts them.
    const QList<testsupport::FileList> lists = testsupport::fileLists(path);
    ASSERT_EQ(lists.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(lists[i].name, expected[i].name);
        EXPECT_EQ(lists[i].ids, expected[i].ids);
        EXPECT_EQ(lists[i].answers, expected[i].answers);
        EXPECT_EQ(lists[i].stated, lists[i].ids.size()) << "the list record states what follows it";
        // The counts in the register records must add up to the marks that follow as well, not
        // only the count in the list record.
        EXPECT_EQ(lists[i].registers, lists[i].ids.size());
    }
    // The loader reads the same, the answers counted per register.
    clsResult loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path, {}));
    ASSERT_EQ(loaded.AnzListen(), 3);
    EXPECT_EQ(loaded.AnzMarken(2), 3);
    EXPECT_EQ(loaded.Bestand(2)->Marken(15)->AnzJa(), 1);
    EXPECT_EQ(loaded.Bestand(2)->Marken(15)->AnzHinweise(), 1);
    EXPECT_EQ(loaded.AnzMarken(3), 3);
    EXPECT_EQ(loaded.Bestand(3)->Marken(35)->AnzMarken(), 1);
    EXPECT_EQ(loaded.Bestand(3)->Marken(35)->AnzUnbeantwortet(), 1);
    // Works on the result in memory, where list 3 still holds six marks, and must come to the same
    // 3 as the save.
    const resultfile::NewMarks fresh = resultfile::newMarksOfLastList(r);
    EXPECT_EQ(fresh.liste, 3);
    EXPECT_EQ(fresh.count, 3);
}

TEST_F(ResultFileSave15, CancelLeavesTheOldFileAndNoTemporaryFile) {
    struct ClickCancel : EventPump {
        int pumps = 0;
        void pump() override {
            // Clicks Cancel at the third pump, when the save is already under way.
            if (++pumps == 3) frmWaitPresenter::instance().cmdCancelClick();
        }
    };
    auto pump = std::make_shared<ClickCancel>();
    auto oldPump = frmWaitPresenter::setEventPump(pump);
    buildResult(r);
    const QString path = dir.file("alt.vtr");
    testsupport::writeAll(path, "ALT");
    EXPECT_FALSE(r.SaveToFile(path, QStringLiteral("EN")));
    // The window and its pump are shared, so the old pump returns before anything is checked.
    frmWaitPresenter::setEventPump(oldPump);

    EXPECT_EQ(testsupport::readAll(path), "ALT");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"alt.vtr"});
    // A cancelled save has saved nothing: the changed flag stays, although the file name is
    // already the new path. No box appears, since the user asked for the stop.
    EXPECT_TRUE(r.Geaendert());
    EXPECT_EQ(r.FileName(), path);
    EXPECT_EQ(r.Prozent(), 0);
    // Left set, the request would stop the next save before it began.
    EXPECT_FALSE(r.cancelRequested());
    EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());
    EXPECT_TRUE(prompts.prompt->requests().isEmpty());
}

// The drive refuses the file part way (as a disk that fills up does): the box says why in
// the system's words made plain, not "Unknown error", and the old file stays.
TEST_F(ResultFileSave15, AWriteRefusedPartWayIsNamedAndTheOldFileStays) {
    buildResult(r);
    // A first save without a limit measures the full size, so the limit can be set to half of it
    // whatever the compression makes of the data.
    const QString scratch = dir.file("ganz.vtr");
    ASSERT_TRUE(r.SaveToFile(scratch, {}, nullptr));
    const qint64 whole = QFileInfo(scratch).size();
    ASSERT_GT(whole, 64);
    // Removed so that the folder listing at the end shows only the old file.
    QFile::remove(scratch);
    const QString path = dir.file("alt.vtr");
    testsupport::writeAll(path, "ALT");
    // The trial save has cleared the flag, so it is set again for the check at the end.
    r.setGeaendert(true);
    {
        // The limit lasts for this block only; the checks after it run without it.
        testsupport::FileSizeLimit limit(rlim_t(whole / 2));
        EXPECT_FALSE(r.SaveToFile(path, {}, nullptr));
    }
    ASSERT_EQ(prompts.prompt->requests().size(), 1);
    EXPECT_EQ(prompts.prompt->requests().first().text,
              "Die Datei\r\n" + path + "\r\nkonnte nicht gespeichert werden.\r\n\r\nDie Datei ist zu groß für den Datenträger.");
    EXPECT_EQ(testsupport::readAll(path), "ALT");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"alt.vtr"});
    EXPECT_TRUE(r.Geaendert());
}

TEST_F(ResultFileSave15, ProgressWindowCaptionsFollowTheLanguage) {
    struct Spy : EventPump {
        QStringList seen;
        // Replaces what it saw at each pump, so the captions of the last one are compared.
        void pump() override {
            frmWaitPresenter& w = frmWaitPresenter::instance();
            seen = {w.caption(), w.waitText(), w.saveText(), w.cancelText()};
        }
    };
    struct Case { QString sprache; bool load; QStringList expected; };
    const QString path = dir.file("f.vtr");
    // Only "EN" in capitals gives English; "en", "de" and an empty language give German. The order
    // matters: the first three cases save the file that the last two load.
    const Case cases[] = {
        {"EN", false, {"Save file", "Now saving file", path, "Cancel"}},
        {"en", false, {"Datei speichern", "Gespeichert wird", path, "Abbrechen"}},
        {"", false, {"Datei speichern", "Gespeichert wird", path, "Abbrechen"}},
        {"EN", true, {"Open file", "Now loading file", path, "Cancel"}},
        {"de", true, {QString::fromUtf8("Datei öffnen"), "Geladen wird", path, "Abbrechen"}},
    };
    for (const Case& c : cases) {
        auto spy = std::make_shared<Spy>();
        auto old = frmWaitPresenter::setEventPump(spy);
        if (c.load) {
            clsResult target;
            // Loads into a result of its own, so r stays as it was for the other cases.
            target.LoadFromFile(path, c.sprache);
        } else {
            r.SaveToFile(path, c.sprache);
        }
        frmWaitPresenter::setEventPump(old);
        EXPECT_EQ(spy->seen, c.expected) << c.sprache.toStdString() << c.load;
        EXPECT_FALSE(frmWaitPresenter::instance().isLoaded());
    }
}

TEST_F(ResultFileSave15, ProgressRunsOverAllMarksAndEndsAtZero) {
    buildResult(r);
    ProgressValues bar;
    ASSERT_TRUE(r.SaveToFile(dir.file("p.vtr"), {}, &bar));
    // 8 marks counted (list 2's one included), 7 written: 13, 25, ... 88, then 0.
    ASSERT_GE(bar.values.size(), 3);
    // The save shows 0 itself before the first mark, so a bar left over from earlier work is
    // cleared.
    EXPECT_EQ(bar.values.first(), 0);
    EXPECT_EQ(bar.values.at(bar.values.size() - 2), 88);
    EXPECT_EQ(bar.values.last(), 0);
    EXPECT_EQ(r.Prozent(), 0);
}

TEST_F(ResultFileSave15, Version10ProgressEndsAtHundred) {
    r.setAnzListen(2);
    // Only list 1 gets a search kind. Both lists hold 50 marks, so 100 are counted and 50 written.
    r.storedList(1).recherchetyp = hvx_recherche_Identisch;
    for (qint16 ldx = 1; ldx <= 2; ++ldx) {
        r.Bestand(ldx)->setIsAktiv(15, true);
        for (qint32 k = 1; k <= 50; ++k) r.Bestand(ldx)->Marken(15)->setRegNr(k, QString::number(k));
    }
    ProgressValues bar;
    ASSERT_TRUE(r.SaveToFile_V1(dir.file("p10.vtr"), {}, &bar));
    // The second list has no search kind: half of the counted marks are written.
    ASSERT_GE(bar.values.size(), 3);
    EXPECT_EQ(bar.values.at(bar.values.size() - 2), 50);
    // The bar jumps from 50 to 100 at the end, where version 1.5 goes back to 0. Callers see the
    // same difference in Prozent().
    EXPECT_EQ(bar.values.last(), 100);
    EXPECT_EQ(r.Prozent(), 100);
}

} // namespace
