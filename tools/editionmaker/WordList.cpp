#include "tools/editionmaker/WordList.h"

#include "tools/editionmaker/Rng.h"

#include <QFile>

namespace edition {

namespace {

bool plainWord(const QString& w) {
    if (w.size() < 3 || w.size() > 12) return false;
    for (QChar c : w) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        const bool german = u == u'ä' || u == u'ö' || u == u'ü' || u == u'Ä' || u == u'Ö' || u == u'Ü' || u == u'ß';
        if (!ascii && !german) return false;
    }
    return true;
}

} // namespace

bool WordList::load(const QString& path, quint64 seed, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read the word list %1: %2").arg(path, f.errorString());
        return false;
    }
    m_words.clear();
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QString w = QString::fromUtf8(line).trimmed();
        if (plainWord(w)) m_words << w;
    }
    if (m_words.size() < 100) {
        if (error) *error = QStringLiteral("the word list %1 holds too few plain words").arg(path);
        return false;
    }
    Rng rng(seed, 0x574f5244); // "WORD"
    for (qsizetype i = m_words.size() - 1; i > 0; --i) m_words.swapItemsAt(i, qsizetype(rng.below(quint64(i) + 1)));
    return true;
}

} // namespace edition
