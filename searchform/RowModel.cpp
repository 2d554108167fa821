/*
 * Turns the choices made in one search line into a checked search term. A field choice runs
 * ApplyField, which fits the editors and presets the first operator, then CheckValue and
 * RaiseChange; a new operator, list entry or value runs only the last two. CheckValue reports
 * through EnabledSearch whether the value was accepted, while RaiseChange sends Change for a
 * refused value too, so a listener needs both signals. FillFields rebuilds the catalogue and
 * selects the field again. While m_updating is set these four return early, and EndUpdate catches
 * up on nothing.
 */
#include "searchform/RowModel.h"

#include "common/Blanks.h"
#include "common/SearchFold.h"
#include "common/modFormatKlassen.h"
#include "platform/Ansi.h"
#include "platform/FormatService.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"
#include "searchform/Stopworte.h"
#include "searchform/SuchstringBuilder.h"
#include "searchform/ValueRules.h"

#include <QRegularExpression>

namespace hvx {

namespace {

const QString kStatusKind = QStringLiteral("STATUS");
const QString kSchalterKind = QStringLiteral("SCHALTER");

// Rows of these kinds hold a position in m_statusEntries; the chosen entry supplies both operator
// and value when the row reports.
bool isListKind(const QString& kind) { return kind == kStatusKind || kind == kSchalterKind; }

qint32 stopwortKind(const QString& code) {
    if (code == QLatin1String("INH")) return hvx_Stopwort_Inhaber;
    if (code == QLatin1String("VER")) return hvx_Stopwort_Vertreter;
    if (code == QLatin1String("FAR")) return hvx_Stopwort_Farben;
    return 0;
}

} // namespace

// Version 0 matches the initial m_version, so m_stopworte points to a list from the start, even
// though SetVersion(0) would return early. The field list stays empty here until a setter runs
// FillFields.
RowModel::RowModel(QObject* parent) : QObject(parent), m_stopworte(&Stopworte::forVersion(0)) {}

RowModel::~RowModel() = default;

QString RowModel::Vokale(const QString& Value) { return ValueRules::Vokale(Value); }

// Null when the index is -1 or the catalogue is empty, so callers have to test for it. The pointer
// leads into m_fields and dies with the next FillFields.
const tField* RowModel::selectedField() const {
    if (m_fieldIdx < 0 || m_fieldIdx >= m_fields.size()) return nullptr;
    return &m_fields[m_fieldIdx];
}

QString RowModel::kind() const {
    const tField* f = selectedField();
    return f ? f->sKind : QString();
}

QString RowModel::FieldKurz() const {
    const tField* f = selectedField();
    return f ? f->sCode : QString();
}

QStringList RowModel::statusItems() const {
    QStringList out;
    for (const auto& e : m_statusEntries) out << e.caption;
    return out;
}

// ---- Flags and simple properties -----------------------------------------------------------

void RowModel::setOnlyBlue(bool value) {
    if (value == m_onlyBlue) return;
    m_onlyBlue = value;
    m_pickers[Marke] = value && operatorText() == QLatin1String("=") && FieldKurz() == QLatin1String("MAR");
    FillFields();
    emit presentationChanged();
}

void RowModel::SetVersion(qint32 value) {
    if (value == m_version) return;
    m_version = value;
    m_stopworte = &Stopworte::forVersion(value);
}

void RowModel::BackColorSet(quint32 color) {
    m_backColor = color;
    emit presentationChanged();
}

void RowModel::EnabledSet(bool enabled) {
    m_enabled = enabled;
    emit presentationChanged();
}

void RowModel::VisibleAndOrSet(bool visible) {
    m_andOrVisible = visible;
    emit presentationChanged();
}

bool RowModel::AndOrSet(const QString& text) {
    // The test for a miss is needed because setAndOrIndex accepts -1 as "nothing chosen": an
    // unknown text would clear the box instead of leaving it alone. FieldSet and OperatorSet guard
    // their lookups for the same reason.
    const int i = int(m_andOrItems.indexOf(text));
    return i >= 0 && setAndOrIndex(i);
}

void RowModel::LanguageSet(const QString& language) {
    if (language == m_language) return;
    m_language = language;
    if (!m_updating) FillFields();
}

void RowModel::TypSet(const QString& typ) {
    if (typ == m_typ) return;
    m_typ = typ;
    FillFields();
    ApplyField();
}

void RowModel::FieldReadOnlySet(bool value) {
    if (value == m_fieldReadOnly) return;
    m_fieldReadOnly = value;
    ApplyField();
}

void RowModel::MultiSet(qint16 row, const QString& typ, const QString& language, bool visibleAndOr, int fieldIndex,
                        quint32 backColor, quint32 errorForeColor, quint32 errorBackColor) {
    m_row = row;
    m_typ = typ;
    m_andOrVisible = visibleAndOr;
    m_backColor = backColor;
    m_errorForeColor = errorForeColor;
    m_errorBackColor = errorBackColor;
    // The rebuild comes before the selection because fieldIndex counts in the new list. Row and
    // type are stored earlier still, as ApplyField reads both; it also sets m_andOrVisible anew,
    // so visibleAndOr lasts only where ApplyField returns early.
    if (language != m_language) {
        m_language = language;
        FillFields();
    }
    setFieldIndex(fieldIndex);
}

// ---- Field selection -----------------------------------------------------------------------

bool RowModel::FieldSet(const QString& caption) {
    const int i = int(m_fieldItems.indexOf(caption));
    return i >= 0 && setFieldIndex(i);
}

void RowModel::FieldKurzSet(const QString& code) {
    // The loop runs on after a match, so of two entries with the same code the later one would
    // stay selected. The label is written here because ApplyField writes it only for rows with a
    // type.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].sCode != code) continue;
        setFieldIndex(i);
        m_labelText = m_fields[i].sCaption;
    }
}

