#pragma once
// Helpers shared by every test executable.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh folder that is removed when the object dies. Its path has no trailing slash.
class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

// Runs the application's own event loop once. QCoreApplication::exit, which the program
// calls when it ends, is remembered for every later event loop of the thread until that
// loop runs, so without this each modal dialog of a later test in the process would return
// at once. A test that ends the program calls it afterwards.
void forgetProgramExit();

// The folder with the committed test fixtures.
QString fixture(const QString& relative);

} // namespace testsupport
