// The result tree: list nodes, the choice of builder per list, the expanded states kept
// across a rebuild, and the grouping by register.

#include "common/StopReason.h"
#include "platform/TreeSink.h"
#include "platform/Vb.h"
#include "result/model/clsBestand.h"
#include "result/model/clsMarken.h"
#include "result/model/clsResult.h"
#include "result/render/modTexte.h"
#include "result/tree/TreeBuild.h"

#include <utility>

namespace hvx {

namespace {

// Marks a tree build as running for its whole scope, also when the build throws.
class BuildingFlag {
public:
    explicit BuildingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BuildingFlag() { m_flag = false; }
    BuildingFlag(const BuildingFlag&) = delete;
    BuildingFlag& operator=(const BuildingFlag&) = delete;

private:
    bool& m_flag;
};

qint32 listForeColor(hvxRecherchetyp typ) {
    switch (typ) {
    case hvx_recherche_Inhaber:
    case hvx_recherche_Firmen:
        return hvxYellow;
    case hvx_recherche_Domain:
        return hvxGreen;
    case hvx_recherche_Vorrecherche:
        return hvxGray;
    default:
        return hvxBlack;
    }
}

} // namespace

void clsResult::BuildTree(TreeSink& Tree, const QString& Sprache, hvx_Filterung Filterung, bool Expand,
                          EventPump* pump) {
    if (m_treeBuilding) {
        // Called from an event the running build let through: building into the same
        // tree from inside would interleave two builds, so it runs once this one is done.
        m_pendingTree = PendingTreeBuild{&Tree, Sprache, Filterung, Expand, pump};
        return;
    }
    const BuildingFlag building(m_treeBuilding);
    m_pendingTree.reset();
    std::optional<PendingTreeBuild> next = PendingTreeBuild{&Tree, Sprache, Filterung, Expand, pump};
    while (next) {
        TreeBuild build(*next->tree, next->sprache, next->filterung, next->expand, next->pump);
        buildTreeOnce(build);
        next = std::exchange(m_pendingTree, std::nullopt);
    }
}

void clsResult::buildTreeOnce(TreeBuild& build) {
    TreeSink& tree = build.tree;
    if (AnzListen() == 0) {
        tree.clear();
        return;
    }
    build.yield();
    tree.beginUpdate();

    // Second-level nodes are the children of list nodes, and only a list the result still
    // holds can show one of them again.
    QStringList expanded;
    for (qint16 ldx = 1; ldx <= AnzListen(); ++ldx) expanded += tree.expandedChildKeys(TreeBuild::listKey(ldx));

    build.yield();
    tree.clear();

    bool selected = false;
    for (qint16 ldx = 1; ldx <= AnzListen(); ++ldx) {
        try {
            const ListData& list = storedList(ldx);
            if (list.recherchetyp == hvx_recherche_None) continue;
            const QString key = TreeBuild::listKey(ldx);
            const QString text = modTexte::RecherchetypText(list.recherchetyp, build.sprache) +
                                 QStringLiteral(" \"") + list.name + QStringLiteral("\" (") +
                                 QString::number(list.anzMarken) + u')';
            if (tree.add(QString(), key, text, QVariant(qint32(ldx)))) {
                tree.setImages(key, TreeImage::named(QStringLiteral("close")),
                               TreeImage::named(QStringLiteral("open")));
                tree.setBackColor(key, hvxWhite);
                tree.setForeColor(key, listForeColor(list.recherchetyp));
                tree.setBold(key, true);
                if (tree.setExpanded(key, true) && !selected) {
                    tree.select(key);
                    selected = true;
                }
            }
            buildListNodes(build, ldx);
        } catch (const std::exception&) {
            // A list that cannot be read (changed under the build) is passed over.
        }
        build.yield();
    }

    for (const QString& key : expanded)
        tree.setExpanded(key, true);

    build.yield();
    tree.endUpdate();
}

void clsResult::buildListNodes(TreeBuild& build, qint16 ldx) {
    switch (storedList(ldx).gruppierung) {
    case hvx_gruppierung_Default:
    case hvx_gruppierung_Bestand:
        BuildTree_Bestand(build, ldx);
        break;
    case hvx_gruppierung_Inhaber:
        BuildTree_Inhaber(build, ldx);
        break;
    case hvx_gruppierung_Filter:
        BuildTree_Filter(build, ldx);
        break;
    case hvx_gruppierung_Treffer:
        BuildTree_Treffer(build, ldx);
        break;
    default:
        break;
    }
}

void clsResult::BuildTreeList(TreeSink& Tree, qint16 ldx, const QString& Sprache, hvx_Filterung Filterung) {
    const QString listKey = TreeBuild::listKey(ldx);
    if (m_treeBuilding || ldx < 1 || ldx > AnzListen() || !Tree.contains(listKey)) {
        BuildTree(Tree, Sprache, Filterung, false);
        return;
    }
    const BuildingFlag building(m_treeBuilding);
    TreeBuild build(Tree, Sprache, Filterung, false, nullptr);
    Tree.beginUpdate();
    const QStringList expanded = Tree.expandedChildKeys(listKey);
    Tree.removeChildren(listKey);
    try {
        buildListNodes(build, ldx);
    } catch (const std::exception&) {
        // A list that cannot be read (changed under the build) is left empty.
    }
    for (const QString& key : expanded) Tree.setExpanded(key, true);
    Tree.endUpdate();
}

void clsResult::BuildTree_Bestand(TreeBuild& build, qint16 ldx) {
    TreeSink& tree = build.tree;
    const ListData& list = storedList(ldx);
    const qint32 color = secondLevelColor(list.hidden, list.recherchetyp);
    const bool vantrelGo = list.vantrelGo;
    const std::shared_ptr<clsBestand> bestand = Bestand(ldx);
    const QString listKey = TreeBuild::listKey(ldx);

    for (qint16 bdx = 1; bdx <= bestand->MaxBestaende(); ++bdx) {
        if (!bestand->IsAktiv(bdx)) continue;
        try {
            const std::shared_ptr<clsMarken> marken = bestand->Marken(bdx);
            const QString key = TreeBuild::registerKey(ldx, bdx);
            QString text = QString::number(build.registerCount(*marken)) + QStringLiteral(" - ") +
                           modTexte::BestandText(bestand->BestandsIndex(bdx), build.sprache);
            // A register the user's stop left out (whole or its online part), or whose online
            // part was never asked, says so, as its line of the cover sheet does: its count is
            // not what the register holds.
            text += stopreason::LineMark(bestand->OnlineFehler(bdx), build.sprache.trimmed());
            if (tree.add(listKey, key, text, QVariant(qint32(bdx)))) build.styleGroup(key, color);

            const qint16 anz = marken->AnzMarken();
            for (qint32 mdx = 1; mdx <= anz; ++mdx) {
                try {
                    const hvx_Antwort antwort = marken->Antwort(mdx);
                    if (build.passes(antwort)) {
                        const QString markKey = TreeBuild::markKey(ldx, bdx, mdx);
                        QString markText = vb::Trim(marken->Marke(mdx));
                        if (markText.isEmpty()) markText = marken->Id(mdx);
                        if (tree.add(key, markKey, markText, QVariant(mdx))) {
                            build.markImage(markKey, antwort);
                            build.onlineColor(markKey, *marken, mdx, vantrelGo);
                        }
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
}

} // namespace hvx
