/*
 * Holds the program's settings in memory as one shared object that Instance creates at its first
 * call, with the start values from setzeAnfangswerte. Setters note in m_changed that there is
 * something to save, while several getters replace an unusable stored value with a default as they
 * read it. The output forms are a list numbered from 1: AusgabeFormat supplies the slot objects,
 * m_AnzahlAusgabeFormate says how many of them count, and adding, finding and removing all work up
 * to that count. AusgabeFormenSichern and AusgabeFormenZurueck take and restore a copy of that
 * list together with its change flags.
 */
#include "main/core/clsParam.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVersionNumber>

namespace hvx {

namespace {
// The two server addresses ship blank: the online commands stay off until the user names a
// server that speaks the vendor's protocol.
const QString kLiveUpdateServer;
const QString kWebServiceServer;
} // namespace

// The lambda runs once, at the first call, and C++ makes other threads wait until it is done. It
// registers the store as the source of the program language only after the constructor has
// finished, so the source never reads a half-built object. The registered lambda keeps the raw
// pointer, so the store must live as long as the program runs.
clsParam& clsParam::Instance() {
    static clsParam* store = [] {
        auto* p = new clsParam();
        modSprache::setProgrammSpracheQuelle([p] { return p->PgmSprache(); });
        return p;
    }();
    return *store;
}

clsParam::clsParam() { setzeAnfangswerte(); }

// Sets the values only and leaves m_changed and m_formsRemoved as they are, so going back to the
// start values does not by itself count as a change.
void clsParam::setzeAnfangswerte() {
    const QString docs = documentsFolder();
    const QString programm = programFolder();

    m_Name.clear(); m_Adr1.clear(); m_Adr2.clear(); m_Adr3.clear();
    m_Telefon.clear(); m_Telefax.clear(); m_KdNr.clear(); m_EMail.clear();
    m_Kontoname.clear(); m_Kontocode.clear();

    m_AppPrinter.clear();
    m_PrinterFont = QStringLiteral("Arial");
    m_PrinterFontGroesse = 8;
    m_PrtColor = true;
    m_Deckblatt = true;
    m_DeckblattKosten = true;
    m_PrtFortlaufend = false;
    m_PrtDatum = true;
    m_PrtSeitenzahl = true;
    m_PrtSprache = QStringLiteral("DE");
    m_PrtAusgabeForm.clear();
    m_KopfRahmen = true;
    m_PrtFooter.clear();
    m_PrtFooterFontSize = 9;
    m_PrtMarginTop = m_PrtMarginBottom = m_PrtMarginLeft = m_PrtMarginRight = 20;

    m_PrtHeader1L = m_PrtHeader1E = ProgrammName();
    m_PrtHeader2L.clear(); m_PrtHeader2E.clear();
    m_PrtHeader1LFontBold = m_PrtHeader1EFontBold = true;
    m_PrtHeader2LFontBold = m_PrtHeader2EFontBold = false;
    m_PrtHeader1LFontSize = m_PrtHeader1EFontSize = 14;
    m_PrtHeader2LFontSize = m_PrtHeader2EFontSize = 12;
    m_PrtHdr1LJustify = m_PrtHdr1EJustify = QStringLiteral("C");

    m_Anzeigeformat = 0;
    m_AnzeigeFont = QStringLiteral("Arial");
    m_AnzeigeFontGroesse = 8;

    m_IndexQuelle = QStringLiteral("3");
    m_LaufwerkIndex.clear();
    m_PfadIndex.clear();
    m_LogoOption = QStringLiteral("1");
    m_LogoLaufwerk.clear();
    m_LogoPfad = programm;
    m_LogosAnzeigenBool = true;

    m_PfadRecherchen = m_PfadExport = m_PfadBatch = docs;
    m_PfadTemp = systemTempFolder() + u'/';
    m_ExportFormat = 9;
    // The separator is added only where it is missing: "C:/Hvx" gives "C:/Hvx/Images", and a root
    // such as "C:/" gives "C:/Images".
    m_hvxNetImagePfad = programm + (programm.endsWith(u'/') ? QString() : QStringLiteral("/")) + QStringLiteral("Images");

    m_WindowState = m_WebState = m_PreviewState = 0;
    m_WindowLeft = m_WindowTop = 0;
    m_WindowWidth = 10000;
    m_WindowHeight = 6500;
    m_WebLeft = m_WebTop = m_WebWidth = m_WebHeight = 0;
    m_PreviewLeft = m_PreviewTop = m_PreviewWidth = m_PreviewHeight = 0;

    m_PgmSprache.clear();
    m_StartAuswahl = QStringLiteral("V");
    m_FirstTime = false;
    m_PreSearch = true;
    m_CacheSize = 5000;
    m_ShowDebugInfo = false;
    m_MultiSession = false;
    m_UseExecuteJoin = true;
    m_SaveInNewFormat = true;
    m_CheckContingent = false;
    m_UseQuickLoad = true;

    m_SucheDE = m_SucheDEU = m_SucheIRmS = m_SucheIRoS = m_SucheEU = m_SucheEUU = m_SucheNS = true;
    m_Standardsuche = QStringLiteral("I");
    m_SucheUpdate = true;
    m_SucheLand = 0;

    m_UseHvxNet = QStringLiteral("1");
    m_hvxserver = kLiveUpdateServer;
    m_hvxserver2 = kWebServiceServer;
    m_CaFile.clear();
    m_FTPUser.clear(); m_FTPPassword.clear();
    m_Timeout = 300;
    m_WebProxy = true;
    m_WebProxyServer.clear();
    m_WebProxyPort = 80;
    m_WebProxyUser.clear(); m_WebProxyPassword.clear(); m_WebProxyAuthorization.clear();
    m_WebProxyUseWinINet = true;
    m_WebFirewall = false;
    m_WebFirewallServer.clear();
    m_WebFirewallPort = 80;
    m_WebFirewallUser.clear(); m_WebFirewallPassword.clear();
    m_WebFirewallTyp = 0;

    m_DownloadPgmVersion.clear();
    m_AnzahlAusgabeFormate = 0; // the slots keep their objects
}

// ---- printing ----

QString clsParam::PrinterFont() {
    // The default goes into the member itself, so a blank font name lasts only until the first
    // read. This does not set m_changed, as the user changed nothing.
    if (m_PrinterFont.isEmpty()) m_PrinterFont = QStringLiteral("Arial");
    return m_PrinterFont;
}
void clsParam::setPrinterFont(const QString& value) { m_PrinterFont = value; m_changed = true; }

qint16 clsParam::PrinterFontGroesse() {
    // Sizes above 30 fall back to 8 instead of being cut to 30: 30 stays 30, 31 becomes 8.
    if (m_PrinterFontGroesse == 0 || m_PrinterFontGroesse > 30) m_PrinterFontGroesse = 8;
    return m_PrinterFontGroesse;
}
void clsParam::setPrinterFontGroesse(qint16 value) { m_PrinterFontGroesse = value; m_changed = true; }

double clsParam::PrtFontMultiplier() {
    if (m_PrinterFontGroesse == 0) m_PrinterFontGroesse = 100;
    return m_PrinterFontGroesse / 100.0;
}

// A size below 8 is replaced by 12, not raised to 8: 7 gives 12, while 8 stays 8. The header
// setters below do the same, with 14 for the first header line and 12 for the second, their start
// sizes.
void clsParam::setPrtFooterFontSize(qint16 value) { m_PrtFooterFontSize = value < 8 ? 12 : value; m_changed = true; }
void clsParam::setPrtMarginTop(qint32 value) { m_PrtMarginTop = value; m_changed = true; }
void clsParam::setPrtMarginBottom(qint32 value) { m_PrtMarginBottom = value; m_changed = true; }
void clsParam::setPrtHeader1LFontSize(qint16 value) { m_PrtHeader1LFontSize = value < 8 ? 14 : value; m_changed = true; }
void clsParam::setPrtHeader2LFontSize(qint16 value) { m_PrtHeader2LFontSize = value < 8 ? 12 : value; m_changed = true; }
void clsParam::setPrtHeader1EFontSize(qint16 value) { m_PrtHeader1EFontSize = value < 8 ? 14 : value; m_changed = true; }
void clsParam::setPrtHeader2EFontSize(qint16 value) { m_PrtHeader2EFontSize = value < 8 ? 12 : value; m_changed = true; }

// ---- display ----

QString clsParam::AnzeigeFont() {
    if (m_AnzeigeFont.isEmpty()) m_AnzeigeFont = QStringLiteral("Arial");
    return m_AnzeigeFont;
}
void clsParam::setAnzeigeFont(const QString& value) { m_AnzeigeFont = value; m_changed = true; }

qint16 clsParam::AnzeigeFontGroesse() {
    if (m_AnzeigeFontGroesse == 0 || m_AnzeigeFontGroesse > 30) m_AnzeigeFontGroesse = 8;
    return m_AnzeigeFontGroesse;
}
void clsParam::setAnzeigeFontGroesse(qint16 value) { m_AnzeigeFontGroesse = value; m_changed = true; }

// ---- index and logos ----

QString clsParam::IndexQuelle() {
    // Anything but "1", "2" or "3" reads as "3", the start value, so callers need to handle just
    // these three.
    if (m_IndexQuelle != u"1" && m_IndexQuelle != u"2" && m_IndexQuelle != u"3") m_IndexQuelle = QStringLiteral("3");
    return m_IndexQuelle;
}
void clsParam::setIndexQuelle(const QString& value) {
    // The comparison must come before the assignment, or the two values would always be equal.
    if (m_IndexQuelle != value) m_changed = true; // a changed data source must reach the file
    m_IndexQuelle = value;
}

QString clsParam::PfadIndex() const {
    // Callers can append a file name directly: "D:/Index" is returned as "D:/Index/". A blank
    // folder stays blank, as a lone "/" would mean the root.
    if (!m_PfadIndex.isEmpty() && !m_PfadIndex.endsWith(u'/')) return m_PfadIndex + u'/';
    return m_PfadIndex;
}
void clsParam::setPfadIndex(const QString& value) { m_PfadIndex = value; m_changed = true; }

void clsParam::setLogosAnzeigen(const QString& value) { m_LogoOption = value; m_changed = true; }
void clsParam::setLaufwerkCD(const QString& value) { m_LogoLaufwerk = value; m_changed = true; }
void clsParam::setPfadLogo(const QString& value) {
    // Unlike PfadIndex, this folder is stored without its closing separator: "D:/Logos/" becomes
    // "D:/Logos". Whoever builds a path from it has to add one.
    QString folder = vb::Trim(value);
    if (folder.endsWith(u'/')) folder.chop(1);
    m_LogoPfad = folder;
    m_changed = true;
}

// ---- windows ----

void clsParam::setWindowState(qint32 value) {
    // The value 1 is not stored, so the last other state is kept. The web and preview windows
    // follow the same rule.
    if (value != 1) m_WindowState = qint16(value);
    m_changed = true;
}
void clsParam::setWebState(qint32 value) {
    if (value != 1) m_WebState = qint16(value);
    m_changed = true;
}
void clsParam::setPreviewState(qint32 value) {
    if (value != 1) m_PreviewState = qint16(value);
    m_changed = true;
}

// ---- behaviour ----

void clsParam::setCheckContingent(bool value) {
    // Setting the value it already has leaves m_changed alone.
    if (value == m_CheckContingent) return;
    m_CheckContingent = value;
    m_changed = true;
}

QString clsParam::UseHvxNet() {
    m_UseHvxNet = QStringLiteral("1");
    return m_UseHvxNet;
}
void clsParam::setUseHvxNet(const QString& value) { m_UseHvxNet = value; m_changed = true; }
void clsParam::sethvxserver(const QString& value) { m_hvxserver = vb::Trim(value); m_changed = true; }
void clsParam::sethvxserver2(const QString& value) { m_hvxserver2 = vb::Trim(value); m_changed = true; }

QString clsParam::ProgrammVersion() {
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

void clsParam::DownloadPgmVersionSET() {
    m_DownloadPgmVersion = ProgrammVersion();
    m_changed = true;
}

// ---- output forms ----

void clsParam::setAnzahlAusgabeFormate(qint32 value) {
    // Changes the count alone: no slot is created or emptied here. A count out of range is brought
    // to the nearest limit.
    m_AnzahlAusgabeFormate = qBound(0, value, MaxAusgabeFormate);
    m_changed = true;
}

// Creates the object of a slot at its first use, also for a number above the current count. The
// slot owns the object, so callers must not delete it. Gives null for a number outside 0 to
// MaxAusgabeFormate, both ends included.
clsAusgabeform* clsParam::AusgabeFormat(qint32 nr) {
    if (nr < 0 || nr > MaxAusgabeFormate) return nullptr;
    if (!m_formen[nr]) m_formen[nr] = std::make_unique<clsAusgabeform>();
    return m_formen[nr].get();
}

void clsParam::setAusgabeFormatFelder(qint32 nr, const QString& value) {
    // Writing to a slot above the count does not add it to the list; that takes AddNewAusgabeForm
    // or a higher count.
    if (clsAusgabeform* f = AusgabeFormat(nr)) f->setFormFelder(value);
    m_changed = true;
}

void clsParam::setAusgabeFormatName(qint32 nr, const QString& value) {
    if (clsAusgabeform* f = AusgabeFormat(nr)) f->setFormatName(value);
    m_changed = true;
}

bool clsParam::AddNewAusgabeForm(const QString& name, const QString& felder) {
    if (m_AnzahlAusgabeFormate >= MaxAusgabeFormate) return false;
    // The count rises first, so with two forms the new one goes into slot 3. The check above keeps
    // the number in range, so the pointer is not null. Both texts are written because a reused
    // slot may still hold those of a removed form.
    clsAusgabeform* f = AusgabeFormat(++m_AnzahlAusgabeFormate);
    f->setFormatName(name);
    f->setFormFelder(felder);
    m_changed = true;
    return true;
}

// Gives 0 when no form has the name, which is unambiguous because the forms are numbered from 1.
qint32 clsParam::GetFormatNr(const QString& name) {
    qint32 found = 0;
    for (qint32 i = 1; i <= m_AnzahlAusgabeFormate; ++i)
        if (AusgabeFormat(i)->FormatName() == name) found = i; // the last match wins
    return found;
}

clsParam::AusgabeFormenStand clsParam::AusgabeFormenSichern() const {
    AusgabeFormenStand stand;
    for (qint32 i = 1; i <= m_AnzahlAusgabeFormate; ++i) {
        // Reads the slot directly, since AusgabeFormat would create a missing object and cannot be
        // called from a const method. A slot without an object is recorded as two blank texts.
        const clsAusgabeform* f = m_formen[i].get();
        stand.formen.append({f ? f->FormatName() : QString(), f ? f->FormFelder() : QString()});
    }
    stand.changed = m_changed;
    stand.formsRemoved = m_formsRemoved;
    return stand;
}

void clsParam::AusgabeFormenZurueck(const AusgabeFormenStand& stand) {
    m_AnzahlAusgabeFormate = qBound(0, qint32(stand.formen.size()), MaxAusgabeFormate);
    for (qint32 i = 1; i <= m_AnzahlAusgabeFormate; ++i) {
        clsAusgabeform* f = AusgabeFormat(i);
        // The saved list counts from 0 and the slots from 1, so entry 0 goes back into slot 1.
        f->setFormatName(stand.formen[i - 1].first);
        f->setFormFelder(stand.formen[i - 1].second);
    }
    // The flags return to their saved state too, so edits that are taken back leave no sign of a
    // change.
    m_changed = stand.changed;
    m_formsRemoved = stand.formsRemoved;
}

void clsParam::RemoveAusgabeForm(const QString& name) {
    const qint32 i = GetFormatNr(name);
    if (i > 0 && i <= m_AnzahlAusgabeFormate) {
        // Closes the gap by copying texts, not by moving objects: removing A from A, B, C leaves B
        // in slot 1 and C in slot 2, and the count drops to 2. Slot 3 keeps its old text, which
        // the loops no longer reach. A pointer fetched earlier for slot 1 now shows B.
        for (qint32 j = i + 1; j <= m_AnzahlAusgabeFormate; ++j) {
            AusgabeFormat(j - 1)->setFormatName(AusgabeFormat(j)->FormatName());
            AusgabeFormat(j - 1)->setFormFelder(AusgabeFormat(j)->FormFelder());
        }
        --m_AnzahlAusgabeFormate;
    }
    m_changed = true;
    m_formsRemoved = true;
}

} // namespace hvx
