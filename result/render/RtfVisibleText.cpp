#include "result/render/RtfVisibleText.h"

#include "result/render/clsRTF.h"

#include "platform/Ansi.h"

#include <algorithm>

namespace hvx::rtfvisible {

namespace {

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

struct Word {
    QString name;
    qint64 number = 0;
    bool hasNumber = false;
    qsizetype end = 0; // past the word and its blank delimiter
};

// Reads at most 32 letters, then at most 11 characters of sign and digits, so the number always
// fits into 64 bits.
Word readWord(const QString& s, qsizetype i) { // s[i] is the backslash, s[i+1] a letter
    Word w;
    qsizetype j = i + 1;
    while (j < s.size() && isLetter(s[j]) && j - i <= 32) ++j;
    w.name = s.mid(i + 1, j - i - 1);
    const qsizetype numberStart = j;
    if (j < s.size() && s[j] == u'-') ++j;
    while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128 && j - numberStart < 11) {
        w.number = w.number * 10 + (s[j].unicode() - u'0');
        w.hasNumber = true;
        ++j;
    }
    // A minus without digits belongs to the text, not to the word: for "\b-x" the word ends before
    // the minus, which the scan then lists as a character.
    if (!w.hasNumber) j = numberStart;
    else if (s[numberStart] == u'-') w.number = -w.number;
    if (j < s.size() && s[j] == u' ') ++j;
    w.end = j;
    return w;
}

// Groups whose text is not shown.
bool hiddenGroup(const QString& s, qsizetype i) { // s[i] == '{'
    const QStringView rest = QStringView(s).mid(i + 1);
    if (rest.startsWith(u"\\*")) return true;
    for (QStringView w : {u"\\pict", u"\\fonttbl", u"\\colortbl", u"\\stylesheet", u"\\info", u"\\object",
                          u"\\fldinst"}) {
        if (rest.startsWith(w)) {
            const qsizetype after = w.size();
            // The word must end here; otherwise a longer control word that merely begins with
            // "\info" would hide its group.
            if (after >= rest.size() || !isLetter(rest[after])) return true;
        }
    }
    return false;
}

// The character after a backslash is passed unseen, so "\{" and "\}" do not change the depth. A
// group that never closes runs to the end of the body.
qsizetype skipGroup(const QString& s, qsizetype i) { // s[i] == '{'; returns past its '}'
    int depth = 0;
    for (qsizetype j = i; j < s.size(); ++j) {
        const QChar c = s[j];
        if (c == u'\\') {
            ++j;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (--depth == 0) return j + 1;
        }
    }
    return s.size();
}

} // namespace

QList<Char> scan(const QString& s) {
    QList<Char> out;
    out.reserve(s.size());
    const QStringView placeholder = clsRTF::kPicturePlaceholder;
    int uc = 1;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'{') {
            i = hiddenGroup(s, i) ? skipGroup(s, i) : i + 1;
        } else if (c == u'}' || c == u'\r' || c == u'\n') {
            ++i;
        } else if (c == u'!' && QStringView(s).mid(i).startsWith(placeholder)) {
            i += placeholder.size();
        } else if (c != u'\\') {
            out.append({c, i, i + 1});
            ++i;
        } else if (i + 1 >= s.size()) {
            ++i;
        } else {
            const QChar n = s[i + 1];
            if (n == u'\\' || n == u'{' || n == u'}') {
                out.append({n, i, i + 2});
                i += 2;
            } else if (n == u'\'' && i + 3 < s.size() && isHex(s[i + 2]) && isHex(s[i + 3])) {
                // For "\'e4" the byte is 228 and the entry covers all four body characters.
                const auto b = uchar(QStringView(s).mid(i + 2, 2).toUInt(nullptr, 16));
                out.append({fromAnsiChar(b), i, i + 4});
                i += 4;
            } else if (isLetter(n)) {
                const Word w = readWord(s, i);
                if (w.name == u"uc" && w.hasNumber) uc = int(std::clamp<qint64>(w.number, 0, 10));
                if (w.name == u"u" && w.hasNumber) {
                    qsizetype j = w.end;
                    for (int k = 0; k < uc && j < s.size(); ++k) {
                        if (s[j] == u'\\' && j + 3 < s.size() && s[j + 1] == u'\'') j += 4;
                        else if (s[j] != u'\\' && s[j] != u'{' && s[j] != u'}') ++j;
                        else break;
                    }
                    // Numbers above 32767 are written as negative: -3913 becomes 61623. Each entry
                    // is one UTF-16 unit, so a surrogate pair gives two entries.
                    out.append({QChar(char16_t(quint16(qint16(w.number)))), i, j});
                    i = j;
                } else {
                    i = w.end;
                }
            } else {
                i += 2; // other control symbols (\~, \-, \*) show nothing of their own here
            }
        }
    }
    return out;
}

} // namespace hvx::rtfvisible
