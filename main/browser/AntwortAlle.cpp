/*
 * Answers the matching hits of a list by plain substring search: Suchtext turns the whole-word
 * rule into blanks around the search text, Passt puts blanks around the hit word, and
 * SetAntwortAlle writes the answer wherever the one occurs in the other. Passt folds only the hit
 * word, so its first argument must already have gone through Suchtext. Showing the new answers is
 * left to the callback and the caller.
 */
#include "main/browser/AntwortAlle.h"

#include "common/SearchFold.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/tree/TreeBuild.h"

#include <exception>

namespace hvx::AntwortAlle {

// The cell text is one to four blanks, which sorts the picture column Ja, Hinweis, Nein,
// Unbeantwortet. It must equal the gridText of Antworten::BildOf, or rows answered by bar and by
// key would sort apart.
std::optional<Taste> TasteOf(const QString& key) {
    if (key == QLatin1String("J"))
        return Taste{hvx_antwort_Ja, QStringLiteral("green"), QStringLiteral("green"), QStringLiteral(" ")};
    if (key == QLatin1String("N"))
        return Taste{hvx_antwort_Nein, QStringLiteral("red"), QStringLiteral("red"), QStringLiteral("   ")};
    if (key == QLatin1String("U"))
        return Taste{hvx_antwort_Hinweis, QStringLiteral("yellow"), QStringLiteral("yellow"), QStringLiteral("  ")};
    if (key == QLatin1String(" "))
        return Taste{hvx_antwort_Unbeantwortet, QString(), QStringLiteral("white"), QStringLiteral("    ")};
    return std::nullopt;
}

namespace {

// A text in search form with every run of blanks made one and no blank at either end.
QString comparable(const QString& text) {
    const QStringList words = searchfold::fold(text).split(u' ', Qt::SkipEmptyParts);
    return words.join(u' ');
}

} // namespace

QString Suchtext(const QString& text) {
    QString s = comparable(text);
    // A lone "*" is used up here and ends as " ", which every framed hit word contains; an empty
    // text ends as two blanks, found only in a hit word that is empty in search form.
    if (s.startsWith(QLatin1Char('*'))) s.remove(0, 1);
    else s.prepend(QLatin1Char(' '));
    if (s.endsWith(QLatin1Char('*'))) s.chop(1);
    else s.append(QLatin1Char(' '));
    return s;
}

bool Passt(const QString& suchtext, const QString& treffer) {
    const QString framed = QLatin1Char(' ') + comparable(treffer) + QLatin1Char(' ');
    return framed.contains(suchtext, Qt::CaseSensitive);
}

int SetAntwortAlle(clsResult& result, qint16 ldx, const QString& suchtext, hvx_Antwort answer,
                   const std::function<void(const QString& key)>& matched, const std::function<void()>& pump) {
    int count = 0;
    std::shared_ptr<clsBestand> bestand;
    try {
        bestand = result.Bestand(ldx);
    } catch (const std::exception&) {
        return 0;
    }
    for (qint16 bdx = 1; bdx <= bestand->AnzBestaende(); ++bdx) {
        std::shared_ptr<clsMarken> marken;
        qint32 anz = 0;
        try {
            marken = bestand->Marken(bdx);
            anz = marken->AnzMarken();
        } catch (const std::exception&) {
            continue;
        }
        for (qint32 mdx = 1; mdx <= anz; ++mdx) {
            try {
                if (Passt(suchtext, marken->Treffer(mdx))) {
                    marken->setAntwort(mdx, answer);
                    ++count;
                    if (matched)
                        matched(TreeBuild::markKey(ldx, bdx, mdx));
                }
            } catch (const std::exception&) {
            }
            if (pump) pump();
        }
    }
    return count;
}

} // namespace hvx::AntwortAlle
