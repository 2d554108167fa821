// What the process writes on its standard error (file descriptor 2, where libpq and Qt's
// default message handler write) while the object lives.

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace testsupport {

class StderrCapture {
public:
    StderrCapture() : m_file(std::tmpfile()) {
        std::fflush(stderr);
        m_saved = ::dup(2);
        if (m_file && m_saved >= 0) ::dup2(::fileno(m_file), 2);
    }
    ~StderrCapture() { text(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Ends the capture (once) and returns what was written.
    QString text() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
            if (m_file) {
                std::rewind(m_file);
                char buffer[4096];
                for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;) m_text += QByteArray(buffer, qsizetype(n));
                std::fclose(m_file);
                m_file = nullptr;
            }
        }
        return QString::fromUtf8(m_text);
    }

private:
    std::FILE* m_file;
    int m_saved = -1;
    QByteArray m_text;
};

} // namespace testsupport
