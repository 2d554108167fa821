/*
 * Reads a classification into a list, writes it back compressed, finds classes by text or key and
 * shows them in a tree. Both loaders get their text from readText and pass each line to addLine,
 * which picks the columns for AddItem. Keys link list and tree: nodeKey and parentKey build them
 * from the group numbers at the width m_GroupLen, and Mark builds the same form from typed
 * numbers. Look-ups take the first match in list order, and a filtered FillTree relies on that
 * order too.
 */
#include "common/clsBildklassen.h"

#include "common/EditionFiles.h"
#include "common/ZlibString.h"
#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/BoundedRead.h"
#include "platform/RuntimeError.h"
#include "platform/SpecialFolders.h"
#include "platform/TreeSink.h"
#include "platform/Vb.h"

#include <QSet>

namespace hvx {

namespace {

// A classification of a few hundred thousand classes; nothing real comes near it.
constexpr qint64 kMaxFile = qint64(64) * 1024 * 1024;

// A missing file gives empty text and so an empty list; other failures throw. The loaders clear
// their list before calling this, so after an exception it is empty.
QString readText(const QString& fileName, bool decompress) {
    QByteArray bytes;
    switch (readFileBounded(fileName, kMaxFile, &bytes)) {
    case BoundedRead::Ok: break;
    case BoundedRead::Missing: return {};
    case BoundedRead::TooLarge: throw RuntimeError(err::OutOfMemory, QStringLiteral("Out of memory"), fileName);
    default: throw RuntimeError(err::PathFileAccessError, QStringLiteral("Path/File access error"), fileName);
    }
    // Without the marker the bytes are taken as plain text, so LoadCompressed reads an
    // uncompressed file too. plainLimit bounds the length the file may state, based on its size.
    if (decompress && mq::hasMarker(bytes)) {
        QByteArray plain;
        const int rc = mq::uncompress(bytes, plain, edition_files::plainLimit(bytes.size()));
        if (rc != mq::Ok)
            throw RuntimeError(rc, QStringLiteral("The classification file cannot be decompressed"), fileName);
        bytes = std::move(plain);
    }
    return fromAnsi(bytes);
}

constexpr qint32 kGrey = 0x808080; // OLE colour of RGB 128, 128, 128

// Main-group and sub-group flags keyed by their numbers, so that any class number fits.
qint64 subKey(const clsBildklasse& k) { return (qint64(k.HGR()) << 32) | quint32(k.MGR()); }

} // namespace

// QStringList::value gives an empty string past the end, so a short line loads with blank fields.
// A line without a group, such as the empty one after a final CR LF, is skipped.
void clsBildklassen::addLine(const QStringList& f, int text, int textEN, int such, int suchEN) {
    if (vb::Trim(f.value(0)).isEmpty()) return;
    AddItem(f.value(0), f.value(text), f.value(textEN), f.value(such), f.value(suchEN));
}

void clsBildklassen::AddItem(const QString& gruppe, const QString& text, const QString& textEN,
                             const QString& suchWort, const QString& suchwortEN) {
    clsBildklasse k;
    k.LoadGruppe(gruppe, text, textEN, suchWort, suchwortEN);
    m_items.append(k);
}

void clsBildklassen::Load(const QString& FileName) {
    m_items.clear();
    // In this layout the texts start at field 2 and field 1 is not read.
    for (const QString& line : readText(FileName, false).split(QStringLiteral("\r\n")))
        addLine(line.split(u'\t'), 2, 3, 4, 5);
}

void clsBildklassen::LoadCompressed(const QString& FileName) {
    m_items.clear();
    // The column order is the one clsBildklasse::Save writes: group, then the four texts.
    for (const QString& line : readText(FileName, true).split(QStringLiteral("\r\n")))
        addLine(line.split(u'\t'), 1, 2, 3, 4);
}

void clsBildklassen::SaveCompressed(const QString& FileName) const {
    QString text;
    for (const clsBildklasse& k : m_items) text += k.Save() + QStringLiteral("\r\n");
    int rc = mq::Ok;
    const QByteArray packed = mq::compress(toAnsi(text), &rc);
    QString error;
    if (rc != mq::Ok || !writeFileAtomically(FileName, packed, &error))
        throw RuntimeError(err::PathFileAccessError, QStringLiteral("Path/File access error: ") + error, FileName);
}

clsBildklasse& clsBildklassen::BildKlasse(qint32 slot) {
    if (slot < 0) throw RuntimeError(err::SubscriptOutOfRange);
    if (slot >= 1 && slot <= Count()) return m_items[slot - 1];
    // Slot 0 and slots past the end share one blank class, reset on each such call, so what a
    // caller wrote into it is gone by the next one.
    m_blank = clsBildklasse();
    return m_blank;
}

const clsBildklasse* clsBildklassen::firstByText(const QString& text, const QString& pgmSprache) const {
    const QString wanted = UCase(vb::Trim(text));
    for (const clsBildklasse& k : m_items)
        if (UCase(vb::Trim(k.Text(pgmSprache))) == wanted) return &k;
    return nullptr;
}

bool clsBildklassen::ExistBildKlasseText(const QString& text, const QString& pgmSprache) const {
    return firstByText(text, pgmSprache) != nullptr;
}

int clsBildklassen::LevelBildKlasseText(const QString& text, const QString& pgmSprache) const {
    const clsBildklasse* k = firstByText(text, pgmSprache);
    if (!k) return 0;
    // Tested from the deepest number up, so 27.0.11 gives 3 here, while its Level() is 1.
    if (k->UGR() != 0) return 3;
    if (k->MGR() != 0) return 2;
    return k->HGR() != 0 ? 1 : 0;
}

const clsBildklasse* clsBildklassen::BildKlasseFromText(const QString& text, const QString& pgmSprache) const {
    return firstByText(text, pgmSprache);
}

const clsBildklasse* clsBildklassen::BildKlasseFromKey(const QString& key) const {
    QString gruppe = key;
    // A dotted key must have the full "027.005.011" form. Otherwise the letter tells the level and
    // three digits are taken per number: "M027005" becomes "027.005.000". Keys from nodeKey have
    // this shape when m_GroupLen is 3.
    if (!key.contains(u'.')) {
        if (key.startsWith(u'H'))
            gruppe = key.mid(1, 3) + QStringLiteral(".000.000");
        else if (key.startsWith(u'M'))
            gruppe = key.mid(1, 3) + u'.' + key.mid(4, 3) + QStringLiteral(".000");
        else if (key.startsWith(u'U'))
            gruppe = key.mid(1, 3) + u'.' + key.mid(4, 3) + u'.' + key.mid(7, 3);
        else
            return nullptr;
    }
    for (const clsBildklasse& k : m_items)
        if (k.Gruppe() == gruppe) return &k;
    return nullptr;
}

QString clsBildklassen::pad(qint32 n) const { return modUmwandlung::ZeroPad(n, std::max<qint32>(m_GroupLen, 0)); }

QString clsBildklassen::nodeKey(const clsBildklasse& k) const {
    switch (k.Level()) {
    case 1: return u'H' + pad(k.HGR());
    case 2: return u'M' + pad(k.HGR()) + pad(k.MGR());
    default: return u'U' + pad(k.HGR()) + pad(k.MGR()) + pad(k.UGR());
    }
}

// Must give exactly what nodeKey gives for the class above: at width 3, 27.5.11 has the parent
// "M027005", the key of 27.5.0.
QString clsBildklassen::parentKey(const clsBildklasse& k) const {
    switch (k.Level()) {
    case 1: return {};
    case 2: return u'H' + pad(k.HGR());
    default: return u'M' + pad(k.HGR()) + pad(k.MGR());
    }
}

QString clsBildklassen::nodeText(const clsBildklasse& k, const QString& pgmSprache) const {
    const qint32 own = k.Level() == 1 ? k.HGR() : k.Level() == 2 ? k.MGR() : k.UGR();
    return pad(own) + QStringLiteral(" - ") + k.Text(pgmSprache);
}

void clsBildklassen::FillTree(TreeSink& tree, QString& text, const QString& pgmSprache) const {
    text = vb::Trim(UCase(text));
    tree.beginUpdate();
    tree.clear();
    if (text.isEmpty()) {
        // One pass per level puts parents into the tree before their children, whatever the list
        // order.
        for (int level = 1; level <= 3; ++level)
            for (const clsBildklasse& k : m_items)
                if (k.Level() == level) tree.add(parentKey(k), nodeKey(k), nodeText(k, pgmSprache), QVariant());
        tree.endUpdate();
        return;
    }

    QList<bool> matches(m_items.size());
    QSet<qint32> mainFlags;
    QSet<qint64> subFlags;
    // A match flags the main group and sub-group above it, so that the second pass knows, on
    // reaching them, that something further down needs them as parents.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const clsBildklasse& k = m_items[i];
        matches[i] = k.Treffer(text, pgmSprache);
        if (!matches[i]) continue;
        mainFlags.insert(k.HGR());
        if (k.Level() > 1) subFlags.insert(subKey(k));
    }

