// The result-file members of clsResult: thin entries into the writers and the reader.
#include "result/model/clsResult.h"

#include "result/files/ResultFileLoader.h"
#include "result/files/ResultFileWriter.h"

namespace hvx {

// The false flag has the 1.5 writer write each list whole; a null Progressbar makes it use the
// library's own window.
bool clsResult::SaveToFile(const QString& sFileName, const QString& Sprache, Progress* Progressbar) {
    return resultfile::saveVersion15(*this, sFileName, resultfile::SaveOptions{Sprache, Progressbar, false});
}

// With the flag set, the last list loses each mark whose id an earlier list, or an earlier
// register of its own, holds; earlier lists stay whole.
bool clsResult::SaveToFileWithoutDuplicates(const QString& sFileName, const QString& Sprache, Progress* Progressbar) {
    return resultfile::saveVersion15(*this, sFileName, resultfile::SaveOptions{Sprache, Progressbar, true});
}

// Leaving out duplicates exists for 1.5 only, so the flag stays false here.
bool clsResult::SaveToFile_V1(const QString& sFileName, const QString& Sprache, Progress* Progressbar) {
    return resultfile::saveVersion10(*this, sFileName, resultfile::SaveOptions{Sprache, Progressbar, false});
}

bool clsResult::LoadFromFile(const QString& sFileName, const QString& Sprache, Progress* Progressbar) {
    return resultfile::load(*this, sFileName, resultfile::LoadOptions{Sprache, Progressbar});
}

} // namespace hvx
