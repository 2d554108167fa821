#include "searchform/SuchString.h"

#include "common/SearchFold.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"

#include <QStringList>
#include <optional>

namespace hvx {

QString GetSuchString(const QString& Value) { return searchfold::fold(Value); }

namespace {

// Equal over the length of the shorter of the two, from the front or from the back.
bool agreeFront(const QString& a, const QString& b) {
    const qsizetype n = qMin(a.size(), b.size());
    return a.left(n) == b.left(n);
}
bool agreeBack(const QString& a, const QString& b) {
    const qsizetype n = qMin(a.size(), b.size());
    return a.right(n) == b.right(n);
}

// All parts occur in `text` in order, each searched from one after the start of the previous.
bool partsInOrder(const QStringList& parts, const QString& text) {
    qsizetype from = 0;
    for (const QString& p : parts) {
        const qsizetype at = text.indexOf(p, from);
        if (at < 0) return false;
        from = at + 1;
    }
    return true;
}

// The plain word against a term with exactly one star.
bool oneStar(const QString& plain, const QStringList& b) {
    if (b[0].isEmpty()) return plain.endsWith(b[1]);
    if (b[1].isEmpty()) return plain.startsWith(b[0]);
    return plain.startsWith(b[0]) && plain.endsWith(b[1]) && plain.size() >= b[0].size() + b[1].size();
}

// The plain word against a term with two or more stars; nullopt when the first part is not
// at the start of the plain word (the general comparison decides then).
std::optional<bool> manyStars(const QString& plain, const QStringList& b) {
    if (!plain.startsWith(b[0])) return std::nullopt;
    qsizetype pos = b[0].size(); // 1-based position of the last part found, as counted from 1
    for (qsizetype k = 1; k < b.size(); ++k) {
        // Search from 1-based pos + 1, i.e. 0-based index pos.
        const qsizetype at = plain.indexOf(b[k], pos);
        if (at < 0) return false;
        pos = at + 1;
    }
    const QString& last = b.last();
    if (last.isEmpty()) return true;
    return pos == plain.size() - last.size() + 1;
}

std::optional<bool> plainAgainstStarred(const QString& plain, const QStringList& parts) {
    if (parts.size() == 2) return oneStar(plain, parts);
    return manyStars(plain, parts);
}

} // namespace

bool IsMatch(const QString& Wort1, const QString& Wort2) {
    auto prepare = [](QString w) {
        w.replace(u'?', u'*');
        return vb::Trim(GetSuchString(w));
    };
    const QString w1 = prepare(Wort1), w2 = prepare(Wort2);
    if (w1.isEmpty() || w2.isEmpty()) return false;
    const bool star1 = w1.contains(u'*'), star2 = w2.contains(u'*');
    if (!star1 && !star2) return w1 == w2;
    const QStringList a = w1.split(u'*'), b = w2.split(u'*');

    if (!star1) {
        if (auto r = plainAgainstStarred(w1, b)) return *r;
    } else if (!star2) {
        if (auto r = plainAgainstStarred(w2, a)) return *r;
    }

    const QString &a0 = a.first(), &am = a.last(), &b0 = b.first(), &bn = b.last();
    if ((b0.isEmpty() && am.isEmpty()) || (bn.isEmpty() && a0.isEmpty())) return true;
    if (!a0.isEmpty() && !am.isEmpty() && !b0.isEmpty() && !bn.isEmpty())
        return agreeFront(a0, b0) && agreeBack(am, bn);
    if (star1 && star2) {
        if (a0.isEmpty()) return am.isEmpty() ? true : agreeBack(am, bn);
        if (am.isEmpty()) return agreeFront(a0, b0);
        if (b0.isEmpty()) return bn.isEmpty() ? true : agreeBack(am, bn);
        return agreeFront(a0, b0);
    }
    return partsInOrder(a, w2) || partsInOrder(b, w1);
}

} // namespace hvx
