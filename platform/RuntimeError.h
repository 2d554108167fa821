#pragma once
// The run-time error of the original's Basic run time. Library code throws it where the
// original raised an error to its caller; callers that trap errors catch it and read
// number and description (the ErrorCode / ErrorDescription pairs of the libraries).

#include <QString>
#include <exception>
#include <string>

namespace hvx {

// Error numbers of the Basic run time that the system relies on.
namespace err {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int InputPastEndOfFile = 62;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
constexpr int ObjectVariableNotSet = 91;
} // namespace err

// The description the Basic run time gives for its own numbers ("Overflow" …); empty for others.
QString standardDescription(int number);

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description, QString source = {});
    // A run-time error with the run time's own description of `number`.
    explicit RuntimeError(int number);

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    // The object and procedure that raised it ("clsMarken.Item"); may be empty.
    const QString& source() const noexcept { return m_source; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

} // namespace hvx
