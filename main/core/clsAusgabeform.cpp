/*
 * Translates section names to single code characters and keeps a form's sections as a string of
 * these codes. The members that take a name go through FeldToCode first, so an unknown name is
 * never held and changes nothing.
 */
#include "main/core/clsAusgabeform.h"

#include <QLocale>

namespace hvx {

namespace {

// The position in this table is the stored code: "GrundInfo" at 0 gives '@', "Klassen" at 17 gives
// 'Q'. Inserting or reordering entries would change the meaning of forms already saved; new ones
// belong at the end.
constexpr const char16_t* kFelder[] = {
    u"GrundInfo", u"Auswahl", u"Markentext", u"Inhaber", u"Vertreter", u"GeschBetr",
    u"Waren", u"Prioritäten", u"Bildklassifikation", u"Historien", u"Logo", u"Farben",
    u"Länder", u"Schalter", u"Veröffentlichung", u"Sprachen", u"Verfahrensstand", u"Klassen",
};

} // namespace

QChar clsAusgabeform::FeldToCode(const QString& feld) {
    const QString key = QLocale().toUpper(feld.trimmed());
    for (int i = 0; i < int(std::size(kFelder)); ++i) {
        if (QString::fromUtf16(kFelder[i]).toUpper() == key)
            return QChar(u'@' + i);
    }
    return QChar();
}

QString clsAusgabeform::CodeToFeld(QChar code) {
    const int i = code.unicode() - u'@';
    if (i < 0 || i >= int(std::size(kFelder)))
        return {};
    return QString::fromUtf16(kFelder[i]);
}

bool clsAusgabeform::IsFeld(const QString& feld) const {
    const QChar c = FeldToCode(feld);
    return !c.isNull() && m_FormFelder.contains(c);
}

void clsAusgabeform::SetFeld(const QString& feld) {
    const QChar c = FeldToCode(feld);
    // Codes are kept in the order of the calls, and one already present is not added twice.
    if (!c.isNull() && !m_FormFelder.contains(c))
        m_FormFelder.append(c);
}

void clsAusgabeform::RemoveFeld(const QString& feld) {
    const QChar c = FeldToCode(feld);
    const qsizetype pos = c.isNull() ? -1 : m_FormFelder.indexOf(c);
    if (pos >= 0)
        m_FormFelder.remove(pos, 1);
}

} // namespace hvx
