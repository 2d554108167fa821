/*
 * Turns short server replies into structs, strings and counts. The count and preselection parsers
 * check the number of lines before they write, so a reply refused as OneLine or TooShort leaves
 * the caller's struct untouched. Register codes are translated through the catalogue into array
 * positions or index lists. LogoCounter alone keeps state between calls, adding up one chunk after
 * another until its total and code string are read.
 */
#include "online/ReplyParsers.h"

#include "common/clsBestaende.h"
#include "online/LiveUpdateText.h"
#include "platform/Vb.h"

#include <cmath>

namespace hvx::liveupdate {

namespace {

// Rounds to the nearest whole number, halves away from zero, so 2.5 gives 3. The negated test also
// sends NaN to 0, and the limit keeps the cast within qint32.
qint32 wholeNumber(const QString& text) {
    const double v = Val(text);
    if (!(std::fabs(v) < 2.0e9)) return 0;
    return qint32(std::lround(v));
}

qint16 dbIndex(const clsBestaende* catalogue, const QString& iso) {
    if (!catalogue) return 0;
    QString code = iso;
    return catalogue->DBIndexFromISO(code);
}

} // namespace

// Blank parts are kept: an empty reply is one blank line, and "a" followed by CR LF is two. The
// line counts tested below include such a trailing blank.
QStringList SplitLines(const QString& reply) { return reply.split(QStringLiteral("\r\n")); }

CountParse ParseCountReply(const QString& payload, CountReply& out) {
    const QStringList lines = SplitLines(payload);
    if (lines.size() < 2) return CountParse::OneLine;
    if (lines.size() < 6) return CountParse::TooShort;
    out.standLine = lines.at(0);
    out.anzMarken = wholeNumber(lines.at(1));
    out.anzPay = wholeNumber(lines.at(2));
    out.preisList = lines.at(3);
    out.preisShort = lines.at(4);
    out.preisFull = lines.at(5);
    out.preisLogo = lines.size() > 6 && !lines.at(6).isEmpty() ? lines.at(6) : QStringLiteral("-1");
    out.contingent = lines.size() > 7 && !lines.at(7).isEmpty() ? lines.at(7) : QStringLiteral("-1");
    return CountParse::Ok;
}

CountParse ParsePreselectionReply(const QString& payload, PreselectionReply& out) {
    const QStringList lines = SplitLines(payload);
    if (lines.size() < 2) return CountParse::OneLine;
    if (lines.size() < 4) return CountParse::TooShort;
    out.standLine = lines.at(0);
    out.anzMarken = wholeNumber(lines.at(1));
    out.anzPay = wholeNumber(lines.at(2));
    out.preis = lines.at(3);
    // The mail fields come all or none: with five to seven lines they are skipped and keep
    // whatever the caller's struct held.
    out.hasMail = lines.size() >= 8;
    if (out.hasMail) {
        out.mailServer = lines.at(4);
        out.mailUser = lines.at(5);
        out.mailPassword = lines.at(6);
        out.mailAdress = lines.at(7);
    }
    return CountParse::Ok;
}

void ApplyStandLine(const QString& line, const clsBestaende* catalogue, std::array<QString, 501>& stand) {
    for (const QString& item : line.split(QChar(0xBA))) {
        const QStringList parts = item.split(u'|');
        if (parts.size() < 2) continue;
        // A missing catalogue gives 0 just as an unknown code does, so such stands land in slot 0,
        // where a later one replaces an earlier one.
        const qint16 index = dbIndex(catalogue, parts.at(0));
        if (index < 0 || index > 500) continue;
        if (parts.size() >= 3)
            stand[std::size_t(index)] = vb::Trim(parts.at(1) + u'|' + parts.at(2));
        else
            stand[std::size_t(index)] = parts.at(1);
    }
}

OrderReply ParseOrderReply(const QString& reply, qint32 pid, const clsBestaende* catalogue) {
    OrderReply r;
    const QStringList lines = SplitLines(reply);
    if (lines.size() < 2) return r;
    // Compared as numbers, so "007" answers pid 7. This comes before the order number is looked
    // at, so a reply to another request never supplies one.
    if (Val(lines.at(0)) != double(pid)) {
        r.outcome = OrderReply::WrongNumber;
        return r;
    }
    if (Val(lines.at(1)) < 1) {
        r.outcome = OrderReply::InvalidOrder;
        return r;
    }
    r.outcome = OrderReply::Ok;
    r.auftragsNr = lines.at(1);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList kv = lines.at(i).split(u'=');
        if (kv.size() != 2 || kv.at(1) != u"1") continue;
        const qint16 index = dbIndex(catalogue, kv.at(0));
        // Unlike in ApplyStandLine, index 0 is not accepted here, so an unknown code adds no flat
        // rate.
        if (index >= 1 && index <= 500) r.pauschal.append(index);
    }
    return r;
}

void ParsePriceReply(const QString& reply, QString& auftragsNr, QString& preis) {
    const qsizetype p = reply.indexOf(QStringLiteral("\r\n"));
    // On this path auftragsNr is not written and keeps the caller's value.
    if (p < 0) {
        preis = vb::Trim(reply.mid(1));
        return;
    }
    auftragsNr = vb::Trim(reply.left(p));
    preis = vb::Trim(reply.mid(p + 2)).remove(QStringLiteral("\r\n"));
}

bool LogoCounter::add(const QString& replyIn) {
    const QString reply = vb::Trim(replyIn);
    const qsizetype bar = reply.indexOf(u'|', 1);
    if (bar < 0) return false;
    const double n = Val(reply.left(bar));
    // The total is summed from the chunk heads, not from the codes: "12|DE=5;EU=7" and then
    // "3|DE=3" give total 15, DE 8 and EU 7.
    if (std::fabs(n) < 2.0e9) m_total += qint32(std::lround(n));
    for (const QString& entry : reply.mid(bar + 1).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString code = eq < 0 ? entry : entry.left(eq);
        const double count = eq < 0 ? 0 : Val(entry.mid(eq + 1));
        auto it = std::find_if(m_codes.begin(), m_codes.end(), [&](const auto& e) { return e.first == code; });
        if (it == m_codes.end()) {
            // Once the list is full a new code is dropped, while codes already listed go on
            // counting.
            if (m_codes.size() >= kMaxCodes) continue;
            m_codes.append({code, 0});
            // Appending may move the list's storage, so the iterator is taken anew.
            it = m_codes.end() - 1;
        }
        if (std::fabs(count) < 2.0e9) it->second += qint64(std::lround(count));
    }
    return true;
}

QString LogoCounter::AnzLogoString() const {
    QString s;
    // The last entry ends in a semicolon too, as in "DE=8;EU=7;".
    for (const auto& [code, count] : m_codes) s += code + u'=' + QString::number(count) + u';';
    return s;
}

} // namespace hvx::liveupdate
