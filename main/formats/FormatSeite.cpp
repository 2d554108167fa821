/*
 * Keeps the state of a page on which formats, their columns and the lines of a column are edited,
 * apart from the widgets that show it. Edits go straight to the clsFormate store, while the page
 * holds copies of the texts it displays. Control runs downwards: a chosen format rebuilds the
 * columns, a chosen column rebuilds the lines, and each stage sets which tools are available.
 * Selections count from 1, with 0 for none, whereas positions in the choice lists count from 0,
 * with -1 for no entry. Laden() fills the page from the store.
 */
#include "main/formats/FormatSeite.h"

#include "main/formats/clsFormate.h"
#include "main/formats/modFormatBreiten.h"
#include "platform/FormatService.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace hvx {

namespace {

const QString DE = QStringLiteral("DE");
const QString EN = QStringLiteral("EN");
// Stands in the column list where a header is empty. It is for display and is not written to the
// store.
const QString kKeinHeader = QStringLiteral("<kein Überschrift>");
// The field id that a newly added line starts with.
constexpr qint32 kMarkentext = 6;

// A step that meets a number outside the lists is passed over, and the caller goes on
// with its next step: the page never stops on a stale selection.
template <typename F>
void schritt(F&& f) {
    // Only RuntimeError is swallowed; other exceptions pass through. Whatever the step did before
    // the throw stays done.
    try {
        f();
    } catch (const RuntimeError&) {
    }
}

// The bar is part of the key because ids such as ID_Löschen occur on several bars. Upper case
// makes "ID_Neu" and "ID_NEU" the same tool.
QString werkzeugSchluessel(FormatSeite::Leiste leiste, const QString& id) {
    return QString::number(int(leiste)) + u':' + id.toUpper();
}

} // namespace

FormatSeite::FormatSeite(clsFormate& formate, QChar dezimalzeichen)
    : m_formate(formate), m_dezimalzeichen(dezimalzeichen) {
    // Ids without a German default text are left out, so a field's place in the list is not its
    // id.
    for (qint32 id = 1; id <= 100; ++id) {
        const QString text = clsFormatFields::GetDefaultText(id, DE);
        if (!text.isEmpty()) {
            m_feldText << text;
            m_feldId << id;
        }
    }
    // Sorts a list of positions instead of the texts themselves, so that texts and ids can be
    // rearranged alike and stay parallel. The comparison goes by character code, which puts
    // umlauts after Z.
    QVector<int> ordnung(m_feldText.size());
    std::iota(ordnung.begin(), ordnung.end(), 0);
    std::sort(ordnung.begin(), ordnung.end(), [this](int a, int b) { return m_feldText[a] < m_feldText[b]; });
    QStringList text;
    QVector<qint32> id;
    for (int i : ordnung) {
        text << m_feldText[i];
        id << m_feldId[i];
    }
    m_feldText = text;
    m_feldId = id;
}

const QStringList& FormatSeite::BorderTexte() {
    static const QStringList texte{
        QStringLiteral("<keine>"), QStringLiteral("Unten"), QStringLiteral("Oben"), QStringLiteral("Oben/Unten"),
        QStringLiteral("Box"), QStringLiteral("Spalten"), QStringLiteral("Spalten/Oben/Unten"), QStringLiteral("Alle"),
        QStringLiteral("Box/Zeilen"), QStringLiteral("Box/Spalten"), QStringLiteral("Unter Überschrift"),
        QStringLiteral("Zeilen")};
    return texte;
}

const QStringList& FormatSeite::AlignTexte() {
    static const QStringList texte{QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("Mitte")};
    return texte;
}

const QStringList& FormatSeite::OrientierungTexte() {
    static const QStringList texte{QStringLiteral("Hochformat"), QStringLiteral("Querformat")};
    return texte;
}

QString FormatSeite::GetFeldText(qint32 id) const {
    // Index 0 means that the id is not in the list, and the text is then empty.
    const int i = GetFeldIndex(id);
    return i > 0 ? m_feldText[i - 1] : QString();
}

