#pragma once
// The order form of the manual preselection: contact data, message and the price. A thin
// view: the checks and the registry values are preselection::CheckContact, LoadContact and
// SaveContact; a warning goes through the program's error prompt and keeps the form open.

#include "main/online/PreselectionOrder.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hvx {

class dlgPreSelection : public QDialog {
public:
    // `language` "DE" or "EN" for the captions; `kontoname` is the company's default.
    dlgPreSelection(const QString& language, const QString& kontoname, QWidget* parent = nullptr);

    // True after Cancel (or Escape), false after a valid Send.
    bool bCancel = true;

    QLabel* lblPrice() const { return m_price; }
    QLineEdit* txtFirma() const { return m_firma; }
    QLineEdit* txtName() const { return m_name; }
    QLineEdit* txtEmail() const { return m_email; }
    QPlainTextEdit* txtNachricht() const { return m_nachricht; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

    // Shows the form modally over `owner` with the price caption; true when it was sent.
    static bool Run(QWidget* owner, const QString& language, const QString& kontoname, const QString& price);

private:
    void cmdOK_Click();

    QString m_language;
    QLabel* m_price;
    QLineEdit *m_firma, *m_name, *m_email;
    QPlainTextEdit* m_nachricht;
    QPushButton *m_ok, *m_cancel;
};

// The order's display in a window: the form over `owner`, the hourglass, `bar` for the
// progress and `showProgress` for the status bar's swap (may be empty).
class PreselectionWindowView : public PreselectionOrderView {
public:
    PreselectionWindowView(QWidget* owner, QString language, QString kontoname, Progress* bar,
                           std::function<void(bool)> showProgress = {}, std::function<void(bool)> holdWindow = {})
        : m_owner(owner), m_language(std::move(language)), m_kontoname(std::move(kontoname)), m_bar(bar),
          m_showProgress(std::move(showProgress)), m_holdWindow(std::move(holdWindow)) {}
    ~PreselectionWindowView() override { setBusyCursor(false); }
    void showProgress(bool on) override {
        if (m_showProgress) m_showProgress(on);
    }
    Progress* progress() override { return m_bar; }
    void holdWindow(bool on) override {
        if (m_holdWindow) m_holdWindow(on);
    }
    void setBusyCursor(bool busy) override;
    bool runForm(const QString& priceCaption) override {
        return dlgPreSelection::Run(m_owner, m_language, m_kontoname, priceCaption);
    }
    void pump() override;

private:
    QWidget* m_owner;
    QString m_language, m_kontoname;
    Progress* m_bar;
    std::function<void(bool)> m_showProgress, m_holdWindow;
    bool m_busy = false;
};

} // namespace hvx
