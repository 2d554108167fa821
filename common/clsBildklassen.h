#pragma once
// A classification of figurative elements, loaded from the Vienna classification
// (VTR28.HVX, two digits a level) or the image classification (VTR23.HVX, three digits):
// lookups by text and key, the match of a search word, and the class tree the picker shows.
//
// Data file: one compressed "MQ" text (a file without the marker is the plain text
// itself), Windows-1252, lines separated by CR LF, one class a line, five TAB-separated
// fields:
//
//   HHH.MMM.UUU | German text | English text | German search words | English search words
//
// Lines without a group are skipped. Classes stand in hierarchical order: each main group
// followed by its sub-groups, each sub-group by its sections; the search fill relies on it.
// The catalogue grows with the file; slots count from 1.

#include "common/clsBildklasse.h"

#include <QList>
#include <QString>

namespace hvx {

class TreeSink;

class clsBildklassen {
public:
    // Reads the plain source form: TAB fields group, (unused), German text, English text,
    // German search words, English search words.
    void Load(const QString& FileName);
    void AddItem(const QString& gruppe, const QString& text, const QString& textEN, const QString& suchWort,
                 const QString& suchwortEN);
    // Reads a data file. A missing file loads nothing (Count 0). A file that cannot be read
    // or whose compressed text is damaged raises RuntimeError and leaves Count 0.
    void LoadCompressed(const QString& FileName);
    // Writes the data file of slots 1..Count; RuntimeError when it cannot be written. The
    // old file stays untouched on failure.
    void SaveCompressed(const QString& FileName) const;

    // Digits a level in node keys and texts: 2 (Vienna) or 3 (image classes).
    qint16 GroupLen() const { return m_GroupLen; }
    void setGroupLen(qint16 v) { m_GroupLen = v; }

    qint32 Count() const { return qint32(m_items.size()); }
    // The class in slot 1..Count; slot 0 and slots above Count read as a class without
    // numbers and texts; a negative slot raises RuntimeError(SubscriptOutOfRange).
    clsBildklasse& BildKlasse(qint32 slot);

    // The first loaded class whose text in `pgmSprache`, trimmed and upper-cased, equals
    // `text` trimmed and upper-cased.
    bool ExistBildKlasseText(const QString& text, const QString& pgmSprache) const;
    // 3 when its UGR is not 0, else 2 when MGR is not 0, else 1 when HGR is not 0, else 0.
    int LevelBildKlasseText(const QString& text, const QString& pgmSprache) const;
    const clsBildklasse* BildKlasseFromText(const QString& text, const QString& pgmSprache) const;
    // A key with "." is compared with Gruppe(); "H"+3, "M"+6 or "U"+9 digits (node keys of
    // the image classification) are converted first. Nullptr when none.
    const clsBildklasse* BildKlasseFromKey(const QString& key) const;

    // Fills `tree` between beginUpdate and endUpdate: the whole hierarchy for a blank
    // `text`; otherwise the matching classes in bold with every class below them and their
    // ancestors (grey, RGB 128, 128, 128, unless they match), main groups and sub-groups
    // expanded. Keys "H"+HH (root), "M"+HH+MM, "U"+HH+MM+UU, each number zero-padded to
    // GroupLen; texts the own number, " - " and the class text. `text` comes back
    // upper-cased and trimmed.
    void FillTree(TreeSink& tree, QString& text, const QString& pgmSprache) const;
    // Selects the node of a class number as typed ("27.5.1", "27.05", "27"); nothing when
    // the tree has no such node or a number has more digits than GroupLen ("2705").
    void Mark(TreeSink& tree, const QString& key) const;

private:
    void addLine(const QStringList& fields, int text, int textEN, int such, int suchEN);
    QString pad(qint32 n) const;
    QString nodeKey(const clsBildklasse& k) const;
    QString parentKey(const clsBildklasse& k) const;
    QString nodeText(const clsBildklasse& k, const QString& pgmSprache) const;
    const clsBildklasse* firstByText(const QString& text, const QString& pgmSprache) const;

    QList<clsBildklasse> m_items; // slot s is m_items[s - 1]
    clsBildklasse m_blank;
    qint16 m_GroupLen = 0;
};

} // namespace hvx
