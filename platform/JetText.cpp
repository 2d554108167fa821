/*
 * Compares and pattern-matches text without regard to case, one code point at a time, for SQLite
 * values and for Qt strings. Two small readers give UTF-8 and UTF-16 the same interface, so
 * compile, match and compare are each written once as templates. A pattern is folded when it is
 * compiled and the text while it is read; both sides must pass through fold, or letters of
 * different case stop matching. The SQLite callbacks wrap these templates, and installJetText
 * registers them on a connection.
 */
#include "platform/JetText.h"

#include "platform/Database.h"

#include <QChar>
#include <sqlite3.h>
#include <vector>

namespace hvx::db {
namespace {

// One character upper-cased alone, as hvx::UCase does it (which leaves characters outside
// the Basic Multilingual Plane alone: it works on UTF-16 units).
inline char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c > 0xFFFF) return c;
    return QChar::toUpper(c);
}

// Code point readers over the engine's UTF-8 and Qt's UTF-16, bounded by their length;
// damaged input yields U+FFFD and moves on, never past the end.
struct Utf8 {
    const unsigned char* p;
    qsizetype n;
    bool atEnd(qsizetype i) const { return i >= n; }
    char32_t get(qsizetype& i) const {
        const unsigned char b = p[i++];
        if (b < 0x80) return b;
        // The lead byte tells how many bytes follow; a stray continuation byte (0x80 to 0xBF)
        // gives -1.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        if (extra < 0 || b >= 0xF8) return 0xFFFD;
        // For 0xC3 0xA4 the mask 0x1F leaves 3, and 3 << 6 | 0x24 makes 0xE4, "ä".
        char32_t c = b & (0x3F >> extra);
        while (extra-- > 0) {
            // The byte that breaks a sequence is not consumed, so the next call reads it as the
            // start of a character.
            if (i >= n || (p[i] & 0xC0) != 0x80) return 0xFFFD;
            c = (c << 6) | (p[i++] & 0x3F);
        }
        return c;
    }
};

struct Utf16 {
    QStringView s;
    bool atEnd(qsizetype i) const { return i >= s.size(); }
    char32_t get(qsizetype& i) const {
        const char16_t u = s[i++].unicode();
        if (QChar::isHighSurrogate(u) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
            return QChar::surrogateToUcs4(u, s[i++].unicode());
        return u;
    }
};

// A LIKE pattern compiled once per statement (kept as SQLite auxiliary data).
struct Element {
    enum Kind { Any, One, Digit, Char, Set };
    explicit Element(Kind k, char32_t ch = 0) : kind(k), c(ch) {}
    Kind kind;
    char32_t c;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges; // folded bounds
};
using Pattern = std::vector<Element>;

template <class Text>
Pattern compile(const Text& p, char32_t escape) {
    std::vector<char32_t> cps;
    for (qsizetype i = 0; !p.atEnd(i);) cps.push_back(p.get(i));
    Pattern out;
    const size_t n = cps.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        // An escape character that ends the pattern has nothing to protect and is read like any
        // other character.
        if (escape && c == escape && i + 1 < n) {
            out.emplace_back(Element::Char, fold(cps[++i]));
        } else if (c == '%') {
            if (out.empty() || out.back().kind != Element::Any) out.emplace_back(Element::Any);
        } else if (c == '_') {
            out.emplace_back(Element::One);
        } else if (c == '#') {
            out.emplace_back(Element::Digit);
        } else if (c == '[') {
            // A set runs to the next "]" (a "]" right after "[" or "[!" belongs to it).
            size_t j = i + 1;
            Element set(Element::Set);
            if (j < n && cps[j] == '!') {
                set.negate = true;
                ++j;
            }
            // In "[]abc]" the first "]" sits at this position and is skipped by the search, so the
            // set holds "]", "a", "b" and "c".
            const size_t first = j;
            while (j < n && (cps[j] != ']' || j == first)) ++j;
            if (j >= n) { // no closing bracket: the "[" is an ordinary character
                out.emplace_back(Element::Char, fold(c));
                continue;
            }
            for (size_t k = first; k < j; ++k) {
                const char32_t lo = fold(cps[k]);
                // A hyphen makes a range only with a character on both sides: "[a-z]" becomes A to
                // Z, while "[a-]" holds "a" and "-". A range whose folded bounds run backwards
                // matches nothing.
                if (k + 2 < j && cps[k + 1] == '-') {
                    set.ranges.emplace_back(lo, fold(cps[k + 2]));
                    k += 2;
                } else {
                    set.ranges.emplace_back(lo, lo);
                }
            }
            out.push_back(std::move(set));
            // Leaves i on the "]", which the loop's own step then passes.
            i = j;
        } else {
            out.emplace_back(Element::Char, fold(c));
        }
    }
    return out;
}

