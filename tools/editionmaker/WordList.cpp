/*
 * Reads a word file whole, filters its lines as raw bytes and shuffles what is left. The result
 * depends on file content, file order and seed together, so a changed word file changes the drawn
 * words even under the same seed.
 */
#include "tools/editionmaker/WordList.h"

#include "tools/editionmaker/Rng.h"

#include <QFile>

namespace edition {

namespace {

// 3 to 12 letters: ASCII ones or, as two UTF-8 bytes, ä ö ü Ä Ö Ü ß. Checked on the bytes,
// so that only kept words become texts.
bool plainWord(const char* p, qsizetype n) {
    // Counts letters, not bytes: "für" has four bytes but three letters and is kept. A 0xC3 at the
    // very end, or one followed by another byte such as that of é, rejects the word.
    int letters = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
            ++letters;
            continue;
        }
        if (b != 0xC3 || i + 1 >= n) return false;
        const unsigned char c = static_cast<unsigned char>(p[++i]);
        if (c != 0xA4 && c != 0xB6 && c != 0xBC && c != 0x84 && c != 0x96 && c != 0x9C && c != 0x9F) return false;
        ++letters;
    }
    return letters >= 3 && letters <= 12;
}

} // namespace

bool WordList::load(const QString& path, quint64 seed, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read the word list %1: %2").arg(path, f.errorString());
        return false;
    }
    m_words.clear();
    const QByteArray all = f.readAll();
    m_words.reserve(all.size() / 12);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        // The last line may lack its newline; it then ends with the file.
        if (end < 0) end = all.size();
        qsizetype len = end - start;
        if (len > 0 && all[end - 1] == '\r') --len;
        if (plainWord(all.constData() + start, len)) m_words << QString::fromUtf8(all.constData() + start, len);
        start = end + 1;
    }
    if (m_words.size() < 100) {
        if (error) *error = QStringLiteral("the word list %1 holds too few plain words").arg(path);
        return false;
    }
    Rng rng(seed, 0x574f5244); // "WORD"
    // Fisher-Yates shuffle from the end: each position swaps with one at or below it, so the bound
    // is i + 1.
    for (qsizetype i = m_words.size() - 1; i > 0; --i) m_words.swapItemsAt(i, qsizetype(rng.below(quint64(i) + 1)));
    return true;
}

} // namespace edition
