#pragma once
// The word similarity server: rates two words as similar in letters or sound and
// names the rule that found them similar.

#include "similarity/FixedText.h"
#include "similarity/PairMemo.h"

#include <QString>
#include <QtGlobal>

#include <string_view>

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

    // A search word made ready for rating many words against it: its 8-bit text (cut as
    // Filter cuts it), the rule type, and the forms the rules derive from it (simplified
    // word and phonetic code; for type 8 also its sound code), built once by prepare
    // instead of once per rating. A plain
    // value: copyable, never changed after prepare, so any number of threads may read one
    // at the same time.
    class Prepared {
    public:
        Prepared() = default; // the empty word, type 0
        qint32 Typ() const { return m_typ; }
        // The 8-bit text the ratings compare.
        std::string_view bytes() const { return m_word.view(); }

    private:
        friend class Similarity;
        hvx::sim::FixedText<hvx::sim::kMaxWord> m_word;
        hvx::sim::WordForms m_forms;
        hvx::sim::CodeText m_soundCode; // read by type 8 only
        qint32 m_typ = 0;
    };

    static Prepared prepare(const QString& term, qint32 Typ);

    // Filter(candidate, term, Typ) with the term prepared: the same code for every pair
    // and type. The byte form takes the candidate as the 8-bit text Filter would make of
    // it (the low byte of each unit); it is cut in the same way, at 512 bytes and at the
    // first 0 byte. Safe from several threads at once; no heap allocation per call.
    qint32 Filter(const QString& candidate, const Prepared& term) const;
    qint32 Filter(std::string_view candidate, const Prepared& term) const;
    // Filter(term, candidate, Typ), for the callers that name the search word first.
    qint32 Filter(const Prepared& term, const QString& candidate) const;
    qint32 Filter(const Prepared& term, std::string_view candidate) const;
};
