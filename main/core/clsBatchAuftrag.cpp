/*
 * Holds one batch job and converts it to and from a single tab-separated line. Savestring and
 * setSavestring depend on the same column order, so a change to one needs the same change in the
 * other. Columns 0 to 10 are always written; 11 to 13 follow only when needed. Names read from a
 * line pass through SafeOutputName, and the paths are put together from the folder and the name
 * only when asked for.
 */
#include "main/core/clsBatchAuftrag.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace hvx {

namespace {

// Columns are counted from 0, so the last one is 13; setSavestring ignores whatever follows it.
constexpr int kFields = 14;
constexpr int kTeildatei = 11; // written only while it names a file
constexpr int kFruehere = 12;  // written only while earlier runs' files are named
constexpr int kAuftraege = 13; // written only while the last run's orders are named
const QChar kNamenTrenner = u'/'; // SafeOutputName never keeps it in a name
const QString kZeitFormat = QStringLiteral("yyyyMMddhhmmss");

QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The number at the start of the text, rounded half to even; 0 without one or beyond 32 bits.
qint32 leadingNumber(const QString& text) {
    // Only plain decimals count, with text after them ignored: "12 Treffer" gives 12, "1e3" gives
    // 1 and "abc" gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return 0;
    const double value = std::nearbyint(m.captured(1).toDouble());
    // Tested while still a double, because converting a value outside the range to qint32 would be
    // undefined.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min()) return 0;
    return qint32(value);
}

// `name` in the result folder `pfad`, with ".vtr" unless it ends with it in any case.
QString inFolder(const QString& pfad, const QString& name) {
    // For example, "C:/Daten" and "Marken" give "C:/Daten/Marken.vtr", while "Marken.VTR" keeps
    // its own ending.
    QString folder = pfad.trimmed();
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    const QString path = (folder + name).trimmed();
    if (path.right(4).compare(QLatin1String(".vtr"), Qt::CaseInsensitive) == 0) return path;
    return path + QStringLiteral(".vtr");
}

} // namespace

const QString clsBatchAuftrag::kMessageBreak = QStringLiteral(" \u00B6 ");

QString clsBatchAuftrag::JoinMessages(const QStringList& messages) { return messages.join(kMessageBreak); }

// Splits at the same mark that JoinMessages puts between messages, so the stored description stays
// on one line and is broken up only for display.
QString clsBatchAuftrag::ErrorLines(const QString& errorDescription) {
    QStringList lines = errorDescription.split(kMessageBreak);
    for (QString& line : lines) line = line.trimmed();
    return lines.join(QStringLiteral("\r\n"));
}

QDateTime clsBatchAuftrag::Ausfuehrung() const {
    // The format yields exactly 14 digits, as in "20240305143000". setSavestring keeps the text
    // unchecked, so an unusable time shows up here as an invalid QDateTime.
    if (m_ausfuehrung.size() != 14) return {};
    return QDateTime::fromString(m_ausfuehrung, kZeitFormat);
}

void clsBatchAuftrag::setAusfuehrung(const QDateTime& value) {
    m_ausfuehrung = value.isValid() ? value.toString(kZeitFormat) : QString();
}

QString clsBatchAuftrag::FileName() const { return inFolder(m_pfad, SafeOutputName(m_ausgabedatei)); }

QString clsBatchAuftrag::TeilFileName() const {
    return m_teildatei.isEmpty() ? QString() : inFolder(m_pfad, m_teildatei);
}

QString clsBatchAuftrag::Savestring() const {
    QStringList fields{FieldValue(m_bestand),
                       FieldValue(m_suchString),
                       FieldValue(m_ausgabedatei),
                       FieldValue(m_suchmaskeSavestring),
                       flag(m_active),
                       flag(m_liveUpdate),
                       flag(m_erfolgreich),
                       QString::number(m_anzahlErgebnisse),
                       FieldValue(m_ausfuehrung),
                       QString::number(m_errorCode),
                       FieldValue(m_errorDescription)};
    // A later column forces the earlier ones to be written, even if blank, because a column is
    // known only by its position. With orders alone, 11 and 12 are blank and the orders land at
    // 13; with a part file alone, the line ends after 11.
    const bool auftraege = !m_auftraege.isEmpty();
    if (!m_teildatei.isEmpty() || !m_fruehereTeildateien.isEmpty() || auftraege) fields << FieldValue(m_teildatei);
    if (!m_fruehereTeildateien.isEmpty() || auftraege) fields << FieldValue(m_fruehereTeildateien.join(kNamenTrenner));
    if (auftraege) fields << FieldValue(JoinMessages(m_auftraege));
    return fields.join(u'\t');
}

