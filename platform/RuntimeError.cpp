/*
 * Supplies the standard texts for the error numbers and builds the exception, whose what() text is
 * composed once at construction.
 */
#include "platform/RuntimeError.h"

namespace hvx {

QString standardDescription(int number) {
    switch (number) {
    case err::InvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case err::Overflow: return QStringLiteral("Overflow");
    case err::OutOfMemory: return QStringLiteral("Out of memory");
    case err::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case err::DivisionByZero: return QStringLiteral("Division by zero");
    case err::TypeMismatch: return QStringLiteral("Type mismatch");
    case err::BadFileNameOrNumber: return QStringLiteral("Bad file name or number");
    case err::FileNotFound: return QStringLiteral("File not found");
    case err::InputPastEndOfFile: return QStringLiteral("Input past end of file");
    case err::PathFileAccessError: return QStringLiteral("Path/File access error");
    case err::PathNotFound: return QStringLiteral("Path not found");
    case err::ObjectVariableNotSet: return QStringLiteral("Object variable or With block variable not set");
    // An unlisted number has an empty description, so RuntimeError(1000) reads "1000: ".
    default: return {};
    }
}

// The parameters are moved from, so m_what is built from the members; this works because it is
// declared last and members are initialized in declaration order. Number 6 gives "6: Overflow".
// The source is left out of that text and must be read through source().
RuntimeError::RuntimeError(int number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what(QStringLiteral("%1: %2").arg(m_number).arg(m_description).toStdString()) {}

RuntimeError::RuntimeError(int number) : RuntimeError(number, standardDescription(number)) {}

} // namespace hvx
