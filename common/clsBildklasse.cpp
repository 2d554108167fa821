/*
 * Holds one class: LoadGruppe fills it from the fields of a line, Save writes those fields back,
 * and the rest answer from what was loaded. The three group numbers decide both the level and the
 * search key with which Anzahl counts marks in a register's count file. Counts are kept per
 * register until LoadGruppe takes on another class.
 */
#include "common/clsBildklasse.h"

#include "common/EditionFiles.h"
#include "common/clsBinaerdatei.h"
#include "common/modUmwandlung.h"
#include "platform/Ansi.h"
#include "platform/RuntimeError.h"
#include "platform/Vb.h"

#include <QStringList>
#include <cmath>

namespace hvx {

namespace {

// Values at or beyond 2147483647 either way give 0, because casting a double outside the integer
// range is undefined.
qint32 number(const QString& digits) {
    const double v = vb::roundHalfEven(vb::Val(digits));
    return std::isfinite(v) && std::abs(v) < 2147483647.0 ? qint32(v) : 0;
}

bool english(const QString& language) { return UCase(vb::Trim(language)) == u"EN"; }

} // namespace

void clsBildklasse::LoadGruppe(const QString& gruppe, const QString& text, const QString& textEN,
                               const QString& suchWort, const QString& suchwortEN) {
    // "027.005.011" gives 27, 5 and 11. The characters between are skipped unread, and a short
    // field such as "027" leaves the other two at 0.
    m_HGR = number(gruppe.mid(0, 3));
    m_MGR = number(gruppe.mid(4, 3));
    m_UGR = number(gruppe.mid(8, 3));
    m_Text = vb::Trim(text);
    m_TextEN = vb::Trim(textEN);
    m_SuchWort = vb::Trim(suchWort);
    m_SuchwortEN = vb::Trim(suchwortEN);
    if (m_TextEN.isEmpty()) m_TextEN = m_Text;
    if (m_Text.isEmpty()) m_Text = m_TextEN;
    if (m_SuchWort.isEmpty()) m_SuchWort = m_SuchwortEN;
    if (m_SuchwortEN.isEmpty()) m_SuchwortEN = m_SuchWort;
    m_anzahl.fill(0);
}

QString clsBildklasse::Save() const {
    return QStringList({Gruppe(), m_Text, m_TextEN, m_SuchWort, m_SuchwortEN}).join(QChar(u'\t'));
}

QString clsBildklasse::Gruppe() const {
    using modUmwandlung::ZeroPad;
    return ZeroPad(m_HGR, 3) + u'.' + ZeroPad(m_MGR, 3) + u'.' + ZeroPad(m_UGR, 3);
}

int clsBildklasse::Level() const {
    // The sub-group decides first: 27.0.11 is level 1 although its section is not 0.
    if (m_MGR == 0) return 1;
    return m_UGR == 0 ? 2 : 3;
}

QString clsBildklasse::Text(const QString& pgmSprache) const { return english(pgmSprache) ? m_TextEN : m_Text; }

QString clsBildklasse::SuchWort(const QString& pgmSprache) const {
    return english(pgmSprache) ? m_SuchwortEN : m_SuchWort;
}

bool clsBildklasse::Treffer(const QString& suchWort, const QString& sprache) const {
    if (vb::Trim(suchWort).isEmpty()) return false;
    // The blank keeps the two parts apart: without it "STAR" and "FISH" would match a search for
    // "STARFISH".
    const QString hay = sprache == u"EN" ? m_TextEN + u' ' + m_SuchwortEN : m_Text + u' ' + m_SuchWort;
    return UCase(hay).contains(UCase(suchWort));
}

qint32 clsBildklasse::Anzahl(qint16 reg, const QString& dataFolder) {
    if (reg < 0 || reg >= qint16(m_anzahl.size())) throw RuntimeError(err::SubscriptOutOfRange);
    if (m_anzahl[size_t(reg)] != 0 || dataFolder.isEmpty()) return m_anzahl[size_t(reg)];
    // One byte per level the group names: a main group searches one, a sub-group two, a
    // section three (main group, 0, section when only the sub-group is 0).
    QByteArray key(1, char(m_HGR));
    if (m_UGR != 0 || m_MGR != 0) key.append(char(m_MGR));
    if (m_UGR != 0) key.append(char(m_UGR));
    clsBinaerdatei file;
    file.setRecordLen(edition_files::kImageCountRecordLen);
    file.setKeyLen(edition_files::kImageCountKeyLen);
    file.setKeyStart(1);
    file.FileOpen(edition_files::editionFilePath(dataFolder, edition_files::imageCountName(reg)));
    // Nothing is cached here, so a count file that appears later is still found.
    if (!file.isOpen()) return 0;
    file.FileSeekBin(key, true);
    m_anzahl[size_t(reg)] = file.AnzahlRecords();
    return m_anzahl[size_t(reg)];
}

} // namespace hvx
