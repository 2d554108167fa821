#pragma once
// A web browser for logic tests: records what it is asked, loads nothing and runs no
// script. The test ends loads (finishLoad) and answers scripts (answer, or `evaluate`
// for an answer of its own), always later than the call, as the real one does.

#include "registerbrowser/WebView.h"

#include <QList>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

class ScriptedWebView : public hvx::WebView {
public:
    ScriptedWebView() : m_widget(new QWidget) {}
    ~ScriptedWebView() override {
        if (m_widget && !m_widget->parent()) delete m_widget.data();
    }

    QWidget* widget() override { return m_widget; }
    void navigate(const QUrl& url) override {
        navigations << url;
        m_url = url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url;
    }
    QUrl url() const override { return m_url; }
    void runScript(const QString& script, std::function<void(const QVariant&)> done) override {
        scripts << script;
        if (evaluate) {
            const QVariant value = evaluate(script);
            QTimer::singleShot(0, [done, value] { done(value); });
        } else {
            m_pending.append(std::move(done));
        }
    }
    void print(std::shared_ptr<QPrinter> printer, std::function<void(bool ok)> done) override {
        printed << printer;
        if (done) done(true);
    }

    // The load of `url` ends with `status`.
    void finishLoad(const QUrl& url, int status = 200) {
        m_url = url;
        if (loadFinished) loadFinished(url, status);
    }
    void requestNewWindow(const QUrl& url) {
        if (newWindowRequested) newWindowRequested(url);
        m_url = url;
    }
    // The process that renders the pages ends.
    void endPageProcess(PageFault fault, int exitCode) {
        if (pageFailed) pageFailed(fault, exitCode);
    }
    // Answers the oldest script still waiting; false when none waits.
    bool answer(const QVariant& value) {
        if (m_pending.isEmpty()) return false;
        auto done = m_pending.takeFirst();
        done(value);
        return true;
    }
    int waiting() const { return int(m_pending.size()); }
    // The address asked for last, and the script run last; a failure and an empty one
    // when none was asked for yet.
    QUrl lastNavigation() const {
        if (navigations.isEmpty()) ADD_FAILURE() << "no page was asked for";
        return navigations.value(navigations.size() - 1);
    }
    QString lastScript() const {
        if (scripts.isEmpty()) ADD_FAILURE() << "no script ran";
        return scripts.value(scripts.size() - 1);
    }

    QList<QUrl> navigations;
    QStringList scripts;
    QList<std::shared_ptr<QPrinter>> printed;
    std::function<QVariant(const QString& script)> evaluate;

private:
    QPointer<QWidget> m_widget;
    QUrl m_url;
    QList<std::function<void(const QVariant&)>> m_pending;
};

} // namespace testsupport
