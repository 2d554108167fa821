#pragma once
// The online functions of the running program's main window, present only while a live
// update server is configured: the live update and translation commands, the downloads of
// the result browser and of the print run, and the payment dialog they show. While one of
// them waits for the server the commands that change the result are off and the status bar
// shows the time-out countdown in place of the version label.

#include "main/online/ChargeAnnouncement.h"
#include "main/online/LiveUpdateBefehle.h"
#include "main/online/OnlineVendors.h"
#include "main/online/dlgPayment.h"
#include "platform/Progress.h"

#include <memory>

namespace hvx {

class MainProgram;
class TreeWidgetSink;

// The status bar's progress bar as a Progress, and the switch between it and the version
// label; the transfer's countdown shows on it while it is on.
class StatusBarProgress : public Progress {
public:
    explicit StatusBarProgress(MainProgram& program) : m_program(program) {}
    void show(bool on);
    void setValue(int value) override;
    void setToolTip(const QString& text) override;
    void setVisible(bool) override {}

private:
    MainProgram& m_program;
};

class MainOnline : private LiveUpdateView {
public:
    // Null when no live update server is configured (the commands stay off).
    static std::unique_ptr<MainOnline> create(MainProgram& program, TreeWidgetSink& tree);
    MainOnline(MainProgram& program, TreeWidgetSink& tree);

    LiveUpdateBefehle& befehle() { return m_befehle; }
    std::shared_ptr<browser::MarkVendor> markVendor() const { return m_markVendor; }
    print::VendorPort& printVendor() { return m_printVendor; }
    modUpdateRecherche::Umgebung& umgebung() { return m_u; }
    // Replaces the payment dialog (tests answer it themselves); a charge is announced
    // after either.
    void setPayment(PaymentPort* payment) { m_announcingPayment.setDialog(payment ? payment : &m_payment); }

private:
    void lock(bool on);

    // ---- LiveUpdateView ----
    QString selectedKey() const override;
    int level(const QString& key) const override;
    QString parentKey(const QString& key) const override;
    QVariant tag(const QString& key) const override;
    void renderMark(qint16 ldx, qint16 bdx, qint32 mdx) override;
    void colourSelected(qint32 oleColour) override;
    void setPatentamt(bool enabled) override;
    void showSelected(bool translated) override;
    QString guthabenCaption() const override;
    bool guthabenVisible() const override;
    void setGuthaben(const QString& caption, bool visible) override;
    void showCountdown(bool on) override;

    MainProgram& m_program;
    TreeWidgetSink& m_tree;
    StatusBarProgress m_progress;
    PaymentDialogPort m_payment;
    ChargeAnnouncingPayment m_announcingPayment;
    modUpdateRecherche::Umgebung m_u;
    std::shared_ptr<OnlineMarkVendor> m_markVendor;
    OnlineVendorPort m_printVendor;
    LiveUpdateBefehle m_befehle;
    int m_locks = 0;
    int m_countdowns = 0;
};

} // namespace hvx
