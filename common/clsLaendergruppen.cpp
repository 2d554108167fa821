/*
 * Keeps a numbered list of groups, each a name and a code in two parallel arrays. Loading fills
 * them from one "|" separated text, and sorting reorders both in place, so positions taken before
 * a sort no longer hold. A name may carry a German and an English part, split by ";".
 */
#include "common/clsLaendergruppen.h"

#include "platform/Ansi.h"
#include "platform/Vb.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace hvx {

namespace {

// Without a ";" the whole name serves both languages.
QString part(const QString& name, bool english) {
    const qsizetype semi = name.indexOf(u';');
    if (semi < 0) return name;
    return english ? name.mid(semi + 1) : name.left(semi);
}

} // namespace

QString clsLaendergruppen::Name(qint16 pos, const QString& language) const {
    if (pos < 1 || pos > m_count) return {};
    return part(m_names[pos], language == u"EN");
}

QString clsLaendergruppen::hex(qint16 pos) const {
    if (pos < 1 || pos > m_count) return {};
    return m_codes[pos];
}

void clsLaendergruppen::Load(const QString& list) {
    // "2|Europa|EU|Asien|AS" puts Asien (field 3) and AS (field 4) into slot 2.
    const QStringList fields = (list + QStringLiteral("||")).split(u'|');
    const double n = vb::roundHalfEven(vb::Val(fields.value(0)));
    m_count = qint16(std::clamp(n, 0.0, double(kCapacity)));
    for (qint32 k = 1; k <= m_count; ++k) {
        // Field 2k (list index 2k - 1) is the name, the next one the code.
        if (2 * k - 1 >= fields.size()) continue; // beyond the text: keeps what it held
        m_names[k] = fields[2 * k - 1];
        m_codes[k] = fields.value(2 * k);
    }
    // Only empty names at the end are dropped; one in the middle stays, so later slots keep their
    // numbers.
    while (m_count > 0) {
        const QString name = vb::Trim(m_names[m_count]);
        if (!name.isEmpty() && name != u";") break;
        --m_count;
    }
}

void clsLaendergruppen::sOrt(const QString& language, qint32& sucheLand) {
    const QString lang = UCase(vb::Trim(language));
    if (lang != u"DE" && lang != u"EN") return;
    const bool english = lang == u"EN";
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qint32 i = 1; i < m_count; ++i)
        for (qint32 j = i + 1; j <= m_count; ++j) {
            // Equal names are not exchanged.
            if (collator.compare(part(m_names[i], english), part(m_names[j], english)) <= 0) continue;
            std::swap(m_names[i], m_names[j]);
            std::swap(m_codes[i], m_codes[j]);
            // The caller's position follows its entry: if it is 1 and slots 1 and 3 are exchanged,
            // it becomes 3.
            if (sucheLand == i + 1)
                sucheLand = j + 1;
            else if (sucheLand == j + 1)
                sucheLand = i + 1;
        }
}

} // namespace hvx
