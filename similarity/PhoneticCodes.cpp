#include "similarity/PhoneticCodes.h"

#include "similarity/ShortText.h"

#include <array>

namespace hvx::sim {
namespace {

constexpr std::array<unsigned char, 256> buildSimplifyMap() {
    std::array<unsigned char, 256> map{};
    for (int b = 0; b < 256; ++b) map[b] = ' ';
    for (int b = 32; b <= 95; ++b) map[b] = static_cast<unsigned char>(b);
    map['G'] = 'K';
    map['N'] = 'M';
    map['V'] = 'F';
    map['W'] = 'F';
    map['D'] = 'T';
    map['Y'] = 'I';
    for (unsigned char c : {',', '-', '_', '\\', ':', '=', '/'}) map[c] = ' ';
    return map;
}

constexpr std::array<unsigned char, 256> kSimplifyMap = buildSimplifyMap();

// A letter pair that sounds as one: in state `state` (the previous input character or
// the code of the previous step) the character `current` turns the last output
// character into `code`. Codes in lower case or punctuation are intermediate: the
// final step below resolves them unless a longer group continues them.
struct Digraph {
    char state;
    char current;
    char code;
};

constexpr Digraph kDigraphs[] = {
    {'A', 'A', 'A'}, {'A', 'E', 'b'}, {'A', 'I', 'u'}, {'A', 'O', 'a'}, {'A', 'U', 'a'},
    {'A', 'Y', 'u'}, {'C', 'C', 'K'}, {'C', 'H', 'h'}, {'C', 'K', 'K'}, {'E', 'A', 'g'},
    {'E', 'E', 'E'}, {'E', 'I', 'c'}, {'E', 'U', 'd'}, {'E', 'Y', 'c'}, {'I', 'E', 'I'},
    {'I', 'I', 'I'}, {'K', 'H', 'K'}, {'O', 'E', 'e'}, {'O', 'I', 'd'}, {'O', 'O', 'O'},
    {'O', 'U', 's'}, {'O', 'Y', 'd'}, {'P', 'F', 'z'}, {'P', 'H', '{'}, {'Q', 'U', 'i'},
    {'R', 'H', 'R'}, {'S', 'C', 'j'}, {'S', 'H', 'l'}, {'S', 'Z', 'Z'}, {'T', 'H', 'T'},
    {'T', 'S', 'k'}, {'T', 'Z', 'Z'}, {'U', 'E', 'f'}, {'U', 'I', 'f'}, {'U', 'U', 'U'},
    {'Z', 'E', 'C'}, {'b', 'R', 'v'}, {'b', 'U', 'x'}, {'d', 'X', 'o'}, {'g', 'U', 'n'},
    {'h', 'L', '|'}, {'h', 'R', 'y'}, {'h', 'S', '}'}, {'j', 'H', 'l'}, {'k', 'C', 'm'},
    {'m', 'H', 'l'}, {'n', 'X', 'q'}, {'s', 'I', 't'}, {'u', 'R', 'v'},
};
static_assert(std::size(kDigraphs) == 49);

// Every state of the table lies in 64 to 127 and every current character in 64 to 95
// ("A" to "Z"), so the table holds that corner only: 2 KB that stay in the cache.
constexpr unsigned kStateBase = 64, kStates = 64, kCurrentBase = 64, kCurrents = 32;
using DigraphTable = std::array<std::array<unsigned char, kCurrents>, kStates>;

constexpr DigraphTable buildDigraphTable() {
    DigraphTable table{};
    for (const Digraph& d : kDigraphs)
        table[static_cast<unsigned char>(d.state) - kStateBase][static_cast<unsigned char>(d.current) - kCurrentBase] =
            static_cast<unsigned char>(d.code);
    return table;
}

static_assert([] {
    for (const Digraph& d : kDigraphs) {
        const unsigned state = static_cast<unsigned char>(d.state), current = static_cast<unsigned char>(d.current);
        if (state - kStateBase >= kStates || current - kCurrentBase >= kCurrents) return false;
    }
    return true;
}(), "every digraph lies in the corner the table holds");

constexpr DigraphTable kDigraphTable = buildDigraphTable();

// The code of the pair (state, current), 0 where there is none.
unsigned char digraph(unsigned state, unsigned current) {
    const unsigned row = state - kStateBase, column = current - kCurrentBase;
    return (row < kStates && column < kCurrents) ? kDigraphTable[row][column] : 0;
}

// Appends to a CodeText with the size in a local variable (see FixedText::data), with
// the same dropping of bytes beyond the capacity; the text gets its size back at the end.
class Writer {
public:
    explicit Writer(CodeText& text) : m_text(text), m_data(text.data()), m_size(text.size()) {}
    ~Writer() { m_text.resize(m_size); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void push(char c) {
        if (m_size < CodeText::capacity()) m_data[m_size++] = c;
    }
    void pop() {
        if (m_size > 0) --m_size;
    }
    bool empty() const { return m_size == 0; }
    char back() const { return m_size > 0 ? m_data[m_size - 1] : '\0'; }
    void setBack(char c) {
        if (m_size > 0)
            m_data[m_size - 1] = c;
        else
            push(c);
    }

private:
    CodeText& m_text;
    char* m_data;
    int m_size;
};

// Resolves an intermediate code in the last output position. `next` is the input
// character after the one that produced the code; the groups that may still grow
// (AE→AER/AEU, AI→AIR, EA→EAU, OU→OUI, SC→SCH, TS→TSC/TSH, TSC→TSCH, EAU→EAUX) stay
// unresolved while that continuation follows.
// The characters that replace the last output character: none (first is 0), one, or
// two. Returned rather than written so that the writer stays a local of its loop.
struct FinalStep {
    char first = '\0', second = '\0';
};

constexpr FinalStep finalStep(unsigned char code, unsigned char next) {
    const auto one = [](char c) { return FinalStep{c, '\0'}; };
    const auto two = [](char c1, char c2) { return FinalStep{c1, c2}; };
    switch (code) {
    case 'b': if (next != 'R' && next != 'U') return one('E'); break;
    case 'u': if (next != 'R') return one('c'); break;
    case 'g': if (next != 'U') return two('E', 'A'); break;
    case 's': if (next != 'I') return one('U'); break;
    case 'z':
    case '{': return one('F');
    case 'i': return two('K', 'F');
    case 'j': if (next != 'H') return one('Z'); break;
    case 'k': if (next != 'C' && next != 'H') return one('Z'); break;
    case 'v': return two('E', 'R');
    case 'x': return one('d');
    case 'o': return one('e');
    case 'n': if (next != 'X') return one('O'); break;
    case '|': return two('K', 'L');
    case 'y': return two('K', 'R');
    case '}': return two('K', 'S');
    case 'm': if (next != 'H') return one('Z'); break;
    case 'q': return one('O');
    case 't': return two('U', 'I');
    default: break;
    }
    return {};
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The codes of the digraphs lie in "@" to DEL: the action table below has a row for each.
constexpr unsigned kCodeBase = 64, kCodes = 64;

static_assert([] {
    for (const Digraph& d : kDigraphs)
        if (static_cast<unsigned char>(d.code) - kCodeBase >= kCodes) return false;
    return true;
}(), "every digraph code has a row");

// What each letter of PhoneticCode's switch writes: `count` of `first` and `second`, less
// one for a doubled P, Q or X, whose second letter takes the place of the first. H writes
// only as the first character; I before C may begin "ICE".
struct LetterStep {
    char first = '\0', second = '\0';
    unsigned char count = 0;
    bool atStartOnly = false, maybeIce = false;
};

constexpr unsigned char kSwitchLetters[] = {'C', 'H', 'I', 'P', 'Q', 'X', 'Y', 'J'};

constexpr std::array<unsigned char, 256> buildLetterIndex() {
    std::array<unsigned char, 256> index{};
    for (int k = 0; k < int(std::size(kSwitchLetters)); ++k) index[kSwitchLetters[k]] = static_cast<unsigned char>(k);
    return index;
}

constexpr std::array<unsigned char, 256> kLetterIndex = buildLetterIndex();

// What PhoneticCode's switch writes for c before next.
constexpr LetterStep letterStep(unsigned char c, unsigned char next) {
    LetterStep step;
    step.count = 1;
    switch (c) {
    case 'C': step.first = next == 'E' || next == 'I' ? 'Z' : next == 'H' ? 'C' : 'K'; break;
    case 'H':
        step.first = 'H';
        step.count = 0;
        step.atStartOnly = true;
        break;
    case 'I':
        step.first = 'I';
        step.maybeIce = next == 'C';
        break;
    case 'P': step.first = next == 'F' || next == 'H' ? 'P' : 'B'; break;
    case 'Q': step.first = next == 'U' ? 'Q' : 'K'; break;
    case 'X':
        step.first = 'K';
        step.second = 'S';
        step.count = 2;
        break;
    default: step.first = 'I'; break; // Y and J
    }
    if ((c == 'P' || c == 'Q' || c == 'X') && next == c) --step.count;
    return step;
}

// The characters the phonetic code treats on their own (the cases of its switch).
constexpr std::array<bool, 256> buildSpecial() {
    std::array<bool, 256> special{};
    for (unsigned char c : kSwitchLetters) special[c] = true;
    return special;
}

constexpr std::array<bool, 256> kSpecial = buildSpecial();

// One look-up per character for the code built with room to spare: per state, for the
// characters "@" to "_", the digraph's code, or kSwitchStepBase + the index of a character
// of the switch without a digraph in that state, or 0 (written as it stands). Row 0 serves every
// state outside the digraph table's corner; no character outside "@" to "_" has a
// digraph or is special.
constexpr unsigned char kSwitchStepBase = 1;
static_assert([] {
    for (const Digraph& d : kDigraphs)
        if (static_cast<unsigned char>(d.code) < kSwitchStepBase + std::size(kSwitchLetters)) return false;
    for (int c = 0; c < 256; ++c)
        if (kSpecial[c] && (c < int(kCurrentBase) || c >= int(kCurrentBase + kCurrents))) return false;
    return true;
}(), "codes are told apart from the special step, and every special character has a column");

using StepTable = std::array<std::array<unsigned char, kCurrents>, kStates + 1>;

constexpr StepTable buildStepTable() {
    StepTable table{};
    for (unsigned row = 0; row <= kStates; ++row)
        for (unsigned column = 0; column < kCurrents; ++column) {
            const unsigned current = column + kCurrentBase;
            const unsigned char code = row == 0 ? 0 : kDigraphTable[row - 1][column];
            table[row][column] = code != 0            ? code
                                 : kSpecial[current] ? static_cast<unsigned char>(kSwitchStepBase + kLetterIndex[current])
                                                     : 0;
        }
    return table;
}

constexpr StepTable kStepTable = buildStepTable();

constexpr std::array<unsigned char, 256> buildRowOf() {
    std::array<unsigned char, 256> rows{};
    for (unsigned state = 0; state < 256; ++state)
        rows[state] = (state - kStateBase < kStates) ? static_cast<unsigned char>(state - kStateBase + 1) : 0;
    return rows;
}

constexpr std::array<unsigned char, 256> kRowOf = buildRowOf();

// What a digraph or a letter of the switch writes, by its step and the class of the next
// character, in one table: which of the two a character is changes from letter to letter,
// and as a branch it was mispredicted about once in three such characters. Both write two
// characters at a place and keep `count` of them (plus one for H at the start).
struct Action {
    char first = '\0', second = '\0';
    unsigned char count = 0;
    bool replaceLast = false; // a digraph: the place is the last character's (as setBack)
    bool atStartOnly = false, maybeIce = false;
};

// The next characters either the final steps or the switch tell apart.
constexpr unsigned char kActionNext[] = {'\0', 'R', 'U', 'I', 'H', 'C', 'X', 'E', 'F', 'P', 'Q'};
constexpr int kActionClasses = int(std::size(kActionNext));

constexpr std::array<unsigned char, 256> buildActionClass() {
    std::array<unsigned char, 256> classes{};
    for (int k = 1; k < kActionClasses; ++k) classes[kActionNext[k]] = static_cast<unsigned char>(k);
    return classes;
}

constexpr std::array<unsigned char, 256> kActionClass = buildActionClass();

using ActionTable = std::array<std::array<Action, kActionClasses>, kCodeBase + kCodes>;

constexpr ActionTable buildActionTable() {
    ActionTable table{};
    for (int k = 0; k < kActionClasses; ++k) {
        for (int letter = 0; letter < int(std::size(kSwitchLetters)); ++letter) {
            const LetterStep step = letterStep(kSwitchLetters[letter], kActionNext[k]);
            table[kSwitchStepBase + letter][k] = Action{step.first, step.second, step.count, false, step.atStartOnly, step.maybeIce};
        }
        for (unsigned code = kCodeBase; code < kCodeBase + kCodes; ++code) {
            const FinalStep step = finalStep(static_cast<unsigned char>(code), kActionNext[k]);
            table[code][k] = Action{step.first != '\0' ? step.first : static_cast<char>(code), step.second,
                                    static_cast<unsigned char>(1 + (step.second != '\0')), true, false, false};
        }
    }
    return table;
}

constexpr ActionTable kActionTable = buildActionTable();

static_assert([] {
    if (kSwitchStepBase + std::size(kSwitchLetters) > kCodeBase) return false;
    for (int next = 0; next < 256; ++next) {
        const unsigned char cls = kActionNext[kActionClass[next]];
        for (unsigned code = kCodeBase; code < kCodeBase + kCodes; ++code) {
            const FinalStep a = finalStep(static_cast<unsigned char>(code), static_cast<unsigned char>(next));
            const FinalStep b = finalStep(static_cast<unsigned char>(code), cls);
            if (a.first != b.first || a.second != b.second) return false;
        }
        for (unsigned char c : kSwitchLetters) {
            const LetterStep a = letterStep(c, static_cast<unsigned char>(next));
            const LetterStep b = letterStep(c, cls);
            if (a.first != b.first || a.second != b.second || a.count != b.count || a.atStartOnly != b.atStartOnly ||
                a.maybeIce != b.maybeIce)
                return false;
        }
    }
    return true;
}(), "switch steps lie below the codes, and the classes of the next character lose nothing");

} // namespace

void Simplify(Text word, CodeText& text) {
    const int n = len(word);
    int i = 0;
    while (i < n && word[i] == ' ') ++i;
#if defined(__SSE2__)
    if (n - i <= kShortText && text.size() + kShortText <= CodeText::capacity()) {
        // Most words: all sixteen places, without a loop whose count depends on the word
        // (its end was mispredicted once a word). Each place is written and the size
        // moves on where the character is kept: it is one of the word's, and the next
        // one differs or it is the last (the repeat's copy overwrites it otherwise).
        // The places past the word write beyond the size, within the room.
        const int m = n - i;
        const __m128i v = loadShort(word.substr(static_cast<size_t>(i)));
        alignas(16) unsigned char bytes[kShortText];
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes), v);
        const unsigned differs = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_srli_si128(v, 1))));
        const unsigned keep = (differs | (1u << m >> 1)) & ((1u << m) - 1u);
        char* out = text.data();
        int size = text.size();
        for (int k = 0; k < kShortText; ++k) {
            out[size] = static_cast<char>(kSimplifyMap[bytes[k]]);
            size += int((keep >> k) & 1u);
        }
        text.resize(size);
        return;
    }
