// libFuzzer entry for the result-file reader: any bytes, read as a ".vtr" and as a ".kta"
// file (the latter switches on the register renumbering of version 1.0 files). Every
// failure is answered with Ignore, so the reader walks as far into the data as it can.
#include "result/files/ResultFileLoader.h"
#include "result/model/clsResult.h"

#include "platform/ErrorPrompt.h"

#include <cstddef>
#include <cstdint>

namespace {

class IgnoreEverything : public hvx::ErrorPrompt {
public:
    hvx::PromptAnswer ask(const hvx::PromptRequest&) override { return hvx::PromptAnswer::Ignore; }
    using ErrorPrompt::ask;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    hvx::setErrorPrompt(std::make_shared<IgnoreEverything>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* name : {"fuzz.vtr", "fuzz.kta"}) {
        hvx::clsResult result;
        hvx::resultfile::loadBytes(result, bytes, QString::fromLatin1(name), {});
    }
    return 0;
}
