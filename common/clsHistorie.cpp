#include "common/clsHistorie.h"

#include "platform/Vb.h"

namespace hvx {

void clsHistorie::Load(const QString& typ, const QString& ueberschrift, const QString& datum, const QString& heft,
                       const QString& seite, const QString& text) {
    m_Typ = typ;
    m_Ueberschrift = ueberschrift;
    m_Datum = datum;
    m_Heft = vb::Trim(heft);
    m_Seite = vb::Trim(seite);
    m_Text = vb::Trim(text);
    // The zero test looks at the issue as given: " 0" stays "0".
    if (heft == u"0" || heft == u"00" || heft == u"000") m_Heft.clear();
    while (m_Seite.startsWith(u'0')) m_Seite = vb::Trim(m_Seite.mid(1));
}

} // namespace hvx