// Gives a place counted from 1. indexOf() answers -1 for an unknown id, which becomes 0.
int FormatSeite::GetFeldIndex(qint32 id) const { return int(m_feldId.indexOf(id)) + 1; }

QString FormatSeite::FieldNames(qint16 format, qint16 spalte) const {
    QString text;
    // The text is declared outside the step, so names gathered before a RuntimeError are still
    // returned.
    schritt([&] {
        clsFormatFields& ff = m_formate.Fields(format);
        const qint16 n = std::min<qint16>(ff.Lines(spalte), clsFormatFields::MaxLines);
        for (qint16 l = 1; l <= n; ++l) {
            // Tests the text gathered so far and not the line number, so unknown fields at the
            // start leave no leading comma.
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += GetFeldText(ff.Field(spalte, l));
        }
    });
    return text;
}

bool FormatSeite::WerkzeugAktiv(Leiste leiste, const QString& id) const {
    // A tool that was never set counts as available; ID_Standard on the format bar relies on this.
    return m_werkzeuge.value(werkzeugSchluessel(leiste, id), true);
}

void FormatSeite::setzeWerkzeug(Leiste leiste, const QString& id, bool aktiv) {
    m_werkzeuge[werkzeugSchluessel(leiste, id)] = aktiv;
}

// Reading the request clears it, so the focus moves once for each new format.
bool FormatSeite::NimmFokusNameDE() { return std::exchange(m_fokusNameDE, false); }

bool FormatSeite::formatGewaehlt() const { return m_selFormat >= 1 && m_selFormat <= m_formate.Anzahl(); }

// Null when no valid format is selected. The methods ask for the pointer anew on each call,
// because it depends on the current selection.
clsFormatFields* FormatSeite::felder() const {
    return formatGewaehlt() ? &m_formate.Fields(qint16(m_selFormat)) : nullptr;
}

// ---- opening and showing ----

void FormatSeite::Laden() {
    m_formatText.clear();
    m_formatTyp.clear();
    for (qint16 i = 1; i <= m_formate.Anzahl(); ++i) {
        m_formatText << m_formate.Name(i, DE);
        m_formatTyp << (m_formate.Liste(i) ? QStringLiteral("Liste") : QStringLiteral("Lang"));
    }
    // Needs the entries added above, since it overwrites existing texts and adds none.
    ShowFormateStandard();
    m_selFormat = m_formatText.isEmpty() ? 0 : 1;
    m_border = m_orientierung = m_align = m_feld = 0;
    ShowDefinition();
}

void FormatSeite::ShowFormateStandard() {
    // Rebuilds each name from the store, so the star leaves the old default when another format
    // takes over. The star exists in the displayed text only.
    for (qint16 i = 1; i <= m_formate.Anzahl() && i <= m_formatText.size(); ++i)
        m_formatText[i - 1] = m_formate.Name(i, DE) + (i == m_formate.Default() ? QStringLiteral(" *") : QString());
}

void FormatSeite::ShowDefinition() {
    const qint16 f = qint16(m_selFormat);
    if (formatGewaehlt()) {
        m_formatArt = m_formate.Liste(f) ? QStringLiteral("Liste") : QStringLiteral("Lang");
        m_nameDE = m_formate.Name(f, DE);
        m_nameEN = m_formate.Name(f, EN);
        const qint32 border = m_formate.Border(f);
        // A stored value outside the list gives -1, no entry selected. With twelve texts, 0 to 11
        // are valid.
        m_border = border >= 0 && border < BorderTexte().size() ? int(border) : -1;
        m_orientierung = m_formate.Querformat(f) ? 1 : 0;
    }
    // The first format can never be deleted.
    setzeWerkzeug(Leiste::Format, QStringLiteral("ID_Löschen"), m_selFormat > 1);
    ShowDefinitionSpalte(true);
    ShowDefinitionZeile(true);
}

