/*
 * Holds the name in a function-local static, so it exists at the first call, however early.
 */
#include "common/ProgrammName.h"

namespace hvx {
namespace {
QString& name() {
    static QString value = QStringLiteral("Vantrel");
    return value;
}
} // namespace

QString ProgrammName() { return name(); }
void setProgrammName(const QString& value) { name() = value; }

} // namespace hvx
