// The control itself: its panels, the choice of office, the page address, new windows,
// resizing and printing. The page events are TMBrowser_Steps.cpp.

#include "registerbrowser/TMBrowser.h"

#include "registerbrowser/OfficePanel.h"
#include "platform/SpecialFolders.h"

#include <QEvent>
#include <QPrinter>
#include <QWidget>

namespace hvx {

namespace {

constexpr int kDesignWidth = 744;  // 11160 twips at 96 dpi
constexpr int kDesignHeight = 477; // 7155 twips
constexpr int kAtOffset = 4;       // sspAT sits 60 twips lower

QString loadingCaption(const QString& language) {
    const QString br = QStringLiteral("\r\n");
    if (language == u"DE")
        return br.repeated(6) + QStringLiteral("Marke wird geladen...") + br.repeated(2) +
               QStringLiteral("Dies kann in Abhängigkeit Ihrer Internetverbindungsgeschwindigkeit ") + br +
               QStringLiteral("und der Servergeschwindigkeit des Patentamtes einige Zeit in Anspruch nehmen.");
    return br.repeated(6) + QStringLiteral("Loading Trademark...") + br.repeated(2) +
           QStringLiteral("This can take up a longer time in dependence of your Internet connection speed ") + br +
           QStringLiteral("and the server speed of the patent office.");
}

qint16 raised(qint16 value) { return value < 32767 ? qint16(value + 1) : value; }

} // namespace

TMBrowser::TMBrowser(std::unique_ptr<WebView> web, OfficeSites sites, PrinterChoice choosePrinter)
    : m_web(std::move(web)), m_sites(std::move(sites)), m_choosePrinter(std::move(choosePrinter)) {
    m_control = new QWidget;
    m_control->setObjectName(QStringLiteral("TMBrowser"));
    m_control->setAutoFillBackground(true);
    m_control->setBackgroundRole(QPalette::Base);
    if (QWidget* browser = m_web->widget()) {
        browser->setParent(m_control);
        browser->setObjectName(QStringLiteral("WebBrowser1"));
    }
    // Created after the browser, so a visible panel lies over the page.
    for (const QString& office : OfficeSites::Offices()) {
        auto* p = new OfficePanel(office, m_control);
        p->hide();
        m_panels << p;
    }
    m_control->installEventFilter(this);
    m_control->resize(kDesignWidth, kDesignHeight);
    layoutControls();

    m_web->loadFinished = [this](const QUrl& url, int status) { onPageEvent({url, false, status}); };
    // The page the site meant for a new window loads here and ends in a page event there.
    m_web->newWindowRequested = [this](const QUrl& url) { onPageEvent({url, true}); };
    m_web->pageFailed = [this](WebView::PageFault fault, int exitCode) { onPageFailed(fault, exitCode); };

    m_retry.setSingleShot(true);
    m_retry.setInterval(1000);
    connect(&m_retry, &QTimer::timeout, this, [this] { runStep(); });
}

TMBrowser::~TMBrowser() {
    if (m_web) m_web->loadFinished = nullptr, m_web->newWindowRequested = nullptr, m_web->pageFailed = nullptr;
    // The browser widget lies inside the control; the view must not outlive it unparented.
    m_web.reset();
    delete m_control.data();
}

QWidget* TMBrowser::widget() { return m_control; }

OfficePanel* TMBrowser::panel(const QString& office) const {
    const qsizetype i = OfficeSites::Offices().indexOf(office);
    return i < 0 ? nullptr : m_panels.at(i).data();
}

bool TMBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control && event->type() == QEvent::Resize) layoutControls();
    return QObject::eventFilter(watched, event);
}

void TMBrowser::layoutControls() {
    if (!m_control) return;
    const QSize size = m_control->size();
    if (QWidget* browser = m_web->widget()) browser->setGeometry(QRect(QPoint(0, 0), size));
    for (const auto& p : m_panels)
        if (p) p->setGeometry(QRect(QPoint(0, p->objectName() == u"sspAT" ? kAtOffset : 0), size));
}

QString TMBrowser::WindowsTempPath() {
    const QString folder = vantrelTempFolder();
    return folder.isEmpty() ? QString() : folder + u'/';
}

void TMBrowser::ShowTrademark(const QString& strID, const QString& strSprache) {
    m_strLanguage = strSprache;
    if (strSprache == u"DE" || strSprache == u"EN") {
        for (const auto& p : m_panels)
            if (p) p->setCaption(loadingCaption(strSprache));
        m_strNoResults = strSprache == u"DE" ? QStringLiteral("Keine Suchergebnisse vorhanden.")
                                              : QStringLiteral("No search results.");
    }
    // A new showing: whatever the last one still had running or waiting is dropped.
    ++m_showing;
    m_queue.clear();
    m_busy = false;
    m_unreachable = false;
    m_retry.stop();
    m_intStep = 1;
    m_intSwissStarts = 0;
    if (strID.isEmpty()) return;

    m_strOffice = strID.left(2).toUpper();
    if (m_strOffice == u"DD") m_strNumber = strID.trimmed();
    else if (m_strOffice == u"UK") m_strNumber = strID;
    else m_strNumber = strID.mid(2).trimmed();

    const QString office = OfficeSites::officeOf(m_strOffice);
    if (!office.isEmpty())
        for (const auto& p : m_panels)
            if (p) p->setVisible(p->objectName() == QStringLiteral("ssp") + office);
    NavigateToOffice();
}

void TMBrowser::NavigateToOffice() {
    if (m_strOffice == u"CH") m_intSwissStarts = raised(m_intSwissStarts);
    const QUrl address = m_sites.address(m_strOffice, m_strNumber, m_strLanguage);
    if (QWidget* browser = m_web->widget()) browser->setFocus();
    m_web->navigate(address);
}

void TMBrowser::raiseStep() { m_intStep = raised(m_intStep); }

void TMBrowser::PrintBrowser() {
    const QUrl shown = m_web->url();
    if (shown.isEmpty() || shown == QUrl(QStringLiteral("about:blank")) || !m_choosePrinter) return;
    std::shared_ptr<QPrinter> printer = m_choosePrinter(m_control);
    if (!printer) return;
    // A failed print is not reported: the user sees the paper, or not.
    m_web->print(std::move(printer), [](bool) {});
}

} // namespace hvx