    // Adds the node with its style; false when it cannot be added.
    auto add = [&](const clsBildklasse& k, bool match, bool expand) {
        const QString key = nodeKey(k);
        if (!tree.add(parentKey(k), key, nodeText(k, pgmSprache), QVariant())) return false;
        if (match)
            tree.setBold(key, true);
        else
            tree.setForeColor(key, kGrey);
        if (expand) tree.setExpanded(key, true);
        return true;
    };
    // These carry the match of the latest main group and sub-group down to the classes that
    // follow, so each group has to stand in the list ahead of its members. If only 27.5.11
    // matches, 27.0.0 and 27.5.0 come in grey and expanded and 27.5.11 in bold. If 27.5.0 matches,
    // its sections are shown too, those without a match of their own in grey.
    bool mainMatched = false, subMatched = false;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const clsBildklasse& k = m_items[i];
        switch (k.Level()) {
        case 1:
            mainMatched = subMatched = false;
            if (mainFlags.contains(k.HGR()) && add(k, matches[i], true)) mainMatched = matches[i];
            break;
        case 2:
            subMatched = false;
            if ((subFlags.contains(subKey(k)) || mainMatched) && add(k, matches[i], true)) subMatched = matches[i];
            break;
        default:
            if (matches[i] || mainMatched || subMatched) add(k, matches[i], false);
            break;
        }
    }
    tree.endUpdate();
}

