// The register list of the mask: ticks, online marks, the online switch and ChangeBestand.

#include "searchform/MaskModel.h"

#include "searchform/RowModel.h"

namespace hvx {

namespace {
const QString kOnline = QStringLiteral("ONLINE");
}

void MaskModel::SetBestaende(const QString& LoadString) {
    // A provisional value; UpdateBestandState works it out from the list's entries.
    m_onlyBlue = m_vantrelGo;
    m_catalogue.LoadString(LoadString);
    m_list.Fill(m_catalogue, english());
    emit registersChanged();
}

// The numbers follow one another without a separator, so 7 and 112 give "007112"; readers depend
// on the fixed width of three digits. Ticked entries without a positive index are left out.
QString MaskModel::Bestaende() const {
    QString out;
    for (const auto& n : m_list.nodes())
        if (n.checked && n.dbIndex > 0) out += QStringLiteral("%1").arg(n.dbIndex, 3, 10, QLatin1Char('0'));
    return out;
}

QString MaskModel::BestandListe() const {
    QStringList codes;
    for (const auto& n : m_list.nodes())
        if (n.checked && n.dbIndex > 0) codes << n.key;
    return codes.join(u',').trimmed();
}

bool MaskModel::Bestand(const QString& ISO) const {
    if (ISO == kOnline) return m_list.onlineChecked;
    const int i = m_list.find(ISO);
    return i >= 0 && m_list.node(i).checked;
}

void MaskModel::setBestand(const QString& ISO, bool value) {
    if (ISO == kOnline) {
        m_list.onlineChecked = value;
    } else if (const int i = m_list.find(ISO); i >= 0) {
        m_list.node(i).checked = value;
    }
    // Can undo a change to the switch: "ONLINE" set to false is ticked again at once while a
    // ticked register is ghosted.
    UpdateBestandState();
}

bool MaskModel::BestandOffline(const QString& ISO) const {
    const int i = m_list.find(ISO);
    if (i < 0) return false;
    const auto& n = m_list.node(i);
    return n.checked && !n.ghosted && n.children == 0 && !m_vantrelGo;
}

bool MaskModel::BestandOnline(const QString& ISO) const {
    const int i = m_list.find(ISO);
    if (i < 0) return false;
    const auto& n = m_list.node(i);
    // An index of 100 or more counts as online even with the switch off. With the switch on, a
    // ticked entry without children can be both offline and online.
    return n.checked && ((n.children == 0 && m_list.onlineChecked) || m_catalogue.DBIndexFromISO(ISO) >= 100);
}

void MaskModel::setBestandOnline(const QString& ISO, bool value) {
    if (const int i = m_list.find(ISO); i >= 0) {
        auto& n = m_list.node(i);
        // Entries with children are never ghosted, whatever value is asked for.
        n.ghosted = n.children > 0 ? false : value;
    }
    UpdateBestandState();
}

void MaskModel::setOnlineAvailable(bool value) {
    m_onlineAvailable = value;
    UpdateBestandState();
}

// Derives the goods-field flag and the switch from the ticks and ghosted marks. With m_vantrelGo
// false and one ghosted, unticked register, m_onlyBlue becomes false and the switch is visible and
// free. Ticking that register turns the switch on and locks it; unticking it frees the switch but
// leaves it on.
void MaskModel::UpdateBestandState() {
    if (m_updating) return;
    // An open status in the expression forces the switch on even without a ghosted register.
    bool force = m_statusOffen;
    m_onlyBlue = true;
    for (const auto& n : m_list.nodes()) {
        if (n.ghosted) m_onlyBlue = m_vantrelGo;
        if (n.ghosted && n.checked) force = true;
    }
    for (int i = 1; i <= m_rows; ++i)
        if (RowModel* r = Eingabezeile(i)) r->setOnlyBlue(m_onlyBlue);
    if (force) {
        m_list.onlineChecked = true;
        m_list.onlineEnabled = false;
    } else {
        m_list.onlineEnabled = true;
    }
    // The switch shows where it can act: a register without local data, or a server the
    // host can reach. Without either a search stays local whatever the switch holds, so a
    // ticked switch there would only promise what cannot happen.
    m_list.onlineVisible = !m_vantrelGo && (!m_onlyBlue || m_onlineAvailable);
    emit registersChanged();
    RaiseChangeBestand();
}

void MaskModel::RaiseChangeBestand() {
    if (m_updating) return;
    // Not filtered for repeats, unlike Change: hosts can receive the same list several times in a
    // row.
    emit ChangeBestand(BestandListe());
}

void MaskModel::nodeChecked(int node, bool checked) {
    if (node < 0 || node >= m_list.count()) return;
    m_list.node(node).checked = checked;
    // Passes the tick down before the update below, which reads the ticks of all entries.
    m_list.CheckChildren(node, checked);
    UpdateBestandState();
    RaiseChangeBestand();
}

void MaskModel::tickAll(bool checked) {
    // Sets entries with and without children directly, so CheckChildren is not needed.
    for (int i = 0; i < m_list.count(); ++i) m_list.node(i).checked = checked;
    UpdateBestandState();
    RaiseChangeBestand();
    if (RowModel* first = Eingabezeile(1)) first->SetFocusValue();
}

void MaskModel::allClicked() { tickAll(true); }
void MaskModel::noneClicked() { tickAll(false); }

void MaskModel::onlineSwitchClicked(bool checked) {
    m_list.onlineChecked = checked;
    // The list of codes is the same as before, but the signal lets a host ask again which
    // registers are searched online.
    RaiseChangeBestand();
}

QString MaskModel::allButtonText() const { return english() ? QStringLiteral("All") : QStringLiteral("Alle"); }
QString MaskModel::noneButtonText() const { return english() ? QStringLiteral("None") : QStringLiteral("Keine"); }

} // namespace hvx