#endif
    if (text.size() + (n - i) <= CodeText::capacity()) {
        // Room for every character: each is written, and the place moves on unless the
        // next character repeats it (the repeat then overwrites it), without a branch.
        char* out = text.data();
        int size = text.size();
        for (; i + 1 < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(word[i]);
            out[size] = static_cast<char>(kSimplifyMap[c]);
            size += c != static_cast<unsigned char>(word[i + 1]);
        }
        if (i < n) out[size++] = static_cast<char>(kSimplifyMap[static_cast<unsigned char>(word[i])]);
        text.resize(size);
        return;
    }
    Writer out(text);
    for (; i < n; ++i) {
        // Compared before mapping, so "DT" keeps both letters and becomes "TT".
        if (i + 1 < n && word[i] == word[i + 1]) continue;
        out.push(static_cast<char>(kSimplifyMap[static_cast<unsigned char>(word[i])]));
    }
}

void PhoneticCode(Text s, CodeText& text) {
    Writer out(text);
    const int n = len(s);
    unsigned char state = 0;
    int i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const unsigned char code = digraph(state, c);
        if (code == 0 && !kSpecial[c]) {
            // Most characters: written unless they repeat the last one (digits always).
            if (out.empty() || isDigit(c) || static_cast<unsigned char>(out.back()) != c) out.push(static_cast<char>(c));
            state = c;
            ++i;
            continue;
        }
        const unsigned char next = at(s, i + 1);
        if (code != 0) {
            out.setBack(static_cast<char>(code));
            state = code;
            const FinalStep step = finalStep(code, next);
            if (step.first != '\0') {
                out.setBack(step.first);
                if (step.second != '\0') out.push(step.second);
            }
            ++i;
            continue;
        }
        switch (c) {
        case 'C':
            out.push(next == 'E' || next == 'I' ? 'Z' : next == 'H' ? 'C' : 'K');
            break;
        case 'H':
            if (i == 0) out.push('H');
            break;
        case 'I':
            if (next == 'C' && at(s, i + 2) == 'E') {
                out.push('c');
                out.push('S');
                state = c;
                i += 3;
                continue;
            }
            out.push('I');
            break;
        case 'P':
            // Before F or H the position is only reserved: the pair's table entry
            // writes it in the next step.
            out.push(next == 'F' || next == 'H' ? 'P' : 'B');
            break;
        case 'Q':
            out.push(next == 'U' ? 'Q' : 'K');
            break;
        case 'X':
            out.push('K');
            out.push('S');
            break;
        case 'Y':
        case 'J':
            out.push('I');
            break;
        default:
            if (out.empty() || isDigit(c) || static_cast<unsigned char>(out.back()) != c)
                out.push(static_cast<char>(c));
            break;
        }
        // A doubled P, Q or X writes once: the second one takes this one's place.
        if ((c == 'P' || c == 'Q' || c == 'X') && next == c) out.pop();
        state = c;
        ++i;
    }
}