// `ff` must belong to the selected format, because FieldNames() finds the format through
// m_selFormat.
FormatSeite::Spalte FormatSeite::spaltenEintrag(clsFormatFields& ff, qint16 k) const {
    Spalte s;
    s.headerDE = ff.Header(k, DE).isEmpty() ? kKeinHeader : ff.Header(k, DE);
    s.headerEN = ff.Header(k, EN).isEmpty() ? kKeinHeader : ff.Header(k, EN);
    s.breite = QString::number(ff.Breite(k)) + u'%';
    const qint32 a = ff.Align(k);
    // An alignment outside the list shows as an empty cell.
    s.ausrichtung = a >= 0 && a < AlignTexte().size() ? AlignTexte()[a] : QString();
    s.felder = FieldNames(qint16(m_selFormat), k);
    return s;
}

// With `neuFuellen` the columns are read again and the first one is selected; without it the list
// and selection stay, and just the property fields and tools follow. To select another column
// after a refill, callers fill first, then set m_selSpalte and call again with false. Either way
// the lines are rebuilt at the end.
void FormatSeite::ShowDefinitionSpalte(bool neuFuellen) {
    clsFormatFields* ff = felder();
    if (neuFuellen) {
        m_spalten.clear();
        if (ff) {
            for (qint16 k = 1; k <= ff->Anzahl(); ++k)
                m_spalten << spaltenEintrag(*ff, k);
        }
        m_selSpalte = m_spalten.isEmpty() ? 0 : 1;
    }
    const qint16 c = qint16(m_selSpalte);
    // Checked against the displayed list as well as the format, so a stale column number clears
    // the fields instead of reaching the store.
    if (ff && c >= 1 && c <= m_spalten.size()) {
        m_headerDE = ff->Header(c, DE);
        m_headerEN = ff->Header(c, EN);
        m_breite = QString::number(ff->Breite(c));
        const qint32 a = ff->Align(c);
        m_align = a >= 0 && a < AlignTexte().size() ? int(a) : -1;
    } else {
        m_headerDE.clear();
        m_headerEN.clear();
        m_breite.clear();
        m_align = 0;
    }
    const int n = int(m_spalten.size());
    setzeWerkzeug(Leiste::Spalten, QStringLiteral("ID_Löschen"), n >= 1);
    setzeWerkzeug(Leiste::Spalten, QStringLiteral("ID_BreiteVerteilen"), n >= 1);
    // Moving needs a neighbour on that side: with three columns and the first selected, Left is
    // off and Right is on.
    setzeWerkzeug(Leiste::Spalten, QStringLiteral("ID_Left"), n >= 2 && m_selSpalte > 1);
    setzeWerkzeug(Leiste::Spalten, QStringLiteral("ID_Right"), n >= 2 && m_selSpalte < n);
    // The column grid ends at MaxFields; a further column would have no room for lines.
    setzeWerkzeug(Leiste::Spalten, QStringLiteral("ID_Neu"), ff && n < clsFormatFields::MaxFields);
    ShowDefinitionZeile(true);
}

