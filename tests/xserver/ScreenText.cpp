/*
 * Turns a picture into words with their places by running tesseract on an enlarged copy and
 * parsing the table it prints. Reading fills either the word list or the error, and the searches
 * then work on that list alone. Words are compared without the punctuation around them, while the
 * joined text keeps them as they were read.
 */
#include "xserver/ScreenText.h"

#include "support/TestSupport.h"
#include "xserver/EndsWithTest.h"

#include <QProcess>
#include <QStringList>

namespace xtest {

namespace {

// Factor for both the enlargement and the way back; the boxes are divided by it.
constexpr int kEnlarged = 3;

// A word as written, without the punctuation the reader attaches to it.
QString bare(const QString& word) {
    // Trims from both ends only: "(Save)" becomes "Save", "e-mail" keeps its hyphen, and a word of
    // punctuation alone becomes empty.
    qsizetype first = 0;
    qsizetype last = word.size();
    while (first < last && !word[first].isLetterOrNumber())
        ++first;
    while (last > first && !word[last - 1].isLetterOrNumber())
        --last;
    return word.mid(first, last - first);
}

} // namespace

QString ScreenText::text() const {
    QStringList list;
    for (const ScreenWord& w : words)
        list << w.text;
    return list.join(u' ');
}

// The pointer leads into `words`, so it holds only while this object lives and its list is
// unchanged.
const ScreenWord* ScreenText::find(const QString& word) const {
    const QList<const ScreenWord*> all = findAll(word);
    return all.isEmpty() ? nullptr : all.first();
}

QList<const ScreenWord*> ScreenText::findAll(const QString& word) const {
    QList<const ScreenWord*> all;
    // The match is exact and case-sensitive, and `word` itself is not trimmed: "Save" finds
    // "Save," but a search for "Save," finds nothing.
    for (const ScreenWord& w : words)
        if (bare(w.text) == word) all << &w;
    return all;
}

ScreenText readScreenText(const QImage& picture, const QString& language) {
    ScreenText result;
    testsupport::TempDir folder;
    const QString file = folder.file(QStringLiteral("screen.png"));
    // An empty picture, such as one from a failed grab, cannot be saved and ends here as well.
    if (!picture.scaled(picture.size() * kEnlarged, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(file)) {
        result.error = QStringLiteral("the picture cannot be written");
        return result;
    }
    QProcess reader;
    endWithThisProcess(reader);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // One thread: its own threads on a busy machine make it many times slower, not faster.
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    reader.setProcessEnvironment(environment);
    reader.start(QStringLiteral("tesseract"),
                 {file, QStringLiteral("stdout"), QStringLiteral("-l"), language, QStringLiteral("tsv")});
    // A reader that is not installed also lands here, since the wait fails when the process never
    // started.
    if (!reader.waitForFinished(testsupport::hangBound(60000)) ||
        reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        result.error = QStringLiteral("tesseract failed (packages tesseract-ocr, tesseract-ocr-deu; "
                                      "scripts/install-deps): ") +
                       reader.errorString() + u' ' + QString::fromUtf8(reader.readAllStandardError());
        return result;
    }
    // level, page, block, paragraph, line, word, left, top, width, height, confidence, text;
    // level 5 rows are words.
    const QStringList rows = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n');
    for (const QString& row : rows) {
        const QStringList cells = row.split(u'\t');
        // Drops the heading row, the rows for larger units such as lines, and the empty piece
        // after the last newline.
        if (cells.size() < 12 || cells[0] != u"5") continue;
        const QString word = cells[11].trimmed();
        if (word.isEmpty()) continue;
        // Whole-number division: a left edge of 100 becomes 33 and a width of 50 becomes 16, so a
        // box can be off by a fraction of a pixel.
        const QRect box(cells[6].toInt() / kEnlarged, cells[7].toInt() / kEnlarged,
                        cells[8].toInt() / kEnlarged, cells[9].toInt() / kEnlarged);
        result.words.append({word, box});
    }
    return result;
}

} // namespace xtest
