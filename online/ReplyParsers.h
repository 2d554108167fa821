#pragma once
// The small replies of the vendor server, taken apart. Lines are separated by CR LF; a
// new-style reply's first line (the echoed request number) is removed before these run,
// except where a function says it reads it.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace hvx {

class clsBestaende;

namespace liveupdate {

QStringList SplitLines(const QString& reply);

// Count reply of a search: stand line, marks, marks to pay, list, short and full price,
// optionally logo price and credit ("-1" when absent or blank).
struct CountReply {
    QString standLine;
    qint32 anzMarken = 0;
    qint32 anzPay = 0;
    QString preisList, preisShort, preisFull;
    QString preisLogo = QStringLiteral("-1");
    QString contingent = QStringLiteral("-1");
};
// Too few lines to be a reply at all (quiet failure) or too few for its fields.
enum class CountParse { Ok, OneLine, TooShort };
CountParse ParseCountReply(const QString& payload, CountReply& out);

// Preselection reply: stand line, marks, marks to pay, price, and with eight lines or more
// the mail server, user, password and address (`hasMail`).
struct PreselectionReply {
    QString standLine;
    qint32 anzMarken = 0;
    qint32 anzPay = 0;
    QString preis;
    bool hasMail = false;
    QString mailServer, mailUser, mailPassword, mailAdress;
};
CountParse ParsePreselectionReply(const QString& payload, PreselectionReply& out);

// Writes the register stands of a stand line ("DE|KW 12/2009\xBA" "EU|04.2009|x") into
// `stand`, indexed by database index (0 for a code the catalogue lacks).
void ApplyStandLine(const QString& line, const clsBestaende* catalogue, std::array<QString, 501>& stand);

// New-style order-number reply, first line included.
struct OrderReply {
    enum Outcome { Ok, NoReply, WrongNumber, InvalidOrder } outcome = NoReply;
    QString auftragsNr;
    QList<qint16> pauschal; // database indexes with a flat rate
};
OrderReply ParseOrderReply(const QString& reply, qint32 pid, const clsBestaende* catalogue);

// Price reply: order number before the first CR LF (trimmed); the price after it, trimmed
// and without line breaks. Without a line break the order stays blank and the price is the
// reply without its first character, trimmed.
void ParsePriceReply(const QString& reply, QString& auftragsNr, QString& preis);

// Logo counts over the chunks of one id list: "<total>|<ISO>=<n>;<ISO>=<n>..." per chunk,
// summed by register code over all chunks (at most ten codes, in order of appearance).
class LogoCounter {
public:
    static constexpr int kMaxCodes = 10;
    // False (nothing counted) for a reply without a "|" after its first character.
    bool add(const QString& reply);
    qint32 total() const { return m_total; }
    QString AnzLogoString() const;

private:
    qint32 m_total = 0;
    QList<std::pair<QString, qint64>> m_codes;
};

} // namespace liveupdate
} // namespace hvx
