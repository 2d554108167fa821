#pragma once
// The small window without a title bar that stands in the middle of the screen while the
// loader or the program starts, with a status line of what is being done. The program
// also fills in its version; the loader leaves those fields blank and hidden.

#include <QDate>
#include <QWidget>

class QLabel;

namespace hvx {

class frmSplash : public QWidget {
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // The status line (lblText): a status text or the file being handled.
    void setStatus(const QString& text);
    QString status() const;
    // The program's version in the yellow panel and the version label, both shown.
    void setVersion(const QString& panelText, const QString& versionText);
    // The notice line; its year range ends in the year of `today`.
    static QString copyrightText(const QDate& today);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_servicePack;
    QLabel* m_version;
    QLabel* m_copyright;
    QLabel* m_text;
};

} // namespace hvx
