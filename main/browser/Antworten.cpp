/*
 * Reads and writes the answer of a single mark. SetByKey and SetByMenu both resolve the node key
 * through markenOf, which raises before anything is written, and then compare the stored answer
 * with the new one, since after the write a change could no longer be told. AntwortOfText and
 * BildOf are the lookups on either side: character to answer, and answer to pictures.
 */
#include "main/browser/Antworten.h"

#include "main/browser/ShowListe_Arten.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"

namespace hvx::Antworten {

namespace {

// Splits "L1B15M3" into list 1, register list 15 and mark 3, and hands back the 3 in mdx. The
// reference does not own the marks, so it is good only as long as result holds them.
clsMarken& markenOf(clsResult& result, const QString& key, qint32& mdx) {
    qint16 ldx = 0, bdx = 0;
    if (!ShowListe::ParseKey(key, ldx, bdx, mdx)) throw RuntimeError(err::InvalidProcedureCall);
    clsMarken& m = *result.Bestand(ldx)->Marken(bdx);
    (void)m.Antwort(mdx); // a mark number outside the list raises before anything is written
    if (mdx < 1 || mdx > m.AnzMarken()) throw RuntimeError(err::SubscriptOutOfRange);
    return m;
}

} // namespace

std::optional<hvx_Antwort> AntwortOfText(const QString& text) {
    if (text.size() != 1) return std::nullopt;
    const QString c = UCase(text);
    if (c == QLatin1String("J") || c == QLatin1String("Y")) return hvx_antwort_Ja;
    if (c == QLatin1String("N")) return hvx_antwort_Nein;
    if (c == QLatin1String("U")) return hvx_antwort_Hinweis;
    if (c == QLatin1String(" ")) return hvx_antwort_Unbeantwortet;
    return std::nullopt;
}

Bild BildOf(hvx_Antwort antwort) {
    switch (antwort) {
    case hvx_antwort_Ja: return {"green", " ", "green", "green"};
    case hvx_antwort_Nein: return {"red", "   ", "red", "red"};
    case hvx_antwort_Hinweis: return {"yellow", "  ", "yellow", "yellow"};
    // A value outside the three cases above shows as Unbeantwortet.
    default: return {"white", "    ", QString(), "white"};
    }
}

void SetByKey(clsResult& result, const QString& key, hvx_Antwort antwort) {
    qint32 mdx = 0;
    clsMarken& m = markenOf(result, key, mdx);
    if (m.Antwort(mdx) != antwort) result.setGeaendert(true);
    m.setAntwort(mdx, antwort);
}

bool SetByMenu(clsResult& result, const QString& key, hvx_Antwort antwort) {
    qint32 mdx = 0;
    clsMarken& m = markenOf(result, key, mdx);
    if (m.Antwort(mdx) == antwort) return false;
    m.setAntwort(mdx, antwort);
    result.setGeaendert(true);
    return true;
}

} // namespace hvx::Antworten
