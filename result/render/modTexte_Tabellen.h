#pragma once
// The caption tables behind modTexte (data only; the lookups are in modTexte.cpp).

#include <cstddef>
#include <iterator>

namespace hvx::modTexte::detail {

struct Caption {
    int number;
    const char16_t* de;
    const char16_t* en;
};

extern const Caption kFeldText[];
extern const std::size_t kFeldTextCount;
extern const Caption kBlattText[];
extern const std::size_t kBlattTextCount;
extern const Caption kDeckblattText[];
extern const std::size_t kDeckblattTextCount;
extern const Caption kBestandText[];
extern const std::size_t kBestandTextCount;
extern const Caption kRecherchetypText[];
extern const std::size_t kRecherchetypTextCount;

} // namespace hvx::modTexte::detail
