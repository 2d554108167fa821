#pragma once
// Jet's text comparison for SQLite connections: the collation JETTEXT (db::kTextCollation)
// and the functions like(pattern, text) and like(pattern, text, escape) that replace
// SQLite's ASCII-only LIKE. Both compare characters after upper-casing each one alone
// (hvx::UCase: ß stays ß, lengths never change).

#include <QStringView>

struct sqlite3;

namespace hvx::db {

// Installs the collation and like() on one SQLite connection. False when SQLite refused.
bool installJetText(sqlite3* handle);

// The collation: <0, 0 or >0 as a sorts before, equal to or after b.
int compareJetText(QStringView a, QStringView b);

// Jet's LIKE: "%" any run of characters, "_" one character, "[abc]", "[a-z]" and
// "[!abc]" one character of (not of) a set; a "[" without its "]" stands for itself.
// `escape` (0 for none) makes the next pattern character literal.
bool likeJetText(QStringView text, QStringView pattern, char16_t escape = 0);

} // namespace hvx::db
