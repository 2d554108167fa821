/*
 * Checks the message box that reportInitError raises when a class fails to initialise, once for a
 * RuntimeError and once for a foreign exception. The PromptScope supplies a scripted prompt that
 * records requests; both reports run first, and the requests are then read back in call order.
 */
#include "result/model/InitError.h"

#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"
#include "support/PromptScope.h"

#include <gtest/gtest.h>
#include <new>

using namespace hvx;

TEST(InitError, ShowsNumberAndDescriptionUnderTheClassName) {
    testsupport::PromptScope scope;
    const std::shared_ptr<ScriptedPrompt>& prompt = scope.prompt;
    reportInitError(QStringLiteral("clsBestand"), RuntimeError(err::SubscriptOutOfRange));
    reportInitError(QStringLiteral("clsMarken"), std::bad_alloc());

    // An assertion rather than an expectation, since at(0) and at(1) below need both entries.
    ASSERT_EQ(prompt->requests().size(), 2);
    const PromptRequest& first = prompt->requests().at(0);
    EXPECT_EQ(first.title, "clsBestand.Init");
    EXPECT_EQ(first.text, "Fehler beim Initialisieren der Klasse clsBestand\r\nFehler Nummer: 9\r\n"
                          "Beschreibung: Subscript out of range");
    EXPECT_EQ(first.buttons, PromptButtons::OK);
    EXPECT_EQ(first.icon, PromptIcon::Critical);
    // Anything but a run-time error is the run time's out of memory.
    EXPECT_EQ(
        prompt->requests().at(1).text,
        "Fehler beim Initialisieren der Klasse clsMarken\r\nFehler Nummer: 7\r\nBeschreibung: Out of memory");
}
