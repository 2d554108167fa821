#pragma once
// The three text forms the sound rules compare: the simplified word, its phonetic
// code, and the second sound code of the type-8 chain. All work on 8-bit upper-case
// words; any byte is accepted and the results are bounded by twice the input length.

#include "similarity/FixedText.h"

namespace hvx::sim {

// Drops leading blanks, keeps only the last of a run of equal characters, and maps
// every character onto a coarse alphabet (G→K, N→M, V/W→F, D→T, Y→I; separators,
// control characters, lower-case and accented letters become blanks). Never longer
// than the word.
void Simplify(Text word, CodeText& out);

// The phonetic code of a simplified word: letter groups that sound alike in German and
// French share one code character ("a", "c", "d", "e", "f", "h", "l", "k" beside the
// upper-case letters, digits and blanks). At most twice as long as the input.
void PhoneticCode(Text simplified, CodeText& out);

// The same code, written by a loop that takes one table look-up for most characters and
// leaves out the checks for room where the text has room for twice the input; where it
// has not, PhoneticCode itself writes it.
void PhoneticCodeWithRoom(Text simplified, CodeText& out);

// The second code, used only by the chain of type 8; it reads the word itself.
void SoundCode(Text word, CodeText& out);

} // namespace hvx::sim
