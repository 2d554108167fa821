/*
 * Turns a caught exception into one German error box, using the number and text of a RuntimeError
 * and the out-of-memory pair for everything else.
 */
#include "result/model/InitError.h"

#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"

namespace hvx {

void reportInitError(const QString& className, const std::exception& error) {
    // The pointer form of dynamic_cast gives null for a foreign type, where the reference form
    // would throw.
    const auto* re = dynamic_cast<const RuntimeError*>(&error);
    const int number = re ? re->number() : err::OutOfMemory;
    const QString description = re ? re->description() : standardDescription(err::OutOfMemory);
    errorPrompt().ask(className + QStringLiteral(".Init"),
                      QStringLiteral("Fehler beim Initialisieren der Klasse ") + className +
                          QStringLiteral("\r\nFehler Nummer: ") + QString::number(number) +
                          QStringLiteral("\r\nBeschreibung: ") + description,
                      PromptButtons::OK, PromptIcon::Critical);
}

} // namespace hvx
