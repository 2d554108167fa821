#pragma once
// The about box of the full edition and of the report-viewer edition.

#include <QDialog>

class QLabel;
class QPushButton;

namespace hvx {

class frmInfo : public QDialog {
public:
    // `tallvue`: the report-viewer edition's box.
    explicit frmInfo(bool tallvue = false, QWidget* parent = nullptr);

    // "Version: 4.05.0007" for version 4.5.7.
    static QString VersionText(int major, int minor, int revision);
    // "4.05.0007" for version 4.5.7.
    static QString VersionNumber(int major, int minor, int revision);
    // The maker's line, its year range ending with `year`.
    static QString CopyrightText(int year);

    QLabel* lblVersion() const { return m_lblVersion; }
    QLabel* lblCopyright() const { return m_lblCopyright; }
    QLabel* pnlServicePack() const { return m_pnlServicePack; }
    QPushButton* cmdOK() const { return m_cmdOK; }

private:
    QLabel* m_lblVersion;
    QLabel* m_lblCopyright;
    QLabel* m_pnlServicePack;
    QPushButton* m_cmdOK;
};

} // namespace hvx
