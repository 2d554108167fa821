#include "common/SearchFold.h"

#include "platform/Ansi.h"

#include <array>

namespace hvx::searchfold {

namespace {

// By Windows-1252 code; nullptr leaves the character alone.
using Table = std::array<const char*, 256>;

Table buildTable() {
    Table m{};
    auto set = [&m](std::initializer_list<int> codes, const char* r) {
        for (int c : codes) m[size_t(c)] = r;
    };
    auto range = [&m](int from, int to, const char* r) {
        for (int c = from; c <= to; ++c) m[size_t(c)] = r;
    };
    static const char* const letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 26; ++i) m[size_t('A' + i)] = m[size_t('a' + i)] = letters[i];
    for (int i = 0; i < 10; ++i) m[size_t('0' + i)] = digits[i];

    set({39, 96, 145, 146, 150, 151, 173, 180}, "");
    range(33, 38, " ");
    range(40, 41, " ");
    range(43, 47, " ");
    range(58, 62, " ");
    range(91, 95, " ");
    range(123, 127, " ");
    set({129, 130, 132, 133, 134, 135, 136, 137, 139, 141, 142, 143, 144, 147, 148, 149, 152, 155, 157, 158}, " ");
    set({160, 161, 164, 166, 167, 168, 171, 172, 175, 176, 177, 182, 183, 184, 187, 191, 247}, " ");

    set({64, 170, 192, 193, 194, 195, 224, 225, 226, 227}, "A");
    set({197, 229}, "AA");
    set({140, 156, 196, 198, 228, 230}, "AE");
    set({162, 169, 199, 231}, "C");
    set({208, 240}, "D");
    set({128, 200, 201, 202, 203, 232, 233, 234, 235}, "E");
    set({131}, "F");
    set({204, 205, 206, 207, 236, 237, 238, 239}, "I");
    set({163}, "L");
    set({209, 241}, "N");
    set({186, 210, 211, 212, 213, 242, 243, 244, 245}, "O");
    set({214, 216, 246, 248}, "OE");
    set({222, 254}, "P");
    set({174}, "R");
    set({138, 154}, "S");
    set({223}, "SS");
    set({153}, "TM");
    set({181, 217, 218, 219, 249, 250, 251}, "U");
    set({220, 252}, "UE");
    set({215}, "X");
    set({159, 165, 221, 253, 255}, "Y");
    set({185}, "1");
    set({189}, "12");
    set({188}, "14");
    set({178}, "2");
    set({179}, "3");
    set({190}, "34");
    return m;
}

} // namespace

QLatin1StringView replacement(QChar c) {
    static const Table table = buildTable();
    const unsigned char code = static_cast<unsigned char>(toAnsiChar(c));
    // A character outside the code page comes back as "?", which does not map back to it.
    if (fromAnsiChar(code) != c) return {};
    const char* r = table[code];
    return r ? QLatin1StringView(r) : QLatin1StringView();
}

QString fold(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        // The table holds both cases of every letter it maps, so folding before upper-casing
        // gives the same result, and keeps "µ" from becoming a Greek capital first.
        const QLatin1StringView r = replacement(c);
        if (r.isNull()) out += UCase(QString(c));
        else out += r;
    }
    return out;
}

namespace {

// The mark operators kept: a group list's brackets, and a "!" that begins a word, in a group
// list or not; every other "!" and bracket removed.
QString withoutLiteralOperators(const QString& value) {
    const bool groupList = isGroupList(value);
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'(' || c == u')') {
            if (groupList) out += c;
        } else if (c == u'!') {
            // A "!" after a kept one is no second negation but part of the word.
            const QChar before = out.isEmpty() ? QChar(u' ') : out.back();
            const bool wordStart = before == u' ' || before == u'(' ||
                                   (before != u'!' && replacement(before) == QLatin1StringView(" "));
            if (wordStart) out += c;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString stripTermCharacters(QString value, bool keepOperators) {
    auto removeAll = [&value](const QString& chars) {
        for (QChar c : chars) value.remove(c);
    };
    value.remove(u'\'');
    value.replace(u'&', u' ');
    removeAll(QStringLiteral("#~\""));
    removeAll(QStringLiteral("=\\§_<>´`{}[]"));
    // Last, so that a word's start is judged on what the other steps left.
    if (keepOperators)
        value = withoutLiteralOperators(value);
    else
        removeAll(QStringLiteral("!()"));
    return value;
}

QString wordValue(const QString& value, bool keepOperators) {
    const QString stripped = stripTermCharacters(value, keepOperators);
    QString out;
    out.reserve(stripped.size());
    for (QChar c : stripped) {
        // What the strip kept of "!" and the brackets are the mark row's operators.
        if (keepOperators && (c == u'!' || c == u'(' || c == u')')) out += c;
        else out += fold(QString(c));
    }
    // Runs of blanks become one, and the ends lose theirs: blanks only, as the form does.
    QString collapsed;
    collapsed.reserve(out.size());
    for (QChar c : out)
        if (c != u' ' || (!collapsed.isEmpty() && !collapsed.endsWith(u' '))) collapsed += c;
    if (collapsed.endsWith(u' ')) collapsed.chop(1);
    return collapsed;
}

bool isGroupList(const QString& value) {
    const QString trimmed = value.trimmed();
    return trimmed.startsWith(u'(') && trimmed.endsWith(u')');
}

MissingWord missingWord(const QString& markValue) {
    // Read on what wordValue keeps: every "!" begins a word, and brackets stand only in a
    // group list, whose words are those inside its brackets.
    const bool groupList = isGroupList(markValue);
    QString spaced = markValue;
    spaced.replace(u'(', QStringLiteral(" ( ")).replace(u')', QStringLiteral(" ) "));
    bool inGroup = false, groupHasWord = false, emptyGroup = false, lonelyNot = false;
    for (const QString& token : spaced.split(u' ', Qt::SkipEmptyParts)) {
        if (token == u"(") {
            inGroup = true;
            groupHasWord = false;
        } else if (token == u")") {
            emptyGroup = emptyGroup || (inGroup && !groupHasWord);
            inGroup = false;
        } else if (token == u"!") {
            lonelyNot = true;
        } else if (inGroup || !groupList) {
            groupHasWord = true;
        }
    }
    if (emptyGroup) return MissingWord::Group;
    return lonelyNot ? MissingWord::AfterNot : MissingWord::None;
}

bool notBeforeWord(const QString& value) {
    const QString kept = wordValue(value, true);
    for (qsizetype i = 0; i + 1 < kept.size(); ++i) {
        // The strip keeps no "!" right behind a kept one, and brackets only as a group
        // list's: what follows a "!" is a blank, a bracket or its word.
        const QChar next = kept.at(i + 1);
        if (kept.at(i) == u'!' && next != u' ' && next != u'(' && next != u')') return true;
    }
    return false;
}

QStringList words(const QString& text) {
    return fold(stripTermCharacters(text, false)).split(u' ', Qt::SkipEmptyParts);
}

} // namespace hvx::searchfold