// Works like the column stage: `neuFuellen` reads the lines again and selects the first, otherwise
// the selection is kept.
void FormatSeite::ShowDefinitionZeile(bool neuFuellen) {
    clsFormatFields* ff = felder();
    const qint16 c = qint16(m_selSpalte);
    const bool spalteDa = ff && c >= 1 && c <= m_spalten.size();
    if (neuFuellen) {
        m_zeilen.clear();
        if (spalteDa) {
            // Capped, so that a larger stored count does not lead past the last line slot.
            const qint16 n = std::min<qint16>(ff->Lines(c), clsFormatFields::MaxLines);
            for (qint16 l = 1; l <= n; ++l)
                m_zeilen << GetFeldText(ff->Field(c, l));
        }
        m_selZeile = m_zeilen.isEmpty() ? 0 : 1;
    }
    // GetFeldIndex() counts from 1 and the choice list from 0, hence the subtraction. An unknown
    // field id gives -1, no entry.
    if (spalteDa && m_selZeile >= 1 && m_selZeile <= m_zeilen.size())
        m_feld = GetFeldIndex(ff->Field(c, qint16(m_selZeile))) - 1;
    else
        m_feld = 0;
    const int n = int(m_zeilen.size());
    // A new line needs a column to go into and a free slot below MaxLines.
    setzeWerkzeug(Leiste::Zeilen, QStringLiteral("ID_Neu"), n < clsFormatFields::MaxLines && !m_spalten.isEmpty());
    setzeWerkzeug(Leiste::Zeilen, QStringLiteral("ID_Löschen"), n >= 1);
    setzeWerkzeug(Leiste::Zeilen, QStringLiteral("ID_Header"), n >= 1);
    setzeWerkzeug(Leiste::Zeilen, QStringLiteral("ID_Up"), n >= 2 && m_selZeile > 1);
    setzeWerkzeug(Leiste::Zeilen, QStringLiteral("ID_Down"), n >= 2 && m_selZeile < n);
}

// ---- clicks in the lists ----

void FormatSeite::FormatGeklickt(int nr) {
    m_selFormat = nr;
    ShowDefinition();
    ShowFormateStandard();
}

void FormatSeite::SpalteGeklickt(int nr) {
    m_selSpalte = nr;
    // Passes false, as a refill would set the selection back to the first column.
    ShowDefinitionSpalte(false);
    ShowDefinitionZeile(true);
}

void FormatSeite::ZeileGeklickt(int nr) {
    m_selZeile = nr;
    ShowDefinitionZeile(false);
}

// ---- tools ----

void FormatSeite::Werkzeug(Leiste leiste, const QString& id) {
    // A tool that is not available does nothing, also when it is invoked all the same.
    if (!WerkzeugAktiv(leiste, id))
        return;
    // The handlers compare with ids in capitals.
    const QString key = id.toUpper();
    switch (leiste) {
    case Leiste::Format: formatWerkzeug(key); break;
    case Leiste::Spalten: spaltenWerkzeug(key); break;
    case Leiste::Zeilen: zeilenWerkzeug(key); break;
    }
}

void FormatSeite::neuesFormat(bool liste) {
    const QString name = QStringLiteral("Neue Liste");
    // The display lists get their entry here, because the Show methods do not add any to them.
    m_formatText << name;
    m_formatTyp << (liste ? QStringLiteral("Liste") : QStringLiteral("Lang"));
    m_selFormat = int(m_formatText.size());
    schritt([&] {
        // Taken once, so that all three setters address the same new format even when the count
        // changes after the first.
        const qint16 n = qint16(m_formate.Anzahl() + 1);
        m_formate.setName(n, DE, name);
        m_formate.setBorder(n, 0);
        m_formate.setListe(n, liste);
    });
    ShowDefinition();
    // Asks the view to put the focus on the German name; fetched through NimmFokusNameDE().
    m_fokusNameDE = true;
}

void FormatSeite::formatWerkzeug(const QString& id) {
    if (id == u"ID_NEU") {
        neuesFormat(true);
    } else if (id == u"ID_NEULANG") {
        neuesFormat(false);
    } else if (id == u"ID_LÖSCHEN") {
        int i = m_selFormat;
        // Keeps the first format even if the tool's state were out of date.
        if (i > 1 && i <= m_formate.Anzahl()) {
            m_formate.Remove(qint16(i));
            m_formatText.removeAt(i - 1);
            m_formatTyp.removeAt(i - 1);
            // The selection keeps its number and so moves on to the following format. After
            // deleting the last of five it becomes 4.
            i = std::min(i, int(m_formatText.size()));
            m_selFormat = i;
        }
        ShowDefinition();
    } else if (id == u"ID_STANDARD") {
        if (formatGewaehlt())
            m_formate.setDefault(qint16(m_selFormat));
        // Rewrites all names, which moves the star to the new default.
        ShowFormateStandard();
    }
}

