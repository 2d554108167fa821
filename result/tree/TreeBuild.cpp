/*
 * Holds the rules the tree builders share: when to let events through, which marks pass the answer
 * filter, how nodes are keyed, and which pictures and colours they get. A builder creates a node
 * under a key made here and then passes the same key to the styling methods, so the node has to be
 * in the tree first. Keys depend on the list, register and mark numbers alone, which lets a
 * rebuild find expanded nodes again.
 */
#include "result/tree/TreeBuild.h"

#include "platform/Progress.h"
#include "result/model/clsMarken.h"

namespace hvx {

namespace {
// Often enough that the window never seems stuck, seldom enough to cost nothing.
constexpr qint64 kPumpIntervalMs = 50;

// Fore colours of marks brought up to date online (OLE 0x00BBGGRR).
constexpr qint32 kOnlineRefused = 150;       // red 150
constexpr qint32 kOnlineCurrent = 148 << 16; // blue 148
} // namespace

TreeBuild::TreeBuild(TreeSink& t, const QString& s, hvx_Filterung f, bool e, EventPump* pump)
    : tree(t), sprache(s), filterung(f), expand(e), m_pump(pump) {}

void TreeBuild::yield() {
    // The first call always lets events through: a build starts with the window current.
    if (!m_pump || (m_sincePump.isValid() && m_sincePump.elapsed() < kPumpIntervalMs)) return;
    m_pump->pump();
    // Started after the pump returns, so time spent handling events does not count towards the
    // interval.
    m_sincePump.start();
}

bool TreeBuild::passes(hvx_Antwort antwort) const {
    // Filter and answer are different enums and are compared by number; the unanswered case is
    // also matched by name, so it does not rely on equal numbers.
    return filterung == hvx_Filterung_Ungefiltert || qint32(filterung) == qint32(antwort) ||
           (filterung == hvx_Filterung_Unbeantwortet && antwort == hvx_antwort_Unbeantwortet);
}

qint16 TreeBuild::registerCount(const clsMarken& marken) const {
    switch (filterung) {
    case hvx_Filterung_Ja:
        return marken.AnzJa();
    case hvx_Filterung_Nein:
        return marken.AnzNein();
    case hvx_Filterung_Hinweis:
        return marken.AnzHinweise();
    case hvx_Filterung_Unbeantwortet:
        return marken.AnzUnbeantwortet();
    // Unfiltered and any other filter value show the full count.
    default:
        return marken.AnzMarken();
    }
}

namespace {

// A key of letters each followed by a number ("L2B3M17"), written into one buffer so that
// a key costs one allocation: a build makes one for every mark.
class KeyWriter {
public:
    // Does no bounds check: the buffer has room for three parts.
    KeyWriter& part(char16_t letter, qint32 number) {
        *m_end++ = letter;
        quint32 n = quint32(number);
        if (number < 0) {
            *m_end++ = u'-';
            // Negating in unsigned arithmetic also works for the smallest qint32, whose positive
            // value does not fit the signed type.
            n = 0u - n;
        }
        char16_t digits[10];
        int count = 0;
        // Digits come out lowest first and are copied back in reverse. The do loop makes 0 produce
        // one digit.
        do {
            digits[count++] = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n);
        while (count) *m_end++ = digits[--count];
        return *this;
    }
    // Copies the characters, so the key outlives the temporary writer it comes from.
    QString text() const { return QString(reinterpret_cast<const QChar*>(m_buffer), m_end - m_buffer); }

private:
    // Three parts of at most 12 units: a letter, a sign and ten digits.
    char16_t m_buffer[3 * 12];
    char16_t* m_end = m_buffer;
};

} // namespace

QString TreeBuild::listKey(qint16 ldx) {
    return KeyWriter().part(u'L', ldx).text();
}

QString TreeBuild::registerKey(qint16 ldx, qint16 bdx) {
    return KeyWriter().part(u'L', ldx).part(u'B', bdx).text();
}

QString TreeBuild::markKey(qint16 ldx, qint16 bdx, qint32 mdx) {
    return KeyWriter().part(u'L', ldx).part(u'B', bdx).part(u'M', mdx).text();
}

// Groups start collapsed; the caller reopens those that were expanded before.
void TreeBuild::styleGroup(const QString& key, qint32 color) {
    tree.setImages(key, TreeImage::named(QStringLiteral("close")), TreeImage::named(QStringLiteral("open")));
    tree.setForeColor(key, color);
    tree.setExpanded(key, false);
}

void TreeBuild::markImage(const QString& key, hvx_Antwort antwort, bool numberedForOthers) {
    TreeImage image;
    switch (antwort) {
    case hvx_antwort_Unbeantwortet:
        // An unanswered mark keeps whatever picture the node already has.
        return;
    case hvx_antwort_Ja:
        image = TreeImage::named(QStringLiteral("green"));
        break;
    case hvx_antwort_Nein:
        image = TreeImage::named(QStringLiteral("red"));
        break;
    case hvx_antwort_Hinweis:
        image = TreeImage::named(QStringLiteral("yellow"));
        break;
    default:
        if (!numberedForOthers) return;
        image = TreeImage::numbered(antwort);
    }
    tree.setImages(key, image, TreeImage::none());
}

void TreeBuild::onlineColor(const QString& key, const clsMarken& marken, qint32 mdx, bool vantrelGo) {
    if (!marken.OnlineUpdate(mdx)) return;
    // Status 50 or higher turns red whatever vantrelGo says; below that, blue is set only when
    // vantrelGo is false.
    if (marken.Status(mdx) >= 50)
        tree.setForeColor(key, kOnlineRefused);
    else if (!vantrelGo)
        tree.setForeColor(key, kOnlineCurrent);
}

qint32 secondLevelColor(bool hidden, hvxRecherchetyp typ) {
    return hidden || typ == hvx_recherche_Vorrecherche ? qint32(hvxGray) : qint32(hvxBlack);
}

} // namespace hvx