void RowModel::OperatorSet(const QString& op) {
    const int i = int(m_operatorItems.indexOf(op));
    if (i >= 0) setOperatorIndex(i);
}

// ---- Values --------------------------------------------------------------------------------

QString RowModel::Operator() const {
    if (!selectedField()) return m_reportedOperator;
    return kind() == kStatusKind ? m_reportedOperator : operatorText();
}

QString RowModel::Value() const {
    if (!selectedField()) return m_reportedValue;
    const QString k = kind();
    if (isListKind(k)) return m_reportedValue;
    if (k == QLatin1String("VOKALE")) return Vokale(m_valueText);
    return vb::Trim(m_valueText);
}

QString RowModel::ValueIdx() const {
    if (!selectedField()) throw RuntimeError(err::SubscriptOutOfRange);
    return isListKind(kind()) ? QString::number(m_statusIdx) : m_valueText;
}

void RowModel::ValueSet(const QString& value) {
    if (!selectedField()) return;
    if (!isListKind(kind())) {
        setValueText(value);
        return;
    }
    // At most nine digits, so toInt cannot overflow (999999999 fits in 32 bits). A number is taken
    // as a position and nothing else: "2" selects entry 2, "-1" clears the choice, and one beyond
    // the list changes nothing. Other text is looked up among the captions.
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("\\s*[-+]?[0-9]{1,9}\\s*")));
    if (number.match(value).hasMatch()) {
        setStatusIndex(value.trimmed().toInt());
        return;
    }
    const int i = int(statusItems().indexOf(value));
    if (i >= 0) setStatusIndex(i);
}

bool RowModel::Used() const {
    if (!selectedField()) return false;
    // Entry 0 is what ApplyField presets, so a list row counts as used once another entry is
    // chosen, whatever the value text holds.
    if (isListKind(kind()) && m_statusIdx > 0) return true;
    return !vb::Trim(m_valueText).isEmpty() && !Field().isEmpty();
}

void RowModel::SetFocusValue() {
    if (!m_valueVisible) return;
    emit focusValueRequested();
    valueFocused();
}

// ---- The boxes' events ---------------------------------------------------------------------

bool RowModel::setAndOrIndex(int index) {
    if (index < -1 || index >= m_andOrItems.size()) return false;
    m_andOrIdx = index;
    // FillFields restores the remembered choice through this setter, and m_filling keeps that from
    // going out as a change.
    if (!m_filling) RaiseChange();
    emit presentationChanged();
    return true;
}

bool RowModel::setFieldIndex(int index) {
    if (index < -1 || index >= m_fieldItems.size()) return false;
    // Unlike the operator and status setters, this one has no shortcut for an unchanged index:
    // after a rebuild the same position may stand for another field, and the editors must be
    // fitted again.
    m_fieldIdx = index;
    onFieldSelected();
    emit presentationChanged();
    return true;
}

bool RowModel::setOperatorIndex(int index) {
    if (index < -1 || index >= m_operatorItems.size()) return false;
    if (index == m_operatorIdx) return true;
    m_operatorIdx = index;
    onEditorEvent();
    emit presentationChanged();
    return true;
}

