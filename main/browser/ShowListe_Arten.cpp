/*
 * Turns a list's kind of search into a kind of grid, and that kind into column definitions and row
 * cells, with no grid widget involved. layoutOf is the one table that ties a kind to its caption
 * numbers and "id" column. ZeileFor fills the cells in the order in which Spalten lays out the
 * columns, so the two must change together. ParseKey takes apart a node key of the form that a row
 * carries in its last cell.
 */
#include "main/browser/ShowListe_Arten.h"

#include "main/browser/Antworten.h"
#include "main/core/modTexte.h"
#include "result/model/clsMarken.h"

namespace hvx::ShowListe {

namespace {

// Caption numbers of "id", "hit", "col1", "col2", "col3" (0: no caption), the width of "id".
struct Layout {
    qint32 id, hit, col1, col2, col3;
    int idWidth;
    bool idShown;
};

Layout layoutOf(Art art) {
    switch (art) {
    case Art::Firmen: return {1, 2, 3, 4, 5, 100, true};
    case Art::Titel: return {11, 12, 13, 14, 15, 0, false};
    case Art::Slogans: return {0, 31, 32, 33, 34, 0, false};
    }
    // Reached only by a value outside the enum: the caption numbers are then 0, which gives blank
    // captions, and "id" stays hidden.
    return {};
}

QString caption(qint32 nr, const QString& sprache) {
    return nr == 0 ? QString() : vantrel::modTexte::SpaltenText(nr, sprache);
}

} // namespace

std::optional<Art> ArtOf(hvxRecherchetyp typ) {
    switch (typ) {
    case hvx_recherche_Firmen: return Art::Firmen;
    case hvx_recherche_Titel: return Art::Titel;
    case hvx_recherche_Slogans: return Art::Slogans;
    default: return std::nullopt;
    }
}

QList<Spalte> Spalten(Art art, bool trefferVorhanden, const QString& sprache) {
    const Layout l = layoutOf(art);
    return {
        {QStringLiteral("pic"), QString(), 20, true},
        {QStringLiteral("id"), caption(l.id, sprache), l.idWidth, l.idShown},
        {QStringLiteral("hit"), caption(l.hit, sprache), trefferVorhanden ? 150 : 0, trefferVorhanden},
        {QStringLiteral("col1"), caption(l.col1, sprache), 0, true},
        {QStringLiteral("col2"), caption(l.col2, sprache), 250, true},
        {QStringLiteral("col3"), caption(l.col3, sprache), 300, true},
        {QStringLiteral("key"), QString(), 0, false},
    };
}

int SplitWidth(int viewportWidth, int picWidth, int idWidth, int hitWidth, int col2Width) {
    const int rest = viewportWidth - idWidth - picWidth - hitWidth - col2Width;
    // A viewport of 1000 with 20, 100, 0 and 250 taken leaves 630, so 315 each. At 800 the rest is
    // 430 and the fixed 250 applies, so the two columns together are wider than the rest.
    return rest <= 500 ? 250 : rest / 2;
}

std::pair<QString, QString> AnswerPicture(hvx_Antwort antwort) {
    const Antworten::Bild bild = Antworten::BildOf(antwort);
    return {bild.grid, bild.gridText};
}

Zeile ZeileFor(Art art, clsMarken& m, qint32 mdx, const QString& key) {
    const auto [picture, sortText] = AnswerPicture(m.Antwort(mdx));
    QString id, col1, col2, col3;
    switch (art) {
    case Art::Firmen:
        id = m.FirmenHrNr(mdx);
        col1 = m.FirmenName(mdx);
        // The trim drops the joining blank when either part is empty.
        col2 = (m.FirmenPlz(mdx) + QLatin1Char(' ') + m.FirmenOrt(mdx)).trimmed();
        col3 = m.FirmenStand(mdx);
        break;
    case Art::Titel:
        id = m.TitelId(mdx);
        col1 = m.Titel(mdx);
        col2 = m.TitelISBN(mdx);
        col3 = m.TitelStand(mdx);
        break;
    case Art::Slogans:
        id = m.Id(mdx);
        col1 = m.Slogan(mdx);
        col2 = m.SloganFirma(mdx);
        col3 = m.SloganBranche(mdx);
        break;
    }
    return {picture, {sortText, id, m.Treffer(mdx), col1, col2, col3, key}};
}

bool ParseKey(const QString& key, qint16& ldx, qint16& bdx, qint32& mdx) {
    if (!key.startsWith(QLatin1Char('L'))) return false;
    const qsizetype b = key.indexOf(QLatin1Char('B'));
    const qsizetype m = key.indexOf(QLatin1Char('M'));
    // By now b is not negative, so m < b also catches a key without "M" (m is -1). For "L1B75M3" b
    // is 2 and m is 5, which cuts out "1", "75" and "3".
    if (b < 0 || m < b) return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int l = key.mid(1, b - 1).toInt(&ok1);
    const int r = key.mid(b + 1, m - b - 1).toInt(&ok2);
    const qint64 e = key.mid(m + 1).toLongLong(&ok3);
    // The upper limits are those of qint16 and qint32, so the casts below cannot wrap. The outputs
    // are written only after this check; on false the caller's values stay as they were.
    if (!ok1 || !ok2 || !ok3 || l < 0 || l > 32767 || r < 0 || r > 32767 || e < 0 || e > 0x7fffffff) return false;
    ldx = qint16(l);
    bdx = qint16(r);
    mdx = qint32(e);
    return true;
}

} // namespace hvx::ShowListe
