/*
 * Fills and maintains the format list from two constant tables. Each table entry passes through
 * setze, which writes one format with its columns and lines under a given number. LadeFormate
 * drives the rest: it loads the list, creates the built-ins when the list is empty, and otherwise
 * runs the layout upgrade before it looks for the Excel format by name. The format list handed in
 * is the shared state, and each function that changes it also calls its Save.
 */
#include "main/formats/ModMain_Formate.h"

#include "common/modSprache.h"
#include "main/formats/clsFormate.h"

#include <QDir>
#include <QFileInfo>

#include <initializer_list>

namespace hvx::ModMain {

using modSprache::GetText;

namespace {

const QString DE = QStringLiteral("DE");
const QString EN = QStringLiteral("EN");

// These ids go into the formats through setField and are compared with loaded columns in
// UpgradeDefaultFormats, so a changed number would no longer match formats that are already
// stored.
enum : qint32 {
    Lfd = 1, Treffer = 2, PubNr = 3, Registernummer = 5, Markentext = 6, hvxMarke = 7, Waren = 11,
    Schutzdauer = 24, Fundstelle = 28, Klassen = 35, ADatum = 36, EDatum = 37, VDatum = 38, Stand = 47,
    Status = 61, Inhaber = 63, InhaberName = 64, Markenart = 90, Antwort = 91, Logo = 99
};

// Lies outside the alignments used in the tables (0 and 2); setze then skips setAlign and the
// column keeps the alignment it already has.
constexpr qint32 kKeineAusrichtung = -1;

struct Spalte {
    const char16_t* de;
    const char16_t* en;
    qint32 breite;
    qint32 align;
    std::initializer_list<qint32> zeilen;
};

struct Format {
    qint32 textId; // 0: the fixed names below
    const char16_t* de;
    const char16_t* en;
    qint32 typ;
    bool quer;
    qint32 border;
    std::initializer_list<Spalte> spalten;
};

constexpr qint32 X = kKeineAusrichtung;

// The order here is the order of the numbers, 1 to 7 on an empty list. The column widths of each
// format add up to 100, for example 3 + 20 + 15 + 47 + 15 in the first, so widening one column
// means narrowing another.
const Format kFormate[] = {
    {43, u"", u"", 0, false, 11,
     {{u"", u"", 3, X, {Antwort}},
      {u"Reg. Nr.", u"Reg. No.", 20, X, {PubNr}},
      {u"Treffer", u"Hit", 15, X, {Treffer}},
      {u"Marke", u"Trademark", 47, X, {hvxMarke, Klassen}},
      {u"Fundstelle", u"Publication", 15, X, {Fundstelle}}}},
    {44, u"", u"", 0, false, 7,
     {{u"", u"", 3, 2, {Antwort}},
      {u"Reg. Nr.", u"Reg. No.", 20, 0, {PubNr}},
      {u"Treffer", u"Hit", 15, 0, {Treffer}},
      {u"Marke", u"Trademark", 32, 0, {hvxMarke}},
      {u"Klassen", u"Classes", 15, 0, {Klassen}},
      {u"Fundstelle", u"Publication", 15, 2, {Fundstelle}}}},
    {53, u"", u"", 0, false, 11,
     {{u"", u"", 3, X, {Antwort}},
      {u"Reg. Nr.", u"Reg. No.", 20, X, {PubNr}},
      {u"Treffer", u"Hit", 15, X, {Treffer}},
      {u"Marke", u"Trademark", 47, X, {hvxMarke, Klassen, InhaberName}},
      {u"Fundstelle", u"Publication", 15, X, {Fundstelle}}}},
    {49, u"", u"", 0, false, 7,
     {{u"Lfd", u"No.", 5, 2, {Lfd}},
      {u"Reg. Nr.", u"Reg. No.", 20, 0, {PubNr}},
      {u"STS", u"STS", 10, 2, {Status}},
      {u"MA", u"TT", 5, 2, {Markenart}},
      {u"Marke", u"Trademark", 52, 0, {hvxMarke, Klassen, InhaberName}},
      {u"", u"", 8, 2, {Logo}}}},
    {0, u"Firmenformat", u"Company format", 1, true, 11,
     {{u"HR.-Nr.", u"HR.-No.", 12, 0, {Registernummer}},
      {u"Firma", u"Company", 60, 0, {hvxMarke}},
      {u"Plz", u"Zip", 8, 0, {Klassen}},
      {u"Ort", u"City", 20, 0, {Fundstelle}}}},
    {0, u"Titelformat", u"Title format", 3, true, 11,
     {{u"Titel", u"Title", 65, 0, {hvxMarke}},
      {u"ISBN/ISSN", u"ISBN/ISSN", 25, 0, {Fundstelle}},
      {u"Stand", u"Stand", 10, 0, {Stand}}}},
    {0, u"Sloganformat", u"Slogan format", 4, true, 11,
     {{u"Slogan", u"Slogan", 55, 0, {hvxMarke}},
      {u"Firma", u"Company", 25, 0, {Klassen}},
      {u"Branche", u"Branch", 20, 0, {Fundstelle}}}},
};

const Format kExcel = {50, u"", u"", 0, true, 7,
                       {{u"Reg.Nr.", u"Reg.No.", 10, X, {PubNr}},
                        {u"Marke", u"Trademark", 10, X, {Markentext}},
                        {u"Status", u"Status", 10, X, {Status}},
                        {u"Klassen", u"Classes", 10, X, {Klassen}},
                        {u"Waren & Dienstleistungen", u"Goods & Services", 10, X, {Waren}},
                        {u"Inhaber", u"Owner", 10, X, {Inhaber}},
                        {u"Anmeldung", u"Application", 10, X, {ADatum}},
                        {u"Veröffentlichung", u"Publication", 10, X, {VDatum}},
                        {u"Eintragung", u"Registration", 10, X, {EDatum}},
                        {u"Schutzdauer", u"Duration", 10, X, {Schutzdauer}}}};

void setze(clsFormate& formate, qint16 n, const Format& f) {
    formate.setName(n, DE, f.textId ? GetText(4, f.textId, "DE") : QString::fromUtf16(f.de));
    formate.setName(n, EN, f.textId ? GetText(4, f.textId, "EN") : QString::fromUtf16(f.en));
    formate.setListe(n, true);
    formate.setBorder(n, f.border);
    formate.setTyp(n, f.typ);
    formate.setQuerformat(n, f.quer);
    clsFormatFields& ff = formate.Fields(n);
    ff.setAnzahl(qint16(f.spalten.size()));
    qint16 k = 0;
    for (const Spalte& s : f.spalten) {
        ++k;
        ff.setHeader(k, DE, QString::fromUtf16(s.de));
        ff.setHeader(k, EN, QString::fromUtf16(s.en));
        ff.setBreite(k, s.breite);
        qint16 l = 0;
        for (qint32 id : s.zeilen)
            ff.setField(k, ++l, id);
        if (s.align != kKeineAusrichtung)
            ff.setAlign(k, s.align);
    }
}

// Gives 0 for a column beyond the count, which equals none of the ids tested below, so a format
// with too few columns simply does not match.
qint32 feld1(clsFormatFields& ff, qint16 k) { return k <= ff.Anzahl() ? ff.Field(k, 1) : 0; }
qint32 breite(clsFormatFields& ff, qint16 k) { return k <= ff.Anzahl() ? ff.Breite(k) : 0; }

// Replaces the headers and the first line of column 5; its width, alignment and further lines
// stay. Callers check first that the column exists.
void statusSpalte5(clsFormatFields& ff) {
    ff.setHeader(5, DE, QStringLiteral("Status"));
    ff.setHeader(5, EN, QStringLiteral("Status"));
    ff.setField(5, 1, Status);
}

} // namespace

bool CreateDefaultFormats(clsFormate& formate) {
    // The count is read again on each pass, so this relies on the writes in setze raising it;
    // otherwise the entries would overwrite one another.
    for (const Format& f : kFormate)
        setze(formate, qint16(formate.Anzahl() + 1), f);
    return formate.Save(QString(), false);
}

bool CreateExcelExportFormat(clsFormate& formate) {
    // The count is raised first, so Anzahl() in the next line is already the new number: 7 formats
    // become 8 and the entry goes to 8.
    formate.setAnzahl(qint16(formate.Anzahl() + 1));
    setze(formate, formate.Anzahl(), kExcel);
    return formate.Save(QString(), true);
}

// A format is changed only if its name and the tested old column values match exactly, so a
// renamed copy or one with column 2 set to 14 is left alone. The new widths no longer meet the
// tests, which keeps a later start from repeating them.
bool UpgradeDefaultFormats(clsFormate& formate, const QString& sprache) {
    bool geaendert = false;
    const qint16 anzahl = formate.Anzahl();
    const auto heisst = [&](qint16 i, qint32 id) { return formate.Name(i, sprache) == GetText(4, id, sprache); };
    for (qint16 i = 1; i <= anzahl; ++i) {
        clsFormatFields& ff = formate.Fields(i);
        const qint16 n = ff.Anzahl();
        // A: "Listenformat 3.0" of the first layout.
        if (heisst(i, 43) && n >= 5 && feld1(ff, 2) == PubNr && breite(ff, 2) == 12 && breite(ff, 4) == 55) {
            ff.setBreite(2, 20);
            ff.setBreite(4, 48);
            if (feld1(ff, 5) == Fundstelle)
                statusSpalte5(ff);
            geaendert = true;
        }
        // B: "Listenformat 2.0" with its old sixth column.
        if (heisst(i, 44) && n == 6 && feld1(ff, 2) == PubNr && breite(ff, 2) == 12 && breite(ff, 4) == 40) {
            // From here on n is one higher than the real column count; the tests in D and E
            // therefore ask Anzahl() again.
            ff.RemoveField(6);
            ff.setBreite(2, 20);
            ff.setBreite(4, 33);
            ff.setBreite(5, 30);
            geaendert = true;
        }
        // C: the old "Listenformat" became "Listenformat mit Inhaber".
        if (heisst(i, 45) && n >= 4 && feld1(ff, 2) == PubNr && breite(ff, 2) == 12 && breite(ff, 4) == 55) {
            // The new name makes the same pass continue into D. The widths are then already 20 and
            // 48, but a Fundstelle in column 5 is still turned into the status there.
            formate.setName(i, DE, GetText(4, 53, "DE"));
            formate.setName(i, EN, GetText(4, 53, "EN"));
            ff.setBreite(2, 20);
            ff.setBreite(4, 48);
            geaendert = true;
        }
        // D: "Listenformat mit Inhaber" shows the status instead of the publication.
        if (heisst(i, 53) && ff.Anzahl() >= 5) {
            if (feld1(ff, 2) == PubNr && breite(ff, 2) == 12 && breite(ff, 4) == 55) {
                ff.setBreite(2, 20);
                ff.setBreite(4, 48);
                geaendert = true;
            }
            // Independent of the widths, so a copy whose columns were resized gets the status
            // column too.
            if (feld1(ff, 5) == Fundstelle) {
                statusSpalte5(ff);
                geaendert = true;
            }
        }
        // E: "Listenformat mit Logo" of the first layout.
        if (heisst(i, 49) && ff.Anzahl() >= 5 && feld1(ff, 2) == PubNr && breite(ff, 2) == 15 && breite(ff, 5) == 62) {
            ff.setBreite(2, 20);
            ff.setBreite(3, 10);
            ff.setBreite(5, 52);
            geaendert = true;
        }
    }
    // One save covers all changed formats. The return value reports the change, not whether saving
    // succeeded.
    if (geaendert)
        formate.Save(QString(), false);
    return geaendert;
}

void LadeFormate(clsFormate& formate, const QString& pfad, const QString& sprache, bool nurListen) {
    formate.Load(pfad);
    if (formate.Anzahl() == 0) {
        CreateDefaultFormats(formate);
        if (!nurListen)
            CreateExcelExportFormat(formate);
        return;
    }
    if (nurListen)
        return;
    UpgradeDefaultFormats(formate, sprache);
    // The search uses the German name whatever sprache is, matching what setze stores under DE. If
    // that name is edited, the next full start appends the format again.
    const QString excel = GetText(4, 50, "DE");
    for (qint16 i = 1; i <= formate.Anzahl(); ++i) {
        if (formate.Name(i, DE) == excel)
            return;
    }
    CreateExcelExportFormat(formate);
}

QStringList LadeFormateBeimStart(const QString& iniFileName, const QString& sprache, bool nurListen) {
    clsFormate& formate = clsFormate::Instance();
    LadeFormate(formate, FormatePfad(iniFileName), sprache, nurListen);
    return formate.LoadWarnungen();
}

// A relative iniFileName is resolved against the current working directory.
QString FormatePfad(const QString& iniFileName) {
    return QFileInfo(iniFileName).absoluteDir().filePath(clsFormate::DateiName());
}

} // namespace hvx::ModMain
