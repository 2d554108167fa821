/*
 * Implements the shared file, fixture and event-loop helpers of the test programs.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#ifndef VANTREL_FIXTURES
#define VANTREL_FIXTURES "tests/fixtures"
#endif

namespace testsupport {

TempDir::TempDir() { EXPECT_TRUE(m_dir.isValid()); }

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty and records no failure.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString fixture(const QString& relative) { return QStringLiteral(VANTREL_FIXTURES "/") + relative; }

void forgetProgramExit() {
    // Queued before exec starts, the zero timer fires inside the loop and ends it, so exec
    // returns.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace testsupport
