#pragma once
// English for the German procedure and history texts of three registers: the
// international register ("IR"), the Community register ("EU") and the German register
// ("DE"). Each register has its own ordered list of German phrases and their English;
// the mark renderer hands every history entry it writes in English through
// TranslateHistorie (its private clsMarken::TranslateHistorie is the one caller).

#include <QString>
#include <QStringView>
#include <span>

namespace hvx::historientexte {

// One replacement: `german` is matched exactly, blanks included; `english` takes its place.
struct Paar {
    const char16_t* german;
    const char16_t* english;
};

// The list of a register code, in its order; empty for any code but exactly "IR", "EU"
// or "DE" (no trimming, no case folding). The lists live as long as the program.
std::span<const Paar> ListeFuer(QStringView Register);

// Puts the German phrases of `Text` into English by the register's list and returns the
// result. Pairs act in list order, each on every non-overlapping occurrence from left to
// right; English already put in is never searched again, so a later pair cannot rewrite
// it. For "IR", "EU" and "DE" `Text` holds the result afterwards; for any other code the
// text comes back as passed and `Text` is left alone. Never fails.
QString TranslateHistorie(QString& Text, const QString& Register);

} // namespace hvx::historientexte
