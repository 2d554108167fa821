/*
 * Keeps the columns of a format in two stores: headers, width, alignment and line count per column
 * in a growing numbered list, and the field ids of the lines in a fixed grid. The line count
 * decides which grid slots are in use, so writing an id can raise it, and removing a column or
 * line has to shift the grid as well as adjust the list. Apart from the stored columns, a constant
 * table supplies default headers in two languages, and a switch tells which field ids hold dates.
 */
#include "main/formats/clsFormatFields.h"

#include "platform/RuntimeError.h"
#include "result/model/clsDefinitionen.h"

namespace hvx {

namespace {

struct KatalogZeile {
    qint32 id;
    const char16_t* de;
    const char16_t* en;
};

// Default header texts of the record fields a format line may show, ascending by id.
// The English spellings are the ones users have always seen ("three dimesional" included).
constexpr KatalogZeile kKatalog[] = {
    {1, u"Lfd", u"Lfd"},
    {2, u"Treffer", u"Hit"},
    {3, u"Pub. Nr.", u"Pub. No."},
    {5, u"Register-Nummer", u"Registration number"},
    {6, u"Markentext", u"Trademark text"},
    {7, u"Markentext (erweitert)", u"Trademark text (extended)"},
    {8, u"Aktenzeichen", u"File number"},
    {9, u"Vertreter", u"Agent"},
    {10, u"Geschäftsbetrieb", u"Owner business"},
    {11, u"Waren und Dienstleistungen", u"Goods and Services"},
    {12, u"Gebührenklassen", u"Class(es)"},
    {13, u"Farben", u"Colours"},
    {15, u"Ausstellungspriorität", u"Exhibition priority"},
    {16, u"Seniorität", u"Seniority"},
    {17, u"Unionspriorität", u"Priority"},
    {18, u"Basisanmeldung", u"Basic application"},
    {19, u"Basiseintragung", u"Basic registration"},
    {20, u"Primär-/Sekundärsprache", u"First-/second language"},
    {21, u"Wiener Bildklassifikation", u"Vienna Design Classification"},
    {22, u"Übersetzung/Transliteration", u"Translation/Transliteration"},
    {24, u"Schutzdauer", u"Duration"},
    {27, u"Referenz Marke", u"Reference number"},
    {28, u"Fundstelle", u"Fundstelle"},
    {30, u"Zustellanschrift", u"Correspondence address"},
    {32, u"Beschreibung", u"Description"},
    {33, u"Länder nach dem Markenabkommen von Madrid", u"Designations under the Madrid Agreement"},
    {34, u"Länder nach dem Protokoll von Madrid", u"Designations under the Madrid Protocol"},
    {35, u"Internationale Klassen", u"International class(es)"},
    {36, u"Anmeldung", u"Application"},
    {37, u"Eintragung", u"Registration"},
    {38, u"Veröffentlichung", u"Publication"},
    {39, u"Heft", u"Issue"},
    {40, u"Seite", u"Page"},
    {42, u"Bekanntmachung", u"Publication of application"},
    {43, u"Kollektivmarke", u"Collective mark"},
    {46, u"Verlängerung", u"Renewal"},
    {47, u"Stand", u"Stand"},
    {51, u"Farbig", u"colored"},
    {52, u"Dreidimensional", u"three dimesional"},
    {53, u"Hörmarke", u"Soundmark"},
    {55, u"Durchgesetzt", u"notorious trademark"},
    {59, u"Schnelleintragung", u"fast registration"},
    {61, u"Status", u"Status"},
    {62, u"Historien/Schutzversagungen", u"History/Refusals"},
    {63, u"Inhaber", u"Owner"},
    {64, u"Inhaber: Name", u"Owner: Name"},
    {65, u"Inhaber: Ort", u"Owner: City"},
    {66, u"Inhaber: Plz", u"Owner: Zip"},
    {67, u"Inhaber: Straße", u"Owner: Street"},
    {68, u"Inhaber: Land", u"Owner: Country"},
    {90, u"Markenart", u"Trademark type"},
    {91, u"Antwort", u"Response"},
    {92, u"Ähnlichkeitsfilter", u"Similarity filter"},
    {99, u"Logo", u"Image"},
};

[[noreturn]] void subscript() { throw RuntimeError(err::SubscriptOutOfRange); }

} // namespace

clsFormatFields::clsFormatFields() { Init(); }

// Both stores must be reset: ids left in the grid would show again as soon as a new column's line
// count reached them.
void clsFormatFields::Init() {
    m_spalten.clear();
    for (auto& row : m_field)
        row.fill(0);
}

namespace {
bool imRaster(qint16 i, qint16 l) {
    return i >= 0 && i <= clsFormatFields::MaxFields && l >= 0 && l <= clsFormatFields::MaxLines;
}
} // namespace

qint16 clsFormatFields::Lines(qint16 i) const { return m_spalten.lesen(i).lines; }
void clsFormatFields::setLines(qint16 i, qint16 value) { m_spalten.schreiben(i).lines = value; }

// Checks only the grid bounds, not the line count, so a slot beyond the used lines gives whatever
// id it still holds, 0 after Init().
qint32 clsFormatFields::Field(qint16 i, qint16 l) const {
    if (!imRaster(i, l))
        subscript();
    return m_field[i][l];
}
void clsFormatFields::setField(qint16 i, qint16 l, qint32 value) {
    // Tested before the column is touched, so a bad number throws without having raised any count.
    if (!imRaster(i, l))
        subscript();
    Spalte& s = m_spalten.schreiben(i);
    if (l > s.lines)
        s.lines = l;
    m_field[i][l] = value;
}

// A blank language gives the English header here, whereas GetDefaultText() takes blank as German.
QString clsFormatFields::Header(qint16 i, const QString& sprache) const {
    const Spalte& s = m_spalten.lesen(i);
    return sprache == QLatin1String("DE") ? s.headerDE : s.headerEN;
}
void clsFormatFields::setHeader(qint16 i, const QString& sprache, const QString& value) {
    Spalte& s = m_spalten.schreiben(i);
    (sprache == QLatin1String("DE") ? s.headerDE : s.headerEN) = value;
}

qint32 clsFormatFields::Breite(qint16 i) const { return m_spalten.lesen(i).breite; }
void clsFormatFields::setBreite(qint16 i, qint32 value) { m_spalten.schreiben(i).breite = value; }

qint32 clsFormatFields::Align(qint16 i) const { return m_spalten.lesen(i).align; }
void clsFormatFields::setAlign(qint16 i, qint32 value) { m_spalten.schreiben(i).align = value; }

void clsFormatFields::RemoveField(qint16 i) {
    if (i < 1 || i > Anzahl())
        return;
    // Only the used line slots move with their column; the grid row of the old last
    // column keeps its ids, hidden behind a line count of 0.
    for (qint16 k = qint16(i + 1); k <= Anzahl() && k <= MaxFields; ++k) {
        const qint16 lines = m_spalten.lesen(k).lines;
        // Line counts may exceed MaxLines, as setLines() keeps them as given, so the grid bound is
        // tested too. Removing field 2 of 4 copies row 3 to row 2, then row 4 to row 3; ascending
        // order keeps each row intact until it has been copied.
        for (int m = 1; m <= lines && m <= MaxLines; ++m)
            m_field[k - 1][m] = m_field[k][m];
    }
    // Comes last, because the loop above needs the line counts under their old numbers.
    m_spalten.entferne(i);
}

void clsFormatFields::RemoveLine(qint16 i, qint16 l) {
    if (i < 1 || i > Anzahl())
        return;
    Spalte& s = m_spalten.lesen(i);
    if (l < 1 || l > s.lines)
        return;
    for (int m = l + 1; m <= s.lines && m <= MaxLines && i <= MaxFields; ++m)
        m_field[i][m - 1] = m_field[i][m];
    --s.lines;
}

QString clsFormatFields::GetDefaultText(qint32 id, const QString& sprache) {
    // Trimming makes " EN " match, but case still counts: "en" gives a blank text.
    const QString s = sprache.trimmed();
    const bool de = s.isEmpty() || s == QLatin1String("DE");
    if (!de && s != QLatin1String("EN"))
        return {};
    for (const auto& z : kKatalog) {
        if (z.id == id)
            return QString::fromUtf16(de ? z.de : z.en);
    }
    return {};
}

// Follows the table's order, so the ids ascend only as long as new rows are inserted in their
// place.
QVector<qint32> clsFormatFields::KatalogIds() {
    QVector<qint32> ids;
    for (const auto& z : kKatalog)
        ids.push_back(z.id);
    return ids;
}

// A new date field needs its own case here, otherwise it falls to the default and counts as plain
// text.
bool clsFormatFields::IsDate(qint32 id) {
    switch (id) {
    case hvx_FormatField_ADatum:
    case hvx_FormatField_EDatum:
    case hvx_FormatField_VDatum:
    case hvx_FormatField_BDatum:
    case hvx_FormatField_KDatum:
    case hvx_FormatField_MWDatum:
    case hvx_FormatField_OWDatum:
    case hvx_FormatField_VerlDatum:
    case hvx_FormatField_Stand:
        return true;
    default:
        return false;
    }
}

} // namespace hvx
