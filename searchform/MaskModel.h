#pragma once
// The search mask (the control ctlSuchmaske2) without its widgets: the register list on
// the left, a column of search rows on the right, and the search expression built from the
// rows. Hosts (the search dialog, the batch search form, a batch run without any window)
// set it up, restore rows from save strings, and hear of the expression through Change and
// of the chosen registers through ChangeBestand.
//
// Whether the expression may be searched is isValid(): while any row refuses its value (or
// the rows multiply out into too many combinations) Change carries the messages instead of
// an expression and isValid() is false, in every language and for every kind of message.

#include "common/clsBestaende.h"
#include "searchform/RegisterList.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace hvx {

class RowModel;

enum hvx_suchmaske_typ : qint16 {
    hvx_Suchmaske_Profi = 0,
    hvx_Suchmaske_Identisch = 1,
    hvx_suchmaske_Aehnlich = 2,
};

class MaskModel : public QObject {
    Q_OBJECT
public:
    explicit MaskModel(QObject* parent = nullptr);
    ~MaskModel() override;
    MaskModel(const MaskModel&) = delete;
    MaskModel& operator=(const MaskModel&) = delete;

    // ---- Registers ----------------------------------------------------------------------
    // Loads the register catalogue (its string form, see clsBestaende) and fills the list,
    // every tick cleared. Raises nothing.
    void SetBestaende(const QString& LoadString);
    // The ticked registers' database indexes, three digits each, in catalogue order.
    QString Bestaende() const;
    // The ticked registers' ISO codes joined by ",", in catalogue order: what ChangeBestand
    // reports, for a host that takes the list at a time of its own.
    QString BestandListe() const;
    // "ONLINE" stands for the online switch; any other text for the register of that ISO
    // code (false, and nothing set, for a code the list does not hold).
    bool Bestand(const QString& ISO) const;
    void setBestand(const QString& ISO, bool value);
    // Ticked and searched in the local data.
    bool BestandOffline(const QString& ISO) const;
    // Ticked and searched online (the switch is on, or the register has no local data).
    bool BestandOnline(const QString& ISO) const;
    void setBestandOnline(const QString& ISO, bool value);
    bool VantrelGo() const { return m_vantrelGo; }
    void setVantrelGo(bool value) { m_vantrelGo = value; }
    // The host can reach a vendor server: the online switch is then shown (outside the
    // online-data edition) even when every register has local data, so that the user sees
    // and chooses whether the search goes online. Takes effect at the next state update.
    bool OnlineAvailable() const { return m_onlineAvailable; }
    void setOnlineAvailable(bool value);
    QString OnlineMessage(qint16) const { return {}; }
    void setOnlineMessage(qint16, const QString&) {}

    // ---- Rows ---------------------------------------------------------------------------
    // Row `index` (0 is the hidden template), or null when it does not exist.
    RowModel* Eingabezeile(int index) const;
    qint16 Rows() const { return m_rows; }
    void setRows(qint16 rows);
    hvx_suchmaske_typ Typ() const { return m_typ; }
    void setTyp(hvx_suchmaske_typ typ);
    // Stores both and always rebuilds the rows.
    void SetRowsTyp(qint16 rows, hvx_suchmaske_typ typ);
    QString Language() const { return m_language; }
    void setLanguage(const QString& language);
    qint32 Version() const { return m_version; }
    void setVersion(qint32 version);
    bool Vorbelegung() const { return m_vorbelegung; }
    void setVorbelegung(bool value) { m_vorbelegung = value; }
    QString Indexpath() const { return m_indexpath; }
    void setIndexpath(const QString& path) { m_indexpath = path; }
    // The date of the last run (a German short date) that date placeholders count from;
    // today when it reads as no date. 05.05.1903 keeps the placeholders in the expression.
    QString Lastdate() const { return m_lastdate; }
    void setLastdate(const QString& value) { m_lastdate = value; }

