/*
 * Lets the user walk through folders and hands the chosen one back to a text box. setBackFolder
 * gives the start and has to run before the dialog shows, as the constructor opens no folder. The
 * start folder, an activated row and the way up all pass through openFolder, which points the list
 * at the folder and then has folderChanged record it in m_current and the label. OK writes
 * m_current, so a row that is only selected does not count.
 */
#include "main/options/frmDirectory.h"

#include "common/modSprache.h"
#include "searchform/views/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>

namespace hvx {

frmDirectory::frmDirectory(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmDirectory"));
    setModal(true);
    setFixedSize(views::px(this, 4800), views::px(this, 5865));

    m_model = new QFileSystemModel(this);
    // Folders only, hidden and system ones left out; ".." stays so that the user can go up.
    m_model->setFilter(QDir::AllDirs | QDir::NoDot);
    m_model->setReadOnly(true);
    m_ftw1 = new QListView(this);
    m_ftw1->setObjectName(QStringLiteral("ftw1"));
    m_ftw1->setModel(m_model);
    m_ftw1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ftw1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ftw1->setGeometry(0, views::px(this, 60), views::px(this, 4755), views::px(this, 4995));
    connect(m_ftw1, &QListView::activated, this, &frmDirectory::activated);

    m_lblPfad = new QLabel(this);
    m_lblPfad->setObjectName(QStringLiteral("lblPfad"));
    QFont bold = m_lblPfad->font();
    bold.setBold(true);
    m_lblPfad->setFont(bold);
    m_lblPfad->setGeometry(0, views::px(this, 5100), views::px(this, 4755), views::px(this, 255));

    m_cmdOK = new QPushButton(modSprache::GetText(8, 2), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(0, views::px(this, 5400), views::px(this, 2355), views::px(this, 435));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(modSprache::GetText(8, 3), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(views::px(this, 2400), views::px(this, 5400), views::px(this, 2355), views::px(this, 435));
    setWindowTitle(modSprache::GetText(8, 1));

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // m_backFolder is a QPointer and turns null when the text box is destroyed; OK then closes
        // without writing.
        if (m_backFolder) m_backFolder->setText(m_current);
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred on the primary screen's area without taskbars, not over the parent.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void frmDirectory::setBackFolder(QLineEdit* target) {
    m_backFolder = target;
    const QString start = target ? target->text().trimmed() : QString();
    const QFileInfo info(start);
    // A relative path is resolved against the working directory of the process before it is
    // opened.
    openFolder(!start.isEmpty() && info.isDir() ? info.absoluteFilePath() : QDir::homePath());
}

void frmDirectory::openFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) return;
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    // setRootPath makes the model load the folder and returns its index; without setRootIndex the
    // list would go on showing the previous folder.
    m_ftw1->setRootIndex(m_model->setRootPath(path));
    folderChanged(path);
}

void frmDirectory::activated(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The ".." row is resolved from m_current. At a root cdUp fails and the list stays where it
    // is.
    if (m_model->fileName(index) == QLatin1String("..")) {
        QDir up(m_current);
        if (up.cdUp()) openFolder(up.absolutePath());
        return;
    }
    openFolder(m_model->filePath(index));
}

void frmDirectory::folderChanged(const QString& folder) {
    m_current = folder;
    m_lblPfad->setText(folder);
    m_lblPfad->setToolTip(folder);
}

} // namespace hvx
