#pragma once
// The set of the 45 Nice classes of goods and services, in the three forms the system
// writes it: 45 flags, the 6-byte class set of the index databases and the class-list
// text that users and search expressions write ("1-3, 5, 9, 10").
//
// The 6-byte class set travels as a text of six characters, one byte per character
// (character code = byte value, see hvx::latin1Bytes). Byte k holds the classes 8k-7
// to 8k, the lowest class in the most significant bit; the last three bits of byte 6
// are always 0:
//
//   byte 1: 1 2 3 4 5 6 7 8     ...     byte 6: 41 42 43 44 45 0 0 0
//
// All classes give 255 255 255 255 255 248; classes 9 and 42 give 0 128 0 0 0 64.

#include <QString>
#include <array>
#include <optional>

namespace hvx {

class clsKlassen {
public:
    static constexpr int kKlassen = 45;
    static constexpr int kBinaryLength = 6;

    // A new set holds no class.
    clsKlassen() = default;

    void Clear();

    // One flag. Class 0 is accepted and kept but belongs to no other form; a number
    // below 0 or above 45 raises RuntimeError(SubscriptOutOfRange).
    bool Klasse(int nr) const;
    void setKlasse(int nr, bool value);

    // The 6-byte class set of the flags.
    QString Binary() const;
    // Sets the flags from a 6-byte class set; a text of any other length clears them all.
    // A character above U+00FF is read through Windows-1252, so that a set that passed
    // through the ANSI code page as text ("€" for 0x80) keeps its byte.
    void setBinary(const QString& value);

    // The normalised class list: ascending, runs of three or more as "first-last", a run
    // of two as both numbers, items joined by ", "; empty when no class is set.
    QString Klassentext() const;
    // Clears the set, then sets the classes the text names. Digits are read in groups of
    // at most two ("123" is 12 and 3); "-" between two numbers is a range (nothing when
    // the end is below the start); numbers outside 1..45 and other characters are skipped.
    void setKlassentext(const QString& value);

    // True when the two 6-byte sets share a class; without `other` this set is used.
    // A set shorter than 6 characters raises RuntimeError(InvalidProcedureCall).
    bool KlassenpruefungBinary(const QString& set, const std::optional<QString>& other = std::nullopt) const;
    // As KlassenpruefungBinary for a 45-character form, which is padded or cut to 45
    // characters in place (String45ToBinary).
    bool KlassenpruefungString45(QString& string45, const std::optional<QString>& other = std::nullopt) const;

    // The 6-byte set of a 45-character form (character i "1" = class i set). The argument
    // comes back padded with blanks or cut to exactly 45 characters; this set is untouched.
    static QString String45ToBinary(QString& string45);

private:
    // Index 0 is the accepted but meaningless class 0.
    std::array<bool, kKlassen + 1> m_klasse{};
};

} // namespace hvx
