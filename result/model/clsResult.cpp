/*
 * Keeps the state of one search result: order-level texts and numbers, plus a vector of per-list
 * data addressed by list number. Readers go through storedList, which throws for an index without
 * storage, while most setters go through forWrite, which first extends the vector and the list
 * count. A change flag is raised by some of the setters and by sorting, and while it is up,
 * setting the sort order sorts again even if the order stays the same. Sorting is passed on to the
 * mark lists held by each list's clsBestand.
 */
#include "result/model/clsResult.h"

#include "common/InHouseDatabase.h"
#include "platform/RuntimeError.h"
#include "result/model/InitError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"

#include <QDateTime>

namespace hvx {

clsResult::clsResult() {
    Init();
}

clsResult::~clsResult() = default;

// Puts the object back to its empty state and can be called again at any time; the old lists are
// released when the vector is replaced.
void clsResult::Init() {
    try {
        for (QString* s : {&m_fileName, &m_rtfDeckblatt, &m_rtfFilename, &m_adresse, &m_auftragsNr,
                           &m_auftragsText, &m_ihrZeichen, &m_unserZeichen, &m_durchwahl, &m_bemerkung,
                           &m_hinweis, &m_grussformel, &m_memo, &m_laender, &m_sachbearbeiter, &m_pruefer}) {
            s->clear();
        }
        m_datum = 0;
        m_prozent = 0;
        m_auftragsTyp = 0;
        // Entries 0 and 1 exist from the start, so list 1 can be read while the count is still 0.
        m_lists = std::vector<ListData>(2);
        m_anzListen = 0;
        m_geaendert = false;
    } catch (const std::exception& e) {
        // Members reset before the exception keep their new values; the rest stay as they were.
        reportInitError(QStringLiteral("clsResult"), e);
    }
}

// ---- Storage ---------------------------------------------------------------------------

const clsResult::ListData& clsResult::storedList(qint16 ldx) const {
    // The limit is the storage, not m_anzListen: after Init, index 1 is valid although the count
    // is 0.
    if (ldx < 0 || size_t(ldx) >= m_lists.size()) throw RuntimeError(err::SubscriptOutOfRange);
    return m_lists[size_t(ldx)];
}

clsResult::ListData& clsResult::storedList(qint16 ldx) {
    // Shares the range check of the const overload. Casting const away is allowed because this
    // object is not const here.
    return const_cast<ListData&>(std::as_const(*this).storedList(ldx));
}

// Fits the vector to the count, with one entry more because index 0 exists too: a count of 3 gives
// entries 0 to 3. Below 2 the storage is left alone, so entries 0 and 1 remain. A resize can
// invalidate references obtained from storedList.
void clsResult::resizeLists() {
    if (m_anzListen < 2) return;
    // Dropped lists release their register lists with them.
    m_lists.resize(size_t(m_anzListen) + 1);
}

// Only ever raises the count. With a count of 1, index 3 sets it to 3 and creates lists 2 and 3
// with default values.
void clsResult::grow(qint16 ldx) {
    if (ldx <= m_anzListen) return;
    m_anzListen = ldx;
    resizeLists();
}

// A negative index does not grow anything and makes storedList throw. Use the reference before the
// next call that may grow the vector.
clsResult::ListData& clsResult::forWrite(qint16 ldx) {
    grow(ldx);
    return storedList(ldx);
}

// Can lower the count as well: going from 4 to 2 discards lists 3 and 4. Going to 1 or 0 keeps the
// stored lists, unlike DropListsAbove.
void clsResult::setAnzListen(qint16 value) {
    m_anzListen = value;
    resizeLists();
}

void clsResult::DropListsAbove(qint16 keep) {
    if (keep < 0 || keep >= m_anzListen) return;
    m_anzListen = keep;
    m_lists.resize(size_t(keep) + 1);
    // Restores the minimum of two entries. With keep 0 the first resize leaves only entry 0, and
    // this one adds an empty list 1.
    m_lists.resize(qMax<size_t>(m_lists.size(), 2));
}

// ---- Per-list accessors ----------------------------------------------------------------

QString clsResult::Name(qint16 ldx) const {
    return storedList(ldx).name;
}
void clsResult::setName(qint16 ldx, const QString& value) {
    ListData& l = forWrite(ldx);
    // Giving a name to a list that had none is not a change; replacing an existing name with
    // another one is.
    if (!l.name.isEmpty() && l.name != value) m_geaendert = true;
    l.name = value;
}

qint16 clsResult::FirstPageHinweise(qint16 ldx) const {
    return storedList(ldx).firstPageHinweise;
}
void clsResult::setFirstPageHinweise(qint16 ldx, qint16 v) {
    forWrite(ldx).firstPageHinweise = v;
}
qint16 clsResult::AnzMarken(qint16 ldx) const {
    return storedList(ldx).anzMarken;
}
void clsResult::setAnzMarken(qint16 ldx, qint16 v) {
    forWrite(ldx).anzMarken = v;
}

// Creates the object on first access, which is why this getter is not const; later calls return
// the same shared object. It does not grow the vector, so an index without storage throws.
std::shared_ptr<clsBestand> clsResult::Bestand(qint16 ldx) {
    ListData& l = storedList(ldx);
    if (!l.bestand) l.bestand = std::make_shared<clsBestand>();
    return l.bestand;
}
// After a null pointer is stored, the next call of Bestand creates a new, empty object.
void clsResult::setBestand(qint16 ldx, std::shared_ptr<clsBestand> v) {
    forWrite(ldx).bestand = std::move(v);
}

QString clsResult::Suchstring(qint16 ldx) const {
    return storedList(ldx).suchstring;
}
void clsResult::setSuchstring(qint16 ldx, const QString& v) {
    forWrite(ldx).suchstring = v;
}
QString clsResult::IgnoreString(qint16 ldx) const {
    return storedList(ldx).ignoreString;
}
void clsResult::setIgnoreString(qint16 ldx, const QString& v) {
    forWrite(ldx).ignoreString = v;
}
void clsResult::setSuchKlassen(qint16 ldx, const QString& v) {
    forWrite(ldx).suchKlassen = v;
}

hvxRecherchetyp clsResult::Recherchetyp(qint16 ldx) const {
    return storedList(ldx).recherchetyp;
}
void clsResult::setRecherchetyp(qint16 ldx, hvxRecherchetyp v) {
    ListData& l = forWrite(ldx);
    l.recherchetyp = v;
    // Stamps the current time only while no run time is stored, so a value from setLastRun or an
    // earlier call is kept.
    if (l.lastRun == 0) l.lastRun = toOleDate(QDateTime::currentDateTime());
}

QString clsResult::BemerkungListe(qint16 ldx) const {
    return storedList(ldx).bemerkungListe;
}
void clsResult::setBemerkungListe(qint16 ldx, const QString& v) {
    // Writes only to a list that already exists: an index without storage throws instead of adding
    // a list.
    storedList(ldx).bemerkungListe = v;
}
hvxFormat clsResult::AnzeigeFormat(qint16 ldx) const {
    return storedList(ldx).anzeigeFormat;
}
void clsResult::setAnzeigeFormat(qint16 ldx, hvxFormat v) {
    forWrite(ldx).anzeigeFormat = v;
}
hvxGruppierung clsResult::Gruppierung(qint16 ldx) const {
    return storedList(ldx).gruppierung;
}
void clsResult::setGruppierung(qint16 ldx, hvxGruppierung v) {
    forWrite(ldx).gruppierung = v;
}

hvxSortierung clsResult::Sortierung(qint16 ldx) const {
    return storedList(ldx).sortierung;
}
void clsResult::setSortierung(qint16 ldx, hvxSortierung value) {
    grow(ldx);
    // Sorts before the new key is stored, so an exception while sorting leaves the old key in
    // place. With the change flag up, an unchanged key sorts again too.
    if (storedList(ldx).sortierung != value || m_geaendert) resort(ldx, value);
    storedList(ldx).sortierung = value;
}

// Sorts the marks of each active entry, numbered from 1. SortListe starts from the order of
// creation each time, so repeating it on unchanged marks gives the same order.
void clsResult::resort(qint16 ldx, hvxSortierung key) {
    const std::shared_ptr<clsBestand> b = Bestand(ldx);
    for (qint16 bdx = 1; bdx <= b->MaxBestaende(); ++bdx) {
        if (b->IsAktiv(bdx)) b->Marken(bdx)->SortListe(key);
    }
    // Sorting counts as a change itself, so later calls of setSortierung sort again until the flag
    // is cleared.
    m_geaendert = true;
}

bool clsResult::Hidden(qint16 ldx) const {
    return storedList(ldx).hidden;
}
void clsResult::setHidden(qint16 ldx, bool v) {
    ListData& l = forWrite(ldx);
    // The comparison is with the stored value, which for a list just added by forWrite is the
    // default.
    if (l.hidden != v) m_geaendert = true;
    l.hidden = v;
}

bool clsResult::VantrelGo(qint16 ldx) const {
    return storedList(ldx).vantrelGo;
}
void clsResult::setVantrelGo(qint16 ldx, bool v) {
    forWrite(ldx).vantrelGo = v;
}
bool clsResult::OnlineRecherche(qint16 ldx) const {
    return storedList(ldx).onlineRecherche;
}
// Does not touch m_geaendert, like the other setters here that only assign through forWrite.
void clsResult::setOnlineRecherche(qint16 ldx, bool v) {
    forWrite(ldx).onlineRecherche = v;
}
qint16 clsResult::OnlineRechercheAnzahl(qint16 ldx) const {
    return storedList(ldx).onlineRechercheAnzahl;
}
void clsResult::setOnlineRechercheAnzahl(qint16 ldx, qint16 v) {
    forWrite(ldx).onlineRechercheAnzahl = v;
}
Currency clsResult::OnlineRechercheKosten(qint16 ldx) const {
    return storedList(ldx).onlineRechercheKosten;
}
void clsResult::setOnlineRechercheKosten(qint16 ldx, Currency v) {
    forWrite(ldx).onlineRechercheKosten = v;
}
bool clsResult::OnlineLogos(qint16 ldx) const {
    return storedList(ldx).onlineLogos;
}
void clsResult::setOnlineLogos(qint16 ldx, bool v) {
    forWrite(ldx).onlineLogos = v;
}
qint16 clsResult::OnlineLogosAnzahl(qint16 ldx) const {
    return storedList(ldx).onlineLogosAnzahl;
}
void clsResult::setOnlineLogosAnzahl(qint16 ldx, qint16 v) {
    forWrite(ldx).onlineLogosAnzahl = v;
}
Currency clsResult::OnlineLogosKosten(qint16 ldx) const {
    return storedList(ldx).onlineLogosKosten;
}
void clsResult::setOnlineLogosKosten(qint16 ldx, Currency v) {
    forWrite(ldx).onlineLogosKosten = v;
}
OleDate clsResult::LastRun(qint16 ldx) const {
    return storedList(ldx).lastRun;
}
// Storing 0 lets the next setRecherchetyp stamp the current time again.
void clsResult::setLastRun(qint16 ldx, OleDate v) {
    forWrite(ldx).lastRun = v;
}
// Returns a copy; changing it does not affect the stored orders.
QList<clsResult::UnbestaetigterAuftrag> clsResult::UnbestaetigteAuftraege(qint16 ldx) const {
    return storedList(ldx).unbestaetigt;
}
// Replaces the whole list as given, without the tests for blank numbers and duplicates that
// addUnbestaetigterAuftrag makes.
void clsResult::setUnbestaetigteAuftraege(qint16 ldx, const QList<UnbestaetigterAuftrag>& v) {
    forWrite(ldx).unbestaetigt = v;
}
void clsResult::addUnbestaetigterAuftrag(qint16 ldx, const UnbestaetigterAuftrag& order) {
    // Tested before forWrite, so an order without a number does not add a list either. A duplicate
    // is found only afterwards, when the list may already have been created.
    if (order.auftragsNr.trimmed().isEmpty()) return;
    QList<UnbestaetigterAuftrag>& orders = forWrite(ldx).unbestaetigt;
    if (!orders.contains(order)) orders << order;
}

// ---- Whole-result accessors with side effects -------------------------------------------

void clsResult::setSachbearbeiter(const QString& value) {
    // Compared before the assignment, and unlike in setName, filling an empty value counts as a
    // change.
    if (value != m_sachbearbeiter) m_geaendert = true;
    m_sachbearbeiter = value;
}

void clsResult::setPruefer(const QString& value) {
    // An equal value leaves the flag as it is and does not clear an earlier change.
    if (value != m_pruefer) m_geaendert = true;
    m_pruefer = value;
}

} // namespace hvx
