#pragma once
// The settings store: every user setting of the program for the whole run, loaded from and
// saved to the settings file (see clsParam_Datei.cpp for the file). One instance for the
// program, reached through Instance(); tests build their own.
//
// A setter stores its value and sets the changed mark, which decides whether Save()
// writes anything; the few setters that clamp, trim or refuse say so below. Getters never
// touch the mark, also those that replace a stored value by a fallback.
//
// Passwords and the account code are held here in memory only: the settings file gets an
// empty value for them and the secret store (platform/SecretStore.h) keeps them.

#include "main/core/clsAusgabeform.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace hvx {

// A trivial property: the getter returns the stored value, the setter stores and marks.
#define VT_PARAM(Type, Name)                                                                                           \
public:                                                                                                                \
    Type Name() const { return m_##Name; }                                                                             \
    void set##Name(const Type& value) {                                                                                \
        m_##Name = value;                                                                                              \
        m_changed = true;                                                                                              \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Type m_##Name{};

class clsParam {
public:
    // The slots 1 to MaxAusgabeFormate hold the user's output forms; slot 0 is never used.
    static constexpr qint32 MaxAusgabeFormate = 1000;

    // A drive of the machine: its letter and whether it holds removable media (CD-ROM,
    // removable disk). Linux has no drive letters: there a medium is known by the folder it
    // is mounted on, and the drive settings hold that folder.
    struct Laufwerk {
        QChar buchstabe;
        bool wechselmedium = false;
        QString ordner = {};
    };

    // The program's store, created on first use. Creating it makes the text catalogue take
    // its program language from PgmSprache().
    static clsParam& Instance();

    // A store with every initial value, loaded from nothing.
    clsParam();
    clsParam(const clsParam&) = delete;
    clsParam& operator=(const clsParam&) = delete;

    // ---- settings file (clsParam_Datei.cpp) ----
    // The settings file's path, <config>/h.v.x. - lumitor/<product>/<product>.ini, creating
    // the folders; copies an old <product>.ini from the program folder when none is there.
    QString INIFileName();
    // Fills the store from the settings file. Never fails: a missing file gives the initial
    // values and FirstTime() true; a value that cannot be read keeps its initial value.
    void Load();
    // Writes the whole store when it has changed, through a temporary file renamed into
    // place; passwords go to the secret store. True when nothing needed writing or
    // everything was written; false keeps the old file and the changed mark.
    bool Save();
    // True when a setter ran since Load() or Save().
    bool IsChanged() const { return m_changed; }

    // The drives that Load() checks the two drive settings against (tests set some).
    void setLaufwerkeQuelle(std::function<QList<Laufwerk>()> quelle) { m_laufwerke = std::move(quelle); }

    // ---- customer ----
    VT_PARAM(QString, Name)
    VT_PARAM(QString, Adr1)
    VT_PARAM(QString, Adr2)
    VT_PARAM(QString, Adr3)
    VT_PARAM(QString, Telefon)
    VT_PARAM(QString, Telefax)
    VT_PARAM(QString, KdNr)
    VT_PARAM(QString, EMail)
    VT_PARAM(QString, Kontoname)
    VT_PARAM(QString, Kontocode) // secret

    // ---- printing ----
    VT_PARAM(QString, AppPrinter)
public:
    // The stored print font; an empty one is replaced by "Arial".
    QString PrinterFont();
    void setPrinterFont(const QString& value);
    // The stored print font size; 0 or above 30 is replaced by 8. Negative sizes pass.
    qint16 PrinterFontGroesse();
    void setPrinterFontGroesse(qint16 value);
    // The stored print font size / 100 (a stored 0 becomes 100 first).
    double PrtFontMultiplier();
    // The stored print font as it is, without the "Arial" fallback.
    QString PrtHdr1LFontName() const { return m_PrinterFont; }
    QString PrtHdr2LFontName() const { return m_PrinterFont; }
    QString PrtHdr1EFontName() const { return m_PrinterFont; }
    QString PrtHdr2EFontName() const { return m_PrinterFont; }
    QString PrtFtrFontName() const { return m_PrinterFont; }
    qint32 PrtHdr1LColor() const { return 0; }
    qint32 PrtHdr2LColor() const { return 0; }
    qint32 PrtHdr1EColor() const { return 0; }
    qint32 PrtHdr2EColor() const { return 0; }
    qint32 PrtFtrColor() const { return 0; }
    VT_PARAM(bool, PrtColor)
    VT_PARAM(bool, Deckblatt)
    VT_PARAM(bool, DeckblattKosten)
    VT_PARAM(bool, PrtFortlaufend)
    VT_PARAM(bool, PrtDatum)
    VT_PARAM(bool, PrtSeitenzahl)
    VT_PARAM(QString, PrtSprache)
    VT_PARAM(QString, PrtAusgabeForm)
    VT_PARAM(bool, KopfRahmen)
    VT_PARAM(QString, PrtFooter)
public:
    qint16 PrtFooterFontSize() const { return m_PrtFooterFontSize; }
    // Below 8 is stored as 12.
    void setPrtFooterFontSize(qint16 value);
    // Top and bottom margins read at least 20 mm; the stored value stays as set.
    qint32 PrtMarginTop() const { return qMax(m_PrtMarginTop, 20); }
    void setPrtMarginTop(qint32 value);
    qint32 PrtMarginBottom() const { return qMax(m_PrtMarginBottom, 20); }
    void setPrtMarginBottom(qint32 value);
    VT_PARAM(qint32, PrtMarginLeft)
    VT_PARAM(qint32, PrtMarginRight)

    // ---- header lines of list (L) and full-record (E) printouts ----
    VT_PARAM(QString, PrtHeader1L)
    VT_PARAM(QString, PrtHeader2L)
    VT_PARAM(QString, PrtHeader1E)
    VT_PARAM(QString, PrtHeader2E)
    VT_PARAM(bool, PrtHeader1LFontBold)
    VT_PARAM(bool, PrtHeader2LFontBold)
    VT_PARAM(bool, PrtHeader1EFontBold)
    VT_PARAM(bool, PrtHeader2EFontBold)
public:
    // First lines: below 8 is stored as 14; second lines: below 8 is stored as 12.
    qint16 PrtHeader1LFontSize() const { return m_PrtHeader1LFontSize; }
    void setPrtHeader1LFontSize(qint16 value);
    qint16 PrtHeader2LFontSize() const { return m_PrtHeader2LFontSize; }
    void setPrtHeader2LFontSize(qint16 value);
    qint16 PrtHeader1EFontSize() const { return m_PrtHeader1EFontSize; }
    void setPrtHeader1EFontSize(qint16 value);
    qint16 PrtHeader2EFontSize() const { return m_PrtHeader2EFontSize; }
    void setPrtHeader2EFontSize(qint16 value);
    VT_PARAM(QString, PrtHdr1LJustify)
    VT_PARAM(QString, PrtHdr1EJustify)
public:
    QString PrtHdr2LJustify() const { return m_PrtHdr1LJustify; }
    QString PrtHdr2EJustify() const { return m_PrtHdr1EJustify; }

    // ---- display of the record ----
    VT_PARAM(qint32, Anzeigeformat)
public:
    // Same fallbacks as the print font and size.
    QString AnzeigeFont();
    void setAnzeigeFont(const QString& value);
    qint16 AnzeigeFontGroesse();
    void setAnzeigeFontGroesse(qint16 value);

    // ---- where the index and the logos are ----
    // "1" data disc, "2" local folder, "3" online only; anything else reads (and is stored) as "3".
    QString IndexQuelle();
    void setIndexQuelle(const QString& value);
    VT_PARAM(QString, LaufwerkIndex)
public:
    // The stored folder with a "/" appended when it has none (the stored value stays).
    QString PfadIndex() const;
    void setPfadIndex(const QString& value);
    // The logo getters answer the index settings, so logos are looked up where the index is;
    // their setters fill the separate logo fields that the file carries under [Images].
    QString LogosAnzeigen() const { return m_IndexQuelle; }
    void setLogosAnzeigen(const QString& value);
    QString LaufwerkCD() const { return m_LaufwerkIndex; }
    void setLaufwerkCD(const QString& value);
    QString PfadLogo() const { return m_PfadIndex; }
    // Trims the folder and drops one trailing separator.
    void setPfadLogo(const QString& value);
    VT_PARAM(bool, LogosAnzeigenBool)

    // ---- working folders ----
    VT_PARAM(QString, PfadRecherchen)
    VT_PARAM(QString, PfadExport)
    VT_PARAM(QString, PfadBatch)
    VT_PARAM(QString, PfadTemp)
    VT_PARAM(qint16, ExportFormat)
    VT_PARAM(QString, hvxNetImagePfad)

    // ---- window geometry (twips) ----
public:
    // Setting the state 1 (minimised) keeps the old state; the mark is set either way.
    qint16 WindowState() const { return m_WindowState; }
    void setWindowState(qint32 value);
    qint16 WebState() const { return m_WebState; }
    void setWebState(qint32 value);
    qint16 PreviewState() const { return m_PreviewState; }
    void setPreviewState(qint32 value);
    VT_PARAM(qint32, WindowLeft)
    VT_PARAM(qint32, WindowTop)
    VT_PARAM(qint32, WindowWidth)
    VT_PARAM(qint32, WindowHeight)
    VT_PARAM(qint32, WebLeft)
    VT_PARAM(qint32, WebTop)
    VT_PARAM(qint32, WebWidth)
    VT_PARAM(qint32, WebHeight)
    VT_PARAM(qint32, PreviewLeft)
    VT_PARAM(qint32, PreviewTop)
    VT_PARAM(qint32, PreviewWidth)
    VT_PARAM(qint32, PreviewHeight)

    // ---- start and behaviour ----
    VT_PARAM(QString, PgmSprache)
    VT_PARAM(QString, StartAuswahl)
    VT_PARAM(bool, FirstTime)
    VT_PARAM(bool, PreSearch)
    VT_PARAM(qint32, CacheSize)
    VT_PARAM(bool, ShowDebugInfo)
    // The last-modified stamp of the read-me the user chose not to see again; a newer
    // read-me (another stamp) is shown again.
    VT_PARAM(QString, LiesmichAusgeblendet)
    VT_PARAM(bool, MultiSession)
    VT_PARAM(bool, UseExecuteJoin)
    VT_PARAM(bool, SaveInNewFormat)
    VT_PARAM(bool, UseQuickLoad)
public:
    bool CheckContingent() const { return m_CheckContingent; }
    // Marks only a changed value.
    void setCheckContingent(bool value);

    // ---- search defaults; the register flags mark only a changed value ----
    bool SucheDE() const { return m_SucheDE; }
    void setSucheDE(bool value) { setFlagWennAnders(m_SucheDE, value); }
    bool SucheDEU() const { return m_SucheDEU; }
    void setSucheDEU(bool value) { setFlagWennAnders(m_SucheDEU, value); }
    bool SucheIRmS() const { return m_SucheIRmS; }
    void setSucheIRmS(bool value) { setFlagWennAnders(m_SucheIRmS, value); }
    bool SucheIRoS() const { return m_SucheIRoS; }
    void setSucheIRoS(bool value) { setFlagWennAnders(m_SucheIRoS, value); }
    bool SucheEU() const { return m_SucheEU; }
    void setSucheEU(bool value) { setFlagWennAnders(m_SucheEU, value); }
    bool SucheEUU() const { return m_SucheEUU; }
    void setSucheEUU(bool value) { setFlagWennAnders(m_SucheEUU, value); }
    bool SucheNS() const { return m_SucheNS; }
    void setSucheNS(bool value) { setFlagWennAnders(m_SucheNS, value); }
    VT_PARAM(QString, Standardsuche)
    VT_PARAM(bool, SucheUpdate)
    VT_PARAM(qint32, SucheLand) // for the run only, never in the file

    // ---- server, proxy and firewall ----
public:
    // Always "1" (and stored so).
    QString UseHvxNet();
    void setUseHvxNet(const QString& value);
    QString hvxserver() const { return m_hvxserver; }
    void sethvxserver(const QString& value); // trims
    QString hvxserver2() const { return m_hvxserver2; }
    void sethvxserver2(const QString& value); // trims
    VT_PARAM(QString, FTPUser)
    VT_PARAM(QString, FTPPassword) // secret
    VT_PARAM(qint16, Timeout)
    VT_PARAM(bool, WebProxy)
    VT_PARAM(QString, WebProxyServer)
    VT_PARAM(qint32, WebProxyPort)
    VT_PARAM(QString, WebProxyUser)
    VT_PARAM(QString, WebProxyPassword) // secret
    VT_PARAM(QString, WebProxyAuthorization)
    VT_PARAM(bool, WebProxyUseWinINet)
    VT_PARAM(bool, WebFirewall)
    VT_PARAM(QString, WebFirewallServer)
    VT_PARAM(qint32, WebFirewallPort)
    VT_PARAM(QString, WebFirewallUser)
    VT_PARAM(QString, WebFirewallPassword) // secret
    VT_PARAM(qint32, WebFirewallTyp)
    // The certificate authorities (a PEM file) that the server's certificate is checked
    // against instead of the system's; blank for the system's.
    VT_PARAM(QString, CaFile)
public:
    bool WebProxyLogin() const { return !m_WebProxyUser.trimmed().isEmpty(); }
    bool WebFirewallLogin() const { return !m_WebFirewallUser.trimmed().isEmpty(); }

    // ---- program version of the last online check ----
    VT_PARAM(QString, DownloadPgmVersion)
public:
    // The running program's version, "major.minor.revision".
    static QString ProgrammVersion();
    bool DownloadPgmVersionOK() const { return m_DownloadPgmVersion == ProgrammVersion(); }
    void DownloadPgmVersionSET();

    // ---- the user's output forms, numbered 1 to AnzahlAusgabeFormate() ----
    qint32 AnzahlAusgabeFormate() const { return m_AnzahlAusgabeFormate; }
    // Sets the count only (the slots keep their objects); clamped to 0..MaxAusgabeFormate.
    void setAnzahlAusgabeFormate(qint32 value);
    // The form of slot nr (0..MaxAusgabeFormate), created empty on first access; nullptr
    // for a number outside the slots. The store owns it for its whole life.
    clsAusgabeform* AusgabeFormat(qint32 nr);
    void setAusgabeFormatFelder(qint32 nr, const QString& value);
    void setAusgabeFormatName(qint32 nr, const QString& value);
    // Appends a form (no check for a same name). False, changing nothing, when all
    // MaxAusgabeFormate slots are in use.
    bool AddNewAusgabeForm(const QString& name, const QString& felder);
    // Removes the last form of that name and moves the later ones down. Marks the store
    // and makes the next Save() write the file anew, also when no form had the name.
    void RemoveAusgabeForm(const QString& name);
    // The number of the last form of exactly that name, 0 when none.
    qint32 GetFormatNr(const QString& name);

    // The output forms and the change marks as they are now: a dialog that edits the forms
    // in place takes one when it opens and puts it back on Cancel, so that nothing else of
    // the store is read again from the file.
    struct AusgabeFormenStand {
        QList<std::pair<QString, QString>> formen; // name, sections
        bool changed = false;
        bool formsRemoved = false;
    };
    AusgabeFormenStand AusgabeFormenSichern() const;
    void AusgabeFormenZurueck(const AusgabeFormenStand& stand);

private:
    void setFlagWennAnders(bool& field, bool value) {
        if (field != value) m_changed = true;
        field = value;
    }
    void setzeAnfangswerte();
    void leseIni(const QByteArray& bytes);
    void leseZeilenform(const QByteArray& bytes);
    void pruefeLaufwerke();
    void korrigiereFenster();

    bool m_changed = false;
    bool m_formsRemoved = false;
    bool m_iniForm = false;
    bool m_copiedFromProgramFolder = false;

    QString m_PrinterFont;
    qint16 m_PrinterFontGroesse = 0;
    qint16 m_PrtFooterFontSize = 0;
    qint32 m_PrtMarginTop = 0;
    qint32 m_PrtMarginBottom = 0;
    qint16 m_PrtHeader1LFontSize = 0;
    qint16 m_PrtHeader2LFontSize = 0;
    qint16 m_PrtHeader1EFontSize = 0;
    qint16 m_PrtHeader2EFontSize = 0;
    QString m_AnzeigeFont;
    qint16 m_AnzeigeFontGroesse = 0;
    QString m_IndexQuelle;
    QString m_PfadIndex;
    QString m_LogoOption;   // [Images] Option
    QString m_LogoLaufwerk; // [Images] CD-ROM
    QString m_LogoPfad;     // [Images] Path
    qint16 m_WindowState = 0;
    qint16 m_WebState = 0;
    qint16 m_PreviewState = 0;
    bool m_CheckContingent = false;
    bool m_SucheDE = true, m_SucheDEU = true, m_SucheIRmS = true, m_SucheIRoS = true;
    bool m_SucheEU = true, m_SucheEUU = true, m_SucheNS = true;
    QString m_UseHvxNet;
    QString m_hvxserver;
    QString m_hvxserver2;
    qint32 m_AnzahlAusgabeFormate = 0;
    std::array<std::unique_ptr<clsAusgabeform>, MaxAusgabeFormate + 1> m_formen;
    std::function<QList<Laufwerk>()> m_laufwerke;
};

#undef VT_PARAM

} // namespace hvx
