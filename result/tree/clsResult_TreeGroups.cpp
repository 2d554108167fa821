// The groupings by owner and by hit word: a group node per owner (folded for the key)
// or per hit word, in the order their first mark is met; groups whose marks the answer
// filter hides all are not shown.

#include "platform/TreeSink.h"
#include "platform/Vb.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/model/modString.h"
#include "result/tree/TreeBuild.h"

#include <QHash>
#include <QStringBuilder>
#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace hvx {

namespace {

// The owner as a group shows it: without the delivery-address labels, "?" when nothing
// else is there.
QString ownerGroupText(const QString& inhaber) {
    QString s = inhaber;
    s = vb::Trim(s.remove(QStringLiteral("Zustellanschrift:")));
    s = vb::Trim(s.remove(QStringLiteral("Correspondence:")));
    return s.isEmpty() ? QStringLiteral("?") : s;
}

} // namespace

void clsResult::BuildTree_Inhaber(TreeBuild& build, qint16 ldx) {
    buildTextGroups(build, ldx, true);
}

void clsResult::BuildTree_Treffer(TreeBuild& build, qint16 ldx) {
    buildTextGroups(build, ldx, false);
}

void clsResult::buildTextGroups(TreeBuild& build, qint16 ldx, bool byOwner) {
    TreeSink& tree = build.tree;
    const ListData& list = storedList(ldx);
    const qint32 color = secondLevelColor(list.hidden, list.recherchetyp);
    const bool vantrelGo = list.vantrelGo;
    const std::shared_ptr<clsBestand> bestand = Bestand(ldx);
    const QString listKey = TreeBuild::listKey(ldx);
    const QString groupPrefix = listKey + (byOwner ? u'I' : u'T');

    // The groups are gathered first and each enters the tree once, with its marks and its
    // caption: the caption counts the group's marks, and setting it again for every mark
    // cost more than the marks themselves.
    struct Group {
        QString key;
        QString value;   // the text of the group's first mark
        QString caption; // the text of its last mark
        qsizetype shown = 0; // how many of its marks the answer filter shows
        qsizetype first = 0; // where they start in `ordered` below
    };
    std::vector<Group> groups; // in the order their first mark is met
    QHash<QString, size_t> groupOf;
    // The marks the answer filter shows, in the order met; a group of its own each would
    // cost an allocation per group, and most groups have one mark.
    struct Shown {
        size_t group;
        qint16 bdx;
        qint32 mdx;
    };
    std::vector<Shown> shown;
    const qint16 anzBestaende = bestand->AnzBestaende();
    std::vector<std::shared_ptr<clsMarken>> registers(size_t(std::max<qint16>(anzBestaende, 0)) + 1);

    for (qint16 bdx = 1; bdx <= anzBestaende; ++bdx) {
        try {
            if (!bestand->IsAktiv(bdx) || bestand->AnzMarken(bdx) < 1) continue;
            registers[size_t(bdx)] = bestand->Marken(bdx);
            clsMarken& marken = *registers[size_t(bdx)];
            const qint16 anz = marken.AnzMarken();
            groupOf.reserve(groupOf.size() + anz); // owners are mostly one mark each
            for (qint32 mdx = 1; mdx <= anz; ++mdx) {
                try {
                    const QString groupText =
                        byOwner ? ownerGroupText(marken.InhaberName(mdx)) : marken.Treffer(mdx);
                    // Every group key has the same prefix: the map does without it, and the
                    // whole key is made once per group.
                    const QString foldedText = byOwner ? modString::SortKey(groupText) : groupText;
                    auto found = groupOf.constFind(foldedText);
                    if (found == groupOf.cend()) {
                        found = groupOf.insert(foldedText, groups.size());
                        groups.push_back({groupPrefix + foldedText, groupText, {}, {}});
                    }
                    Group& group = groups[*found];
                    group.caption = groupText;
                    if (build.passes(marken.Antwort(mdx))) {
                        shown.push_back({*found, bdx, mdx});
                        ++group.shown;
                    }
                } catch (const std::exception&) {
                    // A mark that cannot be read is left out.
                }
                build.yield();
            }
        } catch (const std::exception&) {
            // A register that cannot be read is left out.
        }
        build.yield();
    }

    // Each group's marks side by side, in the order met.
    qsizetype next = 0;
    for (Group& group : groups) {
        group.first = next;
        next += group.shown;
    }
    std::vector<std::pair<qint16, qint32>> ordered(shown.size());
    {
        std::vector<qsizetype> fill(groups.size());
        for (size_t g = 0; g < groups.size(); ++g) fill[g] = groups[g].first;
        for (const Shown& m : shown) ordered[size_t(fill[m.group]++)] = {m.bdx, m.mdx};
    }

    // The caption counts the marks that enter the group, made in one piece.
    const auto captionOf = [byOwner](qsizetype count, const QString& caption) {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
        const QLatin1StringView number(digits, end - digits);
        if (!byOwner && caption.isEmpty()) return QString(number % QLatin1StringView(" - ohne Treffer -"));
        return QString(number % QLatin1StringView(" - ") % caption);
    };

    // A group whose marks the answer filter hides all is not shown. The group keys carry
    // this list's key, so no other node has them.
    for (const Group& group : groups) {
        if (group.shown == 0) continue;
        // The group is added with the caption of all its marks; it is set again only when
        // some did not enter.
        const bool added = tree.add(listKey, group.key, captionOf(group.shown, group.caption), QVariant(group.value));
        if (added) build.styleGroup(group.key, color);
        qsizetype entered = 0;
        for (qsizetype i = group.first; i < group.first + group.shown; ++i) {
            const auto [bdx, mdx] = ordered[size_t(i)];
            try {
                const clsMarken& marken = *registers[size_t(bdx)];
                const QString markKey = TreeBuild::markKey(ldx, bdx, mdx);
                if (tree.add(group.key, markKey, marken.Marke(mdx), QVariant(mdx))) {
                    ++entered;
                    build.markImage(markKey, marken.Antwort(mdx));
                    build.onlineColor(markKey, marken, mdx, vantrelGo);
                }
            } catch (const std::exception&) {
                // A mark that cannot be read is left out.
            }
        }
        // A group just added has no children but the marks that entered it now.
        const qsizetype count = added ? entered : tree.childCount(group.key);
        if (!added || count != group.shown) tree.setText(group.key, captionOf(count, group.caption));
        build.yield();
    }
}

} // namespace hvx
