#pragma once
// The word similarity server: rates two words as similar in letters or sound and
// names the rule that found them similar.

#include <QString>
#include <QtGlobal>

class Similarity {
public:
    // The rule code for Wort1 against Wort2, 0 when they are not similar: 10 for
    // identical texts, otherwise the code of the first rule that matched (13 to 48).
    // `Typ` chooses the rule chain: 0 the standard chain with the sound veto (what the
    // searches use), 1 simple containment rules first and no veto, 2 the veto and the
    // group rule, 3 simple rules and the group rule, 4 simple rules and the veto,
    // 8 the separate short chain, any other value the standard chain alone.
    //
    // The words are compared as 8-bit text: the low byte of each UTF-16 unit, at most
    // 512 units, ending at the first unit whose low byte is 0. Callers pass upper case;
    // nothing is folded here. Every input yields a code; nothing is rejected.
    //
    // Safe to call from several threads at once: the tables are constants and each call
    // keeps its working state on its own stack; no heap allocation happens per call.
    qint32 Filter(const QString& Wort1, const QString& Wort2, qint32 Typ) const;

    // The same rating by the straightforward chain: every rule computes its own measures
    // and nothing is skipped. Filter shares measures between the two directions and skips
    // rules that provably cannot fire; this stays as the reference it must agree with.
    qint32 FilterReference(const QString& Wort1, const QString& Wort2, qint32 Typ) const;
};
