/*
 * Builds two hierarchical lists of figurative classes from fixed German and English word tables
 * and saves them compressed. addGroup() joins the texts of the tables level by level, so a few
 * dozen words yield thousands of classes. A class number is a place in the tables: index k stands
 * for number k + 1, or for kImageExtraFirst + k in the extra groups. Reordering a table therefore
 * renumbers classes, and each table needs at least as many rows as the loops over it count to.
 */
#include "tools/editionmaker/Classification.h"

#include "common/EditionFiles.h"
#include "common/clsBildklassen.h"

#include <QDir>
#include <QList>

namespace edition {

namespace {

// One table row: display text and search words in both languages. The strings hold umlauts as
// UTF-8 and go through s() before use; several search words share one string with spaces between
// them.
struct Words {
    const char* de;
    const char* en;
    const char* suchDe;
    const char* suchEn;
};

// "Tiere" at index 2 is main group 3. The 29 rows match kViennaMainGroups; raising that constant
// without adding a row would index past the end. The list is built at the first call and kept, so
// references into it stay valid.
const QList<Words>& mainGroups() {
    static const QList<Words> w{
        {"Himmelskörper, Naturerscheinungen", "Celestial bodies, natural phenomena", "Sonne Mond Stern Blitz",
         "sun moon star lightning"},
        {"Menschen", "Human beings", "Mann Frau Kind Kopf", "man woman child head"},
        {"Tiere", "Animals", "Löwe Adler Pferd Fisch", "lion eagle horse fish"},
        {"Fabelwesen", "Supernatural beings", "Drache Engel Einhorn", "dragon angel unicorn"},
        {"Pflanzen", "Plants", "Baum Blume Blatt Rose", "tree flower leaf rose"},
        {"Landschaften", "Landscapes", "Berg Meer Insel", "mountain sea island"},
        {"Bauwerke", "Constructions", "Haus Turm Brücke Burg", "house tower bridge castle"},
        {"Lebensmittel", "Foodstuffs", "Brot Obst Käse", "bread fruit cheese"},
        {"Textilien, Kleidung", "Textiles, clothing", "Hut Schuh Hemd", "hat shoe shirt"},
        {"Tabakwaren, Raucherbedarf", "Tobacco, smokers' requisites", "Pfeife Zigarre", "pipe cigar"},
        {"Haushaltsgeräte", "Household utensils", "Tasse Löffel Topf", "cup spoon pot"},
        {"Möbel", "Furniture", "Stuhl Tisch Bett", "chair table bed"},
        {"Beleuchtung, Heizung", "Lighting, heating", "Lampe Kerze Ofen", "lamp candle stove"},
        {"Werkzeuge, Eisenwaren", "Tools, ironmongery", "Hammer Schlüssel Zange", "hammer key pliers"},
        {"Maschinen", "Machinery", "Zahnrad Motor Pumpe", "gearwheel engine pump"},
        {"Telekommunikation, Fotografie", "Telecommunications, photography", "Telefon Kamera Antenne",
         "telephone camera antenna"},
        {"Uhren, Schmuck", "Clocks, jewellery", "Uhr Ring Krone", "clock ring crown"},
        {"Fahrzeuge", "Transport", "Auto Schiff Flugzeug Rad", "car ship aeroplane wheel"},
        {"Behälter, Verpackungen", "Containers, packaging", "Flasche Kiste Dose", "bottle box can"},
        {"Schreibwaren, Bücher", "Writing materials, books", "Feder Buch Stift", "quill book pencil"},
        {"Spiele, Spielzeug", "Games, toys", "Ball Puppe Würfel", "ball doll dice"},
        {"Musikinstrumente", "Musical instruments", "Geige Trommel Harfe", "violin drum harp"},
        {"Waffen, Munition", "Arms, ammunition", "Schwert Pfeil Schild", "sword arrow shield"},
        {"Wappen, Flaggen, Münzen", "Heraldry, flags, coins", "Wappen Fahne Münze", "coat of arms flag coin"},
        {"Ornamente, Rahmen", "Ornaments, frames", "Ranke Bordüre Rahmen", "scroll border frame"},
        {"Geometrische Figuren", "Geometrical figures", "Kreis Dreieck Viereck Linie",
         "circle triangle quadrilateral line"},
        {"Schriftzeichen, Zahlen", "Forms of writing, numerals", "Buchstabe Ziffer Monogramm",
         "letter numeral monogram"},
        {"Inschriften in verschiedenen Schriften", "Inscriptions in various characters", "Schrift Zeichen",
         "script character"},
        {"Farben", "Colours", "Farbe bunt", "colour multicoloured"},
    };
    return w;
}

// Index 0 is main group 101 and index 2 is 103, the range kImageExtraFirst to kImageExtraLast.
const QList<Words>& imageExtraGroups() {
    static const QList<Words> w{
        {"Bildmarken ohne Einordnung", "Unclassified figurative marks", "sonstige", "other"},
        {"Bewegte Bilder", "Moving images", "Film Animation", "film animation"},
        {"Klangbilder", "Sound images", "Ton Melodie", "sound melody"},
    };
    return w;
}

// Shared by all main groups: index m - 1 belongs to sub-group m. The 20 rows cover
// kViennaSubGroups, while the extra image groups use only the first three.
const QList<Words>& subQualifiers() {
    static const QList<Words> w{
        {"einfach", "plain", "einfach", "plain"},          {"doppelt", "double", "doppelt", "double"},
        {"stilisiert", "stylised", "stilisiert", "stylised"}, {"mit Schrift", "with writing", "Schrift", "writing"},
        {"in Bewegung", "in motion", "Bewegung", "motion"}, {"in Gruppen", "in groups", "Gruppe", "group"},
        {"gekreuzt", "crossed", "gekreuzt", "crossed"},    {"geflügelt", "winged", "Flügel", "wing"},
        {"gekrönt", "crowned", "gekrönt", "crowned"},      {"umrandet", "bordered", "Rand", "border"},
        {"gestreift", "striped", "Streifen", "stripe"},    {"gepunktet", "dotted", "Punkt", "dot"},
        {"schraffiert", "hatched", "Schraffur", "hatching"}, {"schattiert", "shaded", "Schatten", "shadow"},
        {"perspektivisch", "in perspective", "Perspektive", "perspective"},
        {"im Kreis", "in a circle", "Kreis", "circle"},     {"im Viereck", "in a square", "Viereck", "square"},
        {"mit Sternen", "with stars", "Stern", "star"},     {"mit Pflanzen", "with plants", "Pflanze", "plant"},
        {"mit Tieren", "with animals", "Tier", "animal"},
    };
    return w;
}

// Index u - 1 belongs to section u. The Vienna groups use all 25 rows; the extra image groups stop
// after the fourth, "gelb".
const QList<Words>& sectionQualifiers() {
    static const QList<Words> w{
        {"rot", "red", "rot", "red"},             {"blau", "blue", "blau", "blue"},
        {"grün", "green", "grün", "green"},       {"gelb", "yellow", "gelb", "yellow"},
        {"schwarz", "black", "schwarz", "black"}, {"weiß", "white", "weiß", "white"},
        {"golden", "golden", "Gold", "gold"},     {"silbern", "silver", "Silber", "silver"},
        {"groß", "large", "groß", "large"},       {"klein", "small", "klein", "small"},
        {"oval", "oval", "oval", "oval"},         {"rund", "round", "rund", "round"},
        {"eckig", "angular", "Ecke", "corner"},   {"spitz", "pointed", "Spitze", "point"},
        {"gebogen", "curved", "Bogen", "curve"},  {"hohl", "hollow", "hohl", "hollow"},
        {"gefüllt", "filled", "gefüllt", "filled"}, {"nach links", "facing left", "links", "left"},
        {"nach rechts", "facing right", "rechts", "right"}, {"oben", "at the top", "oben", "top"},
        {"unten", "at the bottom", "unten", "bottom"}, {"mehrfach", "repeated", "mehrfach", "repeated"},
        {"einzeln", "single", "einzeln", "single"}, {"verziert", "decorated", "Verzierung", "decoration"},
        {"sonstige", "other", "sonstige", "other"},
    };
    return w;
}

// Three zero-padded digits per level, so 3, 2, 1 gives "003.002.001". The fixed width makes text
// order equal numeric order for levels up to 999. A zero level marks the row of the group above:
// "003.002.000" is sub-group 2 itself.
QString gruppe(int h, int m, int u) {
    return QStringLiteral("%1.%2.%3").arg(h, 3, 10, QChar(u'0')).arg(m, 3, 10, QChar(u'0')).arg(u, 3, 10, QChar(u'0'));
}

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Adds one main group with all below it, each parent before its children: h.0.0, h.1.0, h.1.1 and
// so on. That makes 1 + subs * (1 + sections) rows: 521 for 20 and 25, 16 for 3 and 4. `subs` may
// be at most 20 and `sections` at most 25, the lengths of the qualifier tables.
void addGroup(hvx::clsBildklassen& out, int h, const Words& main, int subs, int sections) {
    out.AddItem(gruppe(h, 0, 0), s(main.de), s(main.en), s(main.suchDe), s(main.suchEn));
    for (int m = 1; m <= subs; ++m) {
        const Words& q = subQualifiers()[m - 1];
        const QString de = s(main.de) + QStringLiteral(", ") + s(q.de);
        const QString en = s(main.en) + QStringLiteral(", ") + s(q.en);
        // The text grows with the depth but the search words do not: 3.2.0 reads "Tiere, doppelt"
        // and carries the search word "doppelt" alone, without those of the main group.
        out.AddItem(gruppe(h, m, 0), de, en, s(q.suchDe), s(q.suchEn));
        for (int u = 1; u <= sections; ++u) {
            const Words& r = sectionQualifiers()[u - 1];
            // `de` and `en` already hold the two upper levels, so 3.2.1 becomes "Tiere, doppelt,
            // rot" and "Animals, double, red".
            out.AddItem(gruppe(h, m, u), de + QStringLiteral(", ") + s(r.de), en + QStringLiteral(", ") + s(r.en),
                        s(r.suchDe), s(r.suchEn));
        }
    }
}

} // namespace

// Adds 29 * 521 = 15109 rows without clearing `out` first, so a caller who wants just this
// classification passes an empty object.
void viennaClassification(hvx::clsBildklassen& out) {
    for (int h = 1; h <= kViennaMainGroups; ++h)
        addGroup(out, h, mainGroups()[h - 1], kViennaSubGroups, kViennaSections);
}

// The Vienna rows come first, which keeps the numbers ascending, since the extra groups start at
// 101.
void imageClassification(hvx::clsBildklassen& out) {
    viennaClassification(out);
    // The extra groups are smaller, 3 sub-groups of 4 sections each: 3 * 16 = 48 more rows, 15157
    // in all.
    for (int h = kImageExtraFirst; h <= kImageExtraLast; ++h) addGroup(out, h, imageExtraGroups()[h - kImageExtraFirst], 3, 4);
}

void writeClassifications(const QString& folder) {
    const QDir dir(folder);
    // Two objects, because imageClassification() adds the Vienna rows itself; handing it the
    // filled `vienna` would add them a second time.
    hvx::clsBildklassen vienna, image;
    viennaClassification(vienna);
    vienna.SaveCompressed(dir.filePath(hvx::edition_files::kViennaClassFile));
    imageClassification(image);
    image.SaveCompressed(dir.filePath(hvx::edition_files::kImageClassFile));
}

} // namespace edition
