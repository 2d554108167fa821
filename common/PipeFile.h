#pragma once
// One record of the data edition in its pipe form: groups closed by "º" (byte 0xBA in
// Windows-1252), fields inside a group separated by "|":
//
//   field 1 | field 2 | … º field 1 | … º
//
// Groups and fields count from 1. Group 0 and field 0 can be addressed but parsing never
// fills them. Load replaces whatever the object held.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace hvx {

class PipeFile {
public:
    static constexpr qint16 kMaxGroup = 16;
    static constexpr qint32 kMaxField = 16384;
    static constexpr QChar kGroupEnd = QChar(0x00BA);
    static constexpr QChar kFieldSeparator = QChar(u'|');

    void Clear();
    // Parses `record`. `maxFields` limits the fields per group: a group whose field number
    // `maxFields` ends with "|" ends the parse. Closing the 16th group, or a field number
    // above 16384, raises RuntimeError(SubscriptOutOfRange); what was stored before stays.
    void Load(const QString& record, qint32 maxFields = kMaxField);
    // The record rebuilt from the stored fields after a recount, without a final "º".
    QString PipeString();

    // Group 0..16 and field 0..16384, else RuntimeError(SubscriptOutOfRange). Reading a
    // field never set gives "".
    QString Field(qint16 group, qint16 field) const;
    void setField(qint16 group, qint16 field, const QString& text);
    qint32 NumberOfFields(qint16 group) const;
    // After Load: the number of closed groups.
    qint32 NumberOfGroups() const { return m_groupCount; }
    // Field 1 of group 1.
    QString Satztyp() const { return Field(1, 1); }
    void setSatztyp(const QString& text);

private:
    static void check(qint32 group, qint32 field);
    void store(qint32 group, qint32 field, const QString& text);
    void recountGroup(qint32 group);
    void recountGroups();

    // m_fields[g][f]; lists grow only as far as fields are stored.
    QList<QStringList> m_fields = QList<QStringList>(kMaxGroup + 1);
    QList<qint32> m_fieldCount = QList<qint32>(kMaxGroup + 1, 0);
    qint32 m_groupCount = 0;
};

} // namespace hvx
