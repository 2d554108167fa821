#pragma once
// The switch to German number, currency and date formats around the search and payment
// dialogs. The program never changes the user's or the system's regional settings: the
// dialogs that need German formats write and read them through platform/FormatService.
// Both calls therefore do nothing; they stay so that callers keep their pairing.

namespace hvx::modGebietsschema {

inline void SetGebietsschema() {}
inline void ResetGebietsschema() {}

} // namespace hvx::modGebietsschema
