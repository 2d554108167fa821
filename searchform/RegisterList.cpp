/*
 * Turns the register catalogue into a flat list of nodes in catalogue order, where a register
 * points to its heading by index, and then finds, renames and ticks those nodes.
 */
#include "searchform/RegisterList.h"

#include "common/clsBestaende.h"

namespace hvx {

void RegisterList::Fill(const clsBestaende& catalogue, bool english) {
    m_nodes.clear();
    int heading = -1;
    for (qint16 i = 1; i <= catalogue.Count(); ++i) {
        Node n;
        n.key = catalogue.ISO(i);
        n.text = english ? catalogue.Englisch(i) : catalogue.Deutsch(i);
        n.dbIndex = catalogue.DBIndex(i);
        n.position = i;
        if (n.dbIndex == 0) {
            n.bold = true;
            // The index this heading gets from the append below. The registers that follow take it
            // as their parent until the next heading replaces it.
            heading = int(m_nodes.size());
        } else {
            // Before the first heading a register has none to stand under.
            n.parent = heading;
            n.ghosted = n.dbIndex > 99;
            if (heading >= 0) ++m_nodes[heading].children;
        }
        m_nodes.append(n);
    }
}

void RegisterList::SetTexts(const clsBestaende& catalogue, bool english) {
    for (Node& n : m_nodes)
        if (n.position >= 1 && n.position <= catalogue.Count())
            n.text = english ? catalogue.Englisch(n.position) : catalogue.Deutsch(n.position);
}

int RegisterList::find(const QString& key) const {
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].key == key) return i;
    return -1;
}

void RegisterList::CheckChildren(int i, bool checked) {
    // Only direct children match. Node i keeps its own tick, so a caller sets that separately.
    for (Node& n : m_nodes)
        if (n.parent == i) n.checked = checked;
}

} // namespace hvx
