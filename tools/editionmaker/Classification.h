#pragma once
// The synthetic classifications of figurative elements the edition carries: a Vienna
// classification (VTR28.HVX) of main groups 1-29, sub-groups 1-20 and sections 1-25, which
// covers every class the synthetic marks carry, and an image classification (VTR23.HVX) of
// the same classes plus a few three-digit main groups. Texts and search words are German and
// English, made from small fixed vocabularies; nothing here is the real classification.

#include <QString>

namespace hvx {
class clsBildklassen;
}

namespace edition {

inline constexpr int kViennaMainGroups = 29;
inline constexpr int kViennaSubGroups = 20;
inline constexpr int kViennaSections = 25;
// Three-digit main groups only the image classification has.
inline constexpr int kImageExtraFirst = 101, kImageExtraLast = 103;

// Fills `out` with the classification in hierarchical order.
void viennaClassification(hvx::clsBildklassen& out);
void imageClassification(hvx::clsBildklassen& out);

// Writes VTR28.HVX and VTR23.HVX into `folder`. Raises hvx::RuntimeError on failure.
void writeClassifications(const QString& folder);

} // namespace edition
