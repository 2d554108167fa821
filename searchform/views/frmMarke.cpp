/*
 * Turns a typed search phrase into bracketed groups joined by OR and shows the result at each
 * keystroke. The entry box's textChanged runs Parse, whose result goes into the read-only box, and
 * OK copies that box as it stands. Parse keeps no state and can be used without a dialog. The help
 * column is driven by three tables sharing one index, 1 to 12: the German texts, the English texts
 * and the places.
 */
#include "searchform/views/frmMarke.h"

#include "common/Blanks.h"
#include "platform/Vb.h"
#include "searchform/views/FitText.h"
#include "searchform/views/Twips.h"
#include "searchform/views/TypedBlanks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace hvx {

using views::px;

namespace {

// Loops because one pass only halves a run: three blanks become two, and the next pass makes them
// one.
QString collapse(QString s) {
    while (s.contains(QStringLiteral("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

QString trim(const QString& s) { return vb::Trim(s); }

const char16_t* const kGerman[13] = {
    nullptr,
    u"Kurzhilfe",
    u"Eingegebene Begriffe, die durch ein Leerzeichen getrennt sind werden mit AND verknüpft.",
    u"Eingegebene Begriffe innerhalb einer Klammerung, die durch ein Leerzeichen getrennt sind werden mit AND "
    u"verknüpft.",
    u"Der Inhalt mehrere Klammerungen wird mit OR verknüpft.",
    u"Die Eingabe eines ! vor einem Wort bewirkt eine NICHT-Funktion d.h. dieses Wort soll nicht vorkommen.",
    u"Beispiele:",
    u"Eingabe:\nAnzeige:\nUmsetzung:",
    u"Eins Zwei Drei\n(Eins Zwei Drei)\n(Eins AND Zwei AND Drei)",
    u"Eingabe:\nAnzeige:\nUmsetzung:",
    u"(Eins Zwei)(Drei Vier)\n(Eins Zwei) OR (Drei Vier)\n(Eins AND Zwei) OR (Drei AND Vier)",
    u"Eingabe:\nAnzeige:\nUmsetzung:",
    u"(Testa? !Testat)(Testa?\?)\n(Testa? !Testat) OR (Testa?\?)\n(Testa? NICHT Testat) OR (Testa?\?)",
};

// Has to keep the order of kGerman, since Fill picks from either table by the same index.
const char16_t* const kEnglish[13] = {
    nullptr,
    u"Trademark Text",
    u"Multiple words separated by spaces will be logically linked\nby AND.",
    u"Multiple words within parenthesis, separated by spaces, will also be logically linked by AND.",
    u"Multiple parenthesis terms are logically linked by OR.",
    u"Entering an exclamation mark (\"!\") in front of a word effectuates a logical NOT, i.e. the word must not "
    u"be\ncontained in the trademark text.",
    u"Examples::",
    u"Entered string:\nDisplayed string:\nExecuted string:",
    u"One Two Three\n(One Two Three)\n(One AND Two AND Three)",
    u"Entered string:\nDisplayed string:\nExecuted string:",
    u"(One Two)(Three Four)\n(One Two) OR (Three Four)\n(One AND Two) OR (Three AND Four)",
    u"Entered string:\nDisplayed string:\nExecuted string:",
    u"(Testa? !Testat)(Testa?\?)\n(Testa? !Testat) OR (Testa?\?)\n(Testa? NICHT Testat) OR (Testa?\?)",
};

// Help column places in twips: left, top, width, height.
struct Place {
    int left, top, width, height;
};
// Captions start at 5040 and examples at 6360. Both kinds of row end at 9435, as 5040 + 4395 and
// 6360 + 3075 give the same edge.
const Place kInfo[13] = {{0, 0, 0, 0},           {5040, 60, 4395, 315},   {5040, 360, 4395, 675},
                         {5040, 1020, 4395, 675}, {5040, 1680, 4395, 435}, {5040, 2100, 4395, 675},
                         {5040, 2760, 4395, 255}, {5040, 3060, 1215, 675}, {6360, 3060, 3075, 675},
                         {5040, 3780, 1215, 675}, {6360, 3780, 3075, 675}, {5040, 4500, 1215, 675},
                         {6360, 4500, 3075, 675}};

} // namespace

// Works in three steps: tidy the entry, scan it once while building r, then remove the leftovers
// of the scan. During the scan `open` tells whether r ends inside a group; when it is false, r is
// empty or ends in a closing bracket. The scan may write empty groups or "(OR)" groups, so the
// replacements after it are part of the method and their order matters.
QString frmMarke::Parse(const QString& Eingabe) {
    QString s = trim(blanks::asTyped(Eingabe));
    while (s.contains(QStringLiteral("  "))) s = trim(s.replace(QStringLiteral("  "), QStringLiteral(" ")));
    // Only an entry without brackets has its OR turned into a group border: "eins or zwei" becomes
    // "EINS) OR (ZWEI", and the scan adds the outer brackets. In "(a or b)" the OR stays a word of
    // the group.
    if (!s.contains(u')') && !s.contains(u'(')) {
        s = s.toUpper();
        s.replace(QStringLiteral(" OR "), QStringLiteral(") OR ("));
    }
    // A half-typed OR behind a closing bracket goes, with the bracket; the scan closes the
    // group again.
    if (s.toUpper().endsWith(QStringLiteral(") O"))) s = trim(s).chopped(3);
    // The same without the blank: "(Eins Zwei)O" is cut to "(Eins Zwei". A finished ") OR" is not
    // cut here; the scan makes "(OR)" of it, which goes further down.
    if (s.toUpper().endsWith(QStringLiteral(")O"))) s = trim(s).chopped(2);
    if (s.toUpper().endsWith(QStringLiteral(")OR"))) s = trim(s).chopped(3);

    QString r;
    bool open = false;
    for (const QChar c : std::as_const(s)) {
        // Groups do not nest: a bracket inside an open group closes that one first, so "(a(b"
        // gives "(A) OR (B)". The plain bracket is left for the very start, when r is still empty.
        if (c == u'(') {
            if (trim(r).endsWith(u')'))
                r = trim(r) + QStringLiteral(" OR (");
            else if (open)
                r = trim(r) + QStringLiteral(") OR (");
            else
                r += u'(';
            open = true;
        } else if (c == u')') {
            // A closing bracket without an open group is dropped.
            if (open) {
                r = trim(r) + u')';
                open = false;
            }
        } else {
            // Text outside brackets opens its own group, and so does a blank between two groups:
            // "(a b) (c)" first gives "(A B) OR () OR (C)".
            if (!open) {
                r = r.isEmpty() ? QStringLiteral("(") : r + QStringLiteral(" OR (");
                open = true;
            }
            r += c.toUpper();
        }
    }
    // Supplies the bracket the user has not typed yet, so the display is well formed at each
    // keystroke.
    if (open) r = trim(r) + u')';
    r = collapse(r);
    // Has to come before the "(OR)" replacements: an OR typed between groups arrives as "( OR)"
    // and is recognised only without the blank.
    r.replace(QStringLiteral("( "), QStringLiteral("("));
    r.replace(QStringLiteral(" )"), QStringLiteral(")"));
    // "(a) or (b)" stands here as "(A) OR (OR) OR (B)" and becomes "(A) OR (B)".
    r.replace(QStringLiteral("(OR) OR "), QString());
    // Takes an OR at the end: "(A B) OR (OR)" becomes "(A B) OR", and the check for a trailing "
    // OR" below removes the rest.
    r.replace(QStringLiteral(" (OR)"), QString());
    r.replace(QStringLiteral("OR ()"), QString());
    r = trim(r);
    if (r.endsWith(QStringLiteral(" OR"))) r = trim(r.chopped(3));
    // Cutting "OR ()" out of the middle leaves two blanks side by side.
    r = collapse(r);
    // Empty groups hold nothing to search for and make the row refuse the whole value.
    for (;;) {
        // Repeats until a pass changes nothing; passes only remove text, so it ends. "(())"
        // arrives as "()" and becomes empty, "() OR (A B)" becomes "(A B)".
        const QString before = r;
        r.replace(QStringLiteral("() OR "), QString());
        r.replace(QStringLiteral(" OR ()"), QString());
        if (r == QStringLiteral("()")) r.clear();
        r = trim(r);
        if (r == before) break;
    }
    // Strips the brackets of a single word: "(EINS)" gives "EINS". "(A) OR (B)" also starts and
    // ends with brackets, but the blanks and brackets inside keep it whole.
    if (r.size() > 1 && r.startsWith(u'(') && r.endsWith(u')')) {
        const QString inner = r.mid(1, r.size() - 2);
        if (!inner.contains(u' ') && !inner.contains(u'(') && !inner.contains(u')')) r = trim(inner);
    }
    return r;
}

frmMarke::frmMarke(QWidget* parent)
    : QDialog(parent), m_txtEingabe(new QLineEdit(this)), m_txtAusgabe(new QPlainTextEdit(this)),
      m_lblHeader1(new QLabel(this)), m_lblHeader2(new QLabel(this)), m_cmdOK(new QPushButton(this)),
      m_cmdCancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmMarke"));
    setWindowTitle(QStringLiteral("Markentext"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(this, 9570), px(this, 5235));

    // Created before the help labels so that it lies behind them. It reaches past the right and
    // bottom edges of the dialog (4980 + 4635 = 9615 against 9570), which puts its frame there out
    // of sight.
    auto* lblSuche = new QLabel(this);
    lblSuche->setObjectName(QStringLiteral("lblSuche"));
    lblSuche->setFrameShape(QFrame::Box);
    lblSuche->setAutoFillBackground(true);
    QPalette yellow = lblSuche->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    lblSuche->setPalette(yellow);
    lblSuche->setGeometry(px(this, 4980), 0, px(this, 4635), px(this, 5355));

    for (int i = 1; i <= 12; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblInfo%1").arg(i, 2, 10, QLatin1Char('0')));
        // The help column holds much text in little room: a small font, examples unwrapped.
        QFont small = l->font();
        small.setPointSizeF(7.5);
        l->setFont(small);
        // Fill reads this setting again to tell the paragraphs, which are shortened to fit, from
        // the examples, which are not.
        l->setWordWrap(i < 7);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const Place& p = kInfo[i];
        l->setGeometry(px(this, p.left), px(this, p.top), px(this, p.width), px(this, p.height));
        if (i == 1 || i == 6) {
            // Starts from the label's own font, so the headings keep the small size set above.
            QFont f = l->font();
            f.setBold(true);
            f.setUnderline(true);
            l->setFont(f);
        }
        m_lblInfo[i] = l;
    }

    m_lblHeader1->setObjectName(QStringLiteral("lblHeader1"));
    m_lblHeader1->setGeometry(px(this, 120), px(this, 60), px(this, 4635), px(this, 255));
    m_txtEingabe->setObjectName(QStringLiteral("txtEingabe"));
    m_txtEingabe->setGeometry(px(this, 120), px(this, 360), px(this, 4695), px(this, 1635));
    m_txtEingabe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_txtEingabe->setMaxLength(kMaxEingabe);
    views::takeBlanksAsTyped(m_txtEingabe);
    m_lblHeader2->setObjectName(QStringLiteral("lblHeader2"));
    m_lblHeader2->setGeometry(px(this, 120), px(this, 2100), px(this, 4635), px(this, 255));
    m_txtAusgabe->setObjectName(QStringLiteral("txtAusgabe"));
    m_txtAusgabe->setGeometry(px(this, 120), px(this, 2400), px(this, 4695), px(this, 1635));
    m_txtAusgabe->setReadOnly(true);
    QPalette face = m_txtAusgabe->palette();
    // Gives the read-only box the colour of a button face, so it does not look like a place to
    // type.
    face.setColor(QPalette::Base, palette().color(QPalette::Button));
    m_txtAusgabe->setPalette(face);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(px(this, 120), px(this, 4740), px(this, 1455), px(this, 375));
    m_cmdOK->setDefault(true);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(px(this, 1680), px(this, 4740), px(this, 1455), px(this, 375));

    // textChanged also fires when code sets the text, so an entry filled in by a caller is shown
    // in its prepared form too.
    connect(m_txtEingabe, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_txtAusgabe->setPlainText(Parse(text)); });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmMarke::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmMarke::reject);
    // Comes last because Fill writes to the labels and buttons made above.
    Fill(QStringLiteral("DE"));
}

// Can be called again at any time: places are worked out afresh from kInfo, so a shift from an
// earlier call does not add up.
void frmMarke::Fill(const QString& Sprache) {
    const bool en = Sprache == QLatin1String("EN");
    m_cmdOK->setText(QStringLiteral("&OK"));
    m_cmdCancel->setText(en ? QStringLiteral("&Cancel") : QStringLiteral("A&bbrechen"));
    // The help paragraphs have fixed places: one longer than its place ends in "…", whole
    // in the tool tip.
    for (int i = 1; i <= 12; ++i) {
        const QString text = QString::fromUtf16(en ? kEnglish[i] : kGerman[i]);
        if (m_lblInfo[i]->wordWrap()) views::setFittedText(m_lblInfo[i], text);
        else m_lblInfo[i]->setText(text);
    }
    // The examples' captions ("Eingabe:", "Entered string:") keep their column where they
    // fit; a wider font widens it and the examples beside it start further right.
    int more = 0;
    // Needs the texts set above, since sizeHint depends on them. Starting from 0, `more` stays 0
    // when the captions fit.
    for (int i = 7; i <= 11; i += 2) more = qMax(more, m_lblInfo[i]->sizeHint().width() - px(this, kInfo[i].width));
    for (int i = 7; i <= 12; ++i) {
        const Place& p = kInfo[i];
        // If the widest caption needs 9 pixels more, the captions grow by 9 while the examples
        // start 9 further right and lose 9 in width, so their right edge stays put.
        const int shift = i % 2 ? 0 : qMax(0, more);
        m_lblInfo[i]->setGeometry(px(this, p.left) + shift, px(this, p.top),
                                  px(this, p.width) + (i % 2 ? qMax(0, more) : -qMax(0, more)), px(this, p.height));
    }
    m_lblHeader1->setText(en ? QStringLiteral("Searchstring") : QStringLiteral("Suchbegriffe"));
    m_lblHeader2->setText(en ? QStringLiteral("prepared searchstring") : QStringLiteral("aufbereiteter Suchstring"));
}

// Copies what is shown without parsing again, so an empty entry empties the target box. If that
// box is gone, the dialog only closes.
void frmMarke::accept() {
    if (m_txt) m_txt->setText(m_txtAusgabe->toPlainText());
    QDialog::accept();
}

} // namespace hvx
