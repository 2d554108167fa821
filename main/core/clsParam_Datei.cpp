// The settings file of clsParam: where it is, how it is read (INI form and the older line
// form) and how it is written.
//
// Line form (Windows-1252, read only, replaced by the INI form at the next save):
//   first line   "\xA7HVX" TAB 0x07, nothing else
//   other lines  three-digit code, then the value from the fourth character (trimmed)
#include "main/core/clsParam.h"

#include "common/ProgrammName.h"
#include "platform/Ansi.h"
#include "platform/ProfileFile.h"
#include "platform/SecretStore.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>

#include <cmath>
#include <limits>
#include <optional>

namespace hvx {

namespace {

// Folder level between the config folder and the product's own folder in INIFileName(). Settings
// written under this spelling are found again only while it stays the same.
const QString kBrand = QStringLiteral("h.v.x. - lumitor");
// Six bytes: the hex escape ends at H, which is no hex digit. Load() compares them with the raw
// first line, before any decoding, so the text encoding plays no part.
const QByteArray kZeilenformKopf = QByteArray("\xA7HVX\t\x07");
// Paths are read with room to spare: a 255-character read would cut long folders.
constexpr int kPfadPuffer = 4096;
// Save() appends this to the values it flags as section ends, but only when it writes the file
// anew. An update in place appends nothing, so repeated saves do not add the mark again.
const QString kEndMarke = QStringLiteral("\r\n;");

// The section names are shared by leseIni() and Save(). A changed spelling would make the values
// in existing files unreadable. Print also carries the preview window's geometry and Connection
// the web window's.
const QString sProgram = QStringLiteral("Program");
const QString sTrademarks = QStringLiteral("Trademarks");
const QString sImages = QStringLiteral("Images");
const QString sUserinfo = QStringLiteral("Userinfo");
const QString sPrint = QStringLiteral("Print");
const QString sListformat = QStringLiteral("Listformat");
const QString sFullformat = QStringLiteral("Fullformat");
const QString sUserformat = QStringLiteral("Userformat");
const QString sConnection = QStringLiteral("Connection");
const QString sLiveUpdate = QStringLiteral("LiveUpdate");

// The keys whose values are secrets: the file keeps them empty, the secret store holds them.
const QString kKontoname = QStringLiteral("Kontoname");
// Of these two keys only this one goes through the secret store; the other is read and written as
// ordinary text.
const QString kKontocode = QStringLiteral("Kontocode");

// Builds the secret store's key as product/section/key, for example product/Connection/Password.
// Reading and saving both call this, so a secret is looked up under the name it was stored with,
// and two products do not share one.
QString geheimSchluessel(const QString& section, const QString& key) {
    return ProgrammName() + u'/' + section + u'/' + key;
}

// The written form of a flag, also used by leseIni() to pass a fallback. On reading, only the
// exact text "1" counts as true.
QString flagText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// "prefix": the number at the start of the text, rounded half to even; nullopt out of range.
std::optional<qint64> zahlPrefix(const QString& text, qint64 lo, qint64 hi) {
    // Half to even means that 2.5 becomes 2 and 3.5 becomes 4. Text after the number is ignored,
    // so "2.5 cm" also gives 2.
    const double v = vb::roundHalfEven(vb::Val(text));
    // The range is tested on the rounded value: for a qint16, 32767.4 passes as 32767, while
    // 32767.5 rounds to 32768 and is refused. The test must come before the cast, because
    // converting a double outside the integer's range is undefined.
    if (!std::isfinite(v) || v < double(lo) || v > double(hi)) return std::nullopt;
    return qint64(v);
}

// "whole": the whole text must be a number; nullopt for anything else, the empty text included.
std::optional<qint64> zahlGanz(const QString& text, qint64 lo, qint64 hi) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    const double r = vb::roundHalfEven(v);
    if (r < double(lo) || r > double(hi)) return std::nullopt;
    return qint64(r);
}

// An empty optional leaves the target alone, which is how an unreadable number keeps its earlier
// value. The cast loses nothing as long as the type given to prefix or ganz is that of the field;
// a wider one would compile and cut the value.
template <class T> void setzeZahl(T& ziel, const std::optional<qint64>& wert) {
    if (wert) ziel = T(*wert);
}

// Takes the limits of the field's type as the range: prefix<qint16> of "40000" gives nullopt, so
// the field is left as it was.
template <class T> std::optional<qint64> prefix(const QString& t) {
    return zahlPrefix(t, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}
// The strict counterpart of prefix: "12 pt" gives 12 there and nothing here.
template <class T> std::optional<qint64> ganz(const QString& t) {
    return zahlGanz(t, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

// The screen in twips (15 per pixel at 96 DPI); nullopt without a screen.
std::optional<QSize> bildschirmTwips() {
    // The cast gives null both without an application object and with a plain QCoreApplication, as
    // in a console program. The screen is asked for only when a GUI application exists.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return std::nullopt;
    // An inch has 1440 twips. At 96 DPI that is 15 per pixel, so a width of 1920 pixels gives
    // 28800; at 120 DPI it is 12 per pixel.
    const double twipsPerPixel = 1440.0 / screen->logicalDotsPerInch();
    return QSize(qRound(screen->geometry().width() * twipsPerPixel), qRound(screen->geometry().height() * twipsPerPixel));
}

// A position outside the range goes to 0, not to the nearest edge. With a limit of 28800, 28800
// stays and 28801 becomes 0. Without a screen there is no limit and only negative values are
// corrected.
qint32 korrigierePos(qint32 v, std::optional<int> grenze) {
    if (v < 0) return 0;
    if (grenze && v > *grenze) return 0;
    return v;
}

// QFileInfo::size() is 0 for a missing file, so a missing and an empty file count the same: Load()
// starts from the initial values and Save() writes anew.
bool dateiDa(const QString& path) { return QFileInfo(path).size() > 0; }

} // namespace

// More than a getter: it creates the folder, tells the secret store where its file is and may copy
// an old settings file. Load() and Save() therefore call it before they touch a secret or look at
// the file.
QString clsParam::INIFileName() {
    const QString n = ProgrammName();
    const QString folder = appDataFolder() + u'/' + kBrand + u'/' + n;
    QDir().mkpath(folder);
    const QString f = folder + u'/' + n + QStringLiteral(".ini");
    // Set before the early return below, so that the secret store has its path whether or not the
    // settings file exists.
    SecretStore::setFilePath(folder + u'/' + n + QStringLiteral(".secrets"));
    // A file already in the user's folder wins; the one in the program folder is looked at only
    // when there is none.
    if (QFileInfo::exists(f)) return f;
    const QString alt = programFolder() + u'/' + n + QStringLiteral(".ini");
    if (QFileInfo::exists(alt)) {
        // Remembered for Load(), which overrides two settings after reading a copied file. Neither
        // Load() nor Save() clears it.
        m_copiedFromProgramFolder = true;
        QFile::copy(alt, f);
    }
    return f;
}

// Brings the geometry of the three windows into a usable range; both readers call it after their
// last value. Sizes get a lower limit only: 6000 by 4000 twips is about 400 by 267 pixels at 96
// DPI. It also repairs the zeros that leseIni() stores for missing keys. The fields are set
// directly, so a correction alone does not set the changed mark.
void clsParam::korrigiereFenster() {
    const std::optional<QSize> screen = bildschirmTwips();
    const std::optional<int> w = screen ? std::optional<int>(screen->width()) : std::nullopt;
    const std::optional<int> h = screen ? std::optional<int>(screen->height()) : std::nullopt;
    m_WindowLeft = korrigierePos(m_WindowLeft, w);
    m_WindowTop = korrigierePos(m_WindowTop, h);
    m_WindowWidth = qMax(m_WindowWidth, 6000);
    m_WindowHeight = qMax(m_WindowHeight, 4000);
    m_WebLeft = korrigierePos(m_WebLeft, w);
    m_WebTop = korrigierePos(m_WebTop, h);
    m_WebWidth = qMax(m_WebWidth, 1000);
    m_WebHeight = qMax(m_WebHeight, 1000);
    m_PreviewLeft = korrigierePos(m_PreviewLeft, w);
    m_PreviewTop = korrigierePos(m_PreviewTop, h);
    m_PreviewWidth = qMax(m_PreviewWidth, 1000);
    m_PreviewHeight = qMax(m_PreviewHeight, 1000);
}

// Starts from the initial values, then lets one of the two readers overwrite them, chosen by the
// file's first line. The steps after that work on the values just read and must stay behind the
// readers: the copied file's overrides, the printer fallback and the drive check.
void clsParam::Load() {
    m_changed = false;
    m_formsRemoved = false;
    const QString f = INIFileName();
    setzeAnfangswerte();
    if (!dateiDa(f)) {
        // The readers are skipped here, so the fallbacks and window corrections in them do not
        // apply to a first start.
        m_FirstTime = true;
        m_iniForm = true;
    } else {
        QFile file(f);
        QByteArray bytes;
        // When the file cannot be opened or is too large, the bytes stay empty. The code then goes
        // on as for an INI file without keys, and the fallbacks in leseIni() decide the values.
        if (file.open(QIODevice::ReadOnly) && file.size() <= ProfileFile::MaxFileSize) bytes = file.readAll();
        // Cuts out the first line without its line break, so that the header matches with CR LF
        // and with LF alone. Without any line break the whole content is the first line.
        const qsizetype eol = bytes.indexOf('\n');
        QByteArray first = eol < 0 ? bytes : bytes.left(eol);
        if (first.endsWith('\r')) first.chop(1);
        if (first == kZeilenformKopf) {
            // Passes on what follows the header line. When the file consists of the header alone,
            // mid() starts at the end and gives an empty array.
            leseZeilenform(bytes.mid(eol < 0 ? bytes.size() : eol + 1));
            // Makes the next Save() run even if the user changes nothing. Together with m_iniForm
            // being false this replaces the file by the INI form and moves its plain-text secrets
            // into the secret store.
            m_changed = true;
            m_iniForm = false;
        } else {
            m_iniForm = true;
            leseIni(bytes);
        }
    }
    // Replaces what the copied file said about these two settings. It has to follow the readers,
    // which would otherwise overwrite both.
    if (m_copiedFromProgramFolder) {
        m_UseHvxNet = QStringLiteral("1");
        m_SucheUpdate = true;
    }
    // Also applies when there was no file. The field is set directly, so the default printer
    // reaches the file only when something else causes a save.
    if (m_AppPrinter.trimmed().isEmpty()) m_AppPrinter = QPrinterInfo::defaultPrinterName();
    pruefeLaufwerke();
}

// Checks that the logo drive and the index drive are among the removable drives present now, and
// replaces each one that is not by the first removable drive found. With no such drive, or no
// drive source set, both become empty. With E and F present, a stored "F:" stays as it is and a
// stored "D:" becomes "E".
void clsParam::pruefeLaufwerke() {
    const QList<Laufwerk> laufwerke = m_laufwerke ? m_laufwerke() : QList<Laufwerk>();
    bool logoGefunden = false, indexGefunden = false;
    QString erstes;
    // Walking the letters in order, not the list, makes the first drive the one with the lowest
    // letter however the source sorts its list. A and B are not considered.
    for (char16_t c = u'C'; c <= u'Z'; ++c) {
        for (const Laufwerk& l : laufwerke) {
            if (l.buchstabe != QChar(c) || !l.wechselmedium) continue;
            // Only the first character is compared, so "D", "D:" and a longer path on D all match.
            // The comparison is case-sensitive.
            if (!m_LogoLaufwerk.isEmpty() && m_LogoLaufwerk.at(0) == QChar(c)) logoGefunden = true;
            if (!m_LaufwerkIndex.isEmpty() && m_LaufwerkIndex.at(0) == QChar(c)) indexGefunden = true;
            if (erstes.isEmpty()) erstes = QChar(c);
        }
    }
    // Drives known by their mount folder are compared by the whole text. They come second, so a
    // folder becomes the replacement only when no lettered drive was found.
    for (const Laufwerk& l : laufwerke) {
        if (l.ordner.isEmpty() || !l.wechselmedium) continue;
        if (m_LogoLaufwerk == l.ordner) logoGefunden = true;
        if (m_LaufwerkIndex == l.ordner) indexGefunden = true;
        if (erstes.isEmpty()) erstes = l.ordner;
    }
    // The changed mark is not set here. If a drive is merely absent at this start, the file keeps
    // the old setting until another change leads to a save.
    if (!logoGefunden) m_LogoLaufwerk = erstes;
    if (!indexGefunden) m_LaufwerkIndex = erstes;
}

// Reads the INI form by assigning the fields directly, not through the setters, so clamping and
// marking do not take place. What a missing key means depends on the helper used: text and flag
// take the given fallback, roh leaves the field alone, geheim asks the secret store. Some steps
// build on earlier ones, such as the display font on the print font.
void clsParam::leseIni(const QByteArray& bytes) {
    // The bytes Load has already read for the line-form check; a file too large or
    // unreadable arrives empty, as load() would leave it.
    ProfileFile p;
    p.setBytes(bytes);
    auto text = [&](const QString& s, const QString& k, const QString& fehlt = QString(), int puffer = ProfileFile::DefaultBufferSize) {
        return p.getString(s, k, fehlt, puffer);
    };
    // For folders: the same read with the larger buffer. Most working folders pass their current
    // value as the fallback and so keep the initial folder when the key is missing.
    auto pfad = [&](const QString& s, const QString& k, const QString& fehlt) { return text(s, k, fehlt, kPfadPuffer); };
    // The fallback is turned into "1" or "0" and goes through the same comparison. A key that is
    // present with any other text, such as "true" or nothing, reads as false even where the
    // fallback is true.
    auto flag = [&](const QString& s, const QString& k, bool fehlt) { return text(s, k, flagText(fehlt)) == u"1"; };
    // A key that is missing leaves the initial value of a "whole" number.
    auto roh = [&](const QString& s, const QString& k) -> std::optional<QString> {
        if (!p.hasKey(s, k)) return std::nullopt;
        return text(s, k);
    };
    // Set when at least one secret still stood readable in the file; it becomes the changed mark
    // at the end.
    bool geheimImKlartext = false;
    // A value in the file wins over the secret store, which is asked only when the file's value is
    // empty. With neither, the result is empty. Trimming is applied to the file's value only; two
    // callers switch it off and so keep leading and trailing spaces.
    auto geheim = [&](const QString& s, const QString& k, bool trimmen) {
        QString v = text(s, k);
        if (trimmen) v = vb::Trim(v);
        if (!v.isEmpty()) {
            geheimImKlartext = true; // moved into the secret store by the next save
            return v;
        }
        return SecretStore::read(geheimSchluessel(s, k)).value_or(QString());
    };
    // Reads one window's state and geometry from the section given. A missing key counts as "0"
    // and overwrites the initial value; korrigiereFenster() later raises a width or height of 0 to
    // its minimum. The state is not corrected there.
    auto fenster = [&](const QString& s, qint16& state, qint32& l, qint32& t, qint32& w, qint32& h) {
        setzeZahl(state, prefix<qint16>(text(s, QStringLiteral("WindowState"), QStringLiteral("0"))));
        setzeZahl(l, prefix<qint32>(text(s, QStringLiteral("WindowLeft"), QStringLiteral("0"))));
        setzeZahl(t, prefix<qint32>(text(s, QStringLiteral("WindowTop"), QStringLiteral("0"))));
        setzeZahl(w, prefix<qint32>(text(s, QStringLiteral("WindowWidth"), QStringLiteral("0"))));
        setzeZahl(h, prefix<qint32>(text(s, QStringLiteral("WindowHeight"), QStringLiteral("0"))));
    };

    fenster(sProgram, m_WindowState, m_WindowLeft, m_WindowTop, m_WindowWidth, m_WindowHeight);
    m_StartAuswahl = text(sProgram, QStringLiteral("StartForm"));
    m_FirstTime = flag(sProgram, QStringLiteral("FirstTime"), false);
    m_PreSearch = flag(sProgram, QStringLiteral("PreSearch"), true);
    setzeZahl(m_CacheSize, prefix<qint32>(text(sProgram, QStringLiteral("CacheSize"), QStringLiteral("1000"))));
    // A missing key switches the register off, although the members are declared true. A file
    // without these seven keys therefore differs from a start without a file, where this code does
    // not run.
    m_SucheDE = flag(sProgram, QStringLiteral("Search_DE"), false);
    m_SucheDEU = flag(sProgram, QStringLiteral("Search_DEU"), false);
    m_SucheIRmS = flag(sProgram, QStringLiteral("Search_IR1"), false);
    m_SucheIRoS = flag(sProgram, QStringLiteral("Search_IR2"), false);
    m_SucheEU = flag(sProgram, QStringLiteral("Search_EU"), false);
    m_SucheEUU = flag(sProgram, QStringLiteral("Search_EUU"), false);
    m_SucheNS = flag(sProgram, QStringLiteral("Search_NS"), false);
    m_Standardsuche = vb::Trim(text(sProgram, QStringLiteral("StandardSearch")));
    m_SucheUpdate = flag(sProgram, QStringLiteral("Search_Update"), false);
    m_SaveInNewFormat = flag(sProgram, QStringLiteral("UseNewFormat"), true);
    m_UseExecuteJoin = flag(sProgram, QStringLiteral("UseExecuteJoin"), true);
    m_ShowDebugInfo = flag(sProgram, QStringLiteral("ShowDebugInfo"), false);
    m_LiesmichAusgeblendet = text(sProgram, QStringLiteral("ReadmeHidden"));
    m_MultiSession = flag(sProgram, QStringLiteral("MultiSession"), false);
    m_CheckContingent = flag(sProgram, QStringLiteral("CheckContingent"), true);
    m_PgmSprache = text(sProgram, QStringLiteral("Language"));
    if (auto v = roh(sProgram, QStringLiteral("Format"))) setzeZahl(m_Anzeigeformat, ganz<qint32>(*v));
    // The current value, set by setzeAnfangswerte() just before, is passed as the fallback.
    m_PfadRecherchen = pfad(sProgram, QStringLiteral("Recherchepfad"), m_PfadRecherchen);
    m_PfadExport = pfad(sProgram, QStringLiteral("Exportpfad"), m_PfadExport);
    m_PfadBatch = pfad(sProgram, QStringLiteral("Batchpfad"), m_PfadBatch);
    if (auto v = roh(sProgram, QStringLiteral("Exportformat"))) setzeZahl(m_ExportFormat, prefix<qint16>(*v));
    m_PfadTemp = pfad(sProgram, QStringLiteral("Temppfad"), m_PfadTemp);

    m_LaufwerkIndex = text(sTrademarks, QStringLiteral("CD-ROM"));
    m_PfadIndex = pfad(sTrademarks, QStringLiteral("Path"), QString());
    m_IndexQuelle = text(sTrademarks, QStringLiteral("Option"), QStringLiteral("3"));

    // These go into the separate logo fields, not into the index settings that the public logo
    // getters answer. Save() writes the same fields back.
    m_LogoLaufwerk = text(sImages, QStringLiteral("CD-ROM"));
    m_LogoPfad = pfad(sImages, QStringLiteral("Path"), QString());
    m_LogoOption = text(sImages, QStringLiteral("Option"));
    m_LogosAnzeigenBool = flag(sImages, QStringLiteral("Show"), false);

    m_Name = text(sUserinfo, QStringLiteral("Name"));
    m_Adr1 = text(sUserinfo, QStringLiteral("Adresse 1"));
    m_Adr2 = text(sUserinfo, QStringLiteral("Adresse 2"));
    m_Adr3 = text(sUserinfo, QStringLiteral("Adresse 3"));
    m_Telefon = text(sUserinfo, QStringLiteral("Telefon"));
    m_Telefax = text(sUserinfo, QStringLiteral("Telefax"));
    m_KdNr = text(sUserinfo, QStringLiteral("KundenNr"));
    m_Kontoname = text(sUserinfo, kKontoname);
    // Not trimmed: spaces at the ends belong to the code.
    m_Kontocode = geheim(sUserinfo, kKontocode, false);
    m_EMail = text(sUserinfo, QStringLiteral("EMail"));

    m_PrtSprache = text(sPrint, QStringLiteral("Language"));
    m_PrtAusgabeForm = text(sPrint, QStringLiteral("Format"));
    m_PrtFooter = text(sPrint, QStringLiteral("Footer"));
    if (auto v = roh(sPrint, QStringLiteral("FooterSize"))) setzeZahl(m_PrtFooterFontSize, ganz<qint16>(*v));
    m_KopfRahmen = flag(sPrint, QStringLiteral("Frame"), false);
    m_Deckblatt = flag(sPrint, QStringLiteral("CoverSheet"), true);
    m_DeckblattKosten = flag(sPrint, QStringLiteral("CostOnCoverSheet"), true);
    m_AppPrinter = text(sPrint, QStringLiteral("Name"));
    m_PrtColor = flag(sPrint, QStringLiteral("Color"), false);
    m_PrtFortlaufend = flag(sPrint, QStringLiteral("Continuous"), false);
    m_PrtDatum = flag(sPrint, QStringLiteral("Date"), true);
    m_PrtSeitenzahl = flag(sPrint, QStringLiteral("PageNum"), true);
    m_PrinterFont = text(sPrint, QStringLiteral("Fontname"), QStringLiteral("Arial"));
    // The fallback above covers a missing key, this line one that is present but empty. Both must
    // be settled here, because the display font takes over the result below.
    if (m_PrinterFont.isEmpty()) m_PrinterFont = QStringLiteral("Arial");
    if (auto v = roh(sPrint, QStringLiteral("Fontsize"))) {
        setzeZahl(m_PrinterFontGroesse, ganz<qint16>(*v));
        // A stored 0 becomes 100, which PrtFontMultiplier() turns into a factor of 1. This happens
        // only when the key is present; without the key the initial size stays.
        if (m_PrinterFontGroesse == 0) m_PrinterFontGroesse = 100;
    }
    m_AnzeigeFont = text(sProgram, QStringLiteral("Fontname"));
    // An empty or missing display font follows the print font, so the print settings have to be
    // read first.
    if (m_AnzeigeFont.isEmpty()) m_AnzeigeFont = m_PrinterFont;
    if (auto v = roh(sProgram, QStringLiteral("Fontsize"))) {
        setzeZahl(m_AnzeigeFontGroesse, ganz<qint16>(*v));
        // A display size of 0 takes the print size. A missing key does not: it keeps the display
        // size's own initial value.
        if (m_AnzeigeFontGroesse == 0) m_AnzeigeFontGroesse = m_PrinterFontGroesse;
    }
    if (auto v = roh(sPrint, QStringLiteral("Top"))) setzeZahl(m_PrtMarginTop, ganz<qint32>(*v));
    if (auto v = roh(sPrint, QStringLiteral("Bottom"))) setzeZahl(m_PrtMarginBottom, ganz<qint32>(*v));
    if (auto v = roh(sPrint, QStringLiteral("Left"))) setzeZahl(m_PrtMarginLeft, ganz<qint32>(*v));
    if (auto v = roh(sPrint, QStringLiteral("Right"))) setzeZahl(m_PrtMarginRight, ganz<qint32>(*v));
    fenster(sPrint, m_PreviewState, m_PreviewLeft, m_PreviewTop, m_PreviewWidth, m_PreviewHeight);

    // Reads the two header lines and their alignment for one kind of printout; both kinds use the
    // same key names in different sections. Missing texts become empty and missing bold flags
    // false, but a missing or unreadable size keeps its initial value.
    auto kopf = [&](const QString& s, QString& h1, bool& b1, qint16& s1, QString& h2, bool& b2, qint16& s2, QString& j) {
        h1 = text(s, QStringLiteral("Header1"));
        b1 = flag(s, QStringLiteral("Bold1"), false);
        if (auto v = roh(s, QStringLiteral("Size1"))) setzeZahl(s1, ganz<qint16>(*v));
        h2 = text(s, QStringLiteral("Header2"));
        b2 = flag(s, QStringLiteral("Bold2"), false);
        if (auto v = roh(s, QStringLiteral("Size2"))) setzeZahl(s2, ganz<qint16>(*v));
        j = text(s, QStringLiteral("Justify"));
    };
    kopf(sListformat, m_PrtHeader1L, m_PrtHeader1LFontBold, m_PrtHeader1LFontSize, m_PrtHeader2L, m_PrtHeader2LFontBold,
         m_PrtHeader2LFontSize, m_PrtHdr1LJustify);
    kopf(sFullformat, m_PrtHeader1E, m_PrtHeader1EFontBold, m_PrtHeader1EFontSize, m_PrtHeader2E, m_PrtHeader2EFontBold,
         m_PrtHeader2EFontSize, m_PrtHdr1EJustify);

    // Gaps in the numbering are passed over and the forms close up: with only Format1 and Format3
    // in the file they land in slots 1 and 2. A form's number is therefore not fixed across a
    // load.
    for (int n = 1; n <= 99; ++n) {
        const QString name = text(sUserformat, QStringLiteral("Format%1").arg(n));
        if (!name.isEmpty()) AddNewAusgabeForm(name, text(sUserformat, QStringLiteral("Fields%1").arg(n)));
    }

    fenster(sConnection, m_WebState, m_WebLeft, m_WebTop, m_WebWidth, m_WebHeight);
    // Without the key the proxy counts as switched on, while the firewall below counts as off.
    m_WebProxy = flag(sConnection, QStringLiteral("Proxy"), true);
    m_WebProxyServer = vb::Trim(text(sConnection, QStringLiteral("ProxyServer")));
    setzeZahl(m_WebProxyPort, prefix<qint32>(text(sConnection, QStringLiteral("ProxyPort"), QStringLiteral("0"))));
    m_WebProxyUser = vb::Trim(text(sConnection, QStringLiteral("ProxyUser")));
    m_WebProxyPassword = geheim(sConnection, QStringLiteral("ProxyPassword"), true);
    // The proxy's credentials in the header's form (base64 of user and password): a secret
    // like the password itself.
    m_WebProxyAuthorization = geheim(sConnection, QStringLiteral("ProxyAuthorization"), true);
    m_WebProxyUseWinINet = flag(sConnection, QStringLiteral("ProxyUseWinINet"), true);
    setzeZahl(m_Timeout, prefix<qint16>(text(sConnection, QStringLiteral("ProxyTimeout"), QStringLiteral("0"))));
    m_WebFirewall = flag(sConnection, QStringLiteral("Firewall"), false);
    m_WebFirewallServer = vb::Trim(text(sConnection, QStringLiteral("FirewallServer")));
    setzeZahl(m_WebFirewallPort, prefix<qint32>(text(sConnection, QStringLiteral("FirewallPort"), QStringLiteral("0"))));
    m_WebFirewallUser = vb::Trim(text(sConnection, QStringLiteral("FirewallUser")));
    m_WebFirewallPassword = geheim(sConnection, QStringLiteral("FirewallPassword"), true);
    setzeZahl(m_WebFirewallTyp, prefix<qint32>(text(sConnection, QStringLiteral("FirewallTyp"), QStringLiteral("0"))));
    // The current server names serve as fallbacks, so a file without these keys keeps the initial
    // servers.
    m_hvxserver = text(sConnection, QStringLiteral("Host"), m_hvxserver);
    m_hvxserver2 = text(sConnection, QStringLiteral("Host2"), m_hvxserver2);
    m_CaFile = pfad(sConnection, QStringLiteral("CaFile"), QString());
    m_FTPUser = text(sConnection, QStringLiteral("User"));
    m_FTPPassword = geheim(sConnection, QStringLiteral("Password"), false);
    m_DownloadPgmVersion = vb::Trim(text(sConnection, QStringLiteral("PgmVersion")));
    m_UseHvxNet = text(sConnection, QStringLiteral("Enabled"));
    m_hvxNetImagePfad = pfad(sConnection, QStringLiteral("Imagepfad"), QString());

    m_UseQuickLoad = flag(sLiveUpdate, QStringLiteral("UseQuickLoad"), true);

    // Must follow all three calls of fenster, the last of which is in the Connection section.
    korrigiereFenster();
    // An assignment, not an "or": it drops the mark left by AddNewAusgabeForm() and keeps only the
    // one for secrets to be moved. It has to stay the last step.
    m_changed = geheimImKlartext; // loading the forms used the store's own append
}

// Reads the older form line by line, each line setting the field its code stands for. A code that
// does not occur leaves the initial value, unlike many keys of the INI form. When a code occurs
// twice the later line wins, except for 421, where each line appends a form. Secrets arrive here
// in plain text; Load() sets the changed mark afterwards, so the next save moves them.
void clsParam::leseZeilenform(const QByteArray& bytes) {
    const QStringList zeilen = fromAnsi(bytes).split(u'\n');
    auto flag = [](const QString& v) { return v == u"1"; };
    for (QString zeile : zeilen) {
        if (zeile.endsWith(u'\r')) zeile.chop(1);
        bool ok = false;
        // For "134 2" the code is 134 and the value "2". Lines that do not start with a number,
        // empty ones included, are skipped, and so are those too short for a full code.
        const int code = zeile.left(3).toInt(&ok);
        if (!ok || zeile.size() < 3) continue;
        const QString v = vb::Trim(zeile.mid(3));
        switch (code) {
        case 100: m_Name = v; break;
        case 101: m_Adr1 = v; break;
        case 102: m_Adr2 = v; break;
        case 103: m_Adr3 = v; break;
        case 104: m_Telefon = v; break;
        case 105: m_Telefax = v; break;
        case 106: m_KdNr = v; break;
        case 107: m_Kontoname = v; break;
        case 108: m_Kontocode = v; break;
        case 109: m_EMail = v; break;
        case 120: m_FTPUser = v; break;
        case 121: m_FTPPassword = v; break;
        case 122: m_hvxserver = v; break;
        case 131: m_PgmSprache = v; break;
        case 132: m_PrtSprache = v; break;
        case 133: m_PrtAusgabeForm = v; break;
        case 134: setzeZahl(m_Anzeigeformat, ganz<qint32>(v)); break;
        case 201: m_PrtHeader1L = v; break;
        case 202: m_PrtHeader1LFontBold = flag(v); break;
        case 203: setzeZahl(m_PrtHeader1LFontSize, ganz<qint16>(v)); break;
        case 211: m_PrtHeader2L = v; break;
        case 212: m_PrtHeader2LFontBold = flag(v); break;
        case 213: setzeZahl(m_PrtHeader2LFontSize, ganz<qint16>(v)); break;
        case 231: m_PrtHdr1LJustify = v; break;
        case 241: m_PrtHeader1E = v; break;
        case 242: m_PrtHeader1EFontBold = flag(v); break;
        case 243: setzeZahl(m_PrtHeader1EFontSize, ganz<qint16>(v)); break;
        case 251: m_PrtHeader2E = v; break;
        case 252: m_PrtHeader2EFontBold = flag(v); break;
        case 253: setzeZahl(m_PrtHeader2EFontSize, ganz<qint16>(v)); break;
        case 261: m_PrtHdr1EJustify = v; break;
        case 262: m_KopfRahmen = flag(v); break;
        case 271: m_PrtFooter = v; break;
        case 273: setzeZahl(m_PrtFooterFontSize, ganz<qint16>(v)); break;
        case 301: m_LogoLaufwerk = v; break;
        case 302: m_LogoPfad = v; break;
        case 303: m_LogoOption = v; break;
        case 304: m_LogosAnzeigenBool = flag(v); break;
        case 310: m_LaufwerkIndex = v; break;
        case 311: m_PfadIndex = v; break;
        case 312: m_IndexQuelle = v; break;
        case 313: m_PfadRecherchen = v; break;
        case 314: m_hvxNetImagePfad = v; break;
        case 315: m_PfadBatch = v; break;
        case 320: m_PfadExport = v; break;
        // Here the whole value must be a number, while the INI form accepts a number followed by
        // other text for this setting.
        case 321: setzeZahl(m_ExportFormat, ganz<qint16>(v)); break;
        case 330: m_PfadTemp = v; break;
        case 400: m_Deckblatt = flag(v); break;
        case 401: m_AppPrinter = v; break;
        case 402: m_PrtColor = flag(v); break;
        // This form has one font for both uses, so the print font also becomes the display font.
        // The INI form keeps the two apart.
        case 403:
            m_PrinterFont = v.isEmpty() ? QStringLiteral("Arial") : v;
            m_AnzeigeFont = m_PrinterFont;
            break;
        // Likewise one size for print and display. "0" gives 100 for both; an unreadable value
        // leaves the print size as it was and copies that to the display size.
        case 404:
            setzeZahl(m_PrinterFontGroesse, ganz<qint16>(v));
            if (m_PrinterFontGroesse == 0) m_PrinterFontGroesse = 100;
            m_AnzeigeFontGroesse = m_PrinterFontGroesse;
            break;
        case 405: m_DeckblattKosten = flag(v); break;
        case 411: setzeZahl(m_PrtMarginTop, ganz<qint32>(v)); break;
        case 412: setzeZahl(m_PrtMarginBottom, ganz<qint32>(v)); break;
        case 413: setzeZahl(m_PrtMarginLeft, ganz<qint32>(v)); break;
        case 414: setzeZahl(m_PrtMarginRight, ganz<qint32>(v)); break;
        case 421: {
            // The sections come first, then the name, divided by the first bar: "A,B|Kurz" gives
            // the name "Kurz" with the sections "A,B". A further bar belongs to the name. Without
            // a bar the whole value is the name and the form has no sections.
            const qsizetype bar = v.indexOf(u'|');
            if (bar < 0) AddNewAusgabeForm(v, QString());
            else AddNewAusgabeForm(v.mid(bar + 1), v.left(bar));
            break;
        }
        // The window codes leave the initial geometry when their lines are missing; they do not
        // fall to 0 as in leseIni().
        case 501: setzeZahl(m_WindowState, prefix<qint16>(v)); break;
        case 502: setzeZahl(m_WindowLeft, prefix<qint32>(v)); break;
        case 503: setzeZahl(m_WindowTop, prefix<qint32>(v)); break;
        case 504: setzeZahl(m_WindowWidth, prefix<qint32>(v)); break;
        case 505: setzeZahl(m_WindowHeight, prefix<qint32>(v)); break;
        case 510: m_StartAuswahl = v; break;
        case 511: m_FirstTime = flag(v); break;
        case 520: m_SucheDE = flag(v); break;
        case 521: m_SucheDEU = flag(v); break;
        case 522: m_SucheIRmS = flag(v); break;
        case 523: m_SucheIRoS = flag(v); break;
        case 524: m_SucheEU = flag(v); break;
        case 525: m_SucheEUU = flag(v); break;
        case 526: m_SucheNS = flag(v); break;
        case 531: m_Standardsuche = v; break;
        case 533: m_SucheUpdate = flag(v); break;
        case 534: m_PreSearch = flag(v); break;
        case 535: setzeZahl(m_CacheSize, prefix<qint32>(v)); break;
        case 541: setzeZahl(m_WebState, prefix<qint16>(v)); break;
        case 542: setzeZahl(m_WebLeft, prefix<qint32>(v)); break;
        case 543: setzeZahl(m_WebTop, prefix<qint32>(v)); break;
        case 544: setzeZahl(m_WebWidth, prefix<qint32>(v)); break;
        case 545: setzeZahl(m_WebHeight, prefix<qint32>(v)); break;
        case 546: m_WebProxy = flag(v); break;
        case 547: m_WebProxyServer = v; break;
        case 548: setzeZahl(m_WebProxyPort, prefix<qint32>(v)); break;
        case 549: m_WebProxyUser = v; break;
        case 550: m_WebProxyPassword = v; break;
        case 551: setzeZahl(m_PreviewState, prefix<qint16>(v)); break;
        case 552: setzeZahl(m_PreviewLeft, prefix<qint32>(v)); break;
        case 553: setzeZahl(m_PreviewTop, prefix<qint32>(v)); break;
        case 554: setzeZahl(m_PreviewWidth, prefix<qint32>(v)); break;
        case 555: setzeZahl(m_PreviewHeight, prefix<qint32>(v)); break;
        case 570: m_DownloadPgmVersion = v; break;
        case 800: m_UseHvxNet = v; break;
        case 801: setzeZahl(m_Timeout, prefix<qint16>(v)); break;
        case 802: m_WebProxyAuthorization = v; break;
        case 803: m_WebProxyUseWinINet = flag(v); break;
        case 810: m_WebFirewall = flag(v); break;
        case 811: m_WebFirewallServer = v; break;
        case 812: setzeZahl(m_WebFirewallPort, prefix<qint32>(v)); break;
        case 813: m_WebFirewallUser = v; break;
        case 814: m_WebFirewallPassword = v; break;
        case 815: setzeZahl(m_WebFirewallTyp, prefix<qint32>(v)); break;
        case 997: m_SaveInNewFormat = flag(v); break;
        case 998: m_UseExecuteJoin = flag(v); break;
        case 999: m_ShowDebugInfo = flag(v); break;
        default: break; // unknown codes and 532
        }
    }
    korrigiereFenster();
}

// Works in a fixed order: set the paths, decide between a new file and an update, store the
// secrets, write the file, then clear the marks. Every failure leaves m_changed set, so a later
// call writes everything again.
bool clsParam::Save() {
    if (!m_changed) return true;
    const QString f = INIFileName();
    // Decided before anything is written. Removed forms need a new file because an update only
    // sets keys: with three forms reduced to two, the old Format3 would remain and be loaded
    // again.
    const bool neu = !m_iniForm || m_formsRemoved || !dateiDa(f);
    // For this one product the Userinfo section and the secret belonging to it are not written.
    const bool tallvue = ProgrammName() == u"Tallvue";

    // Secrets first: the file only ever gets an empty value for them.
    bool geheimOk = true;
    // An empty value removes the stored secret; otherwise Load() would bring back a password the
    // user has cleared. The &= does not short-circuit, so the remaining secrets are still stored
    // after one fails, and the failure is reported at the end.
    auto geheim = [&](const QString& s, const QString& k, const QString& wert) {
        const QString schluessel = geheimSchluessel(s, k);
        geheimOk &= wert.isEmpty() ? SecretStore::remove(schluessel) : SecretStore::write(schluessel, wert);
    };
    if (!tallvue) geheim(sUserinfo, kKontocode, m_Kontocode);
    geheim(sConnection, QStringLiteral("Password"), m_FTPPassword);
    geheim(sConnection, QStringLiteral("ProxyPassword"), m_WebProxyPassword);
    geheim(sConnection, QStringLiteral("ProxyAuthorization"), m_WebProxyAuthorization);
    geheim(sConnection, QStringLiteral("FirewallPassword"), m_WebFirewallPassword);

    // Unless the file is written anew, only the keys named below are set and other content of the
    // profile is left alone. Key names and sections must match those in leseIni(), or a setting
    // would be lost at the next start.
    const bool ok = updateProfileFile(f, [&](ProfileFile& p) {
        if (neu) p.setBytes({}); // a line-form file or removed forms: write the file anew
        const QString mark = neu ? kEndMarke : QString();
        // All values pass through here; the last argument marks the one that gets the end mark,
        // which is empty for an update in place.
        auto w = [&](const QString& s, const QString& k, const QString& v, bool end = false) {
            p.writeString(s, k, end ? v + mark : v);
        };
        auto fl = [&](const QString& s, const QString& k, bool v, bool end = false) { w(s, k, flagText(v), end); };
        auto nr = [&](const QString& s, const QString& k, qint64 v, bool end = false) { w(s, k, QString::number(v), end); };
        auto fenster = [&](const QString& s, qint16 st, qint32 l, qint32 t, qint32 wi, qint32 h) {
            nr(s, QStringLiteral("WindowState"), st);
            nr(s, QStringLiteral("WindowLeft"), l);
            nr(s, QStringLiteral("WindowTop"), t);
            nr(s, QStringLiteral("WindowWidth"), wi);
            nr(s, QStringLiteral("WindowHeight"), h);
        };

        w(sProgram, QStringLiteral("Language"), m_PgmSprache);
        w(sProgram, QStringLiteral("StartForm"), m_StartAuswahl);
        // Written as false whatever m_FirstTime holds, so the first successful save ends the
        // first-start state for later runs. The field itself is not changed.
        fl(sProgram, QStringLiteral("FirstTime"), false);
        fl(sProgram, QStringLiteral("PreSearch"), m_PreSearch);
        nr(sProgram, QStringLiteral("CacheSize"), m_CacheSize);
        fenster(sProgram, m_WindowState, m_WindowLeft, m_WindowTop, m_WindowWidth, m_WindowHeight);
        w(sProgram, QStringLiteral("StandardSearch"), m_Standardsuche);
        fl(sProgram, QStringLiteral("Search_DE"), m_SucheDE);
        fl(sProgram, QStringLiteral("Search_DEU"), m_SucheDEU);
        fl(sProgram, QStringLiteral("Search_IR1"), m_SucheIRmS);
        fl(sProgram, QStringLiteral("Search_IR2"), m_SucheIRoS);
        fl(sProgram, QStringLiteral("Search_EU"), m_SucheEU);
        fl(sProgram, QStringLiteral("Search_EUU"), m_SucheEUU);
        fl(sProgram, QStringLiteral("Search_NS"), m_SucheNS);
        fl(sProgram, QStringLiteral("Search_Update"), m_SucheUpdate);
        fl(sProgram, QStringLiteral("UseNewFormat"), m_SaveInNewFormat);
        fl(sProgram, QStringLiteral("UseExecuteJoin"), m_UseExecuteJoin);
        fl(sProgram, QStringLiteral("ShowDebugInfo"), m_ShowDebugInfo);
        w(sProgram, QStringLiteral("ReadmeHidden"), m_LiesmichAusgeblendet);
        fl(sProgram, QStringLiteral("MultiSession"), m_MultiSession);
        fl(sProgram, QStringLiteral("CheckContingent"), m_CheckContingent);
        nr(sProgram, QStringLiteral("Format"), m_Anzeigeformat);
        w(sProgram, QStringLiteral("Recherchepfad"), m_PfadRecherchen);
        w(sProgram, QStringLiteral("Exportpfad"), m_PfadExport);
        w(sProgram, QStringLiteral("Batchpfad"), m_PfadBatch);
        nr(sProgram, QStringLiteral("Exportformat"), m_ExportFormat);
        w(sProgram, QStringLiteral("Temppfad"), m_PfadTemp, true);
        w(sProgram, QStringLiteral("Fontname"), m_AnzeigeFont);
        nr(sProgram, QStringLiteral("Fontsize"), m_AnzeigeFontGroesse);

        w(sTrademarks, QStringLiteral("Option"), m_IndexQuelle);
        w(sTrademarks, QStringLiteral("CD-ROM"), m_LaufwerkIndex);
        w(sTrademarks, QStringLiteral("Path"), m_PfadIndex, true);

        // Uses the fields, not the getters LogosAnzeigen(), LaufwerkCD() and PfadLogo(): those
        // answer the index settings, which would then overwrite the logo settings in the file.
        w(sImages, QStringLiteral("Option"), m_LogoOption);
        w(sImages, QStringLiteral("CD-ROM"), m_LogoLaufwerk);
        w(sImages, QStringLiteral("Path"), m_LogoPfad);
        fl(sImages, QStringLiteral("Show"), m_LogosAnzeigenBool, true);

        if (!tallvue) {
            w(sUserinfo, kKontoname, m_Kontoname);
            // The empty value overwrites a plain-text code from an earlier file. On loading, an
            // empty value is what sends geheim to the secret store. The other secrets below are
            // handled in the same way.
            w(sUserinfo, kKontocode, QString());
            w(sUserinfo, QStringLiteral("KundenNr"), m_KdNr);
            w(sUserinfo, QStringLiteral("Name"), m_Name);
            w(sUserinfo, QStringLiteral("Adresse 1"), m_Adr1);
            w(sUserinfo, QStringLiteral("Adresse 2"), m_Adr2);
            w(sUserinfo, QStringLiteral("Adresse 3"), m_Adr3);
            w(sUserinfo, QStringLiteral("Telefon"), m_Telefon);
            w(sUserinfo, QStringLiteral("Telefax"), m_Telefax);
            w(sUserinfo, QStringLiteral("EMail"), m_EMail, true);
        }

        w(sPrint, QStringLiteral("Language"), m_PrtSprache);
        fenster(sPrint, m_PreviewState, m_PreviewLeft, m_PreviewTop, m_PreviewWidth, m_PreviewHeight);
        w(sPrint, QStringLiteral("Name"), m_AppPrinter);
        w(sPrint, QStringLiteral("Fontname"), m_PrinterFont);
        nr(sPrint, QStringLiteral("Fontsize"), m_PrinterFontGroesse);
        fl(sPrint, QStringLiteral("CoverSheet"), m_Deckblatt);
        fl(sPrint, QStringLiteral("CostOnCoverSheet"), m_DeckblattKosten);
        fl(sPrint, QStringLiteral("Continuous"), m_PrtFortlaufend);
        fl(sPrint, QStringLiteral("Date"), m_PrtDatum);
        fl(sPrint, QStringLiteral("PageNum"), m_PrtSeitenzahl);
        fl(sPrint, QStringLiteral("Color"), m_PrtColor);
        w(sPrint, QStringLiteral("Format"), m_PrtAusgabeForm);
        fl(sPrint, QStringLiteral("Frame"), m_KopfRahmen);
        nr(sPrint, QStringLiteral("Top"), m_PrtMarginTop);
        nr(sPrint, QStringLiteral("Bottom"), m_PrtMarginBottom);
        nr(sPrint, QStringLiteral("Left"), m_PrtMarginLeft);
        nr(sPrint, QStringLiteral("Right"), m_PrtMarginRight);
        w(sPrint, QStringLiteral("Footer"), m_PrtFooter);
        nr(sPrint, QStringLiteral("FooterSize"), m_PrtFooterFontSize, true);

        // Counterpart of the kopf helper in leseIni(), with the same keys; the alignment is the
        // section's last value and gets the end mark.
        auto kopf = [&](const QString& s, const QString& h1, bool b1, qint16 s1, const QString& h2, bool b2, qint16 s2,
                        const QString& j) {
            w(s, QStringLiteral("Header1"), h1);
            fl(s, QStringLiteral("Bold1"), b1);
            nr(s, QStringLiteral("Size1"), s1);
            w(s, QStringLiteral("Header2"), h2);
            fl(s, QStringLiteral("Bold2"), b2);
            nr(s, QStringLiteral("Size2"), s2);
            w(s, QStringLiteral("Justify"), j, true);
        };
        kopf(sListformat, m_PrtHeader1L, m_PrtHeader1LFontBold, m_PrtHeader1LFontSize, m_PrtHeader2L,
             m_PrtHeader2LFontBold, m_PrtHeader2LFontSize, m_PrtHdr1LJustify);
        kopf(sFullformat, m_PrtHeader1E, m_PrtHeader1EFontBold, m_PrtHeader1EFontSize, m_PrtHeader2E,
             m_PrtHeader2EFontBold, m_PrtHeader2EFontSize, m_PrtHdr1EJustify);

        // Writes the slots in use, numbered from 1 without gaps. The count is kept within the
        // slots, so AusgabeFormat() does not return null here; a slot not used before is created
        // empty. Without any form the loop does not run and the section gets no end mark.
        for (qint32 n = 1; n <= m_AnzahlAusgabeFormate; ++n) {
            const clsAusgabeform* form = AusgabeFormat(n);
            w(sUserformat, QStringLiteral("Format%1").arg(n), form->FormatName());
            w(sUserformat, QStringLiteral("Fields%1").arg(n), form->FormFelder(), n == m_AnzahlAusgabeFormate);
        }

        w(sConnection, QStringLiteral("Enabled"), m_UseHvxNet);
        fenster(sConnection, m_WebState, m_WebLeft, m_WebTop, m_WebWidth, m_WebHeight);
        // leseIni() does not read this key; the server name is kept under Host. Writing it empty
        // clears a value an existing file may have.
        w(sConnection, QStringLiteral("Server"), QString());
        w(sConnection, QStringLiteral("Host"), m_hvxserver);
        w(sConnection, QStringLiteral("Host2"), m_hvxserver2);
        w(sConnection, QStringLiteral("CaFile"), m_CaFile);
        w(sConnection, QStringLiteral("User"), m_FTPUser);
        w(sConnection, QStringLiteral("Password"), QString());
        fl(sConnection, QStringLiteral("Proxy"), m_WebProxy);
        w(sConnection, QStringLiteral("ProxyServer"), m_WebProxyServer);
        nr(sConnection, QStringLiteral("ProxyPort"), m_WebProxyPort);
        w(sConnection, QStringLiteral("ProxyUser"), m_WebProxyUser);
        w(sConnection, QStringLiteral("ProxyPassword"), QString());
        nr(sConnection, QStringLiteral("ProxyTimeout"), m_Timeout);
        w(sConnection, QStringLiteral("ProxyAuthorization"), QString());
        fl(sConnection, QStringLiteral("ProxyUseWinINet"), m_WebProxyUseWinINet);
        fl(sConnection, QStringLiteral("Firewall"), m_WebFirewall);
        w(sConnection, QStringLiteral("FirewallServer"), m_WebFirewallServer);
        nr(sConnection, QStringLiteral("FirewallPort"), m_WebFirewallPort);
        w(sConnection, QStringLiteral("FirewallUser"), m_WebFirewallUser);
        w(sConnection, QStringLiteral("FirewallPassword"), QString());
        nr(sConnection, QStringLiteral("FirewallTyp"), m_WebFirewallTyp);
        w(sConnection, QStringLiteral("Imagepfad"), m_hvxNetImagePfad);
        w(sConnection, QStringLiteral("PgmVersion"), m_DownloadPgmVersion, true);

        fl(sLiveUpdate, QStringLiteral("UseQuickLoad"), m_UseQuickLoad);
    });
    if (!ok) return false; // the old file stays, and so does the mark: a later save tries again
    // From here on the file has the INI form and no longer holds removed forms, so the next save
    // can update it in place. This is set even if a secret could not be stored, because it
    // describes the file alone.
    m_iniForm = true;
    m_formsRemoved = false;
    // The settings file has been replaced by now, with empty values for the secrets. Keeping the
    // changed mark lets the next Save() try again with the secrets still held in memory.
    if (!geheimOk) return false;
    m_changed = false;
    return true;
}

} // namespace hvx
