#pragma once
// The program's web browser: Qt WebEngine on the default profile, which keeps cookies and
// cache in memory only. Script dialogs (alert, confirm, prompt) are answered silently and
// console messages dropped; a request for a new window loads its address in place.
//
// The engine is made at the first navigation: a program that never shows a page never
// starts it. Chromium's sandbox refuses to run as root and ends the whole process then, so
// a program that shows pages calls prepareProcess() before its QApplication.

#include "registerbrowser/WebView.h"

#include <QObject>
#include <QPointer>

class QWebEngineView;
class QWebEnginePage;

namespace hvx {

class WebEngineView : public WebView {
public:
    explicit WebEngineView(QWidget* parent = nullptr);
    ~WebEngineView() override;
    WebEngineView(const WebEngineView&) = delete;
    WebEngineView& operator=(const WebEngineView&) = delete;

    // As root the engine runs without its sandbox, which would otherwise end the process at
    // the first page; every other user keeps it. Call before the QApplication is made.
    static void prepareProcess();

    QWidget* widget() override;
    void navigate(const QUrl& url) override;
    QUrl url() const override;
    void runScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void print(std::shared_ptr<QPrinter> printer, std::function<void(bool ok)> done) override;

private:
    // The engine's view inside the container; made on first use, null once the container
    // is gone.
    QWebEnginePage* engine();

    // The engine's signals reach this object only while it lives.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    QPointer<QWidget> m_container;
    QPointer<QWebEngineView> m_view;
    QPointer<QWebEnginePage> m_page;
    std::shared_ptr<QPrinter> m_printer; // the print that runs now
    std::function<void(bool)> m_printDone;
    // Expires with this object, so that late callbacks of the engine find nobody.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace hvx
