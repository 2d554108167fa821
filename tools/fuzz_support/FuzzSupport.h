#pragma once
// What the libFuzzer targets share: a prompt that answers every box without keeping it
// (a run asks millions of times), and seeds made by the program's own writers, written
// into the corpus folder of the run before it starts, so they always match the writers.

#include "platform/ErrorPrompt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace fuzzsupport {

// "No" to every question (nothing is overwritten), OK to every message.
class QuietPrompt : public hvx::ErrorPrompt {
public:
    hvx::PromptAnswer ask(const hvx::PromptRequest&) override { return hvx::PromptAnswer::No; }
    using ErrorPrompt::ask;
};

// The first folder named on the command line: libFuzzer keeps new inputs there. Empty when
// the target runs single inputs (files) only.
inline QString corpusFolder(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        const QString arg = QString::fromLocal8Bit(argv[i]);
        return QFileInfo(arg).isDir() ? arg : QString();
    }
    return {};
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Writes one seed into `folder` (nothing when it is empty).
inline void writeSeed(const QString& folder, const QString& name, const QByteArray& bytes) {
    if (!folder.isEmpty() && !bytes.isEmpty()) writeFile(QDir(folder).filePath(QStringLiteral("seed-") + name), bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fuzzsupport
