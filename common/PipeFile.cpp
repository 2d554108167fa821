/*
 * Splits a record into a fixed set of group lists and joins it again. The texts are kept apart
 * from the field and group counts: Load sets the counts from the separators it meets, while the
 * recounts derive them from the texts that are not empty. The same record can therefore report
 * smaller counts after PipeString or after a field is emptied.
 */
#include "common/PipeFile.h"

#include "platform/RuntimeError.h"

namespace hvx {

// Runs before a list is indexed or grown, so a bad number throws without changing the field it was
// meant for.
void PipeFile::check(qint32 group, qint32 field) {
    if (group < 0 || group > kMaxGroup || field < 0 || field > kMaxField)
        throw RuntimeError(err::SubscriptOutOfRange);
}

void PipeFile::Clear() {
    // The lists are emptied but not removed, because store indexes m_fields up to kMaxGroup
    // without growing it.
    for (QStringList& g : m_fields) g.clear();
    m_fieldCount.fill(0);
    m_groupCount = 0;
}

void PipeFile::store(qint32 group, qint32 field, const QString& text) {
    check(group, field);
    QStringList& g = m_fields[group];
    if (g.size() <= field) {
        if (text.isEmpty()) return; // an unset field already reads as ""
        g.resize(field + 1);
    }
    g[field] = text;
}

void PipeFile::Load(const QString& record, qint32 maxFields) {
    Clear();
    qsizetype pos = 0;
    qint32 group = 1, field = 1;
    while (pos < record.size() && field <= maxFields) {
        const qsizetype pipe = record.indexOf(kFieldSeparator, pos);
        const qsizetype end = record.indexOf(kGroupEnd, pos);
        if (pipe < 0 && end < 0) {
            store(group, field, record.mid(pos));
            m_fieldCount[group] = field; // an unclosed group is kept, but not counted
            return;
        }
        // The nearer separator decides. "A|BºC" stores A and B in group 1 and C in group 2, yet
        // NumberOfGroups gives 1.
        if (end >= 0 && (pipe < 0 || end < pipe)) {
            store(group, field, record.mid(pos, end - pos));
            m_fieldCount[group] = field;
            m_groupCount = group;
            pos = end + 1;
            // Group 16 is already stored and counted here, and its end mark raises the error even
            // as the last character of the record.
            if (group == kMaxGroup) throw RuntimeError(err::SubscriptOutOfRange);
            ++group;
            field = 1;
        } else {
            store(group, field, record.mid(pos, pipe - pos));
            m_fieldCount[group] = field;
            pos = pipe + 1;
            ++field;
        }
    }
}

QString PipeFile::Field(qint16 group, qint16 field) const {
    check(group, field);
    const QStringList& g = m_fields[group];
    return field < g.size() ? g[field] : QString();
}

void PipeFile::setField(qint16 group, qint16 field, const QString& text) {
    store(group, field, text);
    // Emptying a field can lower the counts, so they are recounted; with A, "", C, emptying field
    // 3 leaves one field. A text can only raise them.
    if (text.isEmpty()) {
        recountGroup(group);
        recountGroups();
        return;
    }
    m_fieldCount[group] = std::max(m_fieldCount[group], qint32(field));
    m_groupCount = std::max(m_groupCount, qint32(group));
}

qint32 PipeFile::NumberOfFields(qint16 group) const {
    check(group, 0);
    return m_fieldCount[group];
}

void PipeFile::setSatztyp(const QString& text) {
    store(1, 1, text);
    // Unlike setField, an empty text still counts as a field here, until the next recount.
    m_fieldCount[1] = std::max(m_fieldCount[1], 1);
    m_groupCount = std::max(m_groupCount, 1);
}

void PipeFile::recountGroup(qint32 group) {
    const QStringList& g = m_fields[group];
    qint32 last = 0;
    for (qint32 f = qint32(g.size()) - 1; f > 0; --f)
        if (!g[f].isEmpty()) {
            last = f;
            break;
        }
    m_fieldCount[group] = last;
}

void PipeFile::recountGroups() {
    m_groupCount = 0;
    for (qint32 g = kMaxGroup; g > 0 && m_groupCount == 0; --g)
        for (const QString& f : m_fields[g].mid(1))
            if (!f.isEmpty()) {
                m_groupCount = g;
                break;
            }
}

QString PipeFile::PipeString() {
    // Trailing empty fields and groups go, but empty groups in between keep their place: "A||ººC"
    // comes back as "AººC".
    for (qint32 g = 0; g <= kMaxGroup; ++g) recountGroup(g);
    recountGroups();
    QStringList groups;
    for (qint32 g = 1; g <= m_groupCount; ++g) {
        QStringList fields;
        for (qint32 f = 1; f <= m_fieldCount[g]; ++f) fields << Field(qint16(g), qint16(f));
        groups << fields.join(kFieldSeparator);
    }
    return groups.join(kGroupEnd);
}

} // namespace hvx
