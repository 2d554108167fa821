/*
 * Stores the marks of one hit list and keeps a counter per answer in step with them. slotOf()
 * translates a mark number through m_order into an index of m_slots, so both vectors have to grow
 * together. Writing to a number beyond the end extends the list through newMark(), while reading
 * one raises an error. The company, title and slogan accessors share the fields of a mark, so
 * writing Titel also changes Marke.
 */
#include "result/model/clsMarken.h"

#include <algorithm>

#include "common/ZlibString.h"
#include "result/files/ResultFileFormat.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"
#include "result/model/InitError.h"

#include <QFile>
#include <cmath>
#include <exception>

namespace hvx {

// Init builds entry 0 of both vectors, which the lookups and grow() build on.
clsMarken::clsMarken() { Init(); }

// ---- Storage -------------------------------------------------------------------------

qint32 clsMarken::slotOf(qint32 mdx) const {
    // The limit is the vector's size and not the count: after Init number 0 passes and number 1
    // raises.
    if (mdx < 0 || size_t(mdx) >= m_order.size()) throw RuntimeError(err::SubscriptOutOfRange);
    return m_order[size_t(mdx)];
}

void clsMarken::grow() {
    // Marks are numbered from 1 and entry 0 stays in front, so 5 marks need 6 entries. A negative
    // count is sized like 0.
    const size_t wanted = size_t(m_anzMarken < 0 ? 0 : m_anzMarken) + 1;
    // Storage does not shrink here; after the count is lowered the higher slots keep their
    // contents.
    if (wanted <= m_slots.size()) return;
    const size_t oldSize = m_order.size();
    m_slots.resize(wanted);
    m_order.resize(wanted);
    // Every new number addresses its own slot, also when the count jumped by more than one.
    for (size_t k = oldSize; k < wanted; ++k) m_order[k] = qint32(k);
}

void clsMarken::newMark(qint32 mdx) {
    // On an empty list -1 also returns here, and the slot lookup that follows rejects it.
    if (mdx <= m_anzMarken) return;
    if (mdx > kMaxMarken) throw RuntimeError(err::Overflow);
    // Every skipped number becomes a mark too; all of them start unanswered. The counter
    // is checked before anything changes, so an overflow leaves the list as it was.
    const qint16 unanswered = vb::toInt(qint64(m_anzUnbeantwortet) + (mdx - qMax(m_anzMarken, 0)));
    // With 3 marks, all unanswered, a write to number 6 gives 3 + (6 - 3) = 6 unanswered and a
    // count of 6.
    m_anzMarken = mdx;
    m_anzUnbeantwortet = unanswered;
    grow();
}

clsMarken::Slot& clsMarken::slotForWrite(qint32 mdx) {
    newMark(mdx);
    return slot(mdx);
}

// Answers 8 and 9, and values outside the enumeration, have no counter; null tells setAntwort to
// skip the counting.
qint16* clsMarken::counterOf(hvx_Antwort answer) {
    switch (answer) {
    case hvx_antwort_Unbeantwortet: return &m_anzUnbeantwortet;
    case hvx_antwort_Ja: return &m_anzJa;
    case hvx_antwort_Nein: return &m_anzNein;
    case hvx_antwort_Hinweis: return &m_anzHinweise;
    default: return nullptr;
    }
}

// ---- Counts --------------------------------------------------------------------------

qint16 clsMarken::AnzMarken() const { return vb::toInt(m_anzMarken); }

void clsMarken::setAnzMarken(qint16 value) {
    // Only the storage follows the new count; the answer counters stay as they are, unlike in
    // newMark().
    m_anzMarken = value;
    grow();
}

void clsMarken::reserve(qint32 count) {
    // Only allocates room, so that filling a list of known length need not move the slots
    // repeatedly. No mark is created; a count of -1 is clamped to 0 and reserves just entry 0.
    const size_t wanted = size_t(std::clamp<qint32>(count, 0, kMaxMarken)) + 1;
    m_slots.reserve(wanted);
    m_order.reserve(wanted);
}

void clsMarken::Init() {
    try {
        m_anzUnbeantwortet = 0;
        m_anzJa = 0;
        m_anzNein = 0;
        m_anzHinweise = 0;
        m_trefferVorhanden = false;
        m_lastTreffer.clear();
        m_anzMarken = 0;
        // Swapping with a fresh vector gives the old memory back, which clear() would not, and
        // leaves entry 0 in place.
        std::vector<Slot>(1).swap(m_slots);
        std::vector<qint32>(1, 0).swap(m_order);
    } catch (const std::exception& e) {
        reportInitError(QStringLiteral("clsMarken"), e);
    }
}

// ---- Answers and hit words -----------------------------------------------------------

hvx_Antwort clsMarken::Antwort(qint32 mdx) const { return slot(mdx).antwort; }

void clsMarken::setAntwort(qint32 mdx, hvx_Antwort value) {
    // Must come before the counters are touched: a new mark is first counted as unanswered and
    // then moved. Answering number 1 of an empty list with Ja takes unanswered from 0 to 1 and
    // back to 0, and Ja to 1.
    newMark(mdx);
    Slot& s = slot(mdx);
    qint16* oldCounter = counterOf(s.antwort);
    qint16* newCounter = counterOf(value);
    // Both counters are computed before either changes, so an overflow changes nothing.
    if (oldCounter == newCounter) {
        // Reached for a repeated answer and also for a change between two uncounted ones, such as
        // 8 to 9, where both pointers are null.
        s.antwort = value;
        return;
    }
    const qint16 oldValue = oldCounter ? vb::toInt(qint64(*oldCounter) - 1) : 0;
    const qint16 newValue = newCounter ? vb::toInt(qint64(*newCounter) + 1) : 0;
    if (oldCounter) *oldCounter = oldValue;
    s.antwort = value;
    if (newCounter) *newCounter = newValue;
}

QString clsMarken::Treffer(qint32 mdx) const { return slot(mdx).treffer; }

void clsMarken::setTreffer(qint32 mdx, const QString& value) {
    newMark(mdx);
    // An empty value keeps the hit word already stored and does not count as a change of word,
    // though the mark itself may just have been created.
    if (value.isEmpty()) {
        slot(mdx); // a bad number is still an error
        return;
    }
    // Looked up before m_lastTreffer changes, so a bad number leaves the remembered word alone.
    Slot& s = slot(mdx);
    // Set once two successive non-empty words differ: "A", "A" leaves it false and a following "B"
    // sets it. The words may belong to different marks.
    if (value != m_lastTreffer && !m_lastTreffer.isEmpty()) m_trefferVorhanden = true;
    m_lastTreffer = value;
    s.treffer = value;
}

// ---- Plain stored values -------------------------------------------------------------

#define HVX_MARKEN_TEXT(Name, setName, member)                                             \
    QString clsMarken::Name(qint32 mdx) const { return slot(mdx).member; }                 \
    void clsMarken::setName(qint32 mdx, const QString& value) { slotForWrite(mdx).member = value; }

// Trims on writing, so the getter returns the value without trimming again.
#define HVX_MARKEN_TRIMMED(Name, setName, member)                                          \
    QString clsMarken::Name(qint32 mdx) const { return slot(mdx).member; }                 \
    void clsMarken::setName(qint32 mdx, const QString& value) { slotForWrite(mdx).member = vb::Trim(value); }

#define HVX_MARKEN_VALUE(Type, Name, setName, member)                                      \
    Type clsMarken::Name(qint32 mdx) const { return slot(mdx).member; }                    \
    void clsMarken::setName(qint32 mdx, Type value) { slotForWrite(mdx).member = value; }

// Each line defines a getter that raises for an unknown number and a setter that extends the list
// through slotForWrite().
HVX_MARKEN_TEXT(SatzNrBin, setSatzNrBin, satzNrBin)
HVX_MARKEN_VALUE(bool, ImageExist, setImageExist, imageExist)
HVX_MARKEN_TRIMMED(Id, setId, id)
HVX_MARKEN_TEXT(Marke, setMarke, marke)
HVX_MARKEN_TEXT(Markenart, setMarkenart, markenart)
HVX_MARKEN_TEXT(Stand, setStand, stand)
HVX_MARKEN_TEXT(SelText, setSelText, selText)
HVX_MARKEN_TEXT(TextRTF, setTextRTF, textRTF)
HVX_MARKEN_TEXT(StringTemp, setStringTemp, stringTemp)
HVX_MARKEN_TEXT(Klassen, setKlassen, klassen)
HVX_MARKEN_TEXT(WeitereTreffer, setWeitereTreffer, weitereTreffer)
HVX_MARKEN_VALUE(qint16, AnzahlTreffer, setAnzahlTreffer, anzahlTreffer)
HVX_MARKEN_VALUE(qint16, Page, setPage, page)
HVX_MARKEN_VALUE(bool, OnlineUpdate, setOnlineUpdate, onlineUpdate)
HVX_MARKEN_VALUE(bool, OnlineLogo, setOnlineLogo, onlineLogo)
HVX_MARKEN_VALUE(qint16, Filter, setFilter, filter)
HVX_MARKEN_VALUE(hvx_Search_Format, Format, setFormat, format)
HVX_MARKEN_VALUE(hvx_Status, Status, setStatus, status)

// Company, title and slogan registers share the mark arrays.
HVX_MARKEN_TRIMMED(FirmenId, setFirmenId, bestand)
HVX_MARKEN_TEXT(FirmenHrNr, setFirmenHrNr, regNr)
HVX_MARKEN_TEXT(FirmenName, setFirmenName, marke)
HVX_MARKEN_TEXT(FirmenPlz, setFirmenPlz, klassen)
HVX_MARKEN_TEXT(FirmenOrt, setFirmenOrt, fundstelle)
HVX_MARKEN_TEXT(FirmenStand, setFirmenStand, stand)
HVX_MARKEN_TEXT(TitelBestand, setTitelBestand, bestand)
HVX_MARKEN_TRIMMED(TitelId, setTitelId, regNr)
HVX_MARKEN_TEXT(Titel, setTitel, marke)
HVX_MARKEN_TEXT(TitelISBN, setTitelISBN, fundstelle)
HVX_MARKEN_TEXT(TitelISSN, setTitelISSN, fundstelle)
HVX_MARKEN_TEXT(TitelStand, setTitelStand, stand)
HVX_MARKEN_TEXT(Slogan, setSlogan, marke)
HVX_MARKEN_TEXT(SloganFirma, setSloganFirma, klassen)
HVX_MARKEN_TEXT(SloganBranche, setSloganBranche, fundstelle)

#undef HVX_MARKEN_TEXT
#undef HVX_MARKEN_TRIMMED
#undef HVX_MARKEN_VALUE

QString clsMarken::Bestand(qint32 mdx) const {
    const QString& stored = slot(mdx).bestand;
    // Mapped on reading only: the slot keeps "2R" as written, and FirmenId and TitelBestand, which
    // read the same field, return it unchanged.
    if (stored == u"R" || stored == u"2R" || stored == u"3R") return QStringLiteral("IR");
    return stored;
}
void clsMarken::setBestand(qint32 mdx, const QString& value) { slotForWrite(mdx).bestand = value; }

QString clsMarken::RegNr(qint32 mdx) const { return slot(mdx).regNr; }
void clsMarken::setRegNr(qint32 mdx, const QString& value) { slotForWrite(mdx).regNr = value; }

// FirmenOrt, TitelISBN, TitelISSN, SloganBranche and AllOver use this field too, so the last of
// their setters to run decides what all of them read.
void clsMarken::setFundstelle(qint32 mdx, const QString& value) { slotForWrite(mdx).fundstelle = value; }

qint16 clsMarken::AllOver(qint32 mdx) const {
    const QString& ref = slot(mdx).fundstelle;
    bool ok = false;
    const double v = vb::Trim(ref).toDouble(&ok);
    // Written as a negated range so that "nan", which parses but fails every comparison, also
    // gives 0.
    if (!ok || !(v > 0.0 && v <= 100.0)) return 0;
    return qint16(vb::roundHalfEven(v));
}

void clsMarken::setAllOver(qint32 mdx, qint16 value) {
    newMark(mdx);
    Slot& s = slot(mdx);
    // An out-of-range value is dropped without an error and the old text stays, but newMark() may
    // already have added the mark.
    if (value < 0 || value > 100) return;
    s.fundstelle = QString::number(value);
}

// ---- Record bytes and logo -----------------------------------------------------------

QByteArray clsMarken::StringVar(qint32 mdx) const { return slot(mdx).stringVar; }
void clsMarken::setStringVar(qint32 mdx, const QByteArray& value) {
    Slot& s = slotForWrite(mdx);
    s.stringVar = value;
    // A name found is kept (see InhaberName); an empty one is looked for again in the new part.
    if (s.inhaberCache.isEmpty()) s.inhaberKnown = false;
}
QByteArray clsMarken::StringFix(qint32 mdx) const { return slot(mdx).stringFix; }
void clsMarken::setStringFix(qint32 mdx, const QByteArray& value) { slotForWrite(mdx).stringFix = value; }
// The slot keeps its bytes as stored and the result is not cached, so a caller needing it
// repeatedly does well to hold on to it.
QByteArray clsMarken::StringVar_Uncompressed(qint32 mdx) const { return resultfile::uncompressPartOrSame(slot(mdx).stringVar); }
QByteArray clsMarken::StringFix_Uncompressed(qint32 mdx) const { return resultfile::uncompressPartOrSame(slot(mdx).stringFix); }
QByteArray clsMarken::ImageData(qint32 mdx) const { return slot(mdx).imageData; }
void clsMarken::setImageData(qint32 mdx, const QByteArray& value) { slotForWrite(mdx).imageData = value; }

QImage clsMarken::Picture(qint32 mdx) const {
    const QByteArray& logo = slot(mdx).imageData;
    // No logo is a normal case and gives a null image; only bytes that cannot be decoded raise an
    // error.
    if (logo.isEmpty()) return {};
    // Read from memory: no temporary file is needed to make a picture of the bytes.
    QImage image = QImage::fromData(logo);
    if (image.isNull()) throw RuntimeError(481, QStringLiteral("Invalid picture"), QStringLiteral("clsMarken.Picture"));
    return image;
}

QString clsMarken::ImageTempFile(qint32 mdx) const {
    const QByteArray& logo = slot(mdx).imageData;
    if (logo.isEmpty()) return {};
    // A unique file per call: a path handed out earlier keeps showing its own logo, and
    // no other user or program instance can read or replace it.
    const QString path = uniqueTempFile(QStringLiteral(".jpg"));
    if (path.isEmpty()) return {};
    QFile file(path);
    // write() may only buffer the bytes, so flush() is needed for a full disk to show up here; a
    // short write counts as failure too.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(logo) == logo.size() &&
                         file.flush();
    // Closed before the removal below, since Windows does not delete a file this process still
    // holds open. Reading error() afterwards also catches a failed close.
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        // No partial file is left behind; the caller gets the same empty path as for a mark
        // without a logo.
        QFile::remove(path);
        return {};
    }
    return path;
}

} // namespace hvx
