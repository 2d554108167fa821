#pragma once
// The main window's two online commands on the selected node of the result tree, without
// any widget: LiveUpdateMarken (the "liveupdate" tool of both tool bars) updates the hits
// answered "Ja" of a list or register list, or one hit, through the paid updates of
// modUpdateRecherche; TranslateWaren (the mark bar's "translate" tool) adds the English
// translation of the selected hit's goods and services.
//
// The window supplies the selected node and its displays through LiveUpdateView. A
// run-time error inside a command is reported and the program goes on.

#include "main/online/modUpdateRecherche.h"

#include <QString>
#include <QVariant>

namespace hvx {

// What the commands read and change of the main window.
class LiveUpdateView {
public:
    virtual ~LiveUpdateView() = default;
    // The selected node's key; blank when the tree has no node or none is selected.
    virtual QString selectedKey() const = 0;
    virtual int level(const QString& key) const = 0;
    virtual QString parentKey(const QString& key) const = 0;
    // The number a list or register node carries.
    virtual QVariant tag(const QString& key) const = 0;

    // Shows hit `mdx` of slot `bdx` of list `ldx` in the detail view, in the tool bar's
    // font, not translated.
    virtual void renderMark(qint16 ldx, qint16 bdx, qint32 mdx) = 0;
    virtual void colourSelected(qint32 oleColour) = 0;
    // The mark bar's office-page tool.
    virtual void setPatentamt(bool enabled) = 0;
    // Shows the selected node again (the tree's node click); `translated` for a mark
    // whose translation is to show.
    virtual void showSelected(bool translated) = 0;

    // The credit label of the status bar.
    virtual QString guthabenCaption() const = 0;
    virtual bool guthabenVisible() const = 0;
    virtual void setGuthaben(const QString& caption, bool visible) = 0;
    // The status bar's progress bar with the server's time-out countdown (true), or back
    // to the version label (false).
    virtual void showCountdown(bool on) = 0;
};

class LiveUpdateBefehle {
public:
    // `umgebung` and `view` must outlive the commands.
    LiveUpdateBefehle(modUpdateRecherche::Umgebung& umgebung, LiveUpdateView& view);

    void LiveUpdateMarken();
    void TranslateWaren();

    // The result of the last update this command ran; kept between runs.
    bool bLiveUpdateOK = false;
    // True from the moment a confirmation wrote a new credit until the next translation.
    void creditWritten() { m_creditWritten = true; }

    // ---- the command's texts and rules ----
    static QString N1();
    static QString Q1(qint32 count, const QString& resultName);
    static QString N2(const QString& registerName);
    static QString Q2(const QString& registerName);
    // The office-page tool after a successful update of a hit of register `iso`.
    static bool PatentamtNachUpdate(const QString& iso, qint32 format);
    // Parses "L<ldx>B<bdx>M<mdx>"; false when the key has not that form.
    static bool ParseKey(const QString& key, qint16& ldx, qint16& bdx, qint32& mdx);

private:
    void run();

    modUpdateRecherche::Umgebung& m_u;
    LiveUpdateView& m_view;
    bool m_creditWritten = false;
};

} // namespace hvx
