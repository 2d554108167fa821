#pragma once
// The panel of one office (sspDE, sspCH, ...): the office's logo and a caption, the
// loading notice or the no-results message. A visible panel covers the browser.

#include <QFrame>

class QLabel;

namespace hvx {

class OfficePanel : public QFrame {
public:
    // `office` is the two-letter code; the object name becomes "ssp" + code.
    OfficePanel(const QString& office, QWidget* parent);

    // The office's name as its panel shows it (lines joined by LF); blank for a code
    // outside the table.
    static QString officeName(const QString& office);

    // The caption as set (lines joined by CR LF).
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);

private:
    QLabel* m_logo;
    QLabel* m_text;
    QString m_caption;
};

} // namespace hvx
