#pragma once
// The register catalogue that clsResult::Bestaende answers from in this thread, saved while
// the object lives and put back when it dies, also when a failed assertion leaves the test
// early. A test that loads a made-up catalogue holds one, so that the tests after it in the
// same process find the catalogue as they would alone.

#include "common/clsBestaende.h"
#include "result/model/clsResult.h"

namespace testsupport {

class CatalogueScope {
public:
    CatalogueScope() : m_saved(hvx::clsResult::Bestaende()) {}
    ~CatalogueScope() { hvx::clsResult::Bestaende() = m_saved; }
    CatalogueScope(const CatalogueScope&) = delete;
    CatalogueScope& operator=(const CatalogueScope&) = delete;

private:
    hvx::clsBestaende m_saved;
};

} // namespace testsupport