void FormatSeite::spaltenWerkzeug(const QString& id) {
    clsFormatFields* ff = felder();
    if (!ff)
        return;
    // Selection and count from before the change; the branches below check against these.
    const int c = m_selSpalte;
    const int n = int(m_spalten.size());
    if (id == u"ID_NEU") {
        const qint16 k = qint16(ff->Anzahl() + 1);
        if (k > clsFormatFields::MaxFields)
            return;
        // The count is raised first, then column k gets its values: headers in both languages, ten
        // percent width, left alignment and no lines.
        ff->setAnzahl(k);
        ff->setHeader(k, DE, QStringLiteral("Spalte %1").arg(k));
        ff->setHeader(k, EN, QStringLiteral("Header %1").arg(k));
        ff->setBreite(k, 10);
        ff->setAlign(k, 0);
        ff->setLines(k, 0);
        ShowDefinitionSpalte(true);
        // The refill has selected column 1; this moves on to the new last column, and the second
        // call brings fields and tools in line.
        m_selSpalte = int(m_spalten.size());
        ShowDefinitionSpalte(false);
    } else if (id == u"ID_LÖSCHEN") {
        if (c < 1 || c > n)
            return;
        ff->RemoveField(qint16(c));
        m_spalten.removeAt(c - 1);
        // Deleting the last of three columns selects the second; deleting the only one gives 0, no
        // selection.
        m_selSpalte = std::min(c, int(m_spalten.size()));
        ShowDefinitionSpalte(false);
    } else if (id == u"ID_LEFT" || id == u"ID_RIGHT") {
        const int ziel = id == u"ID_LEFT" ? c - 1 : c + 1;
        // At the left or right edge there is no neighbour to swap with, and nothing happens.
        if (c < 1 || c > n || ziel < 1 || ziel > n)
            return;
        SwapSpalten(qint16(std::min(c, ziel)), qint16(std::max(c, ziel)));
        ShowDefinitionSpalte(true);
        // The selection travels with the moved column.
        m_selSpalte = ziel;
        ShowDefinitionSpalte(false);
    } else if (id == u"ID_BREITEVERTEILEN") {
        BreitenVerteilen(*ff);
        // The cells are read back from the store after the distribution, so they show the stored
        // widths.
        for (qint16 k = 1; k <= ff->Anzahl() && k <= m_spalten.size(); ++k)
            m_spalten[k - 1].breite = QString::number(ff->Breite(k)) + u'%';
    }
}

// Brings the field names in the column list up to date after a line was added, removed, moved or
// given another field. It reads the store, so the change must be written there first.
void FormatSeite::felderZelleNeu() {
    if (m_selSpalte >= 1 && m_selSpalte <= m_spalten.size())
        m_spalten[m_selSpalte - 1].felder = FieldNames(qint16(m_selFormat), qint16(m_selSpalte));
}

