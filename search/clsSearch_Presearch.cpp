// The presearch: the words of the expression's mark terms against the register's most
// frequent words, one list per register, merged on demand into list 0 whose entries carry
// the user's choice. The searches then ask list 0 which words to leave out.

#include "search/clsSearch.h"

#include "common/ExpressionQuotes.h"
#include "common/modUmwandlung.h"
#include "search/ConnectionString.h"

#include "common/clsKlassen.h"
#include "platform/Ansi.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "similarity/Similarity.h"

namespace hvx {

// Creates a register's list on first use, so an empty slot marks a register that was not
// presearched yet; the merge skips such slots. Index 0 is the merged list, the indexes above it
// belong to the registers.
clsPresearchResult& clsSearch::presearchList(int index) {
    checkedBestand(index);
    if (!m_PresearchListe[index]) m_PresearchListe[index] = std::make_unique<clsPresearchResult>();
    return *m_PresearchListe[index];
}

// Fills the register's list with entries "word|count", highest count first; PreSearch takes them
// apart at the bar. The list is emptied before the database is opened, so a failed open leaves no
// words from an earlier call behind.
void clsSearch::BuildStopwortListe(qint32 Bestand, const QList<int>& klassen) {
    checkedBestand(Bestand);
    QStringList& list = m_StopwortListe[Bestand];
    list.clear();
    // A minimum of 0 counts as not set. The 25 is written back to the member and so holds for
    // later calls too.
    if (m_Presearch_StopwortMinimum == 0) m_Presearch_StopwortMinimum = 25;
    const QString bb = modUmwandlung::ZeroPad(Bestand, 2);
    db::Connection connection;
    guard(connection);
    try {
        connection.setConnectionTimeout(300);
        connection.open(ConnectionString(bb, 0, false, m_ServerDB ? QString() : m_Indexpath + WordDatabaseFileName(bb), true));
    } catch (const RuntimeError&) {
        return; // no word database: no frequent words, nothing reported
    }
    QString condition;
    // An empty list and the full set of 45 classes both add no condition. Classes 3 and 12 give "
    // and (K03>0 or K12>0)", so a word counts as soon as one wanted class uses it.
    if (!klassen.isEmpty() && klassen.size() < 45) {
        for (int c : klassen)
            condition += (condition.isEmpty() ? QStringLiteral("(") : QStringLiteral(" or ")) + u'K' +
                         modUmwandlung::ZeroPad(c, 2) + QStringLiteral(">0");
        condition = QStringLiteral(" and ") + condition + u')';
    }
    try {
        db::Recordset rs = connection.execute(QStringLiteral("select Wort, Anzahl from t_Marke_Wort where Anzahl >= ") +
                                              QString::number(m_Presearch_StopwortMinimum) + condition +
                                              QStringLiteral(" order by Anzahl desc"));
        while (!rs.eof()) {
            list << NullTrim(rs.value(QStringLiteral("Wort"))) + u'|' + NullTrim(rs.value(QStringLiteral("Anzahl")));
            rs.moveNext();
            DoEvents();
        }
    } catch (const RuntimeError&) {
        // A read error ends the load with the rows read so far.
    }
}

// Handles each OR part on its own: parse it, collect its words and classes, load the matching
// frequent words and compare. The findings of all parts gather in the one list emptied at the
// start. Parsing overwrites the m_Term fields, so afterwards they describe the last part parsed.
void clsSearch::PreSearch(qint32 Bestand, const QString& Suchstring) {
    // A quoted value is the user's text: its "OR" cuts nothing ("MAR ~ 'ROT OR BLAU'").
    const QStringList parts = expressionquotes::splitOutside(Suchstring, QStringLiteral(" OR "), Qt::CaseSensitive,
                                                             expressionquotes::Keep::AllQuoted);
    clsPresearchResult& list = presearchList(Bestand);
    list.Init();
    // The register's list changes here, so list 0 no longer fits it; the next PresearchResult call
    // that reads list 0 merges again.
    m_PresearchGemischt = false;
    for (const QString& part : parts) {
        if (!part.contains(QLatin1String("MAR ~"))) continue;
        QString formel;
        qint32 kind = 0;
        const qint32 keptError = m_ErrorCode;
        ParseSuchstring(part, formel, kind);
        (void)keptError;
        QString text;
        clsKlassen first, second;
        bool hasClass = false;
        for (qint32 i = 1; i <= m_TermAnzahl; ++i) {
            const QString value = m_TermWert.value(i);
            if (m_TermFeld.value(i) == 0) {
                // A value of several words is also tried as one word: "ROT BLAU" turns the text
                // into "ROTBLAU ROT BLAU". presearchSearchWords forms the same variants, which the
                // lookup of the stored pairs depends on.
                if (value.contains(u' ')) {
                    QString joined = value;
                    joined.remove(u' ');
                    text = vb::Trim(text + u' ' + joined);
                }
                text = vb::Trim(text + u' ' + value);
            } else if (m_TermFeld.value(i) == 10) {
                hasClass = true;
                // "second" holds the classes of this term alone, while "first" collects them over
                // all class terms of the part.
                second.setBinary(value);
                for (int c = 1; c <= 45; ++c)
                    if (second.Klasse(c)) first.setKlasse(c, true);
            }
        }
        QList<int> klassen;
        // Without a class term all 45 classes are listed, which BuildStopwortListe takes as no
        // restriction.
        for (int c = 1; c <= 45; ++c)
            if (!hasClass || first.Klasse(c)) klassen << c;
        // Upper case, as the frequent words are stored and as the similarity server expects.
        const QStringList searchWords = UCase(text).split(u' ');
        // Loaded anew for each part, as the classes can differ from part to part.
        BuildStopwortListe(Bestand, klassen);
        const QStringList frequent = m_StopwortListe[Bestand];
        const ::Similarity& server = similarityServer();
        for (const QString& item : frequent) {
            const QString w = item.section(u'|', 0, 0);
            const qint16 anzahl = qint16(vb::CInt(vb::Val(item.section(u'|', 1))));
            for (const QString& s : searchWords) {
                // An identical word gets code 10 without asking the similarity server; for other
                // words a code of 0 or less means no match.
                const qint32 code = s == w ? 10 : server.Filter(s, w, m_SimTyp);
                if (code > 0) {
                    // For search word ROT, frequent word ROTE, count 120 and code 7 the entry
                    // reads "ROT~ROTE|120|1||7". PresearchIgnores builds the same "ROT~ROTE" pair
                    // to find the user's choice.
                    list.Add(s + u'~' + w + u'|' + QString::number(anzahl) + QStringLiteral("|1||") + QString::number(code));
                    // The first search word that matches takes the frequent word, so it is listed
                    // once per part, and the joined form of a value comes before its single words.
                    break;
                }
            }
            DoEvents();
        }
    }
    m_PresearchGemischt = false;
}

// Rebuilds list 0 from nothing. Each word is added together with its register number, so that
// counts can also be asked for by register.
void clsSearch::MergePresearchListen() {
    clsPresearchResult& merged = presearchList(0);
    merged.Init();
    for (int b = 1; b <= kMaxBestand; ++b) {
        if (!m_PresearchListe[b]) continue;
        const clsPresearchResult& l = *m_PresearchListe[b];
        for (qint32 a = 1; a <= l.Count(); ++a) merged.AddWortBestand(b, l.Wort(a), l.Anzahl(a), l.Filter(a));
    }
    const qint32 n = merged.Count();
    // Exchange sort by falling count: 5, 9, 7 becomes 9, 5, 7 and then 9, 7, 5. Entries of equal
    // count are not exchanged with each other.
    for (qint32 i = 1; i <= n - 1; ++i)
        for (qint32 j = i + 1; j <= n; ++j)
            if (merged.Anzahl(i) < merged.Anzahl(j)) merged.Swap(i, j);
    // Set last, so that the accessors stop merging. Otherwise each call would rebuild list 0 and
    // drop the choice made through setPresearchResult_Auswahl.
    m_PresearchGemischt = true;
}

void clsSearch::PresearchResult_Clear() {
    for (int i = 0; i <= kMaxBestand; ++i)
        if (m_PresearchListe[i]) m_PresearchListe[i]->Init();
    m_PresearchGemischt = false;
}

void clsSearch::PresearchResult_Add(const QString& Wort) {
    m_PresearchGemischt = false;
    clsPresearchResult& l = presearchList(0);
    // "|" would shift the fields of the entry text.
    QString w = Wort;
    w.replace(u'|', u' ');
    // The word is stored without a "~" pair, the form PresearchIgnores asks for in its first
    // lookup.
    l.Add(w + QStringLiteral("|999|0||99"));
    l.BuildIgnore();
}

qint32 clsSearch::PresearchResult_Count() {
    if (!m_PresearchGemischt) MergePresearchListen();
    return presearchList(0).Count();
}

QString clsSearch::PresearchResult_Wort(qint32 Index) {
    if (!m_PresearchGemischt) MergePresearchListen();
    return presearchList(0).Wort(Index);
}

// Register 0 asks for the total. The counts by register are one text split at ";", with the
// register number as position: in ";12;0;30" register 3 has 30. An index outside the list or a
// register beyond the text gives 0.
qint16 clsSearch::PresearchResult_Anzahl(qint32 Bestand, qint32 Index) {
    if (!m_PresearchGemischt) MergePresearchListen();
    const clsPresearchResult& l = presearchList(0);
    if (Index < 1 || Index > l.Count()) return 0;
    if (Bestand == 0) return l.Anzahl(Index);
    if (Bestand < 1) return 0;
    const QStringList parts = l.AnzahlBestand(Index).split(u';');
    if (Bestand >= parts.size()) return 0;
    return qint16(vb::CInt(vb::Val(parts.at(Bestand))));
}

bool clsSearch::PresearchResult_Auswahl(qint32 Index) {
    if (!m_PresearchGemischt) MergePresearchListen();
    return presearchList(0).Auswahl(Index);
}

// Merges first, so that Index refers to the sorted order the caller sees and the choice lands in a
// list that is up to date.
void clsSearch::setPresearchResult_Auswahl(qint32 Index, bool value) {
    if (!m_PresearchGemischt) MergePresearchListen();
    presearchList(0).setAuswahl(Index, value);
}

} // namespace hvx
