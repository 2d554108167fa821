/*
 * Invents the marks of a register from a seed instead of storing them. SyntheticRegister::mark()
 * starts a random stream of its own for each register and mark index, and owner() and
 * representative() do the same for people, so a mark can be made alone, again or in any order. The
 * first indexes are given to plantedMarks(), whose chosen values replace drawn ones. Within mark()
 * the draws follow one another in a fixed order; a draw added, removed or moved changes what comes
 * after it in that stream. The SyntheticMark methods then derive the words and texts that the
 * writers store.
 */
#include "tools/editionmaker/SyntheticMarks.h"

#include "tools/editionmaker/WordList.h"

#include "common/SearchFold.h"
#include "platform/Ansi.h"

#include <QHash>
#include <algorithm>

namespace edition {

namespace {

// Plain UTF-8 literals, which owner() decodes when it fills in the address.
struct City {
    const char* country;
    const char* plz;
    const char* ort;
};

const QList<City>& cities() {
    static const QList<City> list{
        {"DE", "10115", "Berlin"},      {"DE", "20095", "Hamburg"},     {"DE", "80331", "München"},
        {"DE", "50667", "Köln"},        {"DE", "60311", "Frankfurt am Main"}, {"DE", "70173", "Stuttgart"},
        {"DE", "40213", "Düsseldorf"},  {"DE", "04109", "Leipzig"},     {"DE", "01067", "Dresden"},
        {"DE", "90402", "Nürnberg"},    {"DE", "28195", "Bremen"},      {"DE", "30159", "Hannover"},
        {"CH", "8001", "Zürich"},       {"CH", "3011", "Bern"},         {"CH", "4051", "Basel"},
        {"CH", "1204", "Genève"},       {"AT", "1010", "Wien"},         {"AT", "5020", "Salzburg"},
        {"AT", "8010", "Graz"},         {"AT", "6020", "Innsbruck"},    {"FR", "75001", "Paris"},
        {"IT", "20121", "Milano"},      {"ES", "28001", "Madrid"},      {"PL", "00-001", "Warszawa"},
        {"CZ", "110 00", "Praha"},      {"GB", "EC1A 1BB", "London"},   {"US", "NY 10001", "New York"},
        {"CN", "200000", "Shanghai"},   {"JP", "100-0001", "Tokyo"},    {"DK", "1050", "København"}};
    return list;
}

const QStringList& streets() {
    static const QStringList s{"Hauptstraße", "Bahnhofstraße", "Lindenweg",  "Gartenstraße", "Schillerstraße",
                               "Goethestraße", "Marktplatz",   "Kirchgasse", "Industriestraße", "Am Hafen"};
    return s;
}

const QStringList& legalForms() {
    static const QStringList s{"GmbH", "AG", "KG", "GmbH & Co. KG", "SE", "e.K.", "Ltd.", "S.A.", "S.p.A.", "Inc."};
    return s;
}

const QStringList& firstNames() {
    static const QStringList s{"Anna", "Peter", "Maria", "Thomas", "Julia", "Michael",
                               "Sabine", "Stefan", "Jürgen", "Ursula", "Klaus", "Monika"};
    return s;
}

const QStringList& colours() {
    static const QStringList s{"ROT", "BLAU", "GRÜN", "GELB", "SCHWARZ", "WEISS", "ORANGE", "VIOLETT", "GRAU", "GOLD"};
    return s;
}

// mark() takes about half of its class draws from this list and the rest evenly from 1 to 45, so
// these classes turn up far more often.
const QList<int>& popularClasses() {
    static const QList<int> k{9, 25, 35, 41, 42, 3, 5, 30, 32, 33, 16, 43};
    return k;
}

// Used like popularClasses(): about half of the drawn Vienna classes come from here, so that
// several marks share one.
const QList<ViennaClass>& commonVienna() {
    static const QList<ViennaClass> v{{26, 1, 3}, {26, 1, 1}, {26, 4, 2}, {27, 5, 1}, {3, 1, 8}, {5, 3, 13}, {2, 1, 1}};
    return v;
}

// Raises the first letter only and leaves the rest as the word list has it.
QString capitalised(const QString& w) { return w.isEmpty() ? w : w.left(1).toUpper() + w.mid(1); }

QDate standDate() { return QDate(kStandYear, kStandMonth, kStandDay); }

QDate minDate(const QDate& a, const QDate& b) { return a < b ? a : b; }

// Status by share of marks: registered most, then applications, deleted, refused…
int drawStatus(Rng& rng) {
    // The limits are cumulative, out of 1000: below 550 gives status 20 (55 %), 550 to 699 gives
    // 10 (15 %), and 920 and above gives 100 (8 %). A changed limit alters the shares on both
    // sides of it.
    const int r = int(rng.below(1000));
    if (r < 550) return 20;
    if (r < 700) return 10;
    if (r < 740) return 15;
    if (r < 760) return 16;
    if (r < 770) return 11;
    if (r < 780) return 17;
    if (r < 830) return 30;
    if (r < 880) return 50;
    if (r < 920) return 99;
    return 100;
}

// Decides which marks get a registration date, number and publication. By the shares above that is
// 55 + 5 + 8, about 68 % of the drawn statuses.
bool isRegistered(int status) { return status == 20 || status == 30 || status == 100; }

} // namespace

// ---------------------------------------------------------------- vocabulary

const QList<QStringList>& goodsTerms() {
    // Indexed by class number, so the empty entry at 0 moves class 1 to index 1. Each of the 45
    // classes needs at least one term, because mark() draws an index below the size of its list
    // and below(0) would divide by zero.
    static const QList<QStringList> t{
        {},
        {"Chemikalien", "Düngemittel"},       {"Farben", "Lacke"},
        {"Seifen", "Parfümerien", "Kosmetika"}, {"Öle", "Kerzen"},
        {"Arzneimittel", "Pflaster"},         {"Metallwaren", "Schlösser"},
        {"Maschinen", "Motoren"},             {"Werkzeuge", "Messer"},
        {"Software", "Computer", "Brillen"},  {"Medizinische Geräte"},
        {"Leuchten", "Heizgeräte"},           {"Fahrzeuge", "Fahrräder"},
        {"Feuerwerkskörper"},                 {"Schmuckwaren", "Uhren"},
        {"Musikinstrumente"},                 {"Papier", "Druckereierzeugnisse", "Schreibwaren"},
        {"Kautschuk", "Dichtungen"},          {"Lederwaren", "Taschen", "Regenschirme"},
        {"Baumaterialien"},                   {"Möbel", "Spiegel"},
        {"Küchengeräte", "Glaswaren"},        {"Seile", "Zelte"},
        {"Garne"},                            {"Textilwaren", "Bettdecken"},
        {"Bekleidung", "Schuhwaren", "Kopfbedeckungen"}, {"Spitzen", "Knöpfe"},
        {"Teppiche", "Tapeten"},              {"Spiele", "Spielzeug", "Turngeräte"},
        {"Fleisch", "Käse", "Milchprodukte"}, {"Kaffee", "Tee", "Backwaren"},
        {"Obst", "Gemüse", "Futtermittel"},   {"Bier", "Mineralwässer", "Fruchtsäfte"},
        {"Wein", "Spirituosen"},              {"Tabak", "Raucherartikel"},
        {"Werbung", "Geschäftsführung"},      {"Versicherungswesen", "Finanzwesen"},
        {"Bauwesen", "Reparaturwesen"},       {"Telekommunikation"},
        {"Transportwesen", "Reiseveranstaltung"}, {"Materialbearbeitung"},
        {"Erziehung", "Unterhaltung"},        {"Softwareentwicklung", "Forschung"},
        {"Verpflegung", "Beherbergung"},      {"Medizinische Dienstleistungen", "Schönheitspflege"},
        {"Rechtsberatung", "Sicherheitsdienste"}};
    return t;
}

const QStringList& goodsWords() {
    // The order of first appearance fixes the numbers stored as Lfd. A term added to an early
    // class therefore renumbers the words after it, and editions written before and after do not
    // match. A word found in several terms is kept once.
    static const QStringList words = [] {
        QStringList out;
        for (const QStringList& terms : goodsTerms())
            for (const QString& term : terms)
                for (const QString& w : indexWords(term))
                    if (!out.contains(w)) out << w;
        return out;
    }();
    return words;
}

const QList<PlantedMark>& plantedMarks() {
    // The place in this list is the mark's index in each register: "Rotblau" at index 1 becomes
    // DE3020000001 in register 15. An entry inserted in the middle moves those behind it to other
    // ids. A register with fewer marks than entries holds only the first ones.
    static const QList<PlantedMark> p = [] {
        QList<PlantedMark> l;
        auto add = [&](const QString& marke, QList<int> klassen = {}) {
            PlantedMark m;
            m.marke = marke;
            m.klassen = std::move(klassen);
            l << m;
            // The pointer is good only until the next add(), since a growing list may move its
            // elements. Each use below is finished before another mark is added.
            return &l.last();
        };
        add("Rot Blau", {9});
        add("Rotblau", {9, 25});
        add("Rot Blau", {25});
        add("Rot", {9});
        add("X");
        add("x <FIG>");
        {
            // Whole texts with apostrophes: the mark's, its owner's, its representative's.
            PlantedMark* m = add("L'Arbre");
            m->inhaber = "L'Atelier d'Arbre SA";
            m->vertreter = "O'Brien & Partner";
        }
        add("ABC")->inhaber = "Alpha";
        add("Ab", {25})->inhaber = "Alpha";
        add("Banane");
        add("Blue Sky");
        add("rotkäppchen");
        add("Farbenfroh")->farben = QStringList{"ROT", "BLAU"};
        {
            PlantedMark* m = add("Rosengarten");
            m->inhaber = "Rote Rose GmbH";
            m->strasse = "Hauptstraße 1";
        }
        add("Würfel")->dreiD = true;
        add("Zahlwerk")->regNr = "123";
        add("Zählwerk")->regNr = "456";
        add("Kreis <FIG>")->wien = {26, 1, 3};
        {
            PlantedMark* m = add("Heftchen");
            m->vJahr = "2005";
            m->vHeft = "0003";
            m->vSeite = "12";
        }
        add("Alphabet")->uebersetzung = "ABC";
        // Texts with the marks and symbols a typed search text loses or splits at.
        add("Yahoo!");
        add("!Ahoi");
        add("Café-Bar & Co.");
        add("Tom+Jerry 100%");
        add("Mc_Donald's");
        // Whole texts with brackets, an owner's and a representative's among them, and the
        // words AND and OR between brackets. Planted over drawn marks, so that every other
        // figure of the edition stays.
        auto over = [&](const QString& marke, const QString& inhaber = {}, const QString& vertreter = {}) {
            PlantedMark* m = add(marke);
            m->overDrawn = true;
            m->inhaber = inhaber;
            m->vertreter = vertreter;
        };
        over("Hallo (Welt)", "Müller (GmbH & Co.) KG", "Kanzlei (Berlin) Roth & Partner");
        over("((X))");
        over("(Tag) or (Nacht)", "Black and White (Holdings) Ltd", "Schmidt & Partner (Berlin) mbB");
        over("Smiley :-)");
        return l;
    }();
    return p;
}

QString upper(const QString& s) { return hvx::UCase(s); }

// Stored words come from the search's own splitting and folding; words cut in another way would
// not be found by it.
QStringList indexWords(const QString& text) { return hvx::searchfold::words(text); }

QString indexForm(const QString& text) { return indexWords(text).join(u' '); }

// Keeps only the letters and digits of the folded word. The result is a null string if nothing is
// left, which wordRows() has to deal with.
QString aehnlichForm(const QString& word) {
    QString out;
    for (QChar c : hvx::searchfold::fold(word))
        if (c.isLetterOrNumber()) out += c;
    return out;
}

// ---------------------------------------------------------------- SyntheticMark

int SyntheticMark::indexTeil() const {
    // The index part is the last digit of the id, so DE3020000017 belongs to part 7. Ids are
    // numbered consecutively, which spreads the marks evenly over the parts 0 to 9. An empty id,
    // or one that does not end in a digit, goes to part 0.
    const QChar last = id.isEmpty() ? QChar(u'0') : id.back();
    return last.isDigit() ? last.digitValue() : 0;
}

QString SyntheticMark::intKl() const {
    QStringList out;
    for (int k : klassen) out << QString::number(k);
    return out.join(QStringLiteral(", "));
}

// Groups the goods by class in class order, for example "Kl. 9: Software, Computer; Kl. 25:
// Schuhwaren".
QString SyntheticMark::warenText() const {
    QStringList parts;
    for (int k : klassen) {
        QStringList terms;
        for (const Goods& g : waren)
            if (g.klasse == k) terms << g.term;
        parts << QStringLiteral("Kl. %1: %2").arg(k).arg(terms.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral("; "));
}

QList<WordRow> SyntheticMark::wordRows() const {
    QList<WordRow> rows;
    // A written word the search splits ("Coca-Cola") gives a row per word the search
    // makes of it; one that holds nothing searchable gives none.
    for (const QString& written : words)
        for (const QString& word : indexWords(written)) {
            WordRow r;
            r.identisch = word;
            // The word backwards, so that its ending becomes a beginning: "BLAU" gives "UALB".
            r.reverse = r.identisch;
            std::reverse(r.reverse.begin(), r.reverse.end());
            r.aehnlich = aehnlichForm(word);
            // A word without letters or digits gets an empty text. Left null it would be stored as
            // NULL, which is how IndexPartWriter marks a mark that has no words at all.
            if (r.aehnlich.isNull()) r.aehnlich = QStringLiteral("");
            // Set from four characters on, counted after signs were dropped.
            r.aehnlichBit = r.aehnlich.size() >= 4;
            // Translation and synonym belong to the mark and not to a word, so only its first row
            // carries them. A mark that yields no row has them in no row.
            if (rows.isEmpty()) {
                if (!uebersetzung.isEmpty()) r.uebersetzung = indexForm(uebersetzung);
                if (!synonym.isEmpty()) r.synonym = indexForm(synonym);
            }
            rows << r;
        }
    return rows;
}

QStringList SyntheticMark::inhaberWords() const { return indexWords(inhaber.name); }
QStringList SyntheticMark::vertreterWords() const { return indexWords(vertreter); }

QStringList SyntheticMark::farbenWords() const {
    QStringList out;
    for (const QString& f : farben) out << indexWords(f);
    return out;
}

// ---------------------------------------------------------------- SyntheticRegister

SyntheticRegister::SyntheticRegister(const RegisterInfo& info, int count, quint64 seed, const WordList& words)
    : m_info(info), m_count(count), m_seed(seed), m_words(&words), m_owners(std::max(40, count / 4)) {}

// The word list is held by pointer and must outlive the register. The second draw covers the whole
// list, common words included, so these make up more than 70 % of the result.
QString SyntheticRegister::word(Rng& rng) const {
    // Most words come from a common core, so that marks share words as real ones do.
    if (rng.chance(700)) return m_words->at(qsizetype(rng.below(quint64(m_words->commonCount()))));
    return m_words->at(qsizetype(rng.below(quint64(m_words->size()))));
}

Owner SyntheticRegister::owner(int j) const {
    // The tag in the low half of the key keeps this stream apart from those of the representatives
    // and the marks. Owner j is therefore the same for each mark that refers to it, without a
    // table of owners.
    Rng rng(m_seed, quint64(m_info.code) << 32 | 0x4F574E, quint64(j)); // "OWN"
    Owner o;
    if (rng.chance(750)) {
        o.name = capitalised(word(rng));
        if (rng.chance(300)) o.name += u' ' + capitalised(word(rng));
        o.name += u' ' + legalForms()[qsizetype(rng.below(quint64(legalForms().size())))];
    } else {
        o.name = firstNames()[qsizetype(rng.below(quint64(firstNames().size())))] + u' ' + capitalised(word(rng));
    }
    o.strasse = streets()[qsizetype(rng.below(quint64(streets().size())))] + u' ' + QString::number(rng.range(1, 150));
    // National registers' owners live mostly at home.
    QList<const City*> pool;
    // A home draw leaves only cities of the register's country in the pool. DE, AT and CH have
    // some; a new national register needs at least one in cities(), or the pool stays empty and
    // below(0) divides by zero.
    const bool home = !m_info.country.isEmpty() && rng.chance(800);
    for (const City& c : cities())
        if (!home || QLatin1String(c.country) == m_info.country) pool << &c;
    const City* c = pool[qsizetype(rng.below(quint64(pool.size())))];
    o.postleitzahl = QString::fromUtf8(c->plz);
    o.ort = QString::fromUtf8(c->ort);
    return o;
}

QString SyntheticRegister::representative(int j) const {
    // Same scheme as owner() with another tag, so owner 3 and representative 3 are drawn
    // independently.
    Rng rng(m_seed, quint64(m_info.code) << 32 | 0x524550, quint64(j)); // "REP"
    if (rng.chance(500))
        return QStringLiteral("Patentanwälte %1 & %2").arg(capitalised(word(rng)), capitalised(word(rng)));
    return QStringLiteral("Kanzlei %1 Partner mbB").arg(capitalised(word(rng)));
}

SyntheticMark SyntheticRegister::mark(int i) const {
    Rng rng(m_seed, quint64(m_info.code), quint64(i));
    const PlantedMark* planted = i < plantedMarks().size() ? &plantedMarks()[i] : nullptr;
    // A mark planted over a drawn one is treated as drawn from here on. It passes through the same
    // draws as any other mark, and its text is laid over the result at the end.
    const PlantedMark* overDrawn = planted && planted->overDrawn ? planted : nullptr;
    if (overDrawn) planted = nullptr;
    SyntheticMark m;

    // Identity. A few German marks come from the former GDR register ("DD").
    static const QHash<int, qint64> bases{{15, 3020000000LL}, {35, 800000}, {45, 18000000}, {55, 500000}, {65, 250000}};
    m.bestand = m_info.prefix;
    // Planted marks keep the register's own prefix, so their ids can be foretold from their index.
    if (m_info.code == 15 && !planted && rng.chance(20)) m.bestand = QStringLiteral("DD");
    m.id = m.bestand + QString::number(bases.value(m_info.code, 100000) + i);

    // Text.
    if (planted) {
        m.marke = planted->marke;
    } else if (rng.chance(30)) {
        m.marke = QStringLiteral("");
    } else {
        const int r = int(rng.below(10));
        // Six in ten texts have one word, three have two and one has three.
        const int n = r < 6 ? 1 : (r < 9 ? 2 : 3);
        QStringList ws;
        for (int k = 0; k < n; ++k) ws << word(rng);
        m.marke = ws.join(u' ');
        const int casing = int(rng.below(100));
        // A quarter of the texts is in capitals and one in twenty in small letters; the others
        // keep the word list's spelling.
        if (casing < 25) m.marke = upper(m.marke);
        else if (casing < 30) m.marke = m.marke.toLower();
        if (rng.chance(120)) m.marke += QStringLiteral(" <FIG>");
    }
    const bool fig = m.marke.endsWith(QStringLiteral(" <FIG>"));
    // The words never include the figure marker, and empty pieces are dropped. A mark without text
    // has no words and becomes kind "B"; text with the marker gives "C", text alone "W".
    m.words = QString(m.marke).remove(QStringLiteral(" <FIG>")).split(u' ', Qt::SkipEmptyParts);
    m.markenart = m.marke.isEmpty() ? QStringLiteral("B") : (fig ? QStringLiteral("C") : QStringLiteral("W"));

    // A translation or synonym of the first word, now and then.
    if (planted) {
        m.uebersetzung = planted->uebersetzung;
    } else if (!m.words.isEmpty()) {
        if (rng.chance(40)) m.uebersetzung = upper(word(rng));
        if (rng.chance(20)) m.synonym = upper(word(rng));
    }

    // Kind flags.
    m.dreiD = planted ? planted->dreiD : rng.chance(20);
    // The test for planted comes first, so a planted mark makes no draw here and is never a sound
    // mark.
    m.hoermarke = !planted && rng.chance(5);
    m.durchgesetzt = !planted && rng.chance(20);
    if (planted && !planted->farben.isEmpty()) {
        m.farben = planted->farben;
    } else if (!planted && rng.chance(50)) {
        const int n = rng.range(1, 3);
        // Repeats until n different colours are found. It ends because colours() holds more than
        // the three that can be asked for.
        while (m.farben.size() < n) {
            const QString c = colours()[qsizetype(rng.below(quint64(colours().size())))];
            if (!m.farben.contains(c)) m.farben << c;
        }
    }
    m.farbig = !m.farben.isEmpty();

    // Classes and goods.
    if (planted && !planted->klassen.isEmpty()) {
        m.klassen = planted->klassen;
    } else {
        // 45 % of the marks get one class, 30 % two, 15 % three and 10 % four to six. Duplicates
        // are drawn again below.
        const int r = int(rng.below(100));
        const int n = r < 45 ? 1 : r < 75 ? 2 : r < 90 ? 3 : rng.range(4, 6);
        while (m.klassen.size() < n) {
            const int k = rng.chance(500) ? popularClasses()[qsizetype(rng.below(quint64(popularClasses().size())))]
                                          : rng.range(1, 45);
            if (!m.klassen.contains(k)) m.klassen << k;
        }
    }
    // intKl() and warenText() list the classes in this order, and the full-text record takes the
    // first as its leading class.
    std::sort(m.klassen.begin(), m.klassen.end());
    for (int k : m.klassen) {
        const QStringList& terms = goodsTerms()[k];
        // Takes one or two neighbouring terms from a drawn start and wraps at the end: class 9
        // with start 2 and n = 2 gives "Brillen" and "Software". As n never exceeds the number of
        // terms, none comes twice.
        const int n = std::min<int>(int(terms.size()), rng.range(1, 2));
        const int first = int(rng.below(quint64(terms.size())));
        for (int t = 0; t < n; ++t) m.waren << Goods{k, terms[(first + t) % terms.size()]};
    }

    // Procedure: status and dates in their order; nothing after the edition's state.
    m.status = drawStatus(rng);
    const QDate first(1985, 1, 1);
    const QDate stand = standDate();
    // The latest application date lies 61 days before the edition's state, on 2026-09-30 for
    // 2026-11-30. That leaves room for the later dates even when they are capped.
    m.aDatum = first.addDays(qint64(rng.below(quint64(first.daysTo(stand.addDays(-60))))));
    if (isRegistered(m.status)) {
        // The caps keep the order of the dates. An application of 2026-09-30 plus at least 60 days
        // would pass 2026-11-10, so registration falls on that day; publication follows 7 to 60
        // days later, but no later than 2026-11-29.
        m.eDatum = minDate(m.aDatum.addDays(rng.range(60, 500)), stand.addDays(-20));
        m.vDatum = minDate(m.eDatum.addDays(rng.range(7, 60)), stand.addDays(-1));
        m.regNr = QString::number(bases.value(m_info.code, 100000) / 10 + i);
        m.vJahr = QString::number(m.vDatum.year());
        // The issue is the week of publication in four digits, "0009" for week 9; week 53 counts
        // as 52.
        m.vHeft = QStringLiteral("%1").arg(std::min(m.vDatum.weekNumber(), 52), 4, 10, QChar(u'0'));
        m.vSeite = QString::number(rng.range(1, 2500));
    }
    // Planted numbers and publication data are set whatever status was drawn, so they can be
    // searched for in every register.
    if (planted && !planted->regNr.isEmpty()) m.regNr = planted->regNr;
    if (planted && !planted->vJahr.isEmpty()) {
        m.vJahr = planted->vJahr;
        m.vHeft = planted->vHeft;
        m.vSeite = planted->vSeite;
    }
    // The year of application and the mark's index in six digits: index 17 applied for in 2003
    // gives "2003000017".
    m.aktenzeichen = QStringLiteral("%1%2").arg(m.aDatum.year()).arg(i % 1000000, 6, 10, QChar(u'0'));
    const QDate last = m.vDatum.isValid() ? m.vDatum : m.aDatum;
    // The change falls on or after the mark's latest date and before the edition's state. With one
    // day left the offset can only be 0, and max() keeps below() from dividing by zero.
    m.geaendert = last.addDays(qint64(rng.below(quint64(std::max<qint64>(1, last.daysTo(stand))))));
    m.stand = minDate(m.geaendert.addDays(rng.range(0, 30)), stand);
    // The marks changed within the last 60 days, from 2026-10-01 on, are those listed in
    // t_Vantrel.
    m.inVantrel = m.geaendert.daysTo(stand) <= 60;

    // People.
    const int j = rng.chance(500) ? int(rng.below(quint64(std::max(1, m_owners / 10)))) : int(rng.below(quint64(m_owners)));
    m.inhaber = owner(j);
    // Only the name is replaced; the address remains that of the drawn owner unless a street is
    // planted too.
    if (planted && !planted->inhaber.isEmpty()) m.inhaber.name = planted->inhaber;
    if (planted && !planted->strasse.isEmpty()) m.inhaber.strasse = planted->strasse;
    // About two marks in three have a representative, one of 25 per register, so each of them acts
    // for many marks.
    if (rng.chance(650)) m.vertreter = representative(int(rng.below(25)));
    if (planted && !planted->vertreter.isEmpty()) m.vertreter = planted->vertreter;

    // Countries: a national register its own country, the Community register its members,
    // the international register the designations of the registration.
    if (m_info.code == 15) {
        m.laender << (m.bestand == u"DD" ? QStringLiteral("DD") : QStringLiteral("DE"));
    } else if (!m_info.country.isEmpty()) {
        m.laender << m_info.country;
    } else if (m_info.code == 45) {
        m.laender = groupCountries();
    } else {
        // One to eight different countries. DT, DL and DD are drawn again because they belong to
        // the German designations; the 21 codes left are enough for the loop to end.
        const int n = rng.range(1, 8);
        while (m.laender.size() < n) {
            const QString c = countryCodes()[qsizetype(rng.below(quint64(countryCodes().size())))];
            if (c != u"DT" && c != u"DL" && c != u"DD" && !m.laender.contains(c)) m.laender << c;
        }
    }

    // Figurative elements.
    if (planted && planted->wien.haupt) {
        m.wien << planted->wien;
    } else if (fig || m.markenart == u"B" || m.dreiD) {
        const int n = rng.range(1, 3);
        for (int k = 0; k < n; ++k)
            m.wien << (rng.chance(500) ? commonVienna()[qsizetype(rng.below(quint64(commonVienna().size())))]
                                       : ViennaClass{rng.range(1, 29), rng.range(1, 20), rng.range(1, 25)});
    }

    // Runs after the last draw, so the id, classes, dates and countries stay what they would be
    // without the planted text. Owner and representative change only where the planted mark names
    // one.
    if (overDrawn) {
        // The text takes the drawn mark's form: a figurative mark with text stays one.
        m.marke = overDrawn->marke + (fig ? QStringLiteral(" <FIG>") : QString());
        m.words = overDrawn->marke.split(u' ', Qt::SkipEmptyParts);
        // A drawn mark without text was kind "B"; now that it has a text it counts as a word mark.
        // A "C" keeps its kind along with its marker.
        if (m.markenart == u"B") m.markenart = QStringLiteral("W");
        if (!overDrawn->inhaber.isEmpty()) m.inhaber.name = overDrawn->inhaber;
        if (!overDrawn->vertreter.isEmpty()) m.vertreter = overDrawn->vertreter;
    }
    return m;
}

} // namespace edition