void FormatSeite::zeilenWerkzeug(const QString& id) {
    clsFormatFields* ff = felder();
    const qint16 c = qint16(m_selSpalte);
    if (!ff || c < 1 || c > m_spalten.size())
        return;
    const int l = m_selZeile;
    const int n = int(m_zeilen.size());
    if (id == u"ID_NEU") {
        const qint16 neu = qint16(ff->Lines(c) + 1);
        if (neu > clsFormatFields::MaxLines)
            return;
        // Raises the line count before the new last slot gets its field.
        ff->setLines(c, neu);
        ff->setField(c, neu, kMarkentext);
        felderZelleNeu();
        ShowDefinitionZeile(true);
        m_selZeile = int(m_zeilen.size());
        ShowDefinitionZeile(false);
    } else if (id == u"ID_LÖSCHEN") {
        if (l < 1 || l > n)
            return;
        ff->RemoveLine(c, qint16(l));
        m_zeilen.removeAt(l - 1);
        m_selZeile = std::min(l, int(m_zeilen.size()));
        felderZelleNeu();
        ShowDefinitionZeile(false);
    } else if (id == u"ID_UP" || id == u"ID_DOWN") {
        const int ziel = id == u"ID_UP" ? l - 1 : l + 1;
        if (l < 1 || l > n || ziel < 1 || ziel > n)
            return;
        SwapZeilen(qint16(std::min(l, ziel)), qint16(std::max(l, ziel)));
        felderZelleNeu();
        ShowDefinitionZeile(true);
        // The selection follows the moved line, so repeated Up or Down carries the same line on.
        m_selZeile = ziel;
        ShowDefinitionZeile(false);
    } else if (id == u"ID_HEADER") {
        if (l < 1 || l > n)
            return;
        const qint32 feld = ff->Field(c, qint16(l));
        m_headerDE = clsFormatFields::GetDefaultText(feld, DE);
        // Goes through the same handler as typed text, so that the column list and the store
        // follow the field on the page.
        HeaderDEGeaendert(m_headerDE);
        m_headerEN = clsFormatFields::GetDefaultText(feld, EN);
        HeaderENGeaendert(m_headerEN);
    }
}

void FormatSeite::SwapSpalten(qint16 a, qint16 b) {
    clsFormatFields* ff = felder();
    if (!ff)
        return;
    struct Werte {
        QString de, en;
        qint32 breite = 0, align = 0;
        qint16 lines = 0;
        // One element more than needed: slot 0 stays unused and the index equals the line number.
        qint32 feld[clsFormatFields::MaxLines + 1] = {};
    };
    const auto lies = [ff](qint16 i) {
        Werte w;
        w.de = ff->Header(i, DE);
        w.en = ff->Header(i, EN);
        w.breite = ff->Breite(i);
        w.lines = ff->Lines(i);
        w.align = ff->Align(i);
        // Copies the slots beyond the line count too, so the whole column changes place.
        for (qint16 l = 1; l <= clsFormatFields::MaxLines; ++l)
            w.feld[l] = ff->Field(i, l);
        return w;
    };
    // Writing all ten line slots raises the line count; the count written last sets it.
    const auto schreib = [ff](qint16 i, const Werte& w) {
        ff->setHeader(i, DE, w.de);
        ff->setHeader(i, EN, w.en);
        ff->setBreite(i, w.breite);
        ff->setAlign(i, w.align);
        for (qint16 l = 1; l <= clsFormatFields::MaxLines; ++l)
            ff->setField(i, l, w.feld[l]);
        ff->setLines(i, w.lines);
    };
    schritt([&] {
        // Both columns are read before either is written, as writing the first would lose its old
        // values. A RuntimeError while reading therefore leaves both unchanged.
        const Werte wa = lies(a);
        const Werte wb = lies(b);
        schreib(a, wb);
        schreib(b, wa);
    });
}

void FormatSeite::SwapZeilen(qint16 a, qint16 b) {
    clsFormatFields* ff = felder();
    const qint16 c = qint16(m_selSpalte);
    if (!ff)
        return;
    schritt([&] {
        // Swaps two field ids within the selected column; the line count is not touched.
        const qint32 t = ff->Field(c, a);
        ff->setField(c, a, ff->Field(c, b));
        ff->setField(c, b, t);
    });
}

// ---- edits of the property fields ----

void FormatSeite::NameDEGeaendert(const QString& text) {
    m_nameDE = text;
    if (!formatGewaehlt())
        return;
    const qint16 f = qint16(m_selFormat);
    // The list shows the trimmed name with the default's star, while the store receives the text
    // as typed.
    if (f <= m_formatText.size())
        m_formatText[f - 1] = text.trimmed() + (f == m_formate.Default() ? QStringLiteral(" *") : QString());
    m_formate.setName(f, DE, text);
}

