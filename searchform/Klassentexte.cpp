/*
 * Finds the heading of one Nice class in German or English by drawing on two sources: a small
 * constant table of replacement wordings and the general text catalogue behind modSprache. A
 * request is first checked for language and number, then looked up in the table, and goes to the
 * catalogue only when the table has no wording for it in that language. The two languages are
 * decided separately, so the same class can take its German heading from the table and its English
 * one from the catalogue. Nothing is cached or changed here, so calls do not depend on one another
 * or on any order.
 */
#include "searchform/Klassentexte.h"

#include "common/modSprache.h"

namespace hvx::Klassentexte {

namespace {

// One replaced heading, with each language standing for itself. Null means that this language has
// no replacement, not that the heading is empty: an empty literal would be a non-null pointer, and
// KlassenText would return it as an empty text and hide the catalogue's entry. The pointers refer
// to string literals, which last as long as the program, so nobody owns or frees them.
struct Neufassung {
    // The catalogue's entry number, 100 plus the class number, so class 9 is held as 109. It is
    // compared with the argument unchanged; a row entered as 9 would never be found, because
    // numbers below 101 are turned away before the search.
    int nr;
    const char16_t* de; // null: the catalogue's text
    // Null works here as it does for the German text: entry 103 has a German wording only, so its
    // English heading still comes from the catalogue.
    const char16_t* en;
};

// Each text carries its own prefix of two-digit class number, colon and blank, such as "03: ",
// because KlassenText returns it as it stands; a new row must bring the prefix along. Classes
// without a row, such as 101 and 102, are served wholly by the catalogue. The rows ascend by
// number, but the search does not rely on that. It does rely on one row per number: the first
// match ends the search, so a second row for the same number would not be read, even if it held
// the language the first one lacks.
const Neufassung kNeufassungen[] = {
    {103, u"03: Wasch- und Bleichmittel; Putz-, Polier-, Fettentfernungs- und Schleifmittel; Seifen, Parfümeriewaren, ätherische Öle, Mittel zur Körper- und Schönheitspflege, Haarwässer, Zahnputzmittel.", nullptr},
    {105, u"05: Pharmazeutische und veterinärmedizinische Erzeugnisse; Hygienepräparate für medizinische Zwecke; diätetische Lebensmittel und Erzeugnisse für medizinische oder veterinärmedizinische Zwecke, Babykost; Nahrungsergänzungsmittel für Menschen und Tiere; Pflaster, Verbandmaterial; Zahnfüllmittel und Abdruckmassen für zahnärztliche Zwecke; Desinfektionsmittel; Mittel zur Vertilgung von schädlichen Tieren; Fungizide, Herbizide.", u"05: Pharmaceutical and veterinary preparations; sanitary preparations for medical purposes; dietetic food and substances adapted for medical or veterinary use, food for babies; dietary supplements for humans and animals; plasters, materials for dressings; material for stopping teeth, dental wax; disinfectants; preparations for destroying vermin; fungicides, herbicides."},
    {107, u"07: Maschinen und Werkzeugmaschinen; Motoren (ausgenommen Motoren für Landfahrzeuge); Kupplungen und Vorrichtungen zur Kraftübertragung (ausgenommen solche für Landfahrzeuge); nicht handbetätigte landwirtschaftliche Geräte; Brutapparate für Eier; Verkaufsautomaten.", u"07: Machines and machine tools; motors and engines (except for land vehicles); machine coupling and transmission components (except for land vehicles); agricultural implements other than hand-operated; incubators for eggs; automatic vending machines."},
    {108, nullptr, u"08: Hand tools and implements (hand-operated); cutlery; side arms; razors."},
    {109, u"09: Wissenschaftliche, Schifffahrts-, Vermessungs-, fotografische, Film-, optische, Wäge-, Mess-, Signal-, Kontroll-, Rettungs- und Unterrichtsapparate und -instrumente; Apparate und Instrumente zum Leiten, Schalten, Umwandeln, Speichern, Regeln und Kontrollieren von Elektrizität; Geräte zur Aufzeichnung, Übertragung und Wiedergabe von Ton und Bild; Magnetaufzeichnungsträger, Schallplatten; CDs, DVDs und andere digitale Aufzeichnungsträger; Mechaniken für geldbetätigte Apparate; Registrierkassen, Rechenmaschinen, Hardware für die Datenverarbeitung, Computer; Computersoftware; Feuerlöschgeräte.", u"09: Scientific, nautical, surveying, photographic, cinematographic, optical, weighing, measuring, signalling, checking (supervision), life-saving and teaching apparatus and instruments; apparatus and instruments for conducting, switching, transforming, accumulating, regulating or controlling electricity; apparatus for recording, transmission or reproduction of sound or images; magnetic data carriers, recording discs; compact discs, DVDs and other digital recording media; mechanisms for coin-operated apparatus; cash registers, calculating machines, data processing equipment, computers; computer software; fire-extinguishing apparatus."},
    {111, u"11: Beleuchtungs-, Heizungs-, Dampferzeugungs-, Koch-, Kühl-, Trocken-, Lüftungs-und Wasserleitungsgeräte sowie sanitäre Anlagen.", nullptr},
    {114, u"14: Edelmetalle und deren Legierungen sowie daraus hergestellte oder damit plattierte Waren, soweit sie nicht in anderen Klassen enthalten sind; Juwelierwaren, Schmuckwaren, Edelsteine; Uhren und Zeitmessinstrumente.", nullptr},
    {116, u"16: Papier, Pappe (Karton) und Waren aus diesen Materialien, soweit sie nicht in anderen Klassen enthalten sind; Druckereierzeugnisse; Buchbinderartikel; Fotografien; Schreibwaren; Klebstoffe für Papier- und Schreibwaren oder für Haushaltszwecke; Künstlerbedarfsartikel; Pinsel; Schreibmaschinen und Büroartikel (ausgenommen Möbel); Lehr- und Unterrichtsmittel (ausgenommen Apparate); Verpackungsmaterial aus Kunststoff, soweit es nicht in anderen Klassen enthalten ist; Drucklettern; Druckstöcke.", nullptr},
    {117, nullptr, u"17: Rubber, gutta-percha, gum, asbestos, mica and goods made from these materials and not included in other classes; plastics in extruded form for use in manufacture; packing, stopping and insulating materials; flexible pipes (not of metal)."},
    {118, u"18: Leder und Lederimitationen sowie Waren daraus, soweit sie nicht in anderen Klassen enthalten sind; Häute und Felle; Reise- und Handkoffer; Regenschirme und Sonnenschirme; Spazierstöcke; Peitschen, Pferdegeschirre und Sattlerwaren.", u"18: Leather and imitations of leather, and goods made of these materials and not included in other classes; animal skins, hides; trunks and travelling bags; umbrellas and parasols; walking sticks; whips, harness and saddlery."},
    {119, nullptr, u"19: Building materials (non-metallic); non-metallic rigid pipes for building; asphalt, pitch and bitumen; non-metallic transportable buildings; monuments (not of metal)."},
    {120, u"20: Möbel, Spiegel, Bilderrahmen; Waren, soweit sie nicht in anderen Klassen enthalten sind, aus Holz, Kork, Rohr, Binsen, Weide, Horn, Knochen, Elfenbein, Fischbein, Schildpatt, Bernstein, Perlmutter, Meerschaum und deren Ersatzstoffen oder aus Kunststoffen.", nullptr},
    {121, u"21: Geräte und Behälter für Haushalt und Küche; Kämme und Schwämme; Bürsten und Pinsel (ausgenommen für Malzwecke); Bürstenmachermaterial; Putzzeug; Stahlwolle; rohes oder teilweise bearbeitetes Glas (mit Ausnahme von Bauglas); Glaswaren, Porzellan und Steingut, soweit sie nicht in anderen Klassen enthalten sind.", u"21: Household or kitchen utensils and containers; combs and sponges; brushes (except paint brushes); brush-making materials; articles for cleaning purposes; steelwool; unworked or semi-worked glass (except glass used in building); glassware, porcelain and earthenware not included in other classes."},
    {122, u"22: Seile, Bindfaden, Netze, Zelte, Planen, Segel, Säcke, soweit sie nicht in anderen Klassen enthalten sind; Polsterfüllstoffe (außer aus Kautschuk oder Kunststoffen); rohe Gespinstfasern.", nullptr},
    {124, u"24: Webstoffe und Textilwaren, soweit sie nicht in anderen Klassen enthalten sind; Bettdecken; Tischdecken.", u"24: Textiles and textile goods, not included in other classes; bed covers; table covers."},
    {126, u"26: Spitzen und Stickereien, Bänder und Schnürbänder; Knöpfe, Haken und Ösen, Nadeln; künstliche Blumen.", nullptr},
    {129, u"29: Fleisch, Fisch, Geflügel und Wild; Fleischextrakte; konserviertes, tiefgekühltes, getrocknetes und gekochtes Obst und Gemüse; Gallerten (Gelees), Konfitüren, Kompotte; Eier; Milch und Milchprodukte; Speiseöle und -fette.", u"29: Meat, fish, poultry and game; meat extracts; preserved, frozen, dried and cooked fruits and vegetables; jellies, jams, compotes; eggs; milk and milk products; edible oils and fats."},
    {130, u"30: Kaffee, Tee, Kakao und Kaffee-Ersatzmittel; Reis; Tapioka und Sago,; Mehle und Getreidepräparate, Brot, feine Backwaren und Konditorwaren; Speiseeis; Zucker, Honig, Melassesirup; Hefe, Backpulver; Salz; Senf; Essig, Soßen (Würzmittel); Gewürze; Kühleis.", u"30: Coffee, tea, cocoa and artificial coffee; rice; tapioca and sago; flour and preparations made from cereals; bread, pastry and confectionery; ices; sugar, honey, treacle; yeast, baking-powder; salt; mustard; vinegar, sauces (condiments); spices; ice."},
    {131, u"31: Samenkörner sowie land-, garten- und forstwirtschaftliche Erzeugnisse, soweit sie nicht in anderen Klassen enthalten sind; lebende Tiere; frisches Obst und Gemüse; Sämereien, natürliche Pflanzen und Blumen; Futtermittel, Malz.", u"31: Grains and agricultural, horticultural and forestry products not included in other classes; live animals; fresh fruits and vegetables; seeds; natural plants and flowers; foodstuffs for animals; malt."},
    {132, nullptr, u"32: Beers; mineral and aerated waters and other non-alcoholic beverages; fruit beverages and fruit juices; syrups and other preparations for making beverages."},
    {133, u"33: Alkoholische Getränke (ausgenommen Biere).", nullptr},
    {142, u"42: Wissenschaftliche und technologische Dienstleistungen und Forschungsarbeiten und diesbezügliche Designerdienstleistungen; industrielle Analyse- und Forschungsdienstleistungen; Entwurf und Entwicklung von Computerhard- und -software.", u"42: Scientific and technological services and research and design relating thereto; industrial analysis and research services; design and development of computer hardware and software."},
    {143, u"43: Dienstleistungen zur Verpflegung und Beherbergung von Gästen.", nullptr},
    {144, u"44: Medizinische und veterinärmedizinische Dienstleistungen; Gesundheits- und Schönheitspflege für Menschen und Tiere; Dienstleistungen im Bereich der Land-, Garten- oder Forstwirtschaft.", nullptr},
    {145, u"45: Juristische Dienstleistungen; Sicherheitsdienste zum Schutz von Sachwerten oder Personen; von Dritten erbrachte persönliche und soziale Dienstleistungen betreffend individuelle Bedürfnisse.", u"45: Legal services; security services for the protection of property and individuals; personal and social services rendered by others to meet the needs of individuals."},};

} // namespace

// Tries the table first and falls back to the catalogue. For 108 the table holds English only:
// "EN" returns the table's text, while "DE" finds the row, meets null and gets the catalogue's
// entry 108 of group 10. For 101 no row matches, so both languages end at the catalogue.
QString KlassenText(int nr, const QString& Sprache) {
    // The comparison is exact, with no trimming and no change of case: "de" or "DE " counts as
    // neither language and yields an empty text.
    const bool de = Sprache == QLatin1String("DE");
    // Both limits belong to the range: 101 is class 1 and 145 is class 45, while 100 and 146 give
    // an empty text. Without this check a number outside the classes would be passed on to the
    // catalogue, and an unsupported language would be treated as English in the table lookup
    // below, since that only asks whether the language is German.
    if ((!de && Sprache != QLatin1String("EN")) || nr < 101 || nr > 145) return {};
    for (const Neufassung& n : kNeufassungen) {
        if (n.nr != nr) continue;
        // The literals are UTF-16, so umlauts do not depend on the encoding of narrow strings.
        // Without a length fromUtf16 reads up to the terminating zero and copies the text into the
        // returned string.
        if (const char16_t* t = de ? n.de : n.en) return QString::fromUtf16(t);
        // The row exists but has no wording for this language. Numbers occur once in the table, so
        // searching on would find nothing; leaving the loop leads to the catalogue.
        break;
    }
    // Reached when no row matched or the row held null. By now the language is exactly "DE" or
    // "EN" and the number lies between 101 and 145.
    return modSprache::GetText(10, nr, Sprache);
}

} // namespace hvx::Klassentexte
