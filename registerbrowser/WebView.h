#pragma once
// The embedded web browser as the program uses it: the office register pages and the
// vendor's news page. The program's one is Qt WebEngine (WebEngineView); tests plug in a
// scripted one. Everything runs on the user-interface thread; the events arrive later
// through the event loop, never inside the call that caused them.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace hvx {

class WebView {
public:
    virtual ~WebView() = default;

    // The browser's widget. Whoever parents it owns it; a view whose widget has no parent
    // deletes it. The other members keep working (and do nothing) once it is gone.
    virtual QWidget* widget() = 0;
    // Starts loading `url` and returns at once; an empty address loads a blank page.
    virtual void navigate(const QUrl& url) = 0;
    // The address of the document shown now; empty before the first load.
    virtual QUrl url() const = 0;
    // Runs `script` in the document shown now; `done` gets the script's value (an invalid
    // QVariant when it has none or fails). `done` runs later and not at all when the view
    // is gone by then.
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Prints the document shown now on `printer`, which the view keeps until it is done,
    // then calls `done` with the outcome. A print while another runs fails at once.
    virtual void print(std::shared_ptr<QPrinter> printer, std::function<void(bool ok)> done) = 0;

    // A document of the main frame has finished loading. `status` is the HTTP status of
    // its answer; 0 when there was none to have (a blank or local page); negative when
    // the load failed without an answer (refused connection, unknown host). A load that
    // was abandoned for another one reports nothing. Frames report nothing either.
    std::function<void(const QUrl& url, int status)> loadFinished;
    // The page asked for a new window. Script dialogs are never shown, and new windows
    // never opened: the address is loaded into this view after the call.
    std::function<void(const QUrl& url)> newWindowRequested;

    // How the process that renders the pages ended before its time.
    enum class PageFault {
        Crashed,
        Killed,
        Ended, // could not start, or ended of its own with an error
    };
    // The process that renders the pages ended: the page shown or loading is gone (no
    // loadFinished need follow). The program goes on; the next navigate starts a new one.
    std::function<void(PageFault fault, int exitCode)> pageFailed;
};

} // namespace hvx
