#pragma once
// A one-line box that holds its blanks as typed (blanks::asTyped): a pasted no-break space,
// another Unicode space, a tab or a line end becomes a blank the moment it arrives, and an
// invisible joiner goes. The box then shows what its owner reads, and the cursor stays
// where the user left it, also after a paste in the middle of the text.

class QLineEdit;

namespace hvx::views {

// Gives `box` that behaviour for its lifetime (through a validator it owns; the box must
// not have another one).
void takeBlanksAsTyped(QLineEdit* box);

} // namespace hvx::views
