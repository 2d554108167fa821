#pragma once
// The fold table of the search form of a text: what every character of the Windows-1252
// code page becomes when a value is brought into the form the indexes are written in.
// Lower- and upper-case letters fold to the plain capital ("é" and "É" give "E"), the
// German umlauts and ligatures are spelled out ("Ä" "AE", "ß" "SS", "Œ" "AE", "Å" "AA"),
// superscripts and fractions become digits ("½" "12"), apostrophes, accents, the soft
// hyphen and the en and em dashes are dropped, and the other punctuation marks and
// symbols become a blank. The wildcards "*" and "?", the blank, the control characters
// below 33 and every character outside the code page are left to the caller.
//
// The search row's search form, the expression builder's normaliser and the search
// engine's normal form all read this one table; each states its own rule for the
// characters the table leaves alone and for the few it treats differently.
//
// The word tables of an edition (the words of mark texts, owners, representatives,
// colours and goods) hold their words in the form `words` gives, which is the form the
// search form gives a typed value: whatever a user types, with umlauts or spelled out,
// meets the index word only if both sides go through these functions.

#include <QChar>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace hvx::searchfold {

// The replacement of `c` (possibly empty), or a null view when the table leaves `c` alone.
QLatin1StringView replacement(QChar c);

// The value in search form: every character the table holds replaced, every other one
// upper-cased as the program upper-cases ("Müller & Söhne" gives "MUELLER   SOEHNE").
// Blanks are neither trimmed nor collapsed; "*" and "?" stay. The micro sign folds to "U"
// rather than to a Greek capital, since the table is read before upper-casing.
QString fold(const QString& value);

// What the search form takes out of a typed value of a text row before it folds it:
// apostrophes and the characters # ~ " = \ § _ < > ´ ` { } [ ] go without leaving a
// blank ("Mc_Donald" is one word), "&" becomes a blank, and "!", "(" and ")" go as well,
// as the word tables drop them. Nothing else changes.
//
// With `keepOperators` (mark rows) they stay only where the search reads them as
// operators: the brackets of a group list (isGroupList), and a "!" that begins a word, that
// is one after the start, "(", a blank or a character the fold turns into a blank, in a
// group list or not ("(Rot) OR (!Grün)" keeps all of them, "Rot & !Grün" its "!": the word
// is left out). A "!" anywhere else, and every bracket of a value that is no group list,
// is part of the word and goes ("Yahoo!" is YAHOO, as the mark's word is written).
QString stripTermCharacters(QString value, bool keepOperators);

// A value of a mark, goods, owner, representative or colour row as the search form
// searches it: stripped (`keepOperators` for a mark row), every character folded but the
// "!" and brackets the strip kept, runs of blanks made one and the ends trimmed. A word
// made only of characters that go leaves nothing behind: "Schmelzend GmbH & Co. KG" gives
// "SCHMELZEND GMBH CO KG", "(Rot-Weiß) (!Blau)" on a mark row "(ROT WEISS) (!BLAU)",
// "!Rot" on a mark row "!ROT". A "!" or a group whose word went stays behind as it is:
// "!&" gives "!", "(Rot) (&)" gives "(ROT) ( )" (see missingWord).
// The form makes one term of each word of it (a group list or a similarity value stays
// whole); the search reads an expression's value of such a field the same way.
QString wordValue(const QString& value, bool keepOperators);

// Whether a mark value is a list of word groups: trimmed, it begins with "(" and ends
// with ")".
bool isGroupList(const QString& value);

// What a mark value as wordValue gives it (keepOperators) lacks: a group of a group list
// without a word ("( )", "(ROT) OR ( )", "(!)"), else a "!" without a word after it
// ("!", "ROT !", "(ROT !)"); None when every group and every "!" has its word, and for a
// value without operators (an empty value included: it lacks its word, not an operator's).
// The search form refuses such a row, and the search such a term: it would search for an
// empty word, or leave it out unseen.
enum class MissingWord { None, Group, AfterNot };
MissingWord missingWord(const QString& markValue);

// Whether a typed value holds a "!" that begins a word, read as a mark row reads its "!":
// one that wordValue keeps with keepOperators and that has a word behind it ("!Kaffee",
// "Kaffee & !Tee", "(Kaffee) OR (!Tee)"). A "!" inside or after a word ("Yahoo!", "Do!t")
// is part of the word, and one with no word behind it ("Kaffee !", "!&") leaves none out.
// Only a mark value leaves such a word out; the goods, owner, representative and colour
// words are refused with it rather than searched for the word itself.
bool notBeforeWord(const QString& value);

// The words a text is found by: the text as the search form makes a typed value of a mark,
// goods, owner, representative or colour row into terms (a mark row's group list aside),
// that is stripped (without operators), folded and split at blanks, in order and none
// empty. "Müller & Söhne S.A." gives MUELLER, SOEHNE, S, A; "L'Arbre" gives LARBRE;
// "Coca-Cola" gives COCA, COLA; "Yahoo!" gives YAHOO.
QStringList words(const QString& text);

} // namespace hvx::searchfold
