#include "main/browser/ModMerge.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "platform/Currency.h"
#include "platform/ErrorPrompt.h"
#include "platform/FormatService.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <memory>
#include <set>

namespace hvx::ModMerge {

namespace {

// One hit of a source list: its register slot and its mark number there.
struct Ref {
    qint16 slot = 0;
    qint32 mdx = 0;
};

// The hits of one source list in slot order, and where each id occurs.
struct SourceList {
    qint16 ldx = 0;
    std::shared_ptr<clsBestand> bestand;
    QList<Ref> hits;
    QHash<QString, QList<Ref>> byId;

    clsMarken& marken(qint16 slot) const { return *bestand->Marken(slot); }
    QString id(const Ref& r) const { return marken(r.slot).Id(r.mdx); }
};

SourceList readSource(clsResult& result, qint16 ldx) {
    SourceList list;
    list.ldx = ldx;
    list.bestand = result.Bestand(ldx);
    if (result.AnzMarken(ldx) <= 0) return list; // an empty list takes part with no hits
    for (qint16 s = 1; s <= list.bestand->AnzBestaende(); ++s) {
        if (!list.bestand->IsAktiv(s)) continue;
        clsMarken& m = *list.bestand->Marken(s);
        for (qint32 i = 1; i <= m.AnzMarken(); ++i) {
            const Ref r{s, i};
            list.hits.append(r);
            list.byId[m.Id(i)].append(r);
        }
    }
    return list;
}

// Which hit of a matched pair supplies the fields: a is the one already taken (list 1 or
// the new list), b the newcomer (list 2).
bool bWins(clsMarken& ma, qint32 ia, clsMarken& mb, qint32 ib, const bool* listOnline /* [2] or null */) {
    const FormatService& de = FormatService::german();
    const QDate da = de.parseDate(ma.Stand(ia).trimmed());
    const QDate db = de.parseDate(mb.Stand(ib).trimmed());
    if (da.isValid() && db.isValid()) {
        if (da != db) return db > da;
        if (mb.OnlineUpdate(ib)) return true;
        if (ma.OnlineUpdate(ia)) return false;
        if (listOnline) {
            if (listOnline[1]) return true;
            if (listOnline[0]) return false;
        }
        return true;
    }
    return !ma.OnlineUpdate(ia);
}

// The new list while it is being built: nothing of it is in the result yet.
class Scratch {
public:
    Scratch() : m_bestand(std::make_shared<clsBestand>()) {}

    std::shared_ptr<clsBestand> bestand() const { return m_bestand; }
    qint32 total() const { return m_total; }
    bool has(const QString& id) const { return m_byId.contains(id); }

    // Appends hit r of `src` to slot `slot` of the new list with `answer`.
    void append(const SourceList& src, const Ref& r, qint16 slot, hvx_Antwort answer) {
        if (m_total >= clsMarken::kMaxMarken) throw RuntimeError(err::Overflow);
        clsBestand& source = *src.bestand;
        m_bestand->setIsAktiv(slot, true);
        m_bestand->setBestandsIndex(slot, source.BestandsIndex(r.slot));
        m_bestand->setStand(slot, source.Stand(r.slot));
        clsMarken& target = *m_bestand->Marken(slot);
        const qint32 k = qint32(target.AnzMarken()) + 1;
        copyHit(src.marken(r.slot), r.mdx, target, k, answer);
        ++m_total;
        m_byId.insert(target.Id(k), Placed{slot, k, src.ldx});
    }

    // Settles hit r of `src` against the copy of the same id already taken: when r wins,
    // it replaces that copy in place with the combined answer.
    void settle(const SourceList& src, const Ref& r) {
        Placed& p = m_byId[src.id(r)];
        clsMarken& target = *m_bestand->Marken(p.slot);
        clsMarken& source = src.marken(r.slot);
        if (!bWins(target, p.mdx, source, r.mdx, nullptr)) return;
        copyHit(source, r.mdx, target, p.mdx, CombinedAnswer(target.Antwort(p.mdx), source.Antwort(r.mdx)));
        p.ldx = src.ldx;
    }

