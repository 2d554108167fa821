#pragma once
// A path field: a one-line text box with a small browse button at its right end. The
// button opens the file-open dialog (DialogType 1) or the folder picker frmDirectory (any
// other value) and writes the chosen path into the box. Hosts read and set the path
// through Text() and react to Change(), which comes whenever the text changes and once
// more after every browse, whether or not anything was chosen.
//
// The file-open dialog goes through a port (the program's file dialog), so that tests
// never block on a system dialog. Without a port of its own the field uses the one set
// with setDefaultFileDialog(); without either, a browse in file mode chooses nothing.

#include "main/core/ModMain_Datei.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace hvx {

class FileEdit : public QWidget {
    Q_OBJECT
public:
    using FileDialogPort = std::function<QString(const FileDialogRequest&)>;

    explicit FileEdit(QWidget* parent = nullptr);

    // 1: the file-open dialog; any other value: the folder picker. A new field holds 0.
    qint32 DialogType() const { return m_dialogType; }
    void setDialogType(qint32 value) { m_dialogType = value; }

    // The path in the text box. Setting a different text raises Change.
    QString Text() const;
    void setText(const QString& value);

    // The file-open dialog's filter ("Projekte (*.vtp);;Alle Dateien (*)", or the pairs
    // form "Projekte|*.vtp|Alle Dateien|*.*"), title and initial folder.
    QString Filter() const { return m_filter; }
    void setFilter(const QString& value) { m_filter = value; }
    QString Header() const { return m_header; }
    void setHeader(const QString& value) { m_header = value; }
    QString BasePath() const { return m_basePath; }
    void setBasePath(const QString& value) { m_basePath = value; }
    // Kept for the host only.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& value) { m_fileName = value; }
    QString Path() const { return m_path; }
    void setPath(const QString& value) { m_path = value; }

    QColor BackColor() const;
    void setBackColor(const QColor& color);
    QColor ForeColor() const;
    void setForeColor(const QColor& color);

    // The file-open dialog of this field; empty: the default one.
    void setFileDialog(FileDialogPort port) { m_fileDialog = std::move(port); }
    // The file-open dialog of every field without its own; the program sets its own at start.
    static void setDefaultFileDialog(FileDialogPort port);

    QLineEdit* txtFileName() const { return m_txtFileName; }
    QToolButton* cmdBrowse() const { return m_cmdBrowse; }

    // What the browse button does; public so that a host can offer the same by a key.
    void browse();

    // The filter text as the file dialog's list of filters.
    static QStringList filterList(const QString& filter);

signals:
    void Change();
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutChildren();

    QLineEdit* m_txtFileName;
    QToolButton* m_cmdBrowse;
    qint32 m_dialogType = 0;
    QString m_filter;
    QString m_header = QStringLiteral("Datei auswählen");
    QString m_basePath;
    QString m_fileName;
    QString m_path;
    FileDialogPort m_fileDialog;
};

} // namespace hvx
