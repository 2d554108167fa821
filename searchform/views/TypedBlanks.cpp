#include "searchform/views/TypedBlanks.h"

#include "common/Blanks.h"

#include <QLineEdit>
#include <QValidator>

namespace hvx::views {

namespace {

// Rewrites rather than refuses: every text is acceptable once its blanks are plain.
class TypedBlanksValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const QString typed = blanks::asTyped(input);
        if (typed != input) {
            // The rule maps one character to at most one, so the text before the cursor
            // tells where the cursor now stands.
            pos = int(blanks::asTyped(input.left(pos)).size());
            input = typed;
        }
        return Acceptable;
    }
};

} // namespace

void takeBlanksAsTyped(QLineEdit* box) { box->setValidator(new TypedBlanksValidator(box)); }

} // namespace hvx::views