    // Appends, or settles against the copy already taken.
    void put(const SourceList& src, const Ref& r) {
        if (has(src.id(r))) settle(src, r);
        else append(src, r, r.slot, src.marken(r.slot).Antwort(r.mdx));
    }

    // The source lists whose hits in the new list were updated online (or logos loaded
    // online), and how many such hits there are.
    void onlineTally(std::set<qint16>& recherche, qint32& rechercheAnz, std::set<qint16>& logos,
                     qint32& logosAnz) const {
        for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it) {
            clsMarken& m = *m_bestand->Marken(it->slot);
            if (m.OnlineUpdate(it->mdx)) {
                recherche.insert(it->ldx);
                ++rechercheAnz;
            }
            if (m.OnlineLogo(it->mdx)) {
                logos.insert(it->ldx);
                ++logosAnz;
            }
        }
    }

private:
    struct Placed {
        qint16 slot = 0;
        qint32 mdx = 0;
        qint16 ldx = 0; // the source list whose fields the hit carries
    };

    // The hit record the merge carries over, in this order; the answer first, which
    // creates the hit when k is one above the slot's count.
    static void copyHit(clsMarken& s, qint32 i, clsMarken& d, qint32 k, hvx_Antwort answer) {
        d.setAntwort(k, answer);
        d.setAnzahlTreffer(k, s.AnzahlTreffer(i));
        d.setBestand(k, s.Bestand(i));
        d.setFilter(k, s.Filter(i));
        d.setFormat(k, s.Format(i));
        d.setFundstelle(k, s.Fundstelle(i));
        d.setId(k, s.Id(i));
        d.setImageData(k, s.ImageData(i));
        d.setImageExist(k, s.ImageExist(i));
        d.setKlassen(k, s.Klassen(i));
        d.setMarke(k, s.Marke(i));
        d.setOnlineUpdate(k, s.OnlineUpdate(i));
        d.setRegNr(k, s.RegNr(i));
        d.setSatzNrBin(k, s.SatzNrBin(i));
        d.setSelText(k, s.SelText(i));
        d.setStand(k, s.Stand(i));
        d.setStatus(k, s.Status(i));
        d.setStringFix(k, s.StringFix(i));
        d.setStringVar(k, s.StringVar(i));
        d.setTreffer(k, s.Treffer(i));
        d.setWeitereTreffer(k, s.WeitereTreffer(i));
        d.setOnlineLogo(k, s.OnlineLogo(i));
    }

