// Expansion of the coded markers in procedure history notes.

#include "result/model/modVolltext.h"
#include "result/model/modVolltext_CodeData.h"

#include <QMutex>
#include <QMutexLocker>

namespace hvx::modVolltext {

namespace {

const QChar kKlammerMarke(0x00AB); // «code« -> " (text)"
const QChar kTextMarke(0x00BB);    // »code» -> "text"

// The mutex guards all three lists. They are filled together, so one empty list means that none
// has been filled yet.
struct Tables {
    QMutex mutex;
    QList<CodeEntry> international;
    QList<CodeEntry> community;
    QList<CodeEntry> german;

    QList<CodeEntry>& of(CodeTableKind kind) {
        switch (kind) {
        case CodeTableKind::Community:
            return community;
        case CodeTableKind::German:
            return german;
        case CodeTableKind::International:
            break;
        }
        return international;
    }
};

// Created on first use; C++ guarantees that a local static is initialised once even when several
// threads arrive together.
Tables& tables() {
    static Tables t;
    return t;
}

// Builds one table: the layout codes, then the note codes in their order, each with its
// text where known; codes of one shared-text group all take the text one of them has.
QList<CodeEntry> build(const codedata::TableData& data) {
    QList<CodeEntry> entries;
    for (const codedata::Layout& l : codedata::kLayout)
        entries.append({QString::fromLatin1(l.code), QString::fromLatin1(l.text), true});
    for (const codedata::Range& r : data.ranges) {
        for (int c = r.first; c <= r.last; ++c) {
            // With two digits, 1 becomes "01", which keeps it apart from the layout code "1".
            const QString code = QString::number(c).rightJustified(r.digits, u'0');
            entries.append({code, QString(), false});
        }
    }
    // The pointer handed out points into the list, so nothing may be appended once the lookups
    // begin.
    auto find = [&entries](const QString& code) -> CodeEntry* {
        // The layout codes share the numbers 1 to 8 but never a spelling with the notes.
        for (qsizetype i = codedata::kLayout.size(); i < entries.size(); ++i)
            if (entries[i].code == code) return &entries[i];
        return nullptr;
    };
    for (const codedata::Text& t : data.texts) {
        if (CodeEntry* e = find(QString::fromLatin1(t.code))) {
            e->text = QString::fromUtf16(t.text);
            e->known = true;
        }
    }
    for (const codedata::Group& g : data.groups) {
        const CodeEntry* source = nullptr;
        // Without a break, the last member with a text wins. Of 191, 201, 202 and 203 only 191 has
        // one, "Vertreter", and the other three take it over.
        for (const char* code : g.codes)
            if (code)
                if (const CodeEntry* e = find(QString::fromLatin1(code)); e && e->known) source = e;
        if (!source) continue;
        // Copied first, because the loop below also overwrites the entry that source points to.
        const QString text = source->text;
        for (const char* code : g.codes)
            if (code)
                if (CodeEntry* e = find(QString::fromLatin1(code))) *e = {e->code, text, true};
    }
    return entries;
}

CodeTableKind kindFor(const QString& Register) {
    if (Register == u"DE" || Register == u"DD") return CodeTableKind::German;
    if (Register == u"EU") return CodeTableKind::Community;
    return CodeTableKind::International;
}

// The caller must already hold the mutex; locking it again here would deadlock, as a QMutex is not
// recursive.
void fillLocked(Tables& t) {
    t.international = build(codedata::kInternational);
    t.community = build(codedata::kCommunity);
    t.german = build(codedata::kGerman);
}

} // namespace

void FillCodeTables() {
    Tables& t = tables();
    QMutexLocker lock(&t.mutex);
    fillLocked(t);
}

// Returns a copy taken under the lock, so a later refill does not change the caller's list.
QList<CodeEntry> CodeTable(CodeTableKind kind) {
    Tables& t = tables();
    QMutexLocker lock(&t.mutex);
    return t.of(kind);
}

QString ExpandCodes(QString Text, const QString& Register) {
    const CodeTableKind kind = kindFor(Register);
    QList<CodeEntry> table;
    {
        Tables& t = tables();
        QMutexLocker lock(&t.mutex);
        if (t.of(kind).isEmpty()) fillLocked(t);
        // Working on a copy lets the replacing run without the lock.
        table = t.of(kind);
    }
    if (!Text.contains(kKlammerMarke) && !Text.contains(kTextMarke)) return Text;
    // The order counts when markers share a sign: in «11«12« code 11 is replaced first and takes
    // the middle sign, so 12 stays as it stands.
    for (const CodeEntry& e : table) {
        // Replacing an unknown code would leave " ()" or nothing in the note and lose the code.
        if (!e.known) continue;
        Text.replace(kKlammerMarke + e.code + kKlammerMarke, QStringLiteral(" (") + e.text + u')');
        Text.replace(kTextMarke + e.code + kTextMarke, e.text);
    }
    return Text;
}

} // namespace hvx::modVolltext