bool RowModel::setStatusIndex(int index) {
    if (index < -1 || index >= m_statusEntries.size()) return false;
    if (index == m_statusIdx) return true;
    m_statusIdx = index;
    onEditorEvent();
    emit presentationChanged();
    return true;
}

void RowModel::setValueText(const QString& text) {
    // A pasted value searches as the typed one: a no-break space is a blank, and so is the
    // line end a copied cell brings along, which trimming then removes.
    const QString typed = blanks::asTyped(text);
    // This also ends the nesting with CheckValue: a tidying check calls back here, the changed
    // text triggers one check without tidying, and a text that is already tidy stops at this line.
    if (typed == m_valueText) return;
    m_valueText = typed;
    onEditorEvent();
    emit presentationChanged();
}

void RowModel::valueFocused() { onEditorEvent(); }

void RowModel::onFieldSelected() {
    // The typed value outlives a change of field, so once the editors fit the new field it is
    // tidied and checked by that field's rules.
    ApplyField();
    CheckValue(true);
    RaiseChange();
}

void RowModel::onEditorEvent() {
    if (m_updating) return;
    CheckValue(false);
    RaiseChange();
}

// ---- Catalogue and editors -----------------------------------------------------------------

void RowModel::FillFields() {
    if (m_updating) return;
    m_fields.clear();
    const int rememberedField = m_fieldIdx;
    const int rememberedAndOr = m_andOrIdx;
    m_filling = true;
    const bool english = IsEnglishList(m_language);
    m_fields = BuildFieldCatalogue(m_typ, english, m_version, m_onlyBlue);
    m_andOrItems = english ? QStringList{QStringLiteral("AND"), QStringLiteral("OR")}
                           : QStringList{QStringLiteral("UND"), QStringLiteral("ODER")};
    m_andOrIdx = -1;
    setAndOrIndex(rememberedAndOr);
    m_fieldItems.clear();
    for (const tField& f : m_fields) m_fieldItems << f.sCaption;
    m_fieldIdx = -1;
    // Entry 0 is selected first as the fallback for a remembered position the new list no longer
    // has. The position is restored, not the code. A remembered -1 is restored as well, so a first
    // fill ends with no field chosen, and the caller selects one, as MultiSet does.
    setFieldIndex(0);
    if (rememberedField < m_fieldItems.size()) setFieldIndex(rememberedField);
    m_filling = false;
}

void RowModel::ApplyField() {
    if (m_updating) return;
    const tField* f = selectedField();
    if (!f) return;
    const tField entry = *f; // the events below may rebuild nothing, but keep a copy anyway
    m_operatorItems = entry.operators();
    // setOperatorIndex ignores an unchanged position; without the reset, a field change with
    // operator 0 already chosen would run no event. So each pass through here puts the operator
    // back to the first one, and a list row back to its first entry.
    m_operatorIdx = -1;
    setOperatorIndex(0);

    const bool english = IsEnglishList(m_language);
    if (isListKind(entry.sKind)) {
        m_valueVisible = false;
        m_statusEntries = entry.sKind == kStatusKind ? RowTexts::StatusList(english)
                                                     : RowTexts::MarkKindList(english, m_onlyBlue);
        m_statusIdx = -1;
        m_statusVisible = true;
        setStatusIndex(0);
        m_pickers.fill(false);
    } else {
        m_valueVisible = true;
        m_statusVisible = false;
        m_pickers[Klassen] = entry.sKind == QLatin1String("KLASSEN");
        m_pickers[MonthView] = entry.sKind == QLatin1String("DATE");
        m_pickers[BildView] = entry.sKind == QLatin1String("BILD");
        m_pickers[WienView] = entry.sKind == QLatin1String("WIEN");
        m_pickers[Laender] = entry.sKind == QLatin1String("LAND");
        // Reads the operator preset above. A later change of operator does not come through here,
        // so CheckValue sets this picker again for "*TEXT*" rows.
        m_pickers[Marke] = entry.sCode == QLatin1String("MAR") && operatorText() == QLatin1String("=") && m_onlyBlue;
    }

    // Without a type the user picks field and operator, and the and/or box shows from row 2 on, as
    // row 1 has no row before it to join. With a type the field's caption stands there as a label
    // instead.
    if (NormalisedTyp(m_typ).isEmpty()) {
        m_choosersEnabled = true;
        m_andOrVisible = m_row > 1;
        m_choosersVisible = true;
        m_labelVisible = false;
    } else {
        m_labelText = entry.sCaption;
        m_choosersEnabled = false;
        m_andOrVisible = false;
        m_choosersVisible = false;
        m_labelVisible = true;
    }
    emit presentationChanged();
}

