/*
 * Keeps the register data in a fixed array of 501 slots, indexed directly by slot number. Reads go
 * through at() and the setters through forWrite(), which also raises the high-water mark
 * m_anzBestaende. Marken() stands apart: it may create a hit list but leaves that mark alone.
 * Init() resets only slots flagged active.
 */
#include "result/model/clsBestand.h"

#include "platform/RuntimeError.h"
#include "result/model/InitError.h"
#include "result/model/clsMarken.h"

#include <exception>

namespace hvx {

clsBestand::clsBestand() = default;
clsBestand::~clsBestand() = default;

size_t clsBestand::checked(qint16 bdx) {
    if (bdx < 0 || bdx > kMaxBestaende) throw RuntimeError(err::SubscriptOutOfRange);
    return size_t(bdx);
}

clsBestand::Slot& clsBestand::forWrite(qint16 bdx) {
    // The number is checked first, so a failed write never raises AnzBestaende.
    Slot& s = m_slots[checked(bdx)];
    // Writing slot 35 and then slot 15 leaves the count at 35, so a walk from 1 still reaches
    // both.
    if (bdx > m_anzBestaende) m_anzBestaende = bdx;
    return s;
}

qint16 clsBestand::BestandsIndex(qint16 bdx) const {
    const qint16 code = at(bdx).bestandsIndex;
    // Zero doubles as "not stored": writing 0 to slot 35 makes it read as 35 again.
    return code != 0 ? code : bdx;
}

void clsBestand::setBestandsIndex(qint16 bdx, qint16 value) {
    forWrite(bdx).bestandsIndex = value;
    if (value == hvx_bestand_Deutsch || value == hvx_bestand_International || value == hvx_bestand_Europa)
        m_newVersion = true;
}

qint16 clsBestand::Firstpage(qint16 bdx) const { return at(bdx).firstpage; }
void clsBestand::setFirstpage(qint16 bdx, qint16 value) { forWrite(bdx).firstpage = value; }
qint16 clsBestand::LastPage(qint16 bdx) const { return at(bdx).lastPage; }
void clsBestand::setLastPage(qint16 bdx, qint16 value) { forWrite(bdx).lastPage = value; }

bool clsBestand::IsAktiv(qint16 bdx) const {
    // Looked up before the count test, so a number outside 0 to 500 raises instead of reading as
    // false.
    const Slot& s = at(bdx);
    return bdx <= m_anzBestaende && s.isAktiv;
}
void clsBestand::setIsAktiv(qint16 bdx, bool value) { forWrite(bdx).isAktiv = value; }

bool clsBestand::Ignore(qint16 bdx) const {
    const Slot& s = at(bdx);
    // An inactive slot can keep ignore = true through Init; the count test hides it until a write
    // reaches that number or a higher one.
    return bdx <= m_anzBestaende && s.ignore;
}
void clsBestand::setIgnore(qint16 bdx, bool value) { forWrite(bdx).ignore = value; }

qint16 clsBestand::AnzMarken(qint16 bdx) { return Marken(bdx)->AnzMarken(); }

QString clsBestand::Stand(qint16 bdx) const { return at(bdx).stand; }
void clsBestand::setStand(qint16 bdx, const QString& value) { forWrite(bdx).stand = value; }
Currency clsBestand::Preis(qint16 bdx) const { return at(bdx).preis; }
void clsBestand::setPreis(qint16 bdx, Currency value) { forWrite(bdx).preis = value; }
QString clsBestand::Bemerkung(qint16 bdx) const { return at(bdx).bemerkung; }
void clsBestand::setBemerkung(qint16 bdx, const QString& value) { forWrite(bdx).bemerkung = value; }
QString clsBestand::OnlineFehler(qint16 bdx) const { return at(bdx).onlineFehler; }
void clsBestand::setOnlineFehler(qint16 bdx, const QString& value) { forWrite(bdx).onlineFehler = value; }

std::shared_ptr<clsMarken> clsBestand::Marken(qint16 bdx) {
    // Uses checked() and not forWrite(), so fetching a hit list changes neither AnzBestaende nor
    // the active flag.
    Slot& s = m_slots[checked(bdx)];
    if (!s.marken) s.marken = std::make_shared<clsMarken>();
    return s.marken;
}

QString clsBestand::rtfDeckblatt(qint16 bdx) const { return at(bdx).rtfDeckblatt; }
void clsBestand::setrtfDeckblatt(qint16 bdx, const QString& value) { forWrite(bdx).rtfDeckblatt = value; }
hvx_Search_Format clsBestand::Format(qint16 bdx) const { return at(bdx).format; }
void clsBestand::setFormat(qint16 bdx, hvx_Search_Format value) { forWrite(bdx).format = value; }

void clsBestand::Init() {
    try {
        m_anzBestaende = 0;
        m_newVersion = false;
        // Walks the whole range, because m_anzBestaende is already 0 here and active slots may lie
        // anywhere.
        for (qint16 bdx = 1; bdx <= kMaxBestaende; ++bdx) {
            Slot& s = m_slots[size_t(bdx)];
            if (!s.isAktiv) continue;
            s.isAktiv = false;
            s.ignore = false;
            s.bestandsIndex = 0;
            s.firstpage = 0;
            s.lastPage = 0;
            // A cleared slot reads "0", while one never written reads an empty string.
            s.stand = QStringLiteral("0");
            s.preis = Currency();
            s.bemerkung.clear();
            s.onlineFehler.clear();
            s.rtfDeckblatt.clear();
            if (!s.marken) s.marken = std::make_shared<clsMarken>();
            // The list is emptied in place and not replaced, so other holders of the shared
            // pointer see it emptied too.
            s.marken->Init();
            s.format = Search_Format_None;
        }
    } catch (const RuntimeError& e) {
        reportInitError(QStringLiteral("clsBestand"), e);
    } catch (const std::bad_alloc& e) {
        reportInitError(QStringLiteral("clsBestand"), e);
    }
}

} // namespace hvx
