/*
 * Lets the user pick a figurative class from a tree and writes its number into the target box.
 * FillTree must run first: it loads the catalogue and stores the group length and language that
 * Search and value() rely on. Search refills the same tree from the loaded catalogue, narrowed to
 * a word. OK, or a double click on a node whose key starts with U, goes through accept, which
 * turns the selected node's key into the dotted number.
 */
#include "searchform/views/frmBild.h"

#include "common/Blanks.h"
#include "common/EditionFiles.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "platform/SpecialFolders.h"
#include "platform/Vb.h"
#include "searchform/views/TreeWidgetSink.h"
#include "searchform/views/Twips.h"
#include "searchform/views/TypedBlanks.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace hvx {

using views::px;

namespace {
// One folder shared by all dialogs of this class; a change takes effect at the next FillTree.
QString& ordner() {
    static QString folder;
    return folder;
}
} // namespace

void frmBild::setOrdner(const QString& folder) { ordner() = folder; }
QString frmBild::Ordner() { return ordner().isEmpty() ? programFolder() : ordner(); }

// The order of the members in the class matters: m_Tree needs m_frmBild as its parent and m_sink
// needs the finished m_Tree, and members are built in the order of their declaration, not of this
// list.
frmBild::frmBild(QWidget* parent)
    : QDialog(parent), m_lblSuche(new QLabel(this)), m_txtSuche(new QLineEdit(this)),
      m_cmdSuchen(new QToolButton(this)), m_frmBild(new QGroupBox(this)), m_Tree(new QTreeWidget(m_frmBild)),
      m_cmdOK(new QPushButton(this)), m_cmdCancel(new QPushButton(this)),
      m_sink(std::make_unique<TreeWidgetSink>(*m_Tree)) {
    setObjectName(QStringLiteral("frmBild"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(this, 9915), px(this, 7485));
    m_lblSuche->setObjectName(QStringLiteral("lblSuche"));
    m_lblSuche->setGeometry(px(this, 120), px(this, 60), px(this, 1395), px(this, 315));
    m_txtSuche->setObjectName(QStringLiteral("txtSuche"));
    m_txtSuche->setGeometry(px(this, 1620), px(this, 60), px(this, 4335), px(this, 315));
    m_txtSuche->installEventFilter(this);
    views::takeBlanksAsTyped(m_txtSuche);
    m_cmdSuchen->setObjectName(QStringLiteral("cmdSuchen"));
    m_cmdSuchen->setGeometry(px(this, 6000), px(this, 60), px(this, 315), px(this, 315));
    m_cmdSuchen->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_frmBild->setObjectName(QStringLiteral("frmBild"));
    m_frmBild->setGeometry(px(this, 60), px(this, 480), px(this, 9735), px(this, 6435));
    m_Tree->setObjectName(QStringLiteral("Tree"));
    m_Tree->setHeaderHidden(true);
    m_Tree->setGeometry(px(this, 15), px(this, 240), px(this, 9690), px(this, 6180));
    // Mouse events of an item view arrive at its viewport, not at the tree itself.
    m_Tree->viewport()->installEventFilter(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(px(this, 7140), px(this, 7020), px(this, 1275), px(this, 375));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(px(this, 8520), px(this, 7020), px(this, 1275), px(this, 375));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmBild::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmBild::reject);
    connect(m_cmdSuchen, &QToolButton::clicked, this, [this] { Search(m_txtSuche->text()); });
    connect(m_Tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Relies on the key that eventFilter noted at the mouse press; nodes with other keys are
        // left to the tree's own double-click handling.
        if (m_keyUnderMouse.startsWith(u'U')) accept();
    });
}

// Defined here because unique_ptr needs the complete TreeWidgetSink to delete it, and the header
// only declares that class.
frmBild::~frmBild() = default;

bool frmBild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtSuche && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter searches; it must not press the dialog's default button.
            Search(m_txtSuche->text());
            return true;
        }
    }
    if (watched == m_Tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_keyUnderMouse = TreeWidgetSink::keyOf(m_Tree->itemAt(mouse->position().toPoint()));
    }
    return QDialog::eventFilter(watched, event);
}

