// The single-mark check: every mark text of a register against one search word in normal
// form, and the near-identity test of two words.

#include "search/clsSearch.h"

#include "search/ConnectionString.h"
#include "search/NormalizeText.h"
#include "search/SearchRun.h"

#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "similarity/Similarity.h"

namespace hvx {

// Rates the marks of one register and keeps the hits as packed text in that register's result
// list. SearchMarke parses the expression into the m_Term fields, builds one search word from
// their values and passes it with each mark read to CheckSimilarity, whose code above 0 makes the
// mark a hit. GetErgebnis unpacks the entries, so both must agree on the separators. SehrAehnlich
// stands apart: it compares two words by letter position, without the similarity server.
void clsSearch::SearchMarke(qint32 Bestand, const QString& Suchstring) {
    QString formel;
    qint32 kind = 0;
    ParseSuchstring(Suchstring, formel, kind);
    QString text;
    for (qint32 i = 1; i <= m_TermAnzahl; ++i) {
        if (m_TermFeld.value(i) != 0) continue;
        const QString value = m_TermWert.value(i);
        // A value of several words goes in joined and then as written: "ROT BLAU" adds "ROTBLAU
        // ROT BLAU".
        if (value.contains(u' ')) {
            QString joined = value;
            joined.remove(u' ');
            text = vb::Trim(text + u' ' + joined);
        }
        text = vb::Trim(text + u' ' + value);
    }
    const QString suchWort = modUmwandlung::NormalizeText(text, true);

    const QString joinedSql = SQLStringJoin(Bestand);
    QString statement = QStringLiteral("select t_Marke.Id, Marke from t_marke");
    if (joinedSql.contains(QLatin1String("t_Klassen"))) {
        const qsizetype at = joinedSql.indexOf(QLatin1String("(t_Klassen.K"));
        // The tail of the joined statement, from its first class condition on, becomes the filter
        // here; (0=0) keeps the where clause valid if there is none.
        statement = QStringLiteral("select t_Marke.Id, Marke from t_marke inner join t_klassen on t_marke.id=t_klassen.id where ") +
                    (at >= 0 ? joinedSql.mid(at) : QStringLiteral("(0=0)"));
    }
    clsCollection& list = Ergebnis(Bestand);
    // Emptied before the connection opens, so a failed search leaves no hits of an earlier one.
    list.Clear();
    db::Connection connection;
    guard(connection);
    connection.setConnectionTimeout(300);
    connection.open(ConnectionString(QString::number(Bestand), 0, false, QString(), false));
    db::Recordset rs = connection.execute(statement);
    while (!rs.eof()) {
        const QVariant marke = rs.value(QStringLiteral("Marke")), idValue = rs.value(QStringLiteral("Id"));
        if (marke.isNull() || idValue.isNull()) throw RuntimeError(94, QStringLiteral("Unzulässige Verwendung von Null"));
        QString treffer;
        const qint16 code = CheckSimilarity(marke.toString(), suchWort, treffer);
        if (code > 0) {
            const QString id = vb::Trim(idValue.toString());
            const QString t = searchrun::hitText(treffer);
            // Mark 17 hit by ROT with code 11 is stored as "17|ROT\tROT|11".
            list.Add(id + u'|' + t + u'\t' + t + u'|' + QString::number(code), id);
        }
        rs.moveNext();
        DoEvents();
    }
    rs.close();
    connection.close();
}

qint16 clsSearch::CheckSimilarity(const QString& Markentext, const QString& SuchWort, QString& Treffer) {
    Treffer.clear();
    if (m_CheckStopwords.isEmpty())
        m_CheckStopwords = {"DER", "DIE", "DAS", "UND", "MIT", "ODER", "ICH"};
    const QString m = vb::Trim(UCase(Markentext));
    const QStringList words = m.split(u' ');
    if (SuchWort == m) {
        Treffer = SuchWort;
        return 10;
    }
    QString compact = m;
    compact.remove(u' ');
    // Blanks are ignored, so a hit may span words: "OTBLAU" is found in "ROT BLAU".
    if (SuchWort.size() > 5 && compact.contains(SuchWort)) {
        Treffer = SuchWort;
        return 13;
    }
    ::Similarity& server = similarityServer();
    for (const QString& v : words) {
        if (v == SuchWort) {
            Treffer = v;
            return 11;
        }
        // A stop word still counts when it equals the search word; it is only kept from the
        // similarity filter.
        if (m_CheckStopwords.contains(v)) continue;
        const qint32 code = server.Filter(v, SuchWort, 0);
        if (code > 0) {
            Treffer = v;
            return qint16(code);
        }
    }
    // With a single word the joined text is that word again, which the loop has already dealt
    // with.
    if (words.size() <= 1) return 0;
    const qint32 code = server.Filter(compact, SuchWort, 0);
    if (code > 0) {
        Treffer = compact;
        return qint16(code);
    }
    return 0;
}

bool clsSearch::SehrAehnlich(const QString& A, const QString& B) {
    const qsizetype la = A.size(), lb = B.size();
    if (std::abs(la - lb) > 1) return false;
    if (la <= 3 || lb <= 3) return false;
    // A's length sets the measure in all passes: 3 matches for 4 letters, 4 for 5, 5 for 6.
    // Swapping the arguments can therefore change the result.
    auto enough = [la](int j) { return la == 4 ? j >= 3 : double(j) >= 0.8 * double(la); };
    if (la <= lb) {
        int j = 0;
        for (qsizetype i = 0; i < la; ++i) j += A.at(i) == B.at(i) ? 1 : 0;
        if (enough(j)) return true;
    }
    // Allows for one extra letter in B: "ROTE" and "GROTE" match nowhere by position, but all four
    // letters match one place on. The lengths differ by exactly 1 here, so i + 1 stays inside B.
    if (la < lb) {
        int j = 0;
        for (qsizetype i = 0; i < la; ++i) j += (A.at(i) == B.at(i) || A.at(i) == B.at(i + 1)) ? 1 : 0;
        if (enough(j)) return true;
    }
    if (lb < la) {
        int j = 0;
        for (qsizetype i = 0; i < lb; ++i) j += (B.at(i) == A.at(i) || B.at(i) == A.at(i + 1)) ? 1 : 0;
        if (enough(j)) return true;
    }
    return false;
}

void clsSearch::GetErgebnis(qint32 Bestand, qint32 Index, QString& ID, QString& Treffer, qint16& Filter) {
    const clsCollection& list = Ergebnis(Bestand);
    // Index counts from 1; outside the list the outputs are cleared, not left as they were.
    if (list.Count() < Index || Index < 1) {
        ID.clear();
        Treffer.clear();
        Filter = 0;
        return;
    }
    const QStringList f = list.Value(Index).split(u'|');
    ID = f.value(0);
    Treffer = f.value(1).section(u'\t', 0, 0);
    Filter = vb::CInt(vb::Val(f.value(2)));
}

} // namespace hvx
