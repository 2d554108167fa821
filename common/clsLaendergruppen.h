#pragma once
// The country groups of the data edition (VTR22.HVX, decompressed): a list of fields
// separated by "|":
//
//   n | name 1 | code 1 | name 2 | code 2 | … | name n | code n
//
// where a name is the German name, ";" and the English name, and a code text is kept as
// it stands. At most 256 groups are held; trailing groups without a name are dropped.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace hvx {

class clsLaendergruppen {
public:
    static constexpr qint16 kCapacity = 256;

    qint16 Count() const { return m_count; }
    // The part of the name after its first ";" for exactly "EN", else the part before it;
    // "" for a position outside 1..Count.
    QString Name(qint16 pos, const QString& language) const;
    QString hex(qint16 pos) const;
    // Fills the groups from the list text. Never fails: missing fields read as "", a group
    // whose fields the text does not reach keeps what it held.
    void Load(const QString& list);
    // Sorts by the German ("DE") or English ("EN") part of the names, ignoring letter case
    // (trimmed, upper-cased language; any other text leaves the order). `sucheLand` is the
    // user's chosen group as position + 1 and follows that group through every swap.
    void sOrt(const QString& language, qint32& sucheLand);

private:
    qint16 m_count = 0;
    QList<QString> m_names = QList<QString>(kCapacity + 1);
    QList<QString> m_codes = QList<QString>(kCapacity + 1);
};

} // namespace hvx
