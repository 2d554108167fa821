#include "platform/JetText.h"

#include "platform/Database.h"

#include <QChar>
#include <sqlite3.h>
#include <vector>

namespace hvx::db {
namespace {

// One character upper-cased alone, as hvx::UCase does it.
inline char16_t fold(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    return QChar(c).toUpper().unicode();
}

// A LIKE pattern compiled once per statement (kept as SQLite auxiliary data).
struct Element {
    enum Kind { Any, One, Digit, Char, Set };
    explicit Element(Kind k, char16_t ch = 0) : kind(k), c(ch) {}
    Kind kind;
    char16_t c;
    bool negate = false;
    std::vector<std::pair<char16_t, char16_t>> ranges; // folded bounds
};
using Pattern = std::vector<Element>;

Pattern compile(QStringView p, char16_t escape) {
    Pattern out;
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (escape && c == escape && i + 1 < n) {
            out.emplace_back(Element::Char, fold(p[++i].unicode()));
        } else if (c == '%') {
            if (out.empty() || out.back().kind != Element::Any) out.emplace_back(Element::Any);
        } else if (c == '_') {
            out.emplace_back(Element::One);
        } else if (c == '#') {
            out.emplace_back(Element::Digit);
        } else if (c == '[') {
            // A set runs to the next "]" (a "]" right after "[" or "[!" belongs to it).
            qsizetype j = i + 1;
            Element set(Element::Set);
            if (j < n && p[j] == u'!') { set.negate = true; ++j; }
            const qsizetype first = j;
            while (j < n && (p[j] != u']' || j == first)) ++j;
            if (j >= n) { // no closing bracket: the "[" is an ordinary character
                out.emplace_back(Element::Char, fold(c));
                continue;
            }
            for (qsizetype k = first; k < j; ++k) {
                const char16_t lo = fold(p[k].unicode());
                if (k + 2 < j && p[k + 1] == u'-') {
                    const char16_t hi = fold(p[k + 2].unicode());
                    set.ranges.emplace_back(lo, hi);
                    k += 2;
                } else {
                    set.ranges.emplace_back(lo, lo);
                }
            }
            out.push_back(std::move(set));
            i = j;
        } else {
            out.emplace_back(Element::Char, fold(c));
        }
    }
    return out;
}

inline bool matchesOne(const Element& e, char16_t folded) {
    switch (e.kind) {
    case Element::One: return true;
    case Element::Digit: return folded >= '0' && folded <= '9';
    case Element::Char: return e.c == folded;
    case Element::Set: {
        bool in = false;
        for (const auto& [lo, hi] : e.ranges)
            if (folded >= lo && folded <= hi) { in = true; break; }
        return in != e.negate;
    }
    case Element::Any: break;
    }
    return false;
}

// Greedy matching with one back-track point: a later "%" supersedes an earlier one,
// so the work stays linear in practice and never recurses.
bool match(const Pattern& pat, QStringView text) {
    size_t p = 0;
    qsizetype t = 0;
    size_t starP = SIZE_MAX;
    qsizetype starT = 0;
    const qsizetype n = text.size();
    while (t < n) {
        if (p < pat.size() && pat[p].kind == Element::Any) {
            starP = ++p;
            starT = t;
        } else if (p < pat.size() && matchesOne(pat[p], fold(text[t].unicode()))) {
            ++p;
            ++t;
        } else if (starP != SIZE_MAX) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p].kind == Element::Any) ++p;
    return p == pat.size();
}

QStringView textOf(sqlite3_value* v) {
    const void* data = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    if (!data || bytes <= 0) return {};
    return QStringView(static_cast<const char16_t*>(data), bytes / 2);
}

void destroyPattern(void* p) { delete static_cast<Pattern*>(p); }

// like(pattern, text [, escape]): SQLite hands "x LIKE y" over as like(y, x).
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char16_t escape = 0;
    if (argc == 3) {
        const QStringView e = textOf(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0].unicode();
    }
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new Pattern(compile(textOf(argv[0]), escape));
        sqlite3_set_auxdata(ctx, 0, pattern, destroyPattern);
        // SQLite may have freed it already when it could not keep it.
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            const Pattern once = compile(textOf(argv[0]), escape);
            sqlite3_result_int(ctx, match(once, textOf(argv[1])) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, match(*pattern, textOf(argv[1])) ? 1 : 0);
}

int collate(void*, int lenA, const void* a, int lenB, const void* b) {
    return compareJetText(QStringView(static_cast<const char16_t*>(a), lenA / 2),
                          QStringView(static_cast<const char16_t*>(b), lenB / 2));
}

} // namespace

int compareJetText(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = fold(a[i].unicode());
        const char16_t y = fold(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool likeJetText(QStringView text, QStringView pattern, char16_t escape) {
    return match(compile(pattern, escape), text);
}

bool installJetText(sqlite3* handle) {
    if (!handle) return false;
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    return sqlite3_create_collation_v2(handle, kTextCollation, SQLITE_UTF16, nullptr, collate, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

} // namespace hvx::db
