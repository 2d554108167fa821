#include "common/modFormatKlassen.h"

#include <QStringList>
#include <array>

namespace hvx::modFormatKlassen {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads the class text after the lead part into the set (see the header for the syntax).
void readClasses(const QString& text, KlassenFlags& set) {
    int pending = 0;    // a number waiting to be added or to open a range; 0 = none
    bool range = false; // a "-" followed the pending number
    qsizetype i = 0;
    // The loop runs at least once, as the original did; an empty text reads nothing.
    do {
        if (i >= text.size()) break;
        int n = -1;
        if (isDigit(text.at(i))) {
            if (i + 1 < text.size() && isDigit(text.at(i + 1))) {
                n = (text.at(i).unicode() - u'0') * 10 + (text.at(i + 1).unicode() - u'0');
                i += 2;
            } else {
                n = text.at(i).unicode() - u'0';
                i += 1;
            }
        } else {
            if (text.at(i) == u'-' && pending > 0) range = true;
            i += 1;
        }
        if (n >= 1 && n <= 45) {
            if (!range) {
                if (pending > 0) set[size_t(pending)] = true;
                pending = n;
            } else if (pending == 0) {
                pending = n;
            } else {
                // A descending range adds nothing and keeps the range open.
                bool added = false;
                for (int k = pending; k <= n; ++k) {
                    set[size_t(k)] = true;
                    added = true;
                }
                if (added) range = false;
                pending = 0;
            }
        }
    } while (i < text.size());
    if (pending > 0) set[size_t(pending)] = true;
}

// The leading digits of the lead part (after blanks) as one number; -1 when there are none or the
// number is too long to be a class.
int leadNumber(const QString& lead) {
    qsizetype i = 0;
    while (i < lead.size() && lead.at(i) == u' ') ++i;
    const qsizetype start = i;
    int value = 0;
    for (; i < lead.size() && isDigit(lead.at(i)); ++i) {
        if (i - start >= 6) return -1;
        value = value * 10 + (lead.at(i).unicode() - u'0');
    }
    return i == start ? -1 : value;
}

QString number(int k, bool twoDigits) {
    return twoDigits ? QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')) : QString::number(k);
}

QString writeSet(const KlassenFlags& set, bool list, bool twoDigits, const QString& sep) {
    QStringList parts;
    for (int k = 1; k <= 45; ++k) {
        if (!set[size_t(k)]) continue;
        if (list) {
            parts << number(k, twoDigits);
            continue;
        }
        int last = k;
        while (last + 1 <= 45 && set[size_t(last + 1)]) ++last;
        if (last == k) parts << number(k, twoDigits);
        else if (last == k + 1) parts << number(k, twoDigits) << number(last, twoDigits);
        else parts << number(k, twoDigits) + u'-' + number(last, twoDigits);
        k = last;
    }
    return parts.join(sep);
}

} // namespace

QString KlassenListe(const KlassenFlags& flags, bool Liste, bool ZweiStellig, const QString& Trenner,
                     int Leitklasse) {
    const bool hasLead = Leitklasse >= 1 && Leitklasse <= 45;
    KlassenFlags set = flags;
    if (hasLead) set[size_t(Leitklasse)] = false;
    const QString body = writeSet(set, Liste, ZweiStellig, Trenner);
    if (!hasLead) return body;
    const QString head = number(Leitklasse, ZweiStellig);
    if (body.isEmpty()) return head;
    return head + u';' + Trenner.mid(1) + body;
}

QString FormatKlassen(const QString& Klassen, bool Liste, bool ZweiStellig, const QString& Trenner) {
    KlassenFlags set{};
    QString rest = Klassen;
    int lead = -1;
    const qsizetype semi = Klassen.indexOf(u';');
    if (semi >= 0) {
        lead = leadNumber(Klassen.left(semi));
        rest = Klassen.mid(semi + 1);
    }
    readClasses(rest, set);
    return KlassenListe(set, Liste, ZweiStellig, Trenner, lead);
}

QString KlassenKomplement(const QString& Klassen) {
    if (Klassen.isEmpty()) return {};
    std::array<bool, 46> marked{};
    const QStringList pieces = FormatKlassen(Klassen, true, false, QStringLiteral(",")).split(u',');
    for (const QString& piece : pieces) {
        int value = 0;
        qsizetype i = 0;
        for (; i < piece.size() && i < 6 && isDigit(piece.at(i)); ++i) value = value * 10 + (piece.at(i).unicode() - u'0');
        if (i > 0 && value >= 1 && value <= 45) marked[size_t(value)] = true;
    }
    QStringList out;
    for (int k = 1; k <= 45; ++k)
        if (!marked[size_t(k)]) out << QString::number(k);
    return out.join(QStringLiteral(", "));
}

bool IstKlassenNr(const QString& Text) {
    if (Text.size() == 1) return isDigit(Text.at(0));
    if (Text.size() == 2) return isDigit(Text.at(0)) && isDigit(Text.at(1));
    return false;
}

} // namespace hvx::modFormatKlassen