void clsBildklassen::Mark(TreeSink& tree, const QString& key) const {
    if (key.isEmpty()) return;
    auto num = [](const QString& s) {
        const double v = vb::roundHalfEven(vb::Val(s));
        return std::abs(v) < 2147483647.0 ? qint32(v) : 0;
    };
    // A number wider than a level's digits names no class: padding would keep only its last
    // digits and select a class the user never typed ("2705" is no main group 05).
    bool fits = true;
    auto part = [&](const QString& s) {
        // Digits are counted without leading zeros, so "027" fits a width of 2.
        const qint32 n = num(s);
        if (n < 0 || QString::number(n).size() > std::max<qint32>(m_GroupLen, 1)) fits = false;
        return pad(n);
    };
    const qsizetype dot1 = key.indexOf(u'.');
    QString nodeKey;
    if (dot1 < 0) {
        nodeKey = u'H' + part(key);
    } else {
        const QString rest = key.mid(dot1 + 1);
        const qsizetype dot2 = rest.indexOf(u'.');
        if (dot2 < 0)
            nodeKey = u'M' + part(key.left(dot1)) + part(rest);
        else
            nodeKey = u'U' + part(key.left(dot1)) + part(rest.left(dot2)) + part(rest.mid(dot2 + 1));
    }
    // At width 3, "27.5" has become "M027005". If the tree has no such node, the selection stays
    // as it was.
    if (fits && tree.contains(nodeKey)) tree.select(nodeKey);
}

} // namespace hvx