inline bool matchesOne(const Element& e, char32_t folded) {
    switch (e.kind) {
    case Element::One: return true;
    case Element::Digit: return folded >= '0' && folded <= '9';
    case Element::Char: return e.c == folded;
    case Element::Set: {
        bool in = false;
        for (const auto& [lo, hi] : e.ranges)
            if (folded >= lo && folded <= hi) {
                in = true;
                break;
            }
        // For "[!abc]" and "D", in is false and negate true, so the character matches.
        return in != e.negate;
    }
    case Element::Any: break;
    }
    return false;
}

// Greedy matching with one back-track point: a later "%" supersedes an earlier one, so
// the work stays near linear and never recurses.
template <class Text>
bool match(const Pattern& pat, const Text& text) {
    // Pattern "%ab" on "aab": the "%" first takes nothing and "a" matches, but the second "a" is
    // not "b". The search returns to just after the "%", which now takes one character, and "ab"
    // matches the rest.
    size_t p = 0;
    qsizetype t = 0;
    size_t starP = SIZE_MAX;
    qsizetype starT = 0;
    while (!text.atEnd(t)) {
        if (p < pat.size() && pat[p].kind == Element::Any) {
            starP = ++p;
            starT = t;
            continue;
        }
        qsizetype next = t;
        const char32_t c = fold(text.get(next));
        if (p < pat.size() && matchesOne(pat[p], c)) {
            ++p;
            t = next;
        } else if (starP != SIZE_MAX) {
            p = starP;
            text.get(starT); // the "%" takes one more character
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p].kind == Element::Any) ++p;
    // The text is used up, so the pattern matches only if nothing but "%" was left of it.
    return p == pat.size();
}

// Orders by folded code point, not by a language's alphabet: "Ä" (0xC4) sorts after "Z" (0x5A). A
// text that is the beginning of the other sorts first.
template <class A, class B>
int compare(const A& a, const B& b) {
    qsizetype i = 0, j = 0;
    while (!a.atEnd(i) && !b.atEnd(j)) {
        const char32_t x = fold(a.get(i));
        const char32_t y = fold(b.get(j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.atEnd(i) && b.atEnd(j)) return 0;
    return a.atEnd(i) ? -1 : 1;
}

Utf8 utf8Of(sqlite3_value* v) {
    // The text must be fetched before its length: this call may convert the value to UTF-8, and
    // the byte count has to be that of the converted form. The memory stays SQLite's.
    const unsigned char* data = sqlite3_value_text(v);
    const int bytes = sqlite3_value_bytes(v);
    return Utf8{data, data ? bytes : 0};
}

void destroyPattern(void* p) { delete static_cast<Pattern*>(p); }

// like(pattern, text [, escape]): SQLite hands "x LIKE y" over as like(y, x).
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const Utf8 e = utf8Of(argv[2]);
        qsizetype i = 0;
        escape = e.atEnd(i) ? 0 : e.get(i);
        // Rejects an empty or NULL escape as well as one longer than a single code point.
        if (!escape || !e.atEnd(i)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        auto* fresh = new Pattern(compile(utf8Of(argv[0]), escape));
        // From here on SQLite owns the pattern and may already have deleted it, so it is asked for
        // again and `fresh` is not used any more.
        sqlite3_set_auxdata(ctx, 0, fresh, destroyPattern);
        // SQLite frees it at once when it cannot keep it; then it was good for this row only.
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            const Pattern once = compile(utf8Of(argv[0]), escape);
            sqlite3_result_int(ctx, match(once, utf8Of(argv[1])) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, match(*pattern, utf8Of(argv[1])) ? 1 : 0);
}

int collate(void*, int lenA, const void* a, int lenB, const void* b) {
    return compare(Utf8{static_cast<const unsigned char*>(a), lenA}, Utf8{static_cast<const unsigned char*>(b), lenB});
}

} // namespace

int compareJetText(QStringView a, QStringView b) { return compare(Utf16{a}, Utf16{b}); }

bool likeJetText(QStringView text, QStringView pattern, char16_t escape) {
    return match(compile(Utf16{pattern}, escape), Utf16{text});
}

bool installJetText(sqlite3* handle) {
    if (!handle) return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The chain stops at the first refusal; what was registered before it stays on the connection.
    return sqlite3_create_collation_v2(handle, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr) ==
               SQLITE_OK;
}

} // namespace hvx::db
