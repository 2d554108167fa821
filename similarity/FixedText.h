#pragma once
// Byte texts of the comparison: views for reading and fixed buffers for the forms
// derived from them, so that a comparison never touches the heap.

#include <string_view>

namespace hvx::sim {

using Text = std::string_view;

// The longest word a comparison looks at (UTF-16 units, then bytes).
constexpr int kMaxWord = 512;
// A derived form (phonetic or sound code) is at most twice as long as its word.
constexpr int kMaxCode = 2 * kMaxWord;

inline int len(Text s) { return static_cast<int>(s.size()); }

// The byte at k as an unsigned value; a position outside the text reads as 0, which
// no word contains (words end at their first 0 byte).
inline unsigned char at(Text s, int k) {
    return (k >= 0 && k < len(s)) ? static_cast<unsigned char>(s[k]) : 0;
}

// Whether `part` occurs in `whole`. A zero-length part occurs everywhere, as with strstr.
inline bool contains(Text whole, Text part) { return whole.find(part) != Text::npos; }

// Whether lo <= v <= hi, in one comparison (v - lo wraps to a large value below lo): the
// rules test lengths against ranges for most pairs, in no order a predictor could learn.
inline bool between(int v, int lo, int hi) { return unsigned(v - lo) <= unsigned(hi - lo); }

inline bool beginsWithSch(Text s) { return s.size() >= 3 && ((s[0] == 'S') & (s[1] == 'C') & (s[2] == 'H')); }

// A text built up character by character in a fixed buffer. Writes beyond the capacity
// are dropped; no caller comes near it (the forms are bounded by their input), but a
// dropped byte is better than a write past the buffer.
template <int Capacity>
class FixedText {
public:
    void push(char c) {
        if (m_size < Capacity) m_data[m_size++] = c;
    }
    void clear() { m_size = 0; }
    void pop() {
        if (m_size > 0) --m_size;
    }
    bool empty() const { return m_size == 0; }
    int size() const { return m_size; }
    // The last character, or 0 when empty.
    char back() const { return m_size > 0 ? m_data[m_size - 1] : '\0'; }
    // Overwrites the last character; appends when empty.
    void setBack(char c) {
        if (m_size > 0)
            m_data[m_size - 1] = c;
        else
            push(c);
    }
    Text view() const { return Text(m_data, static_cast<size_t>(m_size)); }
    static constexpr int capacity() { return Capacity; }
    // For writers that keep the size in a local variable while they append (a byte
    // stored through a char pointer may alias m_size, so each push would reload it):
    // write through data(), then set the size with resize.
    char* data() { return m_data; }
    void resize(int size) { m_size = size < 0 ? 0 : size > Capacity ? Capacity : size; }
    operator Text() const { return view(); }

private:
    char m_data[Capacity];
    int m_size = 0;
};

using CodeText = FixedText<kMaxCode>;

} // namespace hvx::sim
