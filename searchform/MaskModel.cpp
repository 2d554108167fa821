/*
 * Keeps a column of search rows in step with the mask's type, language and count, and turns their
 * contents into one search expression. Changes to the count or language run through BuildRows,
 * which creates, updates and trims the row objects; each row's Change signal leads to
 * BuildSuchstring, which collects the rows, has SuchstringBuilder combine them and raises the
 * result if it is new. Building also refreshes the register state, which can in turn make rows
 * report again, so builds may nest. Between BeginUpdate and EndUpdate building is suspended.
 */
#include "searchform/MaskModel.h"

#include "platform/FormatService.h"
#include "searchform/RowModel.h"
#include "searchform/SuchstringBuilder.h"

namespace hvx {

MaskModel::MaskModel(QObject* parent) : QObject(parent) {
    // Index 0 is taken from the start, so visible rows count from 1 and the vector holds one
    // element more than there are rows.
    m_rowModels.push_back(std::make_unique<RowModel>());
}

// Defined here because RowModel is only declared in the header, and unique_ptr needs the complete
// type to delete it.
MaskModel::~MaskModel() = default;

RowModel* MaskModel::Eingabezeile(int index) const {
    if (index < 0 || size_t(index) >= m_rowModels.size()) return nullptr;
    return m_rowModels[size_t(index)].get();
}

// ---- Properties that rebuild the rows ------------------------------------------------------

void MaskModel::setRows(qint16 rows) {
    if (rows == m_rows) return;
    m_rows = rows;
    BuildRows();
}

void MaskModel::setTyp(hvx_suchmaske_typ typ) {
    if (typ == m_typ) return;
    m_typ = typ;
    const QString text = rowTypText(true);
    // Only the type is passed on; default fields are not chosen anew, as BuildRows would do with
    // m_vorbelegung set.
    for (size_t i = 1; i < m_rowModels.size(); ++i) m_rowModels[i]->TypSet(text);
}

void MaskModel::SetRowsTyp(qint16 rows, hvx_suchmaske_typ typ) {
    m_typ = typ;
    m_rows = rows;
    BuildRows();
}

void MaskModel::setLanguage(const QString& language) {
    if (language == m_language) return;
    m_language = language;
    // The language must be stored before this: BuildRows hands it to the rows, and english() reads
    // it for the register texts.
    BuildRows();
    m_list.SetTexts(m_catalogue, english());
    emit registersChanged();
}

// Existing rows receive the version only at the next BuildRows.
void MaskModel::setVersion(qint32 version) { m_version = version; }

QString MaskModel::rowTypText(bool fromTypLet) const {
    switch (m_typ) {
    case hvx_Suchmaske_Identisch: return QStringLiteral("IDENT");
    case hvx_suchmaske_Aehnlich: return QStringLiteral("ÄHNL");
    default: return fromTypLet ? QStringLiteral("PROFI") : QString();
    }
}

int MaskModel::DefaultFieldIndex(int row) const {
    if (m_typ < 0 || m_typ > 2) return 0;
    const bool profi = m_typ == hvx_Suchmaske_Profi;
    // Tested before the table, so the last row gets its special field whatever its number: three
    // expert rows get 1, 5 and 20, five rows of another type get 0, 1, 2, 3 and 4.
    if (row == m_rows) return profi ? 20 : 4;
    static const int kProfi[] = {1, 5, 4, 9, 16, 17, 15, 14, 15, 16, 10};
    if (row >= 1 && row <= 11) return profi ? kProfi[row - 1] : (row <= 3 ? row - 1 : 3);
    return profi ? 0 : 3;
}

void MaskModel::BuildRows() {
    const QString typText = rowTypText(false);
    for (int i = 1; i <= m_rows; ++i) {
        // Index 0 is the template, so row i is missing exactly when i reaches the vector's size;
        // appending then places it at index i.
        if (size_t(i) >= m_rowModels.size()) {
            auto row = std::make_unique<RowModel>();
            RowModel* r = row.get();
            connect(r, &RowModel::Change, this, [this] { BuildSuchstring(); });
            connect(r, &RowModel::EnabledSearch, this, [this](bool enabled) { emit EnabledSearch(enabled); });
            m_rowModels.push_back(std::move(row));
            r->SetVersion(m_version);
            r->MultiSet(qint16(i), typText, m_language, i > 1, 0, m_backColor, m_errorForeColor, m_errorBackColor);
        } else {
            m_rowModels[size_t(i)]->LanguageSet(m_language);
            m_rowModels[size_t(i)]->SetVersion(m_version);
        }
        RowModel* r = m_rowModels[size_t(i)].get();
        r->TypSet(typText);
        if (m_vorbelegung) r->FieldIndexSet(DefaultFieldIndex(i));
    }
    while (m_rowModels.size() > size_t(qMax<qint16>(m_rows, 0)) + 1) m_rowModels.pop_back();
    for (int i = 1; i <= m_rows; ++i) m_rowModels[size_t(i)]->setOnlyBlue(m_onlyBlue);
    emit rowsChanged();
    // Repeats the last text raised without computing it anew, even if it is unchanged.
    emit Change(m_lastRaised);
    if (RowModel* first = Eingabezeile(1)) first->SetFocusValue();
}

// ---- Update bracket ------------------------------------------------------------------------

void MaskModel::BeginUpdate() {
    m_updating = true;
    emit presentationChanged();
}

void MaskModel::EndUpdate() {
    // Cleared first, since UpdateBestandState and BuildSuchstring return at once while it is set.
    // It is a flag, not a counter: one EndUpdate closes several BeginUpdate calls.
    m_updating = false;
    emit presentationChanged();
    UpdateBestandState();
    if (RowModel* first = Eingabezeile(1)) first->SetFocusValue();
    // The focus rebuilds the expression only where row 1 has a value box; a row 1 with a
    // list (status, kind of mark) has none, and the rows restored would keep the text of
    // the rows before them. A restored mask always says what its rows search.
    BuildSuchstring();
}

QString MaskModel::waitText() const {
    return english() ? QStringLiteral("Please wait...") : QStringLiteral("Bitte warten...");
}

// ---- The expression ------------------------------------------------------------------------

void MaskModel::BuildSuchstring() {
    if (m_updating) return;
    QDate reference = FormatService::german().parseDate(m_lastdate);
    if (!reference.isValid()) reference = QDate::currentDate();

    QList<SuchstringBuilder::Row> rows;
    for (int i = 1; i <= m_rows; ++i) {
        const RowModel* r = Eingabezeile(i);
        // m_rows is already the new count while BuildRows is still adding rows, so a row reporting
        // at that moment can find later ones missing.
        if (!r) continue;
        rows.append({r->Errordescription(), r->Used(), r->AndOrEN(), r->FieldKurz(), r->Operator(), r->Value()});
    }
    const SuchstringBuilder::Result result = SuchstringBuilder::Build(rows, reference, english());
    // If this build has number 5 and a row reports during UpdateBestandState, the nested build
    // takes 6 and raises its own result; this one then sees 5 against 6 and stops.
    const quint64 generation = ++m_buildGeneration;
    QString r = result.expression;
    if (!r.isEmpty()) {
        m_statusOffen = SuchstringBuilder::StatusOffen(r);
        UpdateBestandState();
        // Handing the rows their flags can make a row rebuild its fields and report, which
        // builds the expression anew from the newer state; this older one is then stale.
        if (generation != m_buildGeneration) return;
    }
    m_errorText = result.errors;
    m_valid = m_errorText.isEmpty();
    if (!m_valid) {
        // The messages take the expression's place, so Suchstring() returns them too while
        // isValid() is false.
        r = m_errorText;
        emit EnabledSearch(false);
    }
    if (r != m_lastRaised) {
        m_lastRaised = r;
        emit Change(r);
    }
    emit registersChanged();
}

// ---- Presentation --------------------------------------------------------------------------

void MaskModel::setEnabled(bool value) {
    m_enabled = value;
    emit presentationChanged();
}

void MaskModel::setBackColor(quint32 color) {
    m_backColor = color;
    for (int i = 1; i <= m_rows; ++i) {
        if (RowModel* r = Eingabezeile(i)) {
            // Error colours set earlier are only stored by their setters; this hands them to rows
            // that already exist.
            r->ErrorBackColorSet(m_errorBackColor);
            r->ErrorForeColorSet(m_errorForeColor);
        }
    }
    emit presentationChanged();
}

void MaskModel::setForeColor(quint32 color) {
    m_foreColor = color;
    setBackColor(m_backColor);
}

void MaskModel::setText(const QString& text) {
    m_text = text;
    emit presentationChanged();
}

void MaskModel::setTextColor(quint32 color) {
    m_textColor = color;
    emit presentationChanged();
}

void MaskModel::setTextBold(bool bold) {
    m_textBold = bold;
    emit presentationChanged();
}

void MaskModel::Refresh() {
    if (m_updating) return;
    emit presentationChanged();
    UpdateBestandState();
}

} // namespace hvx
