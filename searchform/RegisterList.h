#pragma once
// The register list of the search mask without its tree widget: one node per entry of the
// register catalogue, registers under bold group headings (entries with database index 0),
// each with a tick and an online mark, and the online switch below the list.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace hvx {

class clsBestaende;

class RegisterList {
public:
    struct Node {
        QString key;  // the ISO code
        QString text; // German or English name
        qint16 position = 0; // its entry in the catalogue, from 1
        qint16 dbIndex = 0;
        int parent = -1; // index of the heading node, -1 at the top level
        int children = 0;
        bool bold = false;
        bool checked = false;
        bool ghosted = false; // searched online
    };

    // Rebuilds the nodes from the catalogue, one per entry and every tick cleared;
    // registers whose database index exceeds 99 have no local data and start marked online.
    // A register that comes before any heading stands at the top level.
    void Fill(const clsBestaende& catalogue, bool english);
    // Renames every node after its own catalogue entry.
    void SetTexts(const clsBestaende& catalogue, bool english);

    // Node of a key, -1 when none.
    int find(const QString& key) const;
    const QList<Node>& nodes() const { return m_nodes; }
    int count() const { return int(m_nodes.size()); }
    Node& node(int i) { return m_nodes[i]; }
    const Node& node(int i) const { return m_nodes[i]; }
    // Gives every child of node `i` the tick.
    void CheckChildren(int i, bool checked);

    // The online switch: ticked (value 1), enabled, shown.
    bool onlineChecked = false;
    bool onlineEnabled = true;
    bool onlineVisible = false;

private:
    QList<Node> m_nodes;
};

} // namespace hvx
