#include "main/formats/clsFormatFields.h"

#include "platform/RuntimeError.h"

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

void clsFormatFields::Init() {
    m_capacity = 1;
    m_anzahl = 0;
    m_lines = QVector<qint16>(2, 0);
    m_headerDE = QVector<QString>(2);
    m_headerEN = QVector<QString>(2);
    m_breite = QVector<qint32>(2, 0);
    m_align = QVector<qint32>(2, 0);
    for (auto& row : m_field)
        row.fill(0);
}

void clsFormatFields::grow() {
    if (m_capacity >= m_anzahl)
        return;
    const int n = m_anzahl + 1;
    m_lines.resize(n);
    m_headerDE.resize(n);
    m_headerEN.resize(n);
    m_breite.resize(n);
    m_align.resize(n);
    m_capacity = m_anzahl;
}

void clsFormatFields::checkRead(qint16 i) const {
    if (i < 0 || i > m_capacity)
        subscript();
}

void clsFormatFields::checkWrite(qint16 i) {
    if (i < 0)
        subscript();
    if (i > m_anzahl) {
        m_anzahl = i;
        grow();
    }
}

void clsFormatFields::setAnzahl(qint16 value) {
    m_anzahl = value;
    grow();
}

qint16 clsFormatFields::Lines(qint16 i) const {
    checkRead(i);
    return m_lines[i];
}
void clsFormatFields::setLines(qint16 i, qint16 value) {
    checkWrite(i);
    m_lines[i] = value;
}

qint32 clsFormatFields::Field(qint16 i, qint16 l) const {
    if (i < 0 || i > MaxFields || l < 0 || l > MaxLines)
        subscript();
    return m_field[i][l];
}
void clsFormatFields::setField(qint16 i, qint16 l, qint32 value) {
    if (i < 0 || i > MaxFields || l < 0 || l > MaxLines)
        subscript();
    checkWrite(i);
    if (l > m_lines[i])
        m_lines[i] = l;
    m_field[i][l] = value;
}

QString clsFormatFields::Header(qint16 i, const QString& sprache) const {
    checkRead(i);
    return sprache == QLatin1String("DE") ? m_headerDE[i] : m_headerEN[i];
}
void clsFormatFields::setHeader(qint16 i, const QString& sprache, const QString& value) {
    checkWrite(i);
    (sprache == QLatin1String("DE") ? m_headerDE : m_headerEN)[i] = value;
}

qint32 clsFormatFields::Breite(qint16 i) const {
    checkRead(i);
    return m_breite[i];
}
void clsFormatFields::setBreite(qint16 i, qint32 value) {
    checkWrite(i);
    m_breite[i] = value;
}

qint32 clsFormatFields::Align(qint16 i) const {
    checkRead(i);
    return m_align[i];
}
void clsFormatFields::setAlign(qint16 i, qint32 value) {
    checkWrite(i);
    m_align[i] = value;
}

void clsFormatFields::RemoveField(qint16 i) {
    if (i < 1 || i > m_anzahl)
        return;
    for (int k = i + 1; k <= m_anzahl; ++k) {
        m_headerDE[k - 1] = m_headerDE[k];
        m_headerEN[k - 1] = m_headerEN[k];
        m_breite[k - 1] = m_breite[k];
        m_align[k - 1] = m_align[k];
        m_lines[k - 1] = m_lines[k];
        for (int m = 1; m <= m_lines[k] && m <= MaxLines && k <= MaxFields; ++m)
            m_field[k - 1][m] = m_field[k][m];
    }
    const int last = m_anzahl;
    m_headerDE[last].clear();
    m_headerEN[last].clear();
    m_breite[last] = 0;
    m_align[last] = 0;
    m_lines[last] = 0;
    --m_anzahl;
}

void clsFormatFields::RemoveLine(qint16 i, qint16 l) {
    if (i < 1 || i > m_anzahl || l < 1 || l > m_lines[i])
        return;
    for (int m = l + 1; m <= m_lines[i] && m <= MaxLines && i <= MaxFields; ++m)
        m_field[i][m - 1] = m_field[i][m];
    --m_lines[i];
}

QString clsFormatFields::GetDefaultText(qint32 id, const QString& sprache) {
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

QVector<qint32> clsFormatFields::KatalogIds() {
    QVector<qint32> ids;
    for (const auto& z : kKatalog)
        ids.push_back(z.id);
    return ids;
}

} // namespace hvx
