/*
 * Lets the user tick countries and hands their codes on as text, with the label below the list as
 * the actual result: OK copies the label, not the ticks. Language and target box have to be set
 * before the first show, because showEvent then builds the list once from both. After that each
 * change of an item rebuilds the label from the ticks.
 */
#include "searchform/views/frmLaender.h"

#include "searchform/Laender.h"
#include "searchform/views/Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace hvx {

using views::px;

frmLaender::frmLaender(QWidget* parent)
    : QDialog(parent), m_lwLaender(new QListWidget(this)), m_lblLaender(new QLabel(this)),
      m_cmdOK(new QPushButton(this)), m_cmdCancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmLänder"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(this, 5685), px(this, 6885));
    m_lwLaender->setObjectName(QStringLiteral("lwLänder"));
    m_lwLaender->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lblLaender->setObjectName(QStringLiteral("lblLänder"));
    m_lblLaender->setGeometry(px(this, 60), px(this, 6480), px(this, 2835), px(this, 375));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(px(this, 3000), px(this, 6480), px(this, 1275), px(this, 375));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(px(this, 4380), px(this, 6480), px(this, 1275), px(this, 375));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmLaender::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmLaender::reject);
    // While buildList fills the list its own changes also arrive here; m_building keeps them from
    // rebuilding the label for item after item.
    connect(m_lwLaender, &QListWidget::itemChanged, this, [this] {
        if (!m_building) updateLabel();
    });
}

// Since the list is kept, a box set after the first show is written on OK, but its text no longer
// changes the ticks.
void frmLaender::showEvent(QShowEvent* event) {
    // Built once, when first shown: a later show must not drop the user's ticks.
    if (!m_built) buildList();
    QDialog::showEvent(event);
}

void frmLaender::buildList() {
    m_built = true;
    m_building = true;
    const bool en = m_sprache == QLatin1String("EN");
    setWindowTitle(en ? QStringLiteral("Countries") : QStringLiteral("Länder"));
    m_cmdCancel->setText(en ? QStringLiteral("Cancel") : QStringLiteral("Abbrechen"));
    m_cmdOK->setText(QStringLiteral("OK"));
    m_lwLaender->setGeometry(px(this, 50), px(this, 50), width() - px(this, 100), height() - px(this, 570));

    const QString value = m_txt ? m_txt->text() : QString();
    // The added comma lets the last code match like the others: "DE, FR" becomes "DE, FR,", in
    // which "FR," is found.
    const QString search = value + u',';
    m_lwLaender->setUpdatesEnabled(false);
    m_lwLaender->clear();
    for (const Laender::Land& land : Laender::Tabelle()) {
        const QString code = QLatin1String(land.code);
        auto* item = new QListWidgetItem(code + QStringLiteral(" - ") + Laender::Name(land, m_sprache), m_lwLaender);
        // The bare code is kept beside the shown text, so updateLabel need not take "code - name"
        // apart.
        item->setData(Qt::UserRole, code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Exact and case-sensitive: "de" ticks nothing.
        item->setCheckState(search.contains(code + u',') ? Qt::Checked : Qt::Unchecked);
    }
    m_lwLaender->setUpdatesEnabled(true);
    // Shows the value as it came, not the codes recognised in it, so OK without a toggle writes it
    // back unchanged.
    m_lblLaender->setText(value);
    m_building = false;
}

// Walks the list from top to bottom, so the order of clicking does not matter and a code appears
// once even if the old value held it twice.
void frmLaender::updateLabel() {
    QStringList codes;
    for (int i = 0; i < m_lwLaender->count(); ++i)
        if (m_lwLaender->item(i)->checkState() == Qt::Checked) codes << m_lwLaender->item(i)->data(Qt::UserRole).toString();
    m_lblLaender->setText(codes.join(QStringLiteral(", ")));
}

// With the target box gone, m_txt is null and the dialog only closes.
void frmLaender::accept() {
    if (m_txt) m_txt->setText(m_lblLaender->text());
    QDialog::accept();
}

} // namespace hvx
