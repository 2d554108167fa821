// libFuzzer entry for the readers of server replies: any bytes as a record reply in both
// layouts (read to the end), as the small line replies, and as an error page.
#include "common/clsBestaende.h"
#include "online/LiveUpdateText.h"
#include "online/ReplyParsers.h"
#include "online/ReplyReader.h"
#include "platform/Ansi.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool lines : {false, true}) {
        hvx::ReplyReader r;
        r.onErrorPage = [](const QString&) {};
        r.setReply(bytes, lines);
        qsizetype guard = bytes.size() + 2;
        while (r.ReadNext() && --guard > 0) {
        }
        if (guard <= 0) __builtin_trap(); // every record consumes a byte
    }
    static const hvx::clsBestaende catalogue = [] {
        hvx::clsBestaende b;
        b.LoadString(QStringLiteral("15|DE|Deutschland|Germany\r\n35|EU|Gemeinschaft|Community"));
        return b;
    }();
    const QString text = hvx::fromAnsi(bytes);
    hvx::liveupdate::CountReply count;
    hvx::liveupdate::ParseCountReply(text, count);
    hvx::liveupdate::PreselectionReply pre;
    hvx::liveupdate::ParsePreselectionReply(text, pre);
    std::array<QString, 501> stand;
    hvx::liveupdate::ApplyStandLine(text, &catalogue, stand);
    hvx::liveupdate::ParseOrderReply(text, 12345, &catalogue);
    QString order, price;
    hvx::liveupdate::ParsePriceReply(text, order, price);
    hvx::liveupdate::LogoCounter logos;
    logos.add(text);
    (void)logos.AnzLogoString();
    (void)hvx::liveupdate::HtmlToText(QStringLiteral("HTTP/1.1 200 OK"), text);
    (void)hvx::liveupdate::IsServerError(QString(), text);
    (void)hvx::liveupdate::DecodeValue(bytes);
    (void)hvx::liveupdate::UrlDecode(text);
    return 0;
}