void clsBatchAuftrag::setSavestring(const QString& line) {
    Init();
    const QStringList f = line.split(u'\t');
    // Lines with fewer columns are valid: what is absent keeps the value Init gave it.
    const auto has = [&](int i) { return i < f.size() && i < kFields; };
    if (has(0)) m_bestand = f[0];
    if (has(1)) m_suchString = f[1];
    if (has(2)) m_ausgabedatei = SafeOutputName(f[2]);
    if (has(3)) m_suchmaskeSavestring = f[3];
    // Only an exact "1" means true. Init sets the job active, so an absent column leaves it active
    // while a blank one switches it off.
    if (has(4)) m_active = f[4] == QLatin1String("1");
    if (has(5)) m_liveUpdate = f[5] == QLatin1String("1");
    if (has(6)) m_erfolgreich = f[6] == QLatin1String("1");
    if (has(7)) m_anzahlErgebnisse = leadingNumber(f[7]);
    if (has(8)) m_ausfuehrung = f[8];
    if (has(9)) m_errorCode = leadingNumber(f[9]);
    if (has(10)) m_errorDescription = f[10];
    if (has(kTeildatei)) m_teildatei = SafeOutputName(f[kTeildatei]);
    // A blank column splits into one empty name, which setFruehereTeildateien drops, so the list
    // ends up empty.
    if (has(kFruehere)) setFruehereTeildateien(f[kFruehere].split(kNamenTrenner));
    if (has(kAuftraege)) setAuftraege(f[kAuftraege].split(kMessageBreak));
}

void clsBatchAuftrag::setAuftraege(const QStringList& notes) {
    m_auftraege.clear();
    // Each note is cleaned on entry, so tabs and line breaks are gone before the notes are joined
    // into one column, and blank notes leave no gap.
    for (const QString& note : notes)
        if (const QString line = FieldValue(note).trimmed(); !line.isEmpty()) m_auftraege << line;
}

void clsBatchAuftrag::setFruehereTeildateien(const QStringList& names) {
    m_fruehereTeildateien.clear();
    // The first occurrence of a name decides its place; repeats and names that SafeOutputName
    // refuses are left out.
    for (const QString& name : names)
        if (const QString safe = SafeOutputName(name); !safe.isEmpty() && !m_fruehereTeildateien.contains(safe))
            m_fruehereTeildateien << safe;
}

// Leaves m_pfad alone: the folder comes from the project, not from the job's line.
void clsBatchAuftrag::Init() {
    m_bestand.clear();
    m_suchString.clear();
    m_ausgabedatei.clear();
    m_suchmaskeSavestring.clear();
    m_active = true;
    m_liveUpdate = false;
    m_erfolgreich = false;
    m_anzahlErgebnisse = 0;
    m_ausfuehrung.clear();
    m_errorCode = 0;
    m_errorDescription.clear();
    m_teildatei.clear();
    m_fruehereTeildateien.clear();
    m_auftraege.clear();
}

void clsBatchAuftrag::SetAuftrag(const QString& Bestand, bool LiveUpdate, const QString& SuchString,
                                 const QString& Ausgabedatei, const QString& Suchmaske_Savestring) {
    // Resets the results too, so a job that is set again loses the success flag, hit count, error
    // and part files of its last run.
    Init();
    m_bestand = Bestand;
    m_liveUpdate = LiveUpdate;
    m_suchString = SuchString;
    m_ausgabedatei = SafeOutputName(Ausgabedatei);
    m_suchmaskeSavestring = Suchmaske_Savestring;
}

// Works on its own copy and swaps character for character, so the caller's text stays as it is and
// the length does not change.
QString clsBatchAuftrag::FieldValue(QString value) {
    for (QChar& c : value)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return value;
}

QString clsBatchAuftrag::SafeOutputName(const QString& value) {
    // Both separators count, whichever comes last: "a/b\c.vtr" gives "c.vtr". Without one both
    // searches return -1, and mid(0) keeps the whole text.
    const qsizetype cut = std::max(value.lastIndexOf(u'/'), value.lastIndexOf(u'\\'));
    const QString name = value.mid(cut + 1).trimmed();
    // These name folders, not files, and would lead out of a plain file name when joined to the
    // result folder.
    if (name == QLatin1String(".") || name == QLatin1String("..")) return {};
    // A control character inside the name refuses all of it, with an empty result, instead of
    // being cut out. Tabs or line breaks at either end are already gone through trimmed().
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return {};
    return name;
}

} // namespace hvx
