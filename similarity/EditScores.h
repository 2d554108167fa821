#pragma once
// Edit-based measures: a weighted edit distance whose substitution costs treat
// vowels, digits and a few sound-alike letters as near, and the edit scores the rule
// chains build on it. Pure functions on the stack; the cost table is a constant.

#include "similarity/FixedText.h"

namespace hvx::sim {

// The substitution cost of two different characters, in tenths of an edit: 4 for two
// vowels (including the vowel codes of the phonetic code), two digits, B/F, h/l, K/h
// and S/Z; 10 otherwise. Characters above 127 always cost 10.
int SubstitutionCost(unsigned char a, unsigned char b);

// Edit distance in tenths of an edit over the first 25 characters of each text;
// 1000 when either text is zero-length.
int WeightedDistance(Text x, Text y);

// The weighted distance adjusted by prefix, suffix, letters in place and containment;
// at least 1 except that a long word against a word of at most three letters gets the
// plain distance. `lengthPenalty` adds a charge for differing lengths. Two zero-length
// texts score 1000, like one zero-length text: nothing is similar to nothing here.
int EditScore(Text x, Text y, bool lengthPenalty);

// EditScore with the weighted distance of x and y already known (the distance is
// symmetric, so one computation serves both directions).
int EditScoreWithDistance(int distance, Text x, Text y, bool lengthPenalty);

// Whether EditScoreWithDistance(n, x, y, p) equals EditScoreWithDistance(n, y, x, p)
// for every n and p: true unless exactly one of the texts begins with "SCH".
//
// Proof: the shortcut for a long against a very short text, the containment step (the
// shorter text searched in the longer), the length difference, the letters in place
// from the front and from the back, their share, the last-letter ladder, the length
// steps (each written for both orders) and the two containment reductions treat x and
// y alike. The only one-sided step is the first-letter ladder, skipped when x begins
// with "SCH"; where both or neither text begins so, it is taken or skipped alike.
bool EditScoreSymmetric(Text x, Text y);

// A lower bound of WeightedDistance(x, y) from `matched` = MatchedLetters(x, y).
//
// Proof: with a and b the measured prefixes (at most 25 characters, lengths na >= nb
// say), a cheapest edit pairs e characters at no cost, s at a cost of at least 4 (no
// substitution of different characters costs less) and leaves i_a and i_b unpaired at
// 10 each. The e free pairs are equal characters at distinct positions, so e is at most
// MatchedLetters(a, b) <= min(matched, nb). From na = e + s + i_a and nb = e + s + i_b,
// i_a = i_b + na - nb >= na - nb, and the cost is at least
// 4 * s + 10 * i_a >= 4 * (s + i_a) + 6 * i_a >= 4 * (na - e) + 6 * (na - nb).
int WeightedDistanceLowerBound(Text x, Text y, int matched);

// A lower bound of EditScoreWithDistance(n, x, y, lengthPenalty) for every distance n
// at or above `distanceLowerBound` (the proof is at its definition).
int EditScoreLowerBound(int distanceLowerBound, Text x, Text y, bool lengthPenalty);

// An upper bound of WeightedDistance(x, y): the cost of one edit of the measured
// prefixes that keeps their common beginning and end, replaces the rest position by
// position (aligned at the front or at the back, whichever is cheaper) and inserts or
// deletes what is left over. The distance is the cheapest of all edits, so no more.
int WeightedDistanceUpperBound(Text x, Text y);

// An upper bound of EditScoreWithDistance(n, x, y, lengthPenalty) for every distance n
// at or below `distanceUpperBound` (the proof is at its definition).
int EditScoreUpperBound(int distanceUpperBound, Text x, Text y, bool lengthPenalty);

// A lower bound of EditScore(x, y, lengthPenalty) and of EditScore(y, x, lengthPenalty)
// from the texts' lengths and ends, with `matched` = MatchedLetters(x, y); 1 where it
// knows no more. For texts of four characters or more and different lengths whose first
// characters differ and whose last characters differ, and of which the shorter has a
// character the longer lacks (so neither holds the other), the score is its tail's:
// every step of the head leaves at least 1 (the length difference adds 2 or more first,
// the steps for letters in place end no lower than 1, the cap no lower than 1), and the
// tail then only adds: 1 for the first and 1 for the last characters, the steps of the
// length difference and, with `lengthPenalty`, its penalty (the reductions all follow
// agreeing first or last characters, the containment steps a contained text).
int EditScoreFloor(Text x, Text y, int matched, bool lengthPenalty);

// What the written edit score reads of two texts besides their distance, worked out
// once for a pair: the lengths, the letters that agree from the front, from the back and
// in place, whether the shorter text occurs in the longer, and how far the agreement of
// the first and the last letters runs. From it the score, and its bounds, for any
// distance take a few additions instead of walks over the texts. The shape of (x, y)
// serves (y, x) as well: every feature is the same in both orders except whether the
// text named first begins with "SCH", which is kept for each.
struct ScoreShape {
    int la = 0, lb = 0;
    bool plainDistance = false; // a long text against one of at most three letters
    bool bothEmpty = false;
    int inner = 0;              // length of the shorter text
    bool contained = false;     // the shorter text occurs in the longer (equal lengths: equal texts)
    int front = 0, back = 0;    // agreeing letters from the front and from the back
    int inPlace = 0, inPlaceFromEnd = 0; // agreeing positions, fronts and ends aligned
    int share = 0;              // 100 / the longer length (percent per letter)
    bool firstAgree = false, lastAgree = false;
    int firstRun = 0, lastRun = 0; // steps of the ladders after agreeing first and last letters
    bool xSch = false, ySch = false;
    int tailAdds = 0;           // the tail's steps that depend on the lengths and containment only
    int penaltyAdds = 0;        // and those of the length penalty
};

// The shape of x and y. `matched` is MatchedLetters(x, y) when known, else -1: fewer
// matched letters than the shorter text holds rule out containment without a search.
ScoreShape ShapeOf(Text x, Text y, int matched = -1);

// WeightedDistanceUpperBound(x, y) with the shape of (x, y) or (y, x) known: its
// agreement from the front and from the back stand for the letter-by-letter search of the
// common beginning and end (texts of at most 25 characters; longer ones are searched).
int WeightedDistanceUpperBound(Text x, Text y, const ScoreShape& shape);

// EditScoreWithDistance(n, x, y, lengthPenalty) from the shape of (x, y); with `swapped`
// the same of (y, x).
int ScoreFromShape(const ScoreShape& shape, int n, bool lengthPenalty, bool swapped = false);
// EditScoreLowerBound and EditScoreUpperBound from the shape (the same values).
int ScoreLowerBoundFromShape(const ScoreShape& shape, int distanceLowerBound, bool lengthPenalty,
                             bool swapped = false);
int ScoreUpperBoundFromShape(const ScoreShape& shape, int distanceUpperBound, bool lengthPenalty,
                             bool swapped = false);

// The score of the type-8 chain: the weighted distance of the texts, adjusted as by
// EditScore over their sound codes (see the definition for the differences).
int SoundEditScore(Text x, Text y);
// The same with the sound codes of x and y (SoundCode) already built.
int SoundEditScoreWithCodes(Text x, Text y, Text soundCodeX, Text soundCodeY);

} // namespace hvx::sim
