#include "result/render/clsMarken_TranslateHistorie.h"

#include <vector>

namespace hvx::historientexte {

// The lists themselves, one table each (clsMarken_HistorieTexte.cpp).
std::span<const Paar> ListeIR();
std::span<const Paar> ListeEU();
std::span<const Paar> ListeDE();

std::span<const Paar> ListeFuer(QStringView Register) {
    if (Register == u"IR") return ListeIR();
    if (Register == u"EU") return ListeEU();
    if (Register == u"DE") return ListeDE();
    return {};
}

namespace {

// A stretch of the text under translation: German still open to the pairs, or English
// that a pair has put in and that no later pair may touch.
struct Stueck {
    QString text;
    bool english = false;
};

// Replaces every occurrence of `german` in the open stretches, splitting them around the
// English put in.
void ersetze(std::vector<Stueck>& stuecke, QStringView german, QStringView english) {
    std::vector<Stueck> neu;
    neu.reserve(stuecke.size());
    for (Stueck& s : stuecke) {
        if (s.english || !s.text.contains(german)) {
            neu.push_back(std::move(s));
            continue;
        }
        qsizetype from = 0;
        for (qsizetype at = s.text.indexOf(german); at >= 0; at = s.text.indexOf(german, from)) {
            if (at > from) neu.push_back({s.text.mid(from, at - from), false});
            neu.push_back({english.toString(), true});
            from = at + german.size();
        }
        if (from < s.text.size()) neu.push_back({s.text.mid(from), false});
    }
    stuecke = std::move(neu);
}

} // namespace

QString TranslateHistorie(QString& Text, const QString& Register) {
    const std::span<const Paar> liste = ListeFuer(Register);
    if (liste.empty()) return Text;

    std::vector<Stueck> stuecke{{Text, false}};
    for (const Paar& p : liste) {
        const QStringView german(p.german);
        // Every open stretch is a part of the original text: a phrase missing from it
        // cannot be in any of them.
        if (!Text.contains(german)) continue;
        ersetze(stuecke, german, QStringView(p.english));
    }
    QString result;
    for (const Stueck& s : stuecke)
        result += s.text;
    Text = result;
    return result;
}

} // namespace hvx::historientexte