void frmBild::FillTree(qint16 GroupLen, const QString& Sprache) {
    m_groupLen = GroupLen;
    m_sprache = Sprache;
    const QString file = GroupLen == 3 ? edition_files::kImageClassFile : edition_files::kViennaClassFile;
    try {
        m_katalog.LoadCompressed(findFileNoCase(Ordner(), file));
    } catch (const RuntimeError&) {
        m_katalog = clsBildklassen(); // a damaged file shows as an empty tree
    }
    // Set after loading because the catch branch replaces the whole catalogue, and a length set
    // earlier would be lost with it.
    m_katalog.setGroupLen(GroupLen);
    QString nothing;
    m_katalog.FillTree(*m_sink, nothing, m_sprache);
    if (m_txt) m_katalog.Mark(*m_sink, vb::Trim(m_txt->text()));

    const bool en = Sprache == QLatin1String("EN");
    if (GroupLen == 3) {
        setWindowTitle(en ? QStringLiteral("Image") : QStringLiteral("Bild"));
        m_frmBild->setTitle(en ? QStringLiteral("Image Classification") : QStringLiteral("Bildverschlüsselungen"));
    } else {
        setWindowTitle(en ? QStringLiteral("Vienna Classes") : QStringLiteral("Wiener Klassen"));
        m_frmBild->setTitle(en ? QStringLiteral("Vienna Classification") : QStringLiteral("Wiener Klassifikation "));
    }
    m_lblSuche->setText(en ? QStringLiteral("Seek:") : QStringLiteral("Suche:"));
    m_cmdCancel->setText(en ? QStringLiteral("Cancel") : QStringLiteral("Abbrechen"));
    m_cmdOK->setText(QStringLiteral("OK"));
}

void frmBild::Search(const QString& word) {
    QString text = blanks::asTyped(word);
    m_katalog.FillTree(*m_sink, text, m_sprache);
    if (m_Tree->topLevelItemCount() > 0) return;
    const bool de = m_sprache == QLatin1String("DE");
    const QString message =
        de ? QStringLiteral("Es konnten keine Bildklassen zu dem eingebenen Wort gefunden werden.\r\n\r\n"
                            "Bitte wählen Sie aus den angezeigten Bildklassen.")
           : QStringLiteral("Could not find any classification for the entered word.\r\n\r\n"
                            "Please select from the displayed classification.");
    errorPrompt().ask(QStringLiteral("hvxSearchform"), message, PromptButtons::OK, PromptIcon::Exclamation);
    QString nothing;
    m_katalog.FillTree(*m_sink, nothing, m_sprache);
    // The refilled tree must start with nothing chosen, or OK could write a class the user never
    // picked.
    m_Tree->setCurrentItem(nullptr);
    m_Tree->clearSelection();
}

// Drops the key's first character and splits the rest into groups: with length 2, "U270501" gives
// "270501" and then "27.05.01". A rest that is empty, does not divide evenly (5 characters) or has
// more than 3 groups (8 characters) gives an empty text, which OK then writes.
QString frmBild::value() const {
    const QList<QTreeWidgetItem*> selected = m_Tree->selectedItems();
    const QString rest = selected.isEmpty() ? QString() : TreeWidgetSink::keyOf(selected.first()).mid(1);
    const int g = m_groupLen;
    if (g <= 0 || rest.isEmpty() || rest.size() % g != 0 || rest.size() / g > 3) return {};
    QStringList groups;
    for (int i = 0; i < rest.size(); i += g) groups << rest.mid(i, g);
    return groups.join(u'.');
}

void frmBild::accept() {
    // Written before QDialog::accept, whose finished signal makes the row check the box's text.
    // m_txt becomes null by itself when the box is deleted.
    if (m_txt) m_txt->setText(value());
    QDialog::accept();
}

} // namespace hvx
