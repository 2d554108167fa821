#pragma once
// The parameters of a test that searches every register of the sample edition both ways
// the desktop searches (term by term, and joined), and how such a test says which marks it
// found beyond or short of what it expected.

#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace samplesearch {

enum class Path { TermByTerm, Join };

struct Param {
    int code;
    Path path;
};

inline std::string paramName(const ::testing::TestParamInfo<Param>& info) {
    return std::to_string(info.param.code) + (info.param.path == Path::Join ? "_Join" : "_TermByTerm");
}

// The five registers, each term by term and joined.
inline auto everyRegisterBothWays() {
    return ::testing::Values(Param{15, Path::TermByTerm}, Param{15, Path::Join}, Param{35, Path::TermByTerm},
                             Param{35, Path::Join}, Param{45, Path::TermByTerm}, Param{45, Path::Join},
                             Param{55, Path::TermByTerm}, Param{55, Path::Join}, Param{65, Path::TermByTerm},
                             Param{65, Path::Join});
}

// Nothing when the marks found are the marks expected; else how many were found and
// expected, with the first few missing and beyond.
inline std::string difference(const QSet<QString>& got, const QSet<QString>& want) {
    if (got == want) return {};
    const auto some = [](const QSet<QString>& ids) {
        QStringList sorted(ids.cbegin(), ids.cend());
        sorted.sort();
        return QString::number(sorted.size()) + QStringLiteral(" (") + sorted.mid(0, 4).join(QStringLiteral(", ")) +
               (sorted.size() > 4 ? QStringLiteral(", …)") : QStringLiteral(")"));
    };
    return (QStringLiteral("found ") + QString::number(got.size()) + QStringLiteral(", expected ") +
            QString::number(want.size()) + QStringLiteral(": missing ") + some(QSet<QString>(want).subtract(got)) +
            QStringLiteral(", beyond ") + some(QSet<QString>(got).subtract(want)))
        .toStdString();
}

} // namespace samplesearch
