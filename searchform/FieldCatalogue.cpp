/*
 * Builds the list of fields a search form can offer, each with its label in one of two languages,
 * its code, its operators and its kind of value. The constant tables hold both languages side by
 * side; BuildFieldCatalogue picks a table by the normalised type, appends its entries in table
 * order and settles the language while copying. The operators travel as one blank-separated
 * string, which tField::operators splits when asked.
 */
#include "searchform/FieldCatalogue.h"

#include "platform/Ansi.h"
#include "platform/Vb.h"

namespace hvx {

// A blank separates operators, so an underscore stands for the blank inside one: "IN NOT_IN" gives
// "IN" and "NOT IN". The split has to come before the replacement, or "NOT IN" would fall into two
// operators.
QStringList tField::operators() const {
    QStringList out;
    for (QString op : sOperators.split(u' ', Qt::SkipEmptyParts)) out << op.replace(u'_', u' ');
    return out;
}

bool IsEnglishList(const QString& language) { return UCase(vb::Trim(language)) == QLatin1String("EN"); }

// An unknown or empty type comes back empty, which BuildFieldCatalogue takes as the expert list.
QString NormalisedTyp(const QString& typ) {
    const QString t = UCase(vb::Trim(typ));
    if (t == kTypIdent || t == kTypAehnl) return t;
    return {};
}

namespace {

// Labels are decoded as UTF-8 and may hold umlauts; code, operators and kind are read as Latin-1,
// so keep those to ASCII.
struct Entry {
    const char* code;
    const char* de;
    const char* en;
    const char* operators;
    const char* kind;
};

constexpr Entry kMar = {"MAR", "Markentext", "Trademark Text", "= == ~ <>", "*TEXT*"};
constexpr Entry kCry = {"CRY", "IR-Länder", "IR-Countries", "IN NOT_IN", "LAND"};
constexpr Entry kSts = {"STS", "Status", "Status", "=", "STATUS"};
constexpr Entry kCla = {"CLA", "Klassen", "Nice Class(es)", "IN NOT_IN", "KLASSEN"};
constexpr Entry kReg = {"REG", "Registernummer", "Reg.number", "IN", "REGNR"};
constexpr Entry kVoc = {"VOC", "Vokalfolge", "Vowels", "=", "VOKALE"};

// MAR is written out here because this list allows it only "=", where kMar has four operators.
constexpr Entry kIdent[] = {
    {"MAR", "Markentext", "Trademark Text", "=", "*TEXT*"},
    kReg,
    {"INH", "Inhaber", "Owner", "=", "*TEXT*"},
    kCry, kSts, kCla,
};

constexpr Entry kAehnl[] = {
    {"MAR", "Markentext", "Trademark Text", "~", "*TEXT*"},
    kVoc, kCry, kSts, kCla,
};

// The expert list before its version-dependent agent entries ...
constexpr Entry kExpertHead[] = {
    kMar,
    {"SWO", "Starke Worte", "Strong words", "==", ""},
    {"WWO", "Schwache Worte", "Weak words", "==", ""},
    kVoc, kReg,
    {"AKT", "Aktenzeichen", "Appl.number", "= ==", "*TEXT*"},
};
// ... and after them.
constexpr Entry kExpertTail[] = {
    {"INH", "Inhaber-Name", "Owner-Name", "= ==", "*TEXT*STOPWORT"},
    {"INS", "Inhaber-Straße", "Owner-Street", "==", "*TEXT*"},
    {"INP", "Inhaber-PLZ", "Owner-Zip code", "==", "*TEXT*"},
    {"INO", "Inhaber-Ort", "Owner-Town", "==", "*TEXT*"},
    {"FAR", "Farben", "Colors", "=", "*TEXT*STOPWORT"},
    {"ADA", "Anmeldedatum", "Application date", "= < <= > >= <>", "DATE"},
    {"VDA", "Veröffentlichung", "Publishing", "= < <= > >= <>", "DATE"},
    {"EDA", "Eintragungsdatum", "Registration date", "= < <= > >= <>", "DATE"},
    {"SDA", "Schutzendedatum", "Duration date", "= < <= > >= <>", "DATE"},
    {"STA", "Stand", "Stand", "= < <= > >= <>", "DATE"},
    kSts,
    {"WKL", "Wiener Klassen", "Vienna Class(es)", "=", "WIEN"},
    {"IMG", "Bild", "Device description", "=", "BILD"},
    kCry,
    {"TYP", "Markenform", "Type", "= <>", "SCHALTER"},
    kCla,
};

} // namespace

QList<tField> BuildFieldCatalogue(const QString& typ, bool english, qint32 version, bool onlyBlue) {
    QList<tField> list;
    auto add = [&](const Entry& e, const char* operators = nullptr) {
        // A non-null second argument replaces the entry's own operators; the rest of the entry
        // stays.
        list.append(tField{QString::fromUtf8(english ? e.en : e.de), QLatin1String(e.code),
                           QLatin1String(operators ? operators : e.operators), QLatin1String(e.kind)});
    };
    const QString t = NormalisedTyp(typ);
    if (t == kTypIdent) {
        for (const Entry& e : kIdent) add(e);
    } else if (t == kTypAehnl) {
        for (const Entry& e : kAehnl) add(e);
    } else {
        // Editions before 200411 have neither the exact agent search nor the agent town.
        const bool oldEdition = version != 0 && version < 200411;
        for (const Entry& e : kExpertHead) add(e);
        // Version 0 counts as a current edition. 200410 gets VER with "=" alone and no VNO; 200411
        // and 0 get "= ==" and VNO.
        add({"VER", "Vertreter", "Agent-Name", "= ==", "*TEXT*STOPWORT"}, oldEdition ? "=" : nullptr);
        if (!oldEdition) add({"VNO", "Vertreter-Ort", "Agent-Town", "==", "*TEXT*"});
        for (const Entry& e : kExpertTail) add(e);
        // Only the expert list heeds onlyBlue and the version; WAR then comes last.
        if (onlyBlue) add({"WAR", "Waren", "Goods", "= <>", "*TEXT*"});
    }
    return list;
}

} // namespace hvx