void SoundCode(Text s, CodeText& text) {
    Writer out(text);
    const int n = len(s);
    for (int i = 0; i < n; ++i) {
        const unsigned char c = at(s, i);
        const unsigned char next = at(s, i + 1);
        const char p = out.empty() ? ' ' : out.back();
        auto pushUnless = [&](char code) {
            if (p != code) out.push(code);
        };
        switch (c) {
        case 'Q':
            pushUnless('K');
            if (next == 'U') ++i;
            break;
        case 'G': pushUnless('K'); break;
        case 'X':
            out.push('K');
            out.push('S');
            break;
        case 'Y': pushUnless('I'); break;
        case 'Z': pushUnless('S'); break;
        case 'P':
            if (next == 'H') {
                pushUnless('F');
                ++i;
            } else {
                pushUnless('P');
            }
            break;
        case 'C':
            if (next == 'H') {
                if (p != 'C' && p != 'S') out.push('C');
            } else if (next != 'K') {
                pushUnless('K');
            }
            break;
        case 'H':
            if (i == 0) out.push('H');
            break;
        case 'M': pushUnless('N'); break;
        default: pushUnless(static_cast<char>(c)); break;
        }
    }
}

} // namespace hvx::sim

namespace hvx::sim {

void PhoneticCodeWithRoom(Text s, CodeText& text) {
    const int n = len(s);
    // Each character read writes at most two: X writes two, a final step of a digraph
    // rewrites the last character and appends at most one, "ICE" writes two for three.
    if (text.size() + 2 * n > CodeText::capacity()) {
        PhoneticCode(s, text);
        return;
    }
    char* out = text.data();
    int size = text.size();
    const auto push = [&](char c) { out[size++] = c; };
    const unsigned char* row = kStepTable[0].data();
    int i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const unsigned column = c - kCurrentBase;
        const unsigned char step = column < kCurrents ? row[column] : 0;
        if (step == 0) {
            if (size == 0 || isDigit(c) || static_cast<unsigned char>(out[size - 1]) != c) push(static_cast<char>(c));
            row = kStepTable[kRowOf[c]].data();
            ++i;
            continue;
        }
        const unsigned char next = at(s, i + 1);
        const Action& action = kActionTable[step][kActionClass[next]];
        if (action.maybeIce && at(s, i + 2) == 'E') {
            push('c');
            push('S');
            row = kStepTable[kRowOf[c]].data();
            i += 3;
            continue;
        }
        // Both characters written at the place, `count` of them kept: a digraph's code
        // (or its final step's first character) in the last place and the final step's
        // second one after it where there is one; a switch letter's one or two, a doubled
        // P, Q or X one less (the next one takes its place). There is room for both (see
        // above). A digraph at the start is appended, as setBack does.
        const int place = size - (action.replaceLast & (size > 0));
        out[place] = action.first;
        out[place + 1] = action.second;
        size = place + action.count + (action.atStartOnly & (i == 0));
        // The state is the code after a digraph, the character after a switch letter.
        const unsigned char state = step >= kCodeBase ? step : c;
        row = kStepTable[kRowOf[state]].data();
        ++i;
    }
    text.resize(size);
}

} // namespace hvx::sim
