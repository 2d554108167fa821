#pragma once
// One line of the search mask (the row control ctlSuchzeile2) without its widgets: the
// and/or choice, the field, the operator and the value with its checks. A view shows the
// state below and hands the user's choices to the same setters that code uses; every
// setter runs what the control's own event would run (fit the editors, check, report).
//
// The row talks back through Change (the line as a search term) and EnabledSearch (the
// last check accepted the value). presentationChanged tells a view to read the state anew.

#include "searchform/FieldCatalogue.h"
#include "searchform/RowTexts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace hvx {

class Stopworte;

class RowModel : public QObject {
    Q_OBJECT
public:
    // The picker buttons beside the value box.
    enum Picker { Klassen, MonthView, BildView, WienView, Laender, Marke, PickerCount };

    explicit RowModel(QObject* parent = nullptr);
    ~RowModel() override;
    RowModel(const RowModel&) = delete;
    RowModel& operator=(const RowModel&) = delete;

    // ---- The row's interface -------------------------------------------------------------
    bool OnlyBlue() const { return m_onlyBlue; }
    // A new value shows or hides the mark picker and rebuilds the field list.
    void setOnlyBlue(bool value);
    static QString Vokale(const QString& Value);
    void BeginUpdate() { m_updating = true; }
    void EndUpdate() { m_updating = false; }
    bool IsUpdating() const { return m_updating; }
    // The message of the last refused value; empty after an accepted one.
    QString Errordescription() const { return m_errordescription; }
    QString FeldKurz() const { return FieldKurz(); }
    bool Used() const;
    QString AndOrEN() const { return m_andOrIdx == 1 ? QStringLiteral("OR") : QStringLiteral("AND"); }
    qint16 Row() const { return m_row; }
    void RowSet(qint16 value) { m_row = value; }
    // Asks the view for the focus in the value box, and checks and reports as the box does
    // when it gets the focus. Nothing while the value box is hidden.
    void SetFocusValue();
    void BackColorSet(quint32 color);
    void EnabledSet(bool enabled);
    void RefreshAll() { emit presentationChanged(); }
    void VisibleAndOrSet(bool visible);
    // The and/or choice as shown ("UND"/"ODER" or "AND"/"OR"). AndOrSet and AndOrIdxSet
    // return false (and change nothing) for a text or position the box does not hold.
    QString AndOr() const { return m_andOrItems.value(m_andOrIdx); }
    bool AndOrSet(const QString& text);
    int AndOrIdx() const { return m_andOrIdx; }
    bool AndOrIdxSet(int index) { return setAndOrIndex(index); }
    // A new data version selects the stop-word lists; the field list follows at its next rebuild.
    void SetVersion(qint32 value);
    qint32 Version() const { return m_version; }
    QString Field() const { return m_fieldItems.value(m_fieldIdx); }
    bool FieldSet(const QString& caption);
    // Selects the field with that code; an unknown code changes nothing.
    void FieldKurzSet(const QString& code);
    QString FieldKurz() const;
    // Status rows: the reported operator; others the operator box's text.
    QString Operator() const;
    // An operator the field does not offer is ignored, so no save string can give a field
    // an operator the search engine would refuse for it.
    void OperatorSet(const QString& op);
    QString Value() const;
    void ValueSet(const QString& value);
    // The value as save strings keep it: the list position of status and mark kind rows,
    // the value box's text as typed for the others. Throws RuntimeError without a field.
    QString ValueIdx() const;
    quint32 ErrorBackColor() const { return m_errorBackColor; }
    void ErrorBackColorSet(quint32 c) { m_errorBackColor = c; }
    quint32 ErrorForeColor() const { return m_errorForeColor; }
    void ErrorForeColorSet(quint32 c) { m_errorForeColor = c; }
    QString Language() const { return m_language; }
    void LanguageSet(const QString& language);
    void MultiSet(qint16 row, const QString& typ, const QString& language, bool visibleAndOr, int fieldIndex,
                  quint32 backColor, quint32 errorForeColor, quint32 errorBackColor);
    int FieldIndex() const { return m_fieldIdx; }
    bool FieldIndexSet(int index) { return setFieldIndex(index); }
    bool FieldReadOnly() const { return m_fieldReadOnly; }
    void FieldReadOnlySet(bool value);
    QString Typ() const { return m_typ; }
    void TypSet(const QString& typ);
    // The value the row last reported, whatever the kind.
    QString Text() const { return m_reportedValue; }
    void TextSet(const QString& value) { ValueSet(value); }

