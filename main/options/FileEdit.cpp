/*
 * Joins a text box and a browse button into one path field and reports what happens to it as
 * signals. The text box alone holds the path: setting, typing and browsing end there, and its
 * textChanged is passed on as Change. browse() chooses between two dialogs by m_dialogType. Input
 * reaches a host by two routes: clicks in the text box through an event filter, and events
 * arriving at the field itself through its own handlers, which turn buttons and modifiers into
 * small bit masks.
 */
#include "main/options/FileEdit.h"

#include "common/modSprache.h"
#include "main/options/frmDirectory.h"
#include "searchform/views/Twips.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QToolButton>

namespace hvx {

namespace {

// Created on first use and handed out by reference, so setDefaultFileDialog() can assign to it at
// any time; it starts empty.
FileEdit::FileDialogPort& defaultFileDialog() {
    static FileEdit::FileDialogPort port;
    return port;
}

// The bits add up: Ctrl with Alt gives 2 + 4 = 6.
int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Takes a set of buttons, so left and right held together give 3; a button outside these three
// counts as 0.
int mouseButton(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

FileEdit::FileEdit(QWidget* parent) : QWidget(parent) {
    m_txtFileName = new QLineEdit(this);
    m_txtFileName->setObjectName(QStringLiteral("txtFileName"));
    m_txtFileName->setMaxLength(32767);
    m_txtFileName->installEventFilter(this);
    m_cmdBrowse = new QToolButton(this);
    m_cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    m_cmdBrowse->setText(QStringLiteral("…"));
    m_cmdBrowse->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(m_txtFileName);
    connect(m_txtFileName, &QLineEdit::textChanged, this, [this] { emit Change(); });
    connect(m_cmdBrowse, &QToolButton::clicked, this, [this] { browse(); });
    resize(views::px(this, 7380), m_txtFileName->sizeHint().height() + 2);
    // Qt holds back the resize event of a widget not yet shown, so the children are placed here
    // once by hand.
    layoutChildren();
}

QString FileEdit::Text() const { return m_txtFileName->text(); }
void FileEdit::setText(const QString& value) { m_txtFileName->setText(value); }

QColor FileEdit::BackColor() const { return m_txtFileName->palette().color(QPalette::Base); }
void FileEdit::setBackColor(const QColor& color) {
    QPalette p = m_txtFileName->palette();
    p.setColor(QPalette::Base, color);
    m_txtFileName->setPalette(p);
    QPalette own = palette();
    own.setColor(QPalette::Window, color);
    setPalette(own);
}

QColor FileEdit::ForeColor() const { return m_txtFileName->palette().color(QPalette::Text); }
void FileEdit::setForeColor(const QColor& color) {
    QPalette p = m_txtFileName->palette();
    p.setColor(QPalette::Text, color);
    m_txtFileName->setPalette(p);
}

void FileEdit::setDefaultFileDialog(FileDialogPort port) { defaultFileDialog() = std::move(port); }

// A blank filter gives an empty list. In the pairs form "Projekte|*.vtp;*.txt|Alle Dateien|*.*"
// becomes "Projekte (*.vtp *.txt)" and "Alle Dateien (*)".
QStringList FileEdit::filterList(const QString& filter) {
    if (filter.trimmed().isEmpty()) return {};
    if (!filter.contains(u'|')) return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // Description and pattern pairs; "*.*" means every file here.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // The bound i + 1 drops a last description that has no pattern after it.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + u')';
    }
    return out;
}

void FileEdit::browse() {
    if (m_dialogType == 1) {
        FileDialogRequest request;
        request.title = m_header;
        request.startFolder = m_basePath;
        request.fileName = Text();
        request.filters = filterList(m_filter);
        const FileDialogPort& port = m_fileDialog ? m_fileDialog : defaultFileDialog();
        // A cancelled dialog hands back the text it was given, which changes nothing.
        const QString chosen = port ? port(request) : QString();
        setText(chosen.isEmpty() ? request.fileName : chosen);
    } else {
        frmDirectory picker(this);
        // The picker gets the text box itself before it runs, because the result of exec() is not
        // looked at.
        picker.setBackFolder(m_txtFileName);
        picker.setWindowTitle(modSprache::GetText(0, 21));
        picker.exec();
    }
    m_txtFileName->setFocus();
    emit Change();
}

void FileEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

// If 15 twips make a pixel, a field 492 pixels wide has a 21-pixel button from x = 471 and a text
// box 469 wide from x = 1.
void FileEdit::layoutChildren() {
    const int button = views::px(this, 315);
    m_cmdBrowse->setGeometry(width() - button, 0, button, height());
    // A field narrower than its button keeps a text box one pixel wide.
    m_txtFileName->setGeometry(views::px(this, 30) - 1, views::px(this, 20) - 1, qMax(1, width() - button - views::px(this, 30)),
                               qMax(1, height() - views::px(this, 20)));
}

bool FileEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtFileName) {
        if (event->type() == QEvent::MouseButtonRelease) emit Click();
        else if (event->type() == QEvent::MouseButtonDblClick) emit DblClick();
    }
    // The base call returns false, so the text box still handles the click itself.
    return QWidget::eventFilter(watched, event);
}

void FileEdit::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(event->key(), shiftState(event->modifiers()));
    // Keys without text, such as arrows, raise KeyDown alone; otherwise KeyPress follows with the
    // first UTF-16 unit, 97 for "a".
    if (!event->text().isEmpty()) emit KeyPress(event->text().at(0).unicode());
    QWidget::keyPressEvent(event);
}

void FileEdit::keyReleaseEvent(QKeyEvent* event) {
    emit KeyUp(event->key(), shiftState(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

// The base handler is left out, as it would ignore the event and pass it on to the parent widget.
void FileEdit::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(mouseButton(event->button()), shiftState(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void FileEdit::mouseMoveEvent(QMouseEvent* event) {
    // In a move event button() is always empty, so the buttons held down are reported instead.
    emit MouseMove(mouseButton(event->buttons()), shiftState(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void FileEdit::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(mouseButton(event->button()), shiftState(event->modifiers()), float(event->position().x()),
                 float(event->position().y()));
}

} // namespace hvx