// ---- Checking and reporting ----------------------------------------------------------------

bool RowModel::orGroupMode() const {
    return operatorText() == QLatin1String("=") && FieldKurz() == QLatin1String("MAR") && m_onlyBlue;
}

// With `tidy` the value is rewritten in its normal form, which happens after a field choice or a
// closed picker. Editor events pass false: trimming "ABC " at once would take away the blank
// before a second word could follow.
void RowModel::CheckValue(bool tidy) {
    m_errordescription.clear();
    m_givesNoTerm = false;
    if (m_updating) return;
    const tField* f = selectedField();
    if (!f) return;
    // Copies, because setValueText below emits signals, and a listener that rebuilds the field
    // list would leave `f` dangling.
    const QString k = f->sKind;
    const QString code = f->sCode;

    auto tidyTrim = [&] {
        if (tidy) setValueText(vb::Trim(m_valueText));
    };
    bool ok = true;
    QString key;
    QString word; // null: the trimmed value
    if (k == QLatin1String("KLASSEN")) {
        if (tidy) setValueText(modFormatKlassen::FormatKlassen(m_valueText, false, false, QStringLiteral(",")));
        ok = ValueRules::KlassenOk(m_valueText);
        key = QStringLiteral("Klassen");
    } else if (k == QLatin1String("DATE")) {
        const QDate d = ValueRules::DateOf(m_valueText);
        // Only a readable date is rewritten; anything else stays as typed and is left to DateOk to
        // judge.
        if (d.isValid() && tidy) setValueText(FormatService::german().formatDate(d));
        ok = ValueRules::DateOk(m_valueText);
        key = QStringLiteral("Datum");
    } else if (k == QLatin1String("VOKALE")) {
        tidyTrim();
        ok = ValueRules::VokaleOk(vb::Trim(m_valueText));
        key = QStringLiteral("Text");
    } else if (k == QLatin1String("*TEXT*")) {
        tidyTrim();
        QString t = vb::Trim(m_valueText);
        // One star at each end is set aside for the bracket checks: "*ABC*" is tested as "ABC",
        // "**AB" as "*AB". The value itself keeps its stars.
        if (t.startsWith(u'*')) t.remove(0, 1);
        if (t.endsWith(u'*')) t.chop(1);
        key = QStringLiteral("Text");
        if (orGroupMode()) {
            ok = ValueRules::OrGroupOk(t);
            m_pickers[Marke] = true;
            // The user meant word groups: the message shows how they are written.
            key = QStringLiteral("Wortgruppen");
        } else if (operatorText() == QLatin1String("==")) {
            // A whole text is searched as the register holds it, brackets included
            // ("Müller (GmbH & Co.) KG"); the expression keeps it inside its quotes.
            m_pickers[Marke] = false;
        } else {
            ok = !t.contains(u'(') && !t.contains(u')');
            m_pickers[Marke] = false;
            // Brackets in a mark row are word groups; the message says what the operator
            // takes instead. Only where "=" takes word groups does "<>" point to them.
            if (code == QLatin1String("MAR") && operatorText() == QLatin1String("~"))
                key = QStringLiteral("KlammernAehnlich");
            else if (code == QLatin1String("MAR") && operatorText() == QLatin1String("<>") && m_onlyBlue)
                key = QStringLiteral("KlammernUngleich");
        }
    } else if (k == QLatin1String("*TEXT*STOPWORT")) {
        tidyTrim();
        const qint32 stopKind = stopwortKind(code);
        // With only-blue set, owner and representative rows skip the stop-word check, while colour
        // rows keep it. An "==" search skips it for every code.
        const bool skipped = m_onlyBlue && (stopKind == hvx_Stopwort_Inhaber || stopKind == hvx_Stopwort_Vertreter);
        if (operatorText() != QLatin1String("==") && !skipped) {
            word = FoundStopworte(vb::Trim(m_valueText), stopKind, *m_stopworte);
            ok = word.isEmpty();
            key = word.contains(u' ') ? QStringLiteral("Stopworte") : QStringLiteral("Stopwort");
        }
    } else if (k == QLatin1String("BILD") || k == QLatin1String("WIEN")) {
        tidyTrim();
        ok = ValueRules::ClassCodeOk(vb::Trim(m_valueText));
        key = k == QLatin1String("BILD") ? QStringLiteral("Bild") : QStringLiteral("Wien");
    } else if (k == QLatin1String("LAND")) {
        tidyTrim();
        ok = ValueRules::LandOk(vb::Trim(m_valueText));
        key = QStringLiteral("Land");
    }

    // A typed value that the search's cleaning empties gives no term: the other rows would
    // be searched alone in its place (a status row left at its preset would find every
    // valid mark), so the row is refused and says what to type.
    m_givesNoTerm = ok && !isListKind(k) && !vb::Trim(m_valueText).isEmpty() &&
                    !SuchstringBuilder::GivesTerm(code, operatorText(), Value());
    // Reached only by a value that passed its kind's own check, so the more specific message wins.
    // The wording depends on whether the field offers "==" as a way out.
    if (m_givesNoTerm) {
        ok = false;
        key = k == QLatin1String("VOKALE")                    ? QStringLiteral("KeinVokal")
              : m_operatorItems.contains(QLatin1String("==")) ? QStringLiteral("KeinBegriffExakt")
                                                              : QStringLiteral("KeinBegriff");
    }

    // A mark row's "!" leaves out the word behind it, and only "=" does; a group or a "!"
    // whose word the cleaning took would be searched as an empty word, or for every mark.
    if (ok && code == QLatin1String("MAR") && operatorText() != QLatin1String("==")) {
        const QString cleaned = SuchstringBuilder::CleanValue(code, Value(), QDate(2000, 1, 1));
        // With "~" or "<>" a "!" left in the cleaned value is enough to refuse the row; with "="
        // only one that lost its word is.
        const searchfold::MissingWord missing = searchfold::missingWord(cleaned);
        if (missing == searchfold::MissingWord::Group) {
            ok = false;
            key = QStringLiteral("Wortgruppen");
        } else if (missing == searchfold::MissingWord::AfterNot ||
                   (cleaned.contains(u'!') && operatorText() != QLatin1String("="))) {
            ok = false;
            key = QStringLiteral("Nicht");
        }
    }

    // Only a mark row leaves out the word behind a "!": a goods, owner, representative or
    // colour row would search the word itself, the very marks the user meant to leave out.
    // A "!" inside or after a word ("Yahoo!") is part of the word, as the cleaning takes it.
    const bool wordRow = code != QLatin1String("MAR") && SuchstringBuilder::IsWordField(code);
    if (ok && wordRow && (operatorText() != QLatin1String("==") || code == QLatin1String("FAR")) &&
        searchfold::notBeforeWord(Value())) {
        ok = false;
        key = code == QLatin1String("WAR")                    ? QStringLiteral("NichtWaren")
              : m_operatorItems.contains(QLatin1String("==")) ? QStringLiteral("NichtWortExakt")
                                                              : QStringLiteral("NichtWort");
    }

    // The stop-word check alone fills `word`, so its message names the words found where the
    // others quote the value.
    if (!ok) m_errordescription = RowTexts::Fehlertext(m_language, key, word.isNull() ? vb::Trim(m_valueText) : word, m_row);
    m_valueRefused = !ok;
    emit presentationChanged();
    emit EnabledSearch(ok);
}

void RowModel::RaiseChange() {
    if (m_updating) return;
    const tField* f = selectedField();
    if (!f) return;
    const QString andOr = m_andOrIdx == 0 ? QStringLiteral("AND") : QStringLiteral("OR");
    const QString code = f->sCode;
    QString op, value;
    if (isListKind(f->sKind)) {
        // ApplyField presets the operator before it fills the status list, so a list row can
        // arrive here with no valid entry; it reports once setStatusIndex(0) has run.
        if (m_statusIdx < 0 || m_statusIdx >= m_statusEntries.size()) return;
        op = m_statusEntries[m_statusIdx].op;
        value = m_statusEntries[m_statusIdx].value;
    } else {
        op = operatorText();
        // Change carries the value trimmed and in capitals, while Value() keeps the case: " abc "
        // goes out as "ABC", but Value() returns "abc".
        value = UCase(vb::Trim(m_valueText));
        if (f->sKind == QLatin1String("VOKALE")) value = Vokale(value);
    }
    // Stored before the signal, so a listener that calls Text() or Value() from its Change handler
    // reads the new state.
    m_reportedOperator = op;
    m_reportedValue = value;
    emit Change(andOr, code, op, value);
}

} // namespace hvx
