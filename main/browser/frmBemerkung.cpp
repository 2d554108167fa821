/*
 * Lays out the remark editor at fixed positions and ends the dialog through accept or reject.
 * Neither button clears or stores the text, so the caller has to look at the dialog's result
 * before it takes text().
 */
#include "main/browser/frmBemerkung.h"

#include "common/modSprache.h"
#include "main/browser/BrowserRules.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace hvx::browser {

frmBemerkung::frmBemerkung(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBemerkung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 15 twips make a pixel here (525 x 15 = 7875). The children below have absolute positions and
    // do not follow a change of this size.
    setFixedSize(525, 329); // 7875 x 4935 twips
    setWindowTitle(modSprache::GetText(0, 201));
    m_txt = new QPlainTextEdit(this);
    m_txt->setObjectName(QStringLiteral("txtBemerkung"));
    m_txt->setGeometry(4, 8, 517, 285);
    m_txt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_cancel = new QPushButton(modSprache::GetText(0, 2), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(316, 300, 97, 25);
    m_ok = new QPushButton(modSprache::GetText(0, 1), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(420, 300, 97, 25);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBemerkung::setText(const QString& remark) {
    m_txt->setPlainText(remark);
    // setPlainText leaves the cursor at the start; this lets the user type on after the existing
    // remark.
    m_txt->moveCursor(QTextCursor::End);
}

QString frmBemerkung::text() const { return TrimBlanks(m_txt->toPlainText()); }

} // namespace hvx::browser
