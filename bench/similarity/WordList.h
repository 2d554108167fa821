#pragma once
// The German word list the similarity benchmarks draw their words from.

#include "platform/Ansi.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

// Every word of VANTREL_WORD_LIST upper-cased, in the list's order; ends the program when
// the list cannot be read.
inline QStringList upperCasedWordList() {
    QFile file(QStringLiteral(VANTREL_WORD_LIST));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s (Debian package wngerman)\n", VANTREL_WORD_LIST);
        std::exit(1);
    }
    QStringList all;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString word = in.readLine().trimmed();
        if (!word.isEmpty()) all.append(hvx::UCase(word));
    }
    return all;
}