    std::shared_ptr<clsBestand> m_bestand;
    qint32 m_total = 0;
    QHash<QString, Placed> m_byId;
};

// Region B: one combined hit per mark found in both lists, in list 1's order and slot.
void takeBoth(Scratch& scratch, const SourceList& l1, const SourceList& l2, const bool listOnline[2]) {
    for (const Ref& i : l1.hits) {
        const QString id = l1.id(i);
        if (scratch.has(id)) continue;
        const auto partners = l2.byId.constFind(id);
        if (partners == l2.byId.cend()) continue;
        // Every copy of the mark in either list has its say in the answer.
        hvx_Antwort answer = hvx_antwort_Unbeantwortet;
        for (const Ref& r : l1.byId.value(id)) answer = CombinedAnswer(answer, l1.marken(r.slot).Antwort(r.mdx));
        for (const Ref& r : *partners) answer = CombinedAnswer(answer, l2.marken(r.slot).Antwort(r.mdx));
        const Ref j = partners->first();
        if (bWins(l1.marken(i.slot), i.mdx, l2.marken(j.slot), j.mdx, listOnline))
            scratch.append(l2, j, i.slot, answer);
        else
            scratch.append(l1, i, i.slot, answer);
    }
}

// The hits of `list` whose id `other` does not hold (other null: all of them).
void takeOnly(Scratch& scratch, const SourceList& list, const SourceList* other) {
    for (const Ref& r : list.hits)
        if (!other || !other->byId.contains(list.id(r))) scratch.put(list, r);
}

void copyOnline(clsResult& result, qint16 from, qint16 to) {
    result.setOnlineRecherche(to, result.OnlineRecherche(from));
    result.setOnlineRechercheAnzahl(to, result.OnlineRechercheAnzahl(from));
    result.setOnlineRechercheKosten(to, result.OnlineRechercheKosten(from));
    result.setOnlineLogos(to, result.OnlineLogos(from));
    result.setOnlineLogosAnzahl(to, result.OnlineLogosAnzahl(from));
    result.setOnlineLogosKosten(to, result.OnlineLogosKosten(from));
    result.setUnbestaetigteAuftraege(to, result.UnbestaetigteAuftraege(from));
}

// The online figures of the new list n: the lists searched online count from the start,
// every list whose online-updated hits made it into the new list joins them; each list's
// costs are added once.
void setOnline(clsResult& result, const Input& in, qint16 n, const Scratch& scratch) {
    const bool on1 = result.OnlineRecherche(in.liste1);
    const bool on2 = result.OnlineRecherche(in.liste2);
    std::set<qint16> recherche;
    std::set<qint16> logos;
    bool logosFlag = false;
    if (on1) recherche.insert(in.liste1), logos.insert(in.liste1), logosFlag |= result.OnlineLogos(in.liste1);
    if (on2) recherche.insert(in.liste2), logos.insert(in.liste2), logosFlag |= result.OnlineLogos(in.liste2);
    qint32 rechercheAnz = 0;
    qint32 logosAnz = 0;
    scratch.onlineTally(recherche, rechercheAnz, logos, logosAnz);
    if (recherche.empty() && logos.empty()) return;
    Currency kosten;
    for (qint16 l : recherche) kosten += result.OnlineRechercheKosten(l);
    Currency logoKosten;
    for (qint16 l : logos) logoKosten += result.OnlineLogosKosten(l);
    result.setOnlineRecherche(n, on1 || on2 || rechercheAnz > 0);
    result.setOnlineRechercheKosten(n, kosten);
    result.setOnlineLogos(n, logosFlag || logosAnz > 0);
    result.setOnlineLogosKosten(n, logoKosten);
    // The orders that may have been charged go with the costs they stand beside.
    std::set<qint16> costs = recherche;
    costs.insert(logos.begin(), logos.end());
    for (qint16 l : costs)
        for (const clsResult::UnbestaetigterAuftrag& o : result.UnbestaetigteAuftraege(l))
            result.addUnbestaetigterAuftrag(n, o);
    if (rechercheAnz > 0) result.setOnlineRechercheAnzahl(n, qint16(rechercheAnz));
    if (logosAnz > 0) result.setOnlineLogosAnzahl(n, qint16(logosAnz));
}

} // namespace

hvx_Antwort CombinedAnswer(hvx_Antwort a, hvx_Antwort b) {
    if (a == hvx_antwort_Ja || b == hvx_antwort_Ja) return hvx_antwort_Ja;
    if (a == hvx_antwort_Hinweis || b == hvx_antwort_Hinweis) return hvx_antwort_Hinweis;
    if (a == hvx_antwort_Nein || b == hvx_antwort_Nein) return hvx_antwort_Nein;
    return hvx_antwort_Unbeantwortet;
}

QString ErrorText(int number, const QString& description) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Ein Fehler ist aufgetreten!") + crlf + crlf +
           QStringLiteral("Modul:         frmZusammenfügen.cmdOK_Click") + crlf + QStringLiteral("Fehler:        ") +
           QString::number(number) + crlf + QStringLiteral("Beschreibung:  ") + description + crlf;
}