    // ---- Save strings -------------------------------------------------------------------
    // Row 0: "DE|IR|EU|switch|CH|ticked ISO codes" as 1/0 flags and codes each followed by a
    // blank; rows 1 and up: "AndOrIdx|field|operator|value" (row 1 without AndOrIdx). The
    // value is the rest of the string, so a value may hold "|". Throws RuntimeError for a
    // row that does not exist.
    QString GetSaveString(qint16 row) const;
    // Restores a row or the registers; steps that cannot be done are skipped silently.
    void SetSaveString(qint16 row, const QString& SaveString);

    // ---- Update bracket -----------------------------------------------------------------
    // While updating, rows filled one by one raise neither Change nor ChangeBestand.
    void BeginUpdate();
    // Raises ChangeBestand, puts the focus into row 1's value box and rebuilds the
    // expression from the rows (raising Change when it differs from the last one raised),
    // whatever kind of editor row 1 has.
    void EndUpdate();
    bool isUpdating() const { return m_updating; }

    // ---- The expression -----------------------------------------------------------------
    // The text last raised with Change.
    QString Suchstring() const { return m_lastRaised; }
    bool isValid() const { return m_valid; }
    // The messages that make the expression invalid, each followed by CR LF.
    QString errorText() const { return m_errorText; }
    bool StatusOffen() const { return m_statusOffen; }

    // ---- Presentation -------------------------------------------------------------------
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value);
    void setBackColor(quint32 color);
    void setForeColor(quint32 color);
    quint32 backColor() const { return m_backColor; }
    quint32 foreColor() const { return m_foreColor; }
    quint32 ErrorBackColor() const { return m_errorBackColor; }
    void setErrorBackColor(quint32 color) { m_errorBackColor = color; }
    quint32 ErrorForeColor() const { return m_errorForeColor; }
    void setErrorForeColor(quint32 color) { m_errorForeColor = color; }
    // The host's information text below the rows.
    QString Text() const { return m_text; }
    void setText(const QString& text);
    quint32 TextColor() const { return m_textColor; }
    void setTextColor(quint32 color);
    bool TextBold() const { return m_textBold; }
    void setTextBold(bool bold);
    void Refresh();
    bool IsIDE() const { return false; }
    // The wait notice shown instead of the rows while updating.
    QString waitText() const;
    const RegisterList& registerList() const { return m_list; }
    QString allButtonText() const;
    QString noneButtonText() const;

    // ---- The user's actions on the register list -----------------------------------------
    void nodeChecked(int node, bool checked);
    void allClicked();
    void noneClicked();
    void onlineSwitchClicked(bool checked);

signals:
    // The new expression, or the rows' messages while isValid() is false.
    void Change(const QString& Suchstring);
    // The ticked registers' ISO codes joined by ",".
    void ChangeBestand(const QString& Bestandstring);
    void EnabledSearch(bool Enabled);
    void rowsChanged();
    void registersChanged();
    void presentationChanged();

private:
    void BuildRows();
    int DefaultFieldIndex(int row) const;
    QString rowTypText(bool fromTypLet) const;
    void BuildSuchstring();
    void UpdateBestandState();
    void RaiseChangeBestand();
    void tickAll(bool checked);
    bool english() const { return m_language == QLatin1String("EN"); }

    std::vector<std::unique_ptr<RowModel>> m_rowModels; // [0] the template
    clsBestaende m_catalogue;
    RegisterList m_list;

    hvx_suchmaske_typ m_typ = hvx_Suchmaske_Profi;
    qint16 m_rows = 1;
    QString m_language = QStringLiteral("DE");
    qint32 m_version = 200411;
    bool m_vorbelegung = false;
    QString m_indexpath = QStringLiteral("C:");
    QString m_lastdate;
    bool m_vantrelGo = false;
    bool m_onlineAvailable = false;
    bool m_onlyBlue = false;
    bool m_statusOffen = false;
    bool m_updating = false;
    bool m_enabled = true;
    quint32 m_backColor = 0x8000000F, m_foreColor = 0x80000012;
    quint32 m_errorBackColor = 0x00F0F0FF, m_errorForeColor = 0x00404080;
    QString m_text;
    quint32 m_textColor = 0x80000012;
    bool m_textBold = false;

    QString m_lastRaised;
    QString m_errorText;
    bool m_valid = true;
    quint64 m_buildGeneration = 0;
};

} // namespace hvx
