/*
 * Stacks a boxed label with the office's name over a word-wrapped caption, both owned by the panel
 * through Qt's parent link. The constructor creates the labels before it calls setCaption, which
 * writes to one of them. The caption is held twice: as given for Caption, and with plain line
 * feeds in the label.
 */
#include "registerbrowser/OfficePanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace hvx {

// The logo: the office's name in its own box (the offices' own pictures are theirs).
QString OfficePanel::officeName(const QString& office) {
    // Built on the first call and shared by all panels.
    static const QHash<QString, QString> names = {
        {QStringLiteral("BX"), QStringLiteral("Benelux Office for Intellectual Property")},
        {QStringLiteral("AT"), QStringLiteral("Österreichisches Patentamt")},
        {QStringLiteral("UK"), QStringLiteral("UK Intellectual Property Office")},
        {QStringLiteral("DE"), QStringLiteral("Deutsches Patent- und Markenamt")},
        {QStringLiteral("CH"), QStringLiteral("swissreg\nEidgenössisches Institut für Geistiges Eigentum")},
        {QStringLiteral("IR"), QStringLiteral("World Intellectual Property Organization")},
        {QStringLiteral("EU"), QStringLiteral("Office for Harmonization in the Internal Market")},
    };
    return names.value(office);
}

OfficePanel::OfficePanel(const QString& office, QWidget* parent) : QFrame(parent) {
    // TMBrowser compares this name to choose the visible panel and to place sspAT lower, so the
    // two must change together.
    setObjectName(QStringLiteral("ssp") + office);
    // Without a filled background the page beneath would show through the panel.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base); // the system's window colour of the original
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_logo = new QLabel(officeName(office), this);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFrameShape(QFrame::Box);
    m_logo->setMargin(10);
    QFont big = m_logo->font();
    big.setPointSizeF(14);
    big.setBold(true);
    m_logo->setFont(big);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("caption"));
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_text->setWordWrap(true);
    // Keeps the label from taking a caption for markup, which would also fold its line breaks.
    m_text->setTextFormat(Qt::PlainText);
    QFont bold = m_text->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    m_text->setFont(bold);
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    // The stretch gives the caption all the height the logo leaves.
    layout->addWidget(m_text, 1);
    // The design-time caption; ShowTrademark replaces it.
    setCaption(office == u"IR" ? QStringLiteral("Marke wird geladen...") : QStringLiteral("Loading trademark..."));
}

void OfficePanel::setCaption(const QString& caption) {
    m_caption = caption;
    QString shown = caption;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setText(shown);
}

} // namespace hvx