Outcome Merge(clsResult& result, const Input& in, ErrorPrompt& prompt, const QString& sprache,
              const BuildTreePort& buildTree) {
    try {
        // The list number is the first count that could overflow; nothing is built before.
        if (result.AnzListen() >= clsMarken::kMaxMarken) throw RuntimeError(err::Overflow);
        const qint16 n = qint16(result.AnzListen() + 1);
        const SourceList l1 = readSource(result, in.liste1);
        const SourceList l2 = readSource(result, in.liste2);
        const QString key = in.regionKey;
        const bool listOnline[2] = {result.OnlineRecherche(in.liste1), result.OnlineRecherche(in.liste2)};

        Scratch scratch;
        bool copyOnline1 = false;
        bool copyOnline2 = false;
        if (key == QLatin1String("010")) {
            takeBoth(scratch, l1, l2, listOnline);
        } else if (key == QLatin1String("111")) {
            takeOnly(scratch, l1, nullptr);
            takeOnly(scratch, l2, nullptr);
        } else if (key == QLatin1String("100") || key == QLatin1String("001") || key == QLatin1String("101")) {
            if (key != QLatin1String("001")) takeOnly(scratch, l1, &l2);
            if (key != QLatin1String("100")) takeOnly(scratch, l2, &l1);
        } else if (key == QLatin1String("110")) {
            takeOnly(scratch, l1, nullptr);
            copyOnline1 = true;
        } else if (key == QLatin1String("011")) {
            takeOnly(scratch, l2, nullptr);
            copyOnline2 = true;
        }

        if (scratch.total() == 0) {
            const QString title = ProgrammName();
            if (!in.loeschen) {
                prompt.ask(title, modSprache::GetText(7, 104, sprache), PromptButtons::OK, PromptIcon::None);
                return {End::StoppedByMessage, 0};
            }
            if (prompt.ask(title, modSprache::GetText(7, 103, sprache), PromptButtons::YesNo, PromptIcon::Question) !=
                PromptAnswer::Yes)
                return {End::StoppedByNo, 0};
            result.setRecherchetyp(in.liste1, hvx_recherche_None);
            result.setRecherchetyp(in.liste2, hvx_recherche_None);
            if (buildTree) buildTree(0, false);
            return {End::Merged, 0};
        }

        // Success from here on: the new list joins the result in one go.
        result.setName(n, in.name.trimmed());
        result.setBemerkungListe(n, modSprache::GetText(7, 101, sprache) + result.Name(in.liste1) +
                                        modSprache::GetText(7, 102, sprache) + result.Name(in.liste2));
        if (copyOnline1 || copyOnline2) copyOnline(result, copyOnline1 ? in.liste1 : in.liste2, n);
        else setOnline(result, in, n, scratch);
        result.setVantrelGo(n, result.VantrelGo(in.liste1) || result.VantrelGo(in.liste2));
        result.setBestand(n, scratch.bestand());
        result.setAnzMarken(n, qint16(scratch.total()));
        if (in.sort == hvx_sortierung_Marke || in.sort == hvx_sortierung_RegNr) result.setSortierung(n, in.sort);
        result.setRecherchetyp(n, result.Recherchetyp(in.liste1));
        if (in.loeschen) {
            result.setRecherchetyp(in.liste1, hvx_recherche_None);
            result.setRecherchetyp(in.liste2, hvx_recherche_None);
            if (buildTree) buildTree(0, false);
        } else if (buildTree) {
            buildTree(n, true);
        }
        return {End::Merged, n};
    } catch (const RuntimeError& e) {
        prompt.ask(QStringLiteral("frmZusammenfügen.cmdOK_Click"), ErrorText(e.number(), e.description()),
                   PromptButtons::OK, PromptIcon::Critical);
    }
    return {End::StoppedByError, 0};
}

} // namespace hvx::ModMerge
