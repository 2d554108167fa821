// libFuzzer entry for the rich-text reader: any bytes, read as a stored file (Windows-1252)
// and as UTF-16 text, each into a fresh document that is then walked as a view would.
#include "result/render/RtfReader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <cstddef>
#include <cstring>
#include <cstdint>

namespace {

void walk(const QTextDocument& doc) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) (void)it.fragment().charFormat().fontPointSize();
    }
    (void)doc.toPlainText();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets arguments of its own: it would take out of libFuzzer's those it knows.
    static int qtArgc = 1;
    static char name[] = "fuzz_rtfreader";
    static char* qtArgv[] = {name, nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QTextDocument doc;
        hvx::RtfReader::readBytes(bytes, doc);
        walk(doc);
    }
    {
        QTextDocument doc;
        QString text(qsizetype(size / 2), Qt::Uninitialized);
        std::memcpy(text.data(), data, size / 2 * 2);
        hvx::RtfReader::read(text, doc);
        walk(doc);
    }
    return 0;
}
