#pragma once
// The built-in code tables of history notes: which codes each table holds, in expansion
// order, and the texts this build knows for them. modVolltext_Codes.cpp turns them into
// the tables ExpandCodes works with.

#include <array>
#include <span>

namespace hvx::modVolltext::codedata {

// The rich-text pieces every table starts with, codes "1" to "8".
struct Layout {
    const char* code;
    const char* text;
};
extern const std::span<const Layout> kLayout;

// Consecutive note codes first..last, written with at least `digits` digits ("01").
struct Range {
    int first;
    int last;
    int digits;
};

struct Text {
    const char* code;
    const char16_t* text;
};

// Codes that stand for one and the same text (unused slots are nullptr).
struct Group {
    std::array<const char*, 4> codes;
};

struct TableData {
    std::span<const Range> ranges;
    std::span<const Text> texts;
    std::span<const Group> groups;
};

extern const TableData kInternational;
extern const TableData kCommunity;
extern const TableData kGerman;

} // namespace hvx::modVolltext::codedata
