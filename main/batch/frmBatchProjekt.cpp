/*
 * Builds the project dialog and ties its fields to frmBatchProjektPresenter, which holds the
 * values and decides whether they are acceptable. Typing goes to the presenter through setName and
 * setPfad; its `changed` callback runs render, which copies the resulting file name and the state
 * of the OK button back. Positions are written in twips and converted by views::px.
 */
#include "main/batch/frmBatchProjekt.h"

#include "main/options/FileEdit.h"
#include "searchform/views/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace hvx {

namespace {

// The rectangle is in twips, not pixels. The parent widget owns the label, so callers do not
// delete it.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect twips) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(views::px(parent, twips.x()), views::px(parent, twips.y()), views::px(parent, twips.width()),
                   views::px(parent, twips.height()));
    return l;
}

void line(QWidget* parent, int top) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    // The 2 is added in pixels after the conversion; 30 twips alone are 2 pixels at 96 dpi.
    f->setGeometry(views::px(parent, 180), views::px(parent, top), views::px(parent, 9855), views::px(parent, 30) + 2);
}

} // namespace

frmBatchProjekt::frmBatchProjekt(ProgramContext& context, ErrorPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_presenter(context, prompt) {
    setObjectName(QStringLiteral("frmBatchProjekt"));
    setWindowTitle(QStringLiteral("Projekt"));
    // setWindowFlags replaces the whole set, so the dialog type has to be named again beside the
    // title bar parts.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(views::px(this, 10140), views::px(this, 4785));
    const frmBatchProjektPresenter& p = m_presenter;

    QLabel* header = label(this, "lblHeader", p.text(24, 11), {180, 120, 9375, 315});
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    line(this, 540);
    label(this, "lblAusgabeform", p.text(24, 12), {240, 780, 4515, 255});
    m_txtName = new QLineEdit(this);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_txtName->setGeometry(views::px(this, 240), views::px(this, 1080), views::px(this, 9615), views::px(this, 285) + 4);
    line(this, 1560);
    label(this, "lblPfad", p.text(24, 13), {240, 1800, 9495, 255});
    m_txtPfad = new FileEdit(this);
    m_txtPfad->setObjectName(QStringLiteral("txtPfad"));
    m_txtPfad->setDialogType(0); // the folder picker
    m_txtPfad->setGeometry(views::px(this, 240), views::px(this, 2100), views::px(this, 9675), views::px(this, 315) + 4);
    line(this, 2580);
    label(this, "lblPfadErgebnisse", p.text(24, 14), {240, 2820, 9495, 255});
    m_lblFileName = label(this, "lblFileName", QString(), {240, 3180, 9495, 795});
    m_lblFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblFileName->setWordWrap(true);

    m_cmdCancel = new QPushButton(p.text(0, 2), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(views::px(this, 7140), views::px(this, 4140), views::px(this, 1275), views::px(this, 435));
    m_cmdOK = new QPushButton(p.text(0, 1), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(views::px(this, 8640), views::px(this, 4140), views::px(this, 1275), views::px(this, 435));
    m_cmdOK->setDefault(true);

    // Hooked up after all widgets exist, because render writes to the file name label and the OK
    // button.
    m_presenter.changed = [this] { render(); };
    m_presenter.Form_Load();
    // The proposals go in before the signals are connected, so filling the fields is not reported
    // back as typing.
    m_txtPfad->setText(p.Pfad());
    m_txtName->setText(p.Name());
    connect(m_txtName, &QLineEdit::textChanged, this, [this](const QString& t) { m_presenter.setName(t); });
    connect(m_txtPfad, &FileEdit::Change, this, [this] { m_presenter.setPfad(m_txtPfad->Text()); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // When the presenter returns false the dialog stays open with the input kept.
        if (m_presenter.cmdOK_Click()) accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Typing replaces the proposal.
    m_txtName->setFocus();
    m_txtName->selectAll();
}

// The callback captures this dialog, so it is cut before the members and child widgets are torn
// down.
frmBatchProjekt::~frmBatchProjekt() { m_presenter.changed = nullptr; }

// Leaves the two input fields alone: writing to them here would disturb the cursor and could send
// their change signals round again.
void frmBatchProjekt::render() {
    m_lblFileName->setText(m_presenter.FileNameText());
    m_cmdOK->setEnabled(m_presenter.OKEnabled());
}

} // namespace hvx
