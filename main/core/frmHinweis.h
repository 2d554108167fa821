#pragma once
// The notice dialog: shows a rich-text file (the read-me at start, the terms of use from the
// Help menu) with a "don't show again" box. It never deletes the file: the caller reads
// chkDelete afterwards and remembers the choice in the settings.

#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;
class QTextBrowser;

namespace hvx {

class frmHinweis : public QDialog {
public:
    // Texts in `sprache` ("EN" English, anything else German).
    explicit frmHinweis(const QString& sprache, QWidget* parent = nullptr);

    // Loads `datei` as rich text; a file that cannot be read leaves the view empty.
    void LoadRTFFile(const QString& datei);
    QString file() const { return m_file; }

    // The loaded file's rich text (blank when it could not be read).
    QString rtfText() const { return m_rtfText; }

    // Prints the rich text; until one is installed the Print button is disabled.
    void setPrintHandler(std::function<void(const QString& rtf)> handler);

    // True when the box is not hidden and checked.
    bool dontShowAgain() const;

    QTextBrowser* rtfHinweis() const { return m_rtf; }
    QCheckBox* chkDelete() const { return m_chkDelete; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }

private:
    QString m_file;
    QString m_rtfText;
    std::function<void(const QString& rtf)> m_print;
    QTextBrowser* m_rtf;
    QCheckBox* m_chkDelete;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdPrint;
};

} // namespace hvx
