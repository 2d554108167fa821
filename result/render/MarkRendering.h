#pragma once
// What the steps of clsMarken::BuildRTF share for one rendering: the writer, the decoded
// record, the language, the chosen sections and the few values one step hands to a later
// one (the logo flag, the remembered country lists). Internal to the renderer; one object
// lives for one call and belongs to the caller's thread.

#include "result/render/clsRTF.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace hvx {

class clsMarken;

namespace markrender {

inline const QString kCrLf = QStringLiteral("\r\n");

struct Context {
    Context(clsRTF& writer, clsMarken& list, qint32 markIndex) : rtf(writer), marken(list), mdx(markIndex) {}

    clsRTF& rtf;
    clsMarken& marken;
    qint32 mdx;

    QString sprache;
    QString fontname;
    qint16 fontSize = 8;
    bool translated = false;

    QString v;          // variable part: decompressed, delivery address split off, "^^^" reduced
    QByteArray f;       // fixed part as stored
    QString code;       // register code of the record ("IR", "EU", "DE", ...)
    QString regNr;      // register number (field 2)

    // Section choice: upper-cased names as given, "all", and the number of items.
    QSet<QString> names;
    bool all = false;
    bool logoSelected = false;
    qsizetype itemCount = 0;

    // Handed on between steps.
    bool logo = false;          // the logo step placed the logo (or tried to)
    bool laenderRan = false;
    QString laender30;          // Madrid Agreement list
    QStringList laender31;      // Madrid Protocol parts, trimmed

    // The section `name` (upper case) is to be rendered.
    bool selected(const QString& name) const { return all || names.contains(name); }

    QString field(qint32 id) const;
    QString caption(qint16 number) const;
    QString unicodeText(qint32 entry) const;
    // A value that is one date as the record stores it ("07.10.2007"), in the form of the
    // output language; any other value as it stands.
    QString localDate(const QString& value) const;

    // One paragraph of caption, tab, value.
    void labelLine(qint16 number, const QString& value);
    // Blank line, then the caption in bold on its own line.
    void blockHeading(qint16 number);
    // blockHeading and value, only when the value holds text.
    void block(qint16 number, const QString& value);
    // The lines of a multi-language value that begin with the output language, or the
    // "not available" note and the whole value.
    void multiLanguage(const QString& value);
};

// The steps, in the order the frame runs them. Each appends to ctx.rtf only.
void registerData(Context& ctx);
void identificationLine(Context& ctx);
void logo(Context& ctx);
void markText(Context& ctx);
void markKinds(Context& ctx);

void languages(Context& ctx);
void owners(Context& ctx);
void representative(Context& ctx);
void business(Context& ctx);
void additionalEntries(Context& ctx);

void goods(Context& ctx);
void classes(Context& ctx);

void priorities(Context& ctx);
void procedureState(Context& ctx);
void publication(Context& ctx);

void viennaClasses(Context& ctx);
void countries(Context& ctx);
void colours(Context& ctx);
void history(Context& ctx);

} // namespace markrender
} // namespace hvx
