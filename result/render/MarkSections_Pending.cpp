// Sections of a rendered mark that this build does not show yet; they write nothing.

#include "result/render/MarkRendering.h"

namespace hvx::markrender {

void languages(Context&) {}
void owners(Context&) {}
void representative(Context&) {}
void business(Context&) {}
void additionalEntries(Context&) {}
void goods(Context&) {}
void classes(Context&) {}
void priorities(Context&) {}
void procedureState(Context&) {}
void publication(Context&) {}
void viennaClasses(Context&) {}
void countries(Context&) {}
void colours(Context&) {}
void history(Context&) {}

} // namespace hvx::markrender