    // ---- What a view shows and sets ------------------------------------------------------
    const QList<tField>& fields() const { return m_fields; }
    const tField* selectedField() const;
    QStringList andOrItems() const { return m_andOrItems; }
    QStringList fieldItems() const { return m_fieldItems; }
    QStringList operatorItems() const { return m_operatorItems; }
    int operatorIndex() const { return m_operatorIdx; }
    QString operatorText() const { return m_operatorItems.value(m_operatorIdx); }
    QStringList statusItems() const;
    int statusIndex() const { return m_statusIdx; }
    QString valueText() const { return m_valueText; }
    QString labelText() const { return m_labelText; }
    bool andOrVisible() const { return m_andOrVisible; }
    bool choosersVisible() const { return m_choosersVisible; } // field and operator boxes
    bool choosersEnabled() const { return m_choosersEnabled; }
    bool labelVisible() const { return m_labelVisible; }
    bool valueBoxVisible() const { return m_valueVisible; }
    bool statusBoxVisible() const { return m_statusVisible; }
    bool pickerVisible(Picker p) const { return m_pickers[p]; }
    // The last check refused the value: the value box shows the error colours.
    bool valueRefused() const { return m_valueRefused; }
    // The last check refused the value because it gives no term when searched ("!!", a
    // vowel row without vowels); the refusal's message says what to type instead.
    bool valueGivesNoTerm() const { return m_givesNoTerm; }
    bool isEnabled() const { return m_enabled; }
    quint32 backColor() const { return m_backColor; }

    // The user's (or code's) choices; each runs the box's event. False for a position the
    // box does not hold (nothing changes then).
    bool setAndOrIndex(int index);
    bool setFieldIndex(int index);
    bool setOperatorIndex(int index);
    bool setStatusIndex(int index);
    // Takes the text with its blanks read as typed (blanks::asTyped): valueText() is what
    // the row checks, reports and saves.
    void setValueText(const QString& text);
    // The value box got the focus.
    void valueFocused();
    // A picker dialog closed (it wrote its result, if any, through setValueText).
    void pickerClosed() { CheckValue(true); }

signals:
    void Change(const QString& AndOr, const QString& Field, const QString& Operator, const QString& Value);
    void EnabledSearch(bool Enabled);
    void presentationChanged();
    void focusValueRequested();

private:
    void FillFields();
    void ApplyField();
    void CheckValue(bool tidy);
    void RaiseChange();
    void onFieldSelected();
    void onEditorEvent(); // operator, status list, value box: check without tidying, report
    bool orGroupMode() const;
    QString kind() const;

    QList<tField> m_fields;
    QStringList m_andOrItems, m_fieldItems, m_operatorItems;
    QList<RowTexts::ListEntry> m_statusEntries;
    int m_andOrIdx = -1, m_fieldIdx = -1, m_operatorIdx = -1, m_statusIdx = -1;
    QString m_valueText, m_labelText;
    bool m_andOrVisible = true, m_choosersVisible = true, m_choosersEnabled = true, m_labelVisible = false;
    bool m_valueVisible = true, m_statusVisible = false, m_valueRefused = false, m_enabled = true;
    bool m_givesNoTerm = false;
    std::array<bool, PickerCount> m_pickers{};

    QString m_typ, m_language;
    qint32 m_version = 0;
    qint16 m_row = 0;
    bool m_onlyBlue = false, m_fieldReadOnly = false, m_updating = false, m_filling = false;
    quint32 m_backColor = 0, m_errorBackColor = 0, m_errorForeColor = 0;
    QString m_errordescription, m_reportedOperator, m_reportedValue;
    const Stopworte* m_stopworte;
};

} // namespace hvx
