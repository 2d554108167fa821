// The stop-word lists of the owner, agent and colour fields, in the search form of a
// value (capitals, digits, umlauts spelled out), so that a value's words meet them after
// folding.

#include "searchform/Stopworte.h"

#include "platform/Ansi.h"
#include "searchform/SuchString.h"

#include <QStringList>

namespace hvx {

namespace {

// Owner words; the agent list is these and the further agent words below.
const char* const kInhaber[] = {
    "0", "0268", "1", "15", "1901", "2", "2000", "24", "27", "3", "34", "3800", "4", "416", "6",
    "7", "A", "AB", "ABT", "ABTEILUNG", "ACTIONS", "AG", "AGENCY", "AGENTUR", "AGRECHT",
    "AGRECHTSABTEILUNG", "AKTIEBOLAG", "AKTIEBOLAGET", "AKTIEN", "AKTIENGESELLSCHAFT", "AL", "AM",
    "AMERICA", "AMERICAN", "AN", "AND", "ANMELDERANGABEN", "ANONIM", "ANONIMA", "ANONYME",
    "ANSTALT", "ANWALT", "ANWALTSBUERO", "ANWALTSKANZLEI", "ANWALTSSOZIETAET", "APOTHEKE",
    "APOTHEKER", "APS", "ARBEITSGEMEINSCHAFT", "ARZNEIMITTEL", "ARZNEIMITTELVERTRIEB", "AS", "ASA",
    "ASS", "ASSOCIATES", "ASSOCIATION", "AT", "ATTORNEY", "ATTORNEYS", "AUF", "AUSTRALIA",
    "AUSTRIA", "AZIONI", "B", "BANK", "BELGIUM", "BENELUX", "BERATUNG", "BERATUNGS",
    "BERATUNGSGESELLSCHAFT", "BERATUNGSUND", "BERLIN", "BERLINER", "BESCHRAENKTER", "BETEILIGUNGS",
    "BETEILIGUNGSGESELLSCHAFT", "BETRIEBSGESELLSCHAFT", "BETRIEBSKG", "BILBAO", "BREMEN", "BRITISH",
    "BUERO", "BUNDESREPUBLIK", "BV", "C", "CANADA", "CH", "CHEM", "CHEMPHARM", "CHINA", "CIE",
    "CIVILE", "CO", "COLLECTIF", "COLLEGEN", "COMERCIAL", "COMMANDITE", "COMMERCIAL", "COMMERCIALE",
    "COMPAGNIA", "COMPAGNIE", "COMPANY", "CONSEIL", "CONSULT", "CONSULTANTS", "CONSULTING",
    "COOPERATIVA", "COOPERATIVE", "CORP", "CORPORATE", "CORPORATION", "D", "DA", "DAS", "DE", "DEL",
    "DELAWARE", "DEN", "DEPARTMENT", "DEPT", "DER", "DES", "DEUTSCHE", "DEUTSCHEN", "DEUTSCHER",
    "DEUTSCHES", "DEUTSCHLAND", "DI", "DIE", "DIENSTLEISTUNGEN", "DIENSTLEISTUNGS", "DIPL",
    "DIPLBETRIEBSW", "DIPLBIOL", "DIPLCHEM", "DIPLDESIGNER", "DIPLGEOL", "DIPLING", "DIPLJUR",
    "DIPLKAUFM", "DIPLKFM", "DIPLPHYS", "DIPLWIRTSCHING", "DIREKTION", "DO", "DORTMUND", "DR",
    "DRES", "DRESDEN", "DU", "DUESSELDORF", "E", "ED", "EG", "EINE", "EL", "EN", "ENTERPRISE",
    "ENTERPRISES", "ENTREPRISE", "ENTREPRISES", "ENTWICKLUNGSGESELLSCHAFT", "ES", "ESPANA", "ET",
    "EURO", "EUROPA", "EUROPE", "EUROPEAN", "EUROPEENNE", "EV", "EXPORT", "EXPORTIMPORT", "F", "FA",
    "FARMACEUTICI", "FH", "FINANZDIENSTLEISTUNGEN", "FIRMA", "FOR", "FR", "FRANCAIS", "FRANCAISE",
    "FRANCE", "FRANKFURT", "FRAU", "FUER", "FULDA", "G", "GBR", "GEB", "GEBR", "GEBRUEDER",
    "GEMEINNUETZIGE", "GENOSSENSCHAFT", "GENOSSENSCHAFTEN", "GENOSSENSCHAFTS", "GERMAN", "GERMANY",
    "GES", "GESELLSCHAFT", "GESETZEN", "GEWERBLICHE", "GEWERBLICHER", "GMBH", "GMBHRECHT",
    "GMBHRECHTSABTEILUNG", "GONGSI", "GR", "GROSSHANDEL", "H", "HAFTUNG", "HAMBURG", "HANDEL",
    "HANDELS", "HANDELSAGENTUR", "HANDELSAKTIENGESELLSCHAFT", "HANDELSGES", "HANDELSGESELLSCHAFT",
    "HANDELSGMBH", "HANDELSUND", "HANNOVER", "HD", "HERR", "HERREN", "HERRN", "HET", "HH",
    "HOLDING", "HOLDINGS", "HOLLAND", "HR", "I", "II", "IM", "IMPORT", "IMPORTEXPORT", "IN", "INC",
    "INCORPORATED", "INDUSTRIA", "INDUSTRIAL", "INDUSTRIAS", "INDUSTRIE", "INDUSTRIEL",
    "INDUSTRIELLE", "INDUSTRIES", "INDUSTRIEUND", "INDUSTRIJA", "INDUSTRY", "ING", "INGENIEUR",
    "INGENIEURBUERO", "INGENIEURGESELLSCHAFT", "INH", "INHABER", "INTELLECTUAL", "INTERNACIONAL",
    "INTERNATIONAL", "INTERNATIONALE", "INTERNATIONALES", "IP", "IRELAND", "IT", "ITALIA",
    "ITALIANA", "ITALIANO", "J", "JAPAN", "JR", "JUR", "K", "KABUSHIKI", "KAISHA", "KANZLEI",
    "KAUFM", "KELLEREI", "KFM", "KFT", "KG", "KGAA", "KGGEWERBLICHER", "KGRECHTSABTEILUNG", "KOELN",
    "KOERPERSCHAFT", "KOLLEGEN", "KOMMANDITGESELLSCHAFT", "L", "LA", "LDA", "LE",
    "LEBENSMITTELFILIALBETRIEB", "LEIPZIG", "LES", "LIMITADA", "LIMITED", "LIMITEE", "LIZENZEN",
    "LL", "LLC", "LLI", "LLP", "LOI", "LONDON", "LP", "LTD", "LTDA", "LUXEMBOURG", "M",
    "MANAGEMENT", "MANNHEIM", "MARKEN", "MARKENABTEILUNG", "MARKENFUEHRUNG", "MARKENRECHT",
    "MARKENREFERAT", "MARKENSCHUTZ", "MARKENSCHUTZABTEILUNG", "MARKENSTELLE", "MARKENUND",
    "MARKETING", "MARQUES", "MBH", "MED", "MIT", "MONSIEUR", "MR", "MUENCHEN", "N", "NAAMLOZE",
    "NAT", "NEDERLAND", "NETHERLANDS", "NICHT", "NIEDERLASSUNG", "NO", "NOCH", "NOM", "NORDWEST",
    "NORTH", "NOTAR", "NOTARE", "NUERNBERG", "NV", "O", "OEFFENTLICHEN", "OESTERREICHISCHE", "OF",
    "OHG", "ON", "OY", "OYJ", "P", "PA", "PAE", "PAR", "PARIS", "PARTNER", "PARTNERGESELLSCHAFT",
    "PARTNERS", "PARTNERSCHAFT", "PARTNERSCHAFTSGESELLSCHAFT", "PARTNERSHIP", "PAT", "PATENT",
    "PATENTABTEILUNG", "PATENTANWAELTE", "PATENTANWAELTEEUROPEAN", "PATENTANWAELTIN",
    "PATENTANWALT", "PATENTANWALTS", "PATENTANWALTSBUERO", "PATENTANWALTSGESELLSCHAFT",
    "PATENTANWALTSKANZLEI", "PATENTANWALTSKONTOR", "PATENTANWALTSPARTNERSCHAFT",
    "PATENTANWALTSSOZIETAET", "PATENTASSESSOR", "PATENTBUERO", "PATENTE", "PATENTINGENIEUR",
    "PATENTMARKENABTEILUNG", "PATENTRECHTSANWAELTE", "PATENTS", "PATENTSTELLE", "PATENTU",
    "PATENTUND", "PATENTVERWALTUNG", "PATENTWESEN", "PER", "PH", "PHARM", "PHARMA", "PHARMACEUTICA",
    "PHARMACEUTICAL", "PHARMACEUTICALS", "PHARMACIA", "PHARMAZEUTICA", "PHARMAZEUTISCHE",
    "PHARMAZEUTISCHER", "PHARMAZEUTISCHES", "PHIL", "PHYS", "PLC", "POSTFACH",
    "PRODUKTIONSGESELLSCHAFT", "PROF", "PROPERTY", "PROPRIETARY", "PROPRIETE", "PTE", "PTY", "R",
    "RA", "RAE", "RECHT", "RECHTS", "RECHTSABTEILUNG", "RECHTSANWAELTE", "RECHTSANWAELTEN",
    "RECHTSANWAELTEPATENTANWAELTE", "RECHTSANWAELTIN", "RECHTSANWALT", "RECHTSANWALTSBUERO",
    "RECHTSANWALTSGESELLSCHAFT", "RECHTSANWALTSKANZLEI", "RECHTSANWALTSSOZIETAET", "RECHTSSCHUTZ",
    "RECHTSSCHUTZFRAU", "RECHTSUND", "RER", "RESPONSABILITE", "RT", "RUNDFUNKANSTALT", "S", "SA",
    "SARL", "SC", "SCHUTZRECHTE", "SCHWEIZ", "SCHWEIZER", "SCHWEIZERISCHE", "SHANGHAI", "SIA",
    "SIMPLIFIEE", "SNC", "SOC", "SOCIEDAD", "SOCIEDADE", "SOCIETA", "SOCIETE", "SOCIETY", "SOEHNE",
    "SOHN", "SON", "SONS", "SOZIEN", "SOZIETAET", "SP", "SPA", "SPOL", "SPOLKA", "SRL", "ST",
    "STAATES", "STANDORT", "STEUERBERATER", "STEUERBERATERN", "STEUERBERATUNGSGESELLSCHAFT",
    "STIFTUNG", "STR", "STUTTGART", "SUISSE", "SUISSES", "SWEDEN", "SWISS", "SWITZERLAND", "T",
    "TH", "THE", "TRADE", "TRADEMARK", "TRADEMARKS", "TRADING", "U", "UK", "UND", "UNION", "UNKLAR",
    "UNLIMITED", "UNTERNEHMENSBERATUNG", "USA", "V", "VAN", "VE", "VEB", "VENNOOTSCHAP", "VERBAND",
    "VEREIN", "VERLAGS", "VERLAGSGESELLSCHAFT", "VERLAGSGMBH", "VERMOEGENSVERWALTUNG",
    "VERMOEGENSVERWALTUNGS", "VERSICHERUNGSAG", "VERSICHERUNGSMAKLER", "VERTRIEB", "VERTRIEBS",
    "VERTRIEBSGESELLSCHAFT", "VERTRIEBSGMBH", "VERWALTUNGS", "VERWALTUNGSGESELLSCHAFT",
    "VERWALTUNGSGMBH", "VON", "VRECHTSABTEILUNG", "W", "WARENHANDELS", "WARENHANDELSGESELLSCHAFT",
    "WARENZEICHEN", "WERBEAGENTUR", "WERBUNG", "WETTBEWERBSRECHT", "WINZERGENOSSENSCHAFT",
    "WIRSCHAFTSPRUEFER", "WIRTSCHAFTSBERATER", "WIRTSCHAFTSPRUEFER", "X", "Y", "Z", "ZA",
    "ZENTRALBEREICH", "ZU", "ZUM", "ZUR", "ZWEIGNIEDERLASSUNG",
};

// Added to the agent set on top of all owner words, so "ABOGADOS" is refused for an agent but not
// for an owner. A word that is also an owner word would do no harm, because the sets drop
// duplicates.
const char* const kVertreterZusatz[] = {
    "ABOGADOS", "ADVOKATBYRAA", "ADVOKATBYRAAN", "AGENCIA", "ASOCIADOS", "ASSOCIADOS", "ASSOCIATI",
    "ASSOCIES", "AVOCATS", "BREVETS", "BUREAU", "CABINET", "CIA", "CONSEILS", "CONSULTORES",
    "DENMARK", "GABINETE", "GOETEBORG", "INCORPORATING", "INTELECTUAL", "INTERNATIONALT",
    "INTERNAZIONALE", "KB", "LAW", "MARCAS", "MARKS", "MERKENBUREAU", "NEDERLANDSCH", "OCTROOI",
    "OCTROOIBUREAU", "OCTROOIEN", "OFFICE", "OFICINA", "PATENTBUREAU", "PATENTBYRAA", "PATENTES",
    "PROPIEDAD", "ROMA", "SOLICITORS", "STOCKHOLM", "STUDIO", "UFFICIO",
};

// Stands alone: the owner words do not count for colours, so "GMBH" is no stop word there, and a
// word wanted in both places, such as "UND", has to be in both lists.
const char* const kFarben[] = {
    "AND", "UND", "THE", "IN", "OF", "DER", "DIE", "ES", "IS", "AUF", "ON", "IST", "DAS", "FOR",
    "DES", "ARE", "FUER", "WITH", "DEN", "MIT", "SIND", "MARKE", "LOGO", "VON", "TO", "EINEM",
    "AUS", "DEM", "FARBIG", "OR",
};

// Data editions before the full lists knew only these, with prefix entries ("PATENT*").
const char* const kKurz[] = {"ZUSTELLANSCHRIFT", "CORRESPONDENCE", "PATENT*", "ANWALT*",
                             "RECHTS*", "PARTNER*", "KOLLEGEN*", "UND"};

} // namespace

// Both editions are built on the first call, whichever version is asked for, and live until the
// program ends. Callers get a reference to a shared const object, so they may keep it and need not
// free it.
const Stopworte& Stopworte::forVersion(qint32 version) {
    // The lambda fills a local object, because AddStopworte cannot be called on the const static.
    // C++ runs such an initialiser once, even when several threads arrive together.
    static const Stopworte full = [] {
        Stopworte s;
        // Each owner word goes into two sets, as lookups consult one kind only and never fall back
        // from agent to owner.
        for (const char* w : kInhaber) {
            s.AddStopworte(QLatin1String(w), hvx_Stopwort_Inhaber);
            s.AddStopworte(QLatin1String(w), hvx_Stopwort_Vertreter);
        }
        for (const char* w : kVertreterZusatz) s.AddStopworte(QLatin1String(w), hvx_Stopwort_Vertreter);
        for (const char* w : kFarben) s.AddStopworte(QLatin1String(w), hvx_Stopwort_Farben);
        return s;
    }();
    // Entries such as "PATENT*" are stored with their star. AddStopworte gives it no meaning;
    // IsStopwort does, by looking for entries that end in one.
    static const Stopworte shortLists = [] {
        Stopworte s;
        for (const char* w : kKurz) {
            s.AddStopworte(QLatin1String(w), hvx_Stopwort_Inhaber);
            s.AddStopworte(QLatin1String(w), hvx_Stopwort_Vertreter);
        }
        // One call adds three entries, since AddStopworte splits the text at its blanks.
        s.AddStopworte(QStringLiteral("UND AND FARBIG"), hvx_Stopwort_Farben);
        return s;
    }();
    // 200410 still selects the short lists and 200411 the full ones. The test for 0 has to be
    // there, because an unknown edition would otherwise count as older than 200411 and get the
    // short lists.
    return (version != 0 && version < 200411) ? shortLists : full;
}

// Turns a kind into its set: kinds 1 to 3 lie at indexes 0 to 2, so the enum values and the size
// of m_sets must change together. Other kinds give a null pointer, which count and IsStopwort
// check before use.
const QSet<QString>* Stopworte::set(qint32 kind) const {
    if (kind < 1 || kind > 3) return nullptr;
    return &m_sets[kind - 1];
}

// Counts distinct stored entries, not the words they cover: a prefix entry counts once, so the
// short owner list gives 8 and the short colour list 3.
qsizetype Stopworte::count(qint32 kind) const {
    const QSet<QString>* s = set(kind);
    return s ? s->size() : 0;
}

void Stopworte::AddStopworte(const QString& text, qint32 kind) {
    // Checked here as well, because this method indexes m_sets directly and does not go through
    // set().
    if (kind < 1 || kind > 3) return;
    QString t = text;
    // With commas turned into blanks a single split handles both separators. "UND, AND" then holds
    // two blanks in a row and yields an empty piece between the words.
    t.replace(u',', u' ');
    for (const QString& piece : t.split(u' ')) {
        // An empty entry could never match, since IsStopwort refuses empty words, but it would
        // raise count() by one.
        if (piece.isEmpty()) continue;
        // Entries are upper-cased and trimmed but not folded, so an umlaut must already be spelled
        // out in the tables. FoundStopworte looks up folded words, and an entry with "Ü" would not
        // meet the "UE" in them.
        m_sets[kind - 1].insert(UCase(piece).trimmed());
    }
}

// Tries the word as it stands and then its beginnings as prefix entries. The word must already be
// in search form, because nothing is converted here and the lookup is exact.
bool Stopworte::IsStopwort(const QString& word, qint32 kind) const {
    const QSet<QString>* s = set(kind);
    // Covers an unknown kind, and also the empty pieces that FoundStopworte passes when blanks
    // stand side by side.
    if (!s || word.isEmpty()) return false;
    if (s->contains(word)) return true;
    // Instead of walking through the set, this asks for each beginning of the word with a star
    // behind it, the longest first. "PATENTAMT" tries "PATENTAMT*", "PATENTAM*" and "PATENTA*" and
    // then meets "PATENT*". Starting at the full length lets "PATENT" itself match; stopping at
    // one letter means that a lone "*" entry would not cover every word. The full lists hold no
    // starred entries, so there the loop finds nothing.
    for (qsizetype n = word.size(); n >= 1; --n)
        if (s->contains(word.left(n) + u'*')) return true;
    return false;
}

// Words come out in search form, not as typed, and one that occurs twice is listed twice. For the
// owner kind and the full lists "Müller & Söhne" gives "SOEHNE". An unknown kind gives an empty
// text.
QString FoundStopworte(const QString& value, qint32 kind, const Stopworte& lists) {
    QStringList found;
    // Folding comes before the lookup because the lists spell umlauts out. It can leave several
    // blanks in a row, as "MUELLER   SOEHNE" shows, and the empty pieces from the split are then
    // turned down by IsStopwort.
    for (const QString& piece : UCase(GetSuchString(value)).split(u' '))
        if (lists.IsStopwort(piece, kind)) found << piece;
    // No piece contains a blank after the split, so a blank in the result means that more than one
    // stop word was found.
    return found.join(u' ');
}

} // namespace hvx