void FormatSeite::NameENGeaendert(const QString& text) {
    m_nameEN = text;
    if (formatGewaehlt())
        m_formate.setName(qint16(m_selFormat), EN, text);
}

void FormatSeite::BorderGewaehlt(int pos) {
    m_border = pos;
    // A position of -1, no entry, is remembered on the page but not stored.
    if (pos >= 0 && formatGewaehlt())
        m_formate.setBorder(qint16(m_selFormat), pos);
}

void FormatSeite::OrientierungGewaehlt(int pos) {
    m_orientierung = pos;
    // Position 1 is "Querformat"; 0 stores portrait.
    if (pos >= 0 && formatGewaehlt())
        m_formate.setQuerformat(qint16(m_selFormat), pos == 1);
}

void FormatSeite::HeaderDEGeaendert(const QString& text) {
    m_headerDE = text;
    headerGeaendert(DE, text);
}

void FormatSeite::HeaderENGeaendert(const QString& text) {
    m_headerEN = text;
    headerGeaendert(EN, text);
}

void FormatSeite::headerGeaendert(const QString& sprache, const QString& text) {
    clsFormatFields* ff = felder();
    if (!ff || m_selSpalte < 1 || m_selSpalte > m_spalten.size())
        return;
    // Only the list gets the trimmed text or the placeholder. The store keeps what was typed,
    // including surrounding blanks.
    const QString gezeigt = text.trimmed().isEmpty() ? kKeinHeader : text.trimmed();
    Spalte& eintrag = m_spalten[m_selSpalte - 1];
    (sprache == DE ? eintrag.headerDE : eintrag.headerEN) = gezeigt;
    ff->setHeader(qint16(m_selSpalte), sprache, text);
}

void FormatSeite::BreiteGeaendert(const QString& text) {
    m_breite = text;
    clsFormatFields* ff = felder();
    if (!ff || m_selSpalte < 1 || m_selSpalte > m_spalten.size())
        return;
    const double wert = NormalisiereBreite(text, m_dezimalzeichen);
    // A decimal comma selects German number output, any other character English.
    const FormatService& form =
        m_dezimalzeichen == u',' ? FormatService::german() : FormatService::english();
    m_spalten[m_selSpalte - 1].breite = form.formatGeneral(wert) + u'%';
    // The list cell above comes from NormalisiereBreite(), the stored width from
    // GespeicherteBreite(), both given the typed text. The next refill of the list shows the
    // stored one.
    ff->setBreite(qint16(m_selSpalte), GespeicherteBreite(text, m_dezimalzeichen));
}

void FormatSeite::AlignGewaehlt(int pos) {
    m_align = pos;
    clsFormatFields* ff = felder();
    // The position is checked before it is used as an index into AlignTexte(); an invalid one
    // changes neither list nor store.
    if (!ff || pos < 0 || pos >= AlignTexte().size() || m_selSpalte < 1 || m_selSpalte > m_spalten.size())
        return;
    m_spalten[m_selSpalte - 1].ausrichtung = AlignTexte()[pos];
    ff->setAlign(qint16(m_selSpalte), pos);
}

void FormatSeite::FeldGewaehlt(int pos) {
    m_feld = pos;
    clsFormatFields* ff = felder();
    if (!ff || m_selSpalte < 1 || m_selSpalte > m_spalten.size())
        return;
    // `pos` is a place in the sorted field list. The parallel m_feldId gives the id to store, and
    // m_feldText the text to show.
    if (pos >= 0 && pos < m_feldText.size() && m_selZeile >= 1 && m_selZeile <= m_zeilen.size()) {
        m_zeilen[m_selZeile - 1] = m_feldText[pos];
        ff->setField(qint16(m_selSpalte), qint16(m_selZeile), m_feldId[pos]);
    }
    // Comes after setField(), because the cell is put together from the stored fields.
    felderZelleNeu();
}

} // namespace hvx
