#pragma once
// The quick check of the main tool bar without its widgets: asks the vendor server, free
// of charge, for the marks whose text is the entered term (status up to registration) and
// appends them to the current result as a new list. No prices, no payment dialog.
//
// Each run uses a client of its own, so nothing of it passes to the next operation. A run
// started while one is under way is refused, and so is a query the search itself refuses
// or one that could find no mark (a text with brackets), before anything is sent. A run
// that fails (no order number, an error reply, a reply that breaks off or never comes, the
// user's stop) adds no list, confirms nothing and cancels the number it drew. The term is read as every search field reads
// a value (blanks::asTyped: a pasted no-break space or tab is a blank, invisible joiners
// go) and goes into the query without its apostrophes, which would end the quoted value
// (the search ignores them anyway).

#include <QString>

#include <functional>
#include <memory>

namespace hvx {

class Progress;
class clsLiveUpdate;
struct ProgramContext;

// What the quick check shows in the main window.
class QuickSearchView {
public:
    virtual ~QuickSearchView() = default;
    virtual void setMessage(const QString& text) = 0;   // lblQuickSearchMsg
    virtual void clearTerm() = 0;                        // txtQuickSearch
    // The status bar's progress bar in place of the version label (true), or back.
    virtual void showProgress(bool on) = 0;
    virtual Progress* progress() = 0;                    // may be null
    virtual void buildTree(qint16 list) = 0;             // shows the new list selected
    // While the check waits for the server (true), the window's commands are off and a stop
    // stands beside the countdown; calls come in pairs.
    virtual void holdWindow(bool on) { (void)on; }
    virtual void pump() {}
};

class QuickSearch {
public:
    using ClientFactory = std::function<std::unique_ptr<clsLiveUpdate>()>;
    QuickSearch(ProgramContext& context, ClientFactory makeClient);

    // The term as typed: its blanks those of blanks::asTyped, trimmed. The new list's name.
    static QString Term(const QString& typed);
    // "MAR = '<TERM>' AND STS <= '20'": Term in upper case, without apostrophes (typographic
    // ones too).
    static QString Query(const QString& term);
    // The box that refuses a term with brackets outside the word groups "(A B) OR (C)",
    // which the word search cannot find ("Hallo (Welt)"); English for "EN", else German.
    static QString NotSearchable(const QString& term, const QString& language);
    // Runs the check for `term`; the number of the new list, or 0 when none was added.
    qint16 Run(const QString& term, QuickSearchView& view);
    bool running() const { return m_running; }

private:
    ProgramContext& m_ctx;
    ClientFactory m_makeClient;
    bool m_running = false;
};

} // namespace hvx
