// What the local live update server answers to each request of the protocol.

#include "LiveServer.h"
#include "LiveServerEdition.h"
#include "LiveServerHostile.h"

#include "common/ZlibString.h"
#include "common/modUnicode.h"
#include "online/LogoArchive.h"
#include "platform/Ansi.h"

#include <QRegularExpression>

namespace hvx {

namespace {

const QByteArray kCrLf = "\r\n";
// One raw byte, not a string, so it joins a reply without passing through toAnsi. It parts the
// registers of the stand line and sets the "TR|" field off from a line record's variable part.
const char kOrdinal = '\xBA';
const QString kServlet = QStringLiteral("/servlet/de.quorvel.hvx.cur.servlet.");

// Reads a price with a decimal comma: "250,00" gives 250.0. Text that is no number gives 0, and so
// does a blank price or one with a thousands point.
double amount(const QString& text) { return QString(text).replace(u',', u'.').toDouble(); }
// The way back to the protocol's form, two decimals and a comma: 12.5 gives "12,50", and the -1 of
// a format not offered gives "-1,00".
QString money(double v) { return QString::number(v, 'f', 2).replace(u'.', u','); }

// The switches of an old-style command line ("/P /NEW /S=x /B=DE ..."): name -> value.
QHash<QString, QString> switches(const QString& command) {
    QHash<QString, QString> out;
    // Splitting at spaces means that no switch value can hold one. Callers that need spaces either
    // have them sent as "|" or read the raw command line instead.
    for (const QString& token : command.split(u' ', Qt::SkipEmptyParts)) {
        if (!token.startsWith(u'/')) continue;
        const qsizetype eq = token.indexOf(u'=');
        // Only the first "=" parts name from value: "/B=DE" has it at 2, so mid(1, 1) is "B" and
        // the rest is "DE". Names are upper-cased and values kept as sent; a switch without "="
        // maps to a blank value, so test it with contains(). Of a repeated switch the last one
        // stays.
        out.insert(token.mid(1, eq < 0 ? -1 : eq - 1).toUpper(), eq < 0 ? QString() : token.mid(eq + 1));
    }
    return out;
}

// A search text the client sent in its hexadecimal form (four digits per character).
QString searchText(const QString& s) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]+$"));
    // Nothing in the request marks the hexadecimal form, so it is told by its shape: at least
    // eight upper-case hex digits in groups of four. "00410042" is decoded to "AB", while a short
    // word such as "CAFE" stays as typed.
    if (s.size() >= 8 && s.size() % 4 == 0 && hex.match(s).hasMatch()) return modUnicode::HexToUnicode(s);
    return s;
}

QByteArray lengthPrefixed(const LiveServer::Edition::Mark& m, bool withImage) {
    const QByteArray image = withImage ? m.image : QByteArray();
    // Carries no length of its own: a reader knows its end only from the length in front of the
    // whole record.
    const QByteArray tail = toAnsi(QStringLiteral("TR|") + m.treffer + QStringLiteral("|ID|") + m.id +
                                   QStringLiteral("|FT|") + QString::number(m.filter));
    // All lengths count bytes, so an image may hold "|" itself. With fix "AB", var "C", no image,
    // treffer 1, id 7 and filter 0 the record is "2|AB|1|C|0||TR|1|ID|7|FT|0", 26 bytes, and goes
    // out with "26|" in front.
    const QByteArray rec = QByteArray::number(m.fix.size()) + '|' + m.fix + '|' + QByteArray::number(m.var.size()) + '|' +
                           m.var + '|' + QByteArray::number(image.size()) + '|' + image + '|' + tail;
    return QByteArray::number(rec.size()) + '|' + rec;
}

QByteArray lineRecord(const LiveServer::Edition::Mark& m) {
    QByteArray var = mq::uncompressOrSame(m.var);
    // A line break ends the record here, so those inside the variable part must become spaces or
    // the reader would see a record too many.
    var.replace("\r\n", " ");
    // The fixed part is padded or cut to exactly 100 bytes, so the id starts at the same offset in
    // every line.
    return m.fix.leftJustified(100, ' ', true) + toAnsi(m.id) + '|' + var + kOrdinal + "TR|" + toAnsi(m.treffer) + kCrLf;
}

QByteArray logoRecord(const LiveServer::Edition::Mark& m) {
    // The image follows raw behind its byte count and no line end closes it; only the count tells
    // where the next record begins.
    return "LOGO|" + toAnsi(m.id) + '|' + QByteArray::number(m.image.size()) + '|' + m.image;
}

// What the server holds newer than the edition: changed status bytes and its own logos.
void serverState(const LiveServerOptions& o, QList<LiveServer::Edition::Mark>& marks, bool withLogos) {
    // Works on the marks already fetched and must run before they are counted, spoiled or written,
    // so that a count and a delivery see the same logos and status.
    for (LiveServer::Edition::Mark& m : marks) {
        if (const auto status = o.changedStatus.constFind(m.id); status != o.changedStatus.constEnd()) {
            // The padding to 100 bytes makes index 97 exist even when the edition's fixed part is
            // shorter.
            m.fix = m.fix.leftJustified(100, ' ', true);
            m.fix[97] = char(*status);
        }
        // Replaces the picture only when the request is one that carries logos; otherwise marks
        // fetched without images would gain them here.
        if (const auto logo = o.logos.constFind(m.id); withLogos && logo != o.logos.constEnd())
            m.image = *logo;
    }
}

} // namespace

// Tries the kinds of request in turn, and the first that fits returns the reply, so the order of
// the tests decides what a request with several keys means. On the way it fills m_event, the step
// in the order's story, usually before the work that may fail. `hasNumber` says whether the client
// sent a request number to echo, and `compressed` is set where the body is already packed.
LiveServer::Reply LiveServer::answer(const Request& r, bool& hasNumber, bool& compressed) {
    const QString pid = r.value(QStringLiteral("PID"));
    hasNumber = !pid.isEmpty() && pid != u"0";
    // Empty when there is no number to echo, so the replies below can put it in front without
    // asking again.
    const QByteArray head = hasNumber ? pid.toLatin1() + kCrLf : QByteArray();
    const qsizetype servletAt = r.path.indexOf(kServlet);
    const QString servlet = servletAt < 0 ? QString() : r.path.mid(servletAt + kServlet.size());
    const QString progName = r.value(QStringLiteral("PROGNAME")).toUpper();
    const QString command = r.value(QStringLiteral("PROGPARM"));
    const auto sw = switches(command);
    auto has = [&](const char* key) { return r.keys.contains(QLatin1String(key)); };
    auto flag = [&](const char* key) { return r.value(QLatin1String(key)) == u"TRUE"; };
    auto ok = [](const QByteArray& body) { return Reply{200, body, {}}; };
    // Taken for each request, whether or not it is handed out, so issued numbers may have gaps:
    // with m_nextOrder at 4711, an issue, a count and another issue hand out 4711 and 4713. Only
    // issue() makes the number known to the client and the story.
    const QByteArray order = QByteArray::number(m_nextOrder++);

    if (Reply update; answerUpdate(r, head, update, compressed)) return update;

    // ---- order numbers, prices, credit, confirmations ----
    // The order numbers handed out, each of which a confirmation or a cancellation closes.
    const auto issue = [&](const QString& quoted = QString()) {
        m_issued << QString::fromLatin1(order);
        m_event.kind = OrderEvent::Issue;
        m_event.nr = QString::fromLatin1(order);
        m_event.price = quoted;
        return order;
    };
    // The order number the request names, in either style.
    QString nr = r.value(QStringLiteral("AuftragsNr"));
    // The old style names its order in the "/A=" switch. This must be settled before event() is
    // called, which copies `nr` into the story.
    if (nr.isEmpty()) nr = sw.value(QStringLiteral("A"));
    const auto event = [&](OrderEvent::Kind kind, const QString& part) {
        m_event.kind = kind;
        m_event.nr = nr;
        m_event.part = part;
    };
    if (flag("GetAuftragsNr")) {
        QByteArray body = head + issue();
        for (qint16 code : m_edition->registers()) {
            const QString iso = m_edition->isoOf(code);
            // A line per register, such as "DE=1", where 1 marks a register of the flat rate.
            body += kCrLf + toAnsi(iso) + (m_options.flatRate.contains(iso) ? "=1" : "=0");
        }
        return ok(body);
    }
    // Without a text there is nothing to price: the reply is the order number alone. The next test
    // answers a request with a text with the number and the full-format price.
    if (servlet == u"CalculatePriceServlet" && !has("Auftragstext")) return ok(issue() + kCrLf);
    if (has("Auftragstext")) return ok(issue(m_options.priceFull) + kCrLf + toAnsi(m_options.priceFull));
    if (servlet == u"LogoRequestServlet" || (has("Version") && has("Bestaende") && !has("Searchtyp"))) {
        double logos = 0;
        // "DE=3;EM=2" adds up to 5 logos, at 0,20 each "1,00". An entry without a count adds 0.
        for (const QString& entry : r.value(QStringLiteral("Bestaende")).split(u';', Qt::SkipEmptyParts))
            logos += entry.section(u'=', 1, 1).toDouble();
        const QString price = money(logos * amount(m_options.priceLogo));
        const QByteArray number = issue(price);
        m_event.logos = true;
        return ok(number + kCrLf + toAnsi(price));
    }
    if (flag("GetContingent")) return ok(head + toAnsi(m_credit));
    // An account without credit balance (negative credit) is invoiced; its credit stays.
    const auto charge = [this](const QString& price) {
        // Credit stops at zero: "1,00" charged with "1,50" becomes "0,00", not a negative amount,
        // which would turn the account into an invoiced one.
        if (amount(m_credit) >= 0) m_credit = money(qMax(0.0, amount(m_credit) - amount(price)));
    };
    // A confirmation in the new style, or through the old servlet.
    const bool zorbinConfirm = progName == u"ZORBIN.EXE" && sw.contains(QStringLiteral("CONFIRM"));
    if (flag("CONFIRM") || zorbinConfirm) {
        // Noted before the refusal below, so a refused confirmation still counts as a step of its
        // order.
        event(OrderEvent::Confirm, {});
        m_event.price = flag("CONFIRM") ? r.value(QStringLiteral("PRICE")) : sw.value(QStringLiteral("PRICE"));
    } else if (flag("CANCEL")) {
        event(OrderEvent::Cancel, {});
    }
    // Must stay ahead of both calls of charge(): a refused order costs nothing.
    if (m_options.refuseConfirmations && (flag("CONFIRM") || zorbinConfirm))
        return Reply{500, "<html><body><h1>Order not confirmed</h1></body></html>", {}};
    if (flag("CONFIRM")) {
        charge(r.value(QStringLiteral("PRICE")));
        return ok(head);
    }
    if (progName == u"ZORBIN.EXE") {
        // Without the CONFIRM switch the old servlet gets the same empty reply, but nothing is
        // charged.
        if (zorbinConfirm) charge(sw.value(QStringLiteral("PRICE")));
        return ok({});
    }
    if (flag("CANCEL")) return ok(head);
    if (has("TRANS")) {
        // Set before the failing texts are looked up, so a translation that ends in status 500 is
        // still a delivery under its order number.
        event(OrderEvent::Delivery, QStringLiteral("TRANS"));
        const QString text = r.value(QStringLiteral("TRANS"));
        for (const QString& failing : std::as_const(m_options.failTranslations))
            if (text.contains(failing))
                return Reply{500, "<html><body><h1>Translation failed</h1></body></html>", {}};
        return ok(head + toAnsi(QStringLiteral("[EN] ") + text.toUpper()));
    }

    QString error;
    QList<Edition::Mark> marks;
    // Captures `error` by reference and so reports the text of the search or lookup that failed
    // just before the call.
    auto failed = [&] { return Reply{500, toAnsi(QStringLiteral("<html><body><h1>") + error + QStringLiteral("</h1></body></html>")), {}}; };

    // ---- free logo, single record, records by id, one mark by registration number ----
    if (flag("FREELOGO")) {
        const QString s = r.value(QStringLiteral("S"));
        // Takes what stands between the first two quotes: "ID = 'abc'" gives "abc", and a text
        // without quotes a blank id.
        const QString id = s.section(u'\'', 1, 1).trimmed();
        if (!m_edition->byIds({id}, true, marks, error)) return failed();
        serverState(m_options, marks, true);
        if (m_hostile) liveserverhostile::spoilMarks(*m_hostile, marks);
        const QByteArray image = marks.isEmpty() ? QByteArray() : marks.first().image;
        // The count line is fixed and the id is the requested one; a mark without a picture, or
        // none found, gives a logo entry of length 0.
        return ok(head + "1" + kCrLf + "LOGO|" + toAnsi(id) + '|' + QByteArray::number(image.size()) + '|' + image);
    }
    if (has("ID")) {
        if (!m_edition->byIds({r.value(QStringLiteral("ID"))}, true, marks, error)) return failed();
        serverState(m_options, marks, true);
        if (m_hostile) liveserverhostile::spoilMarks(*m_hostile, marks);
        if (marks.isEmpty()) return Reply{404, "<html><body><h1>Not Found</h1></body></html>", {}};
        return ok(lengthPrefixed(marks.first(), true));
    }
    if (progName == u"QRSM.EXE") {
        const QString kind = sw.value(QStringLiteral("T")).toUpper();
        const QStringList ids = sw.value(QStringLiteral("ID")).split(u',', Qt::SkipEmptyParts);
        // The T switch picks the content: ZB counts logos, M delivers records without logos, L
        // logos without records, and other kinds both.
        event(kind == u"ZB" ? OrderEvent::Count : OrderEvent::Delivery, QStringLiteral("QRSM ") + kind);
        m_event.logos = kind != u"ZB" && kind != u"M";
        // The ids as requested, before the lookup, so the story also knows those the edition does
        // not have.
        m_event.ids = ids;
        m_event.idsKnown = true;
        if (!m_edition->byIds(ids, kind != u"M", marks, error)) return failed();
        serverState(m_options, marks, kind != u"M");
        if (m_hostile) liveserverhostile::spoilMarks(*m_hostile, marks);
        if (kind == u"ZB") {
            // A list instead of a hash keeps the registers in the order they first appear. Logos
            // in DE, EM and DE again give "3|DE=2;EM=1"; marks without a picture are not counted.
            QList<std::pair<QString, int>> counts;
            int total = 0;
            for (const Edition::Mark& m : marks) {
                if (m.image.isEmpty()) continue;
                ++total;
                const QString iso = m_edition->isoOf(m.code);
                auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == iso; });
                if (it == counts.end())
                    counts.append({iso, 1});
                else
                    ++it->second;
            }
            QStringList entries;
            for (const auto& [iso, n] : counts) entries << iso + u'=' + QString::number(n);
            return ok(QByteArray::number(total) + '|' + toAnsi(entries.join(u';')));
        }
        QByteArray plain;
        for (const Edition::Mark& m : marks) {
            if (kind != u"L") plain += lineRecord(m);
            if (kind != u"M" && !m.image.isEmpty()) plain += logoRecord(m);
        }
        compressed = true;
        return ok(mq::compress(plain));
    }
    if (progName == u"QRL.EXE") {
        event(OrderEvent::Delivery, QStringLiteral("QRL"));
        m_event.logos = true;
        QList<std::pair<QString, QByteArray>> entries;
        // Each key is a two-letter register followed by the registration number: "DE123" searches
        // for REG = '123' in DE. The whole key also names the archive entry, and a mark not found
        // or without a picture is left out of the archive.
        for (const QString& key : command.section(u' ', 0, 0).split(u'|', Qt::SkipEmptyParts)) {
            QList<Edition::Mark> found;
            const qint16 code = m_edition->codeOf(key.left(2));
            if (!m_edition->search(QStringLiteral("REG = '%1'").arg(key.mid(2)), {code}, Edition::Level::Full, true, found,
                                   error))
                return failed();
            if (!found.isEmpty() && !found.first().image.isEmpty())
                entries.append({key + QStringLiteral(".hvx"), found.first().image});
        }
        compressed = true;
        return ok(LogoArchive::Write(entries, true));
    }
    if (progName == u"QRS.EXE" && command.contains(QStringLiteral("/S=REGNR="))) {
        event(OrderEvent::Delivery, QStringLiteral("QRS"));
        // Read from the raw command because a registration number may hold spaces, at which
        // switches() would cut it: "/S=REGNR=30 2010 1 /B=DE" gives "30 2010 1" here.
        const QString regNr = command.section(QStringLiteral("/S=REGNR="), 1).section(QStringLiteral(" /B="), 0, 0);
        const qint16 code = m_edition->codeOf(sw.value(QStringLiteral("B")));
        if (!m_edition->search(QStringLiteral("REG = '%1'").arg(regNr), {code}, Edition::Level::Full, false, marks, error))
            return failed();
        serverState(m_options, marks, false);
        if (m_hostile) liveserverhostile::spoilMarks(*m_hostile, marks);
        compressed = true;
        if (marks.isEmpty()) return ok(mq::compress("0" + kCrLf));
        return ok(mq::compress("1" + kCrLf + lineRecord(marks.first())));
    }

    // ---- searches ----
    int format = 0;
    QString expression, registersText, ignore;
    bool logos = false;
    if (has("S")) {
        expression = r.value(QStringLiteral("S"));
        registersText = r.value(QStringLiteral("B"));
        ignore = r.value(QStringLiteral("I"));
        logos = flag("LGO");
        const char* keys[] = {"COUNT", "LIST", "SHORT", "FULL", "LOGO", "FREECHECK", "PRESELECTION"};
        const int formats[] = {1, 2, 3, 4, 5, 6, 7};
        // The loop does not stop at a match, so of several flags the last in the table wins: COUNT
        // with LIST is a list. With none set the format stays 0, which is delivered at list level.
        for (int i = 0; i < 7; ++i)
            if (flag(keys[i])) format = formats[i];
    } else if (sw.contains(QStringLiteral("S"))) {
        // The old style sends "|" for each space, since switches() splits at spaces: "REG|=|'123'"
        // becomes "REG = '123'".
        expression = sw.value(QStringLiteral("S")).replace(u'|', u' ');
        registersText = sw.value(QStringLiteral("B"));
        ignore = sw.value(QStringLiteral("I"));
        logos = sw.contains(QStringLiteral("LGO"));
        const char* names[] = {"COUNT", "LIST", "SHORT", "FULL", "LOGO"};
        const int formats[] = {1, 2, 3, 4, 5};
        for (int i = 0; i < 5; ++i)
            if (sw.contains(QLatin1String(names[i]))) format = formats[i];
    } else {
        return Reply{400, "<html><body><h1>Bad Request</h1></body></html>", {}};
    }
    // The step is known before the search runs: a request the server cannot run is still a
    // step under the number it names (a blank or never-issued one breaks the story), and
    // only the marks it names come once they are found.
    event(format == 1 ? OrderEvent::Count : OrderEvent::Delivery, QStringLiteral("S"));
    m_event.format = format;
    // A count never carries logos, even when the client sets LGO.
    m_event.logos = format != 1 && (logos || format == 5);
    QList<qint16> codes;
    // Unknown registers are dropped silently. When no code is left, the stand line and the prices
    // below cover all registers of the edition.
    for (const QString& iso : registersText.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (const qint16 code = m_edition->codeOf(iso); code > 0) codes.append(code);
    const Edition::Level level = format == 2 || format == 0 ? Edition::Level::List
                                 : format == 3              ? Edition::Level::Short
                                                            : Edition::Level::Full;
    // The ignore list names marks by id, or, after a similarity search's presearch, the
    // similar words the user switched off.
    const QStringList ignored = ignore.split(u',', Qt::SkipEmptyParts);
    // The ignore list is still applied to the ids of the hits further down in either case; here it
    // only decides whether the search itself gets it as words.
    const QStringList ignoredWords =
        expression.contains(QLatin1String("MAR ~"), Qt::CaseInsensitive) ? ignored : QStringList();
    // The update of hits asks for its hits by id: "ID = 'id1,id2,...'".
    static const QRegularExpression byId(QStringLiteral("^ID = '([^']*)'$"));
    if (const QRegularExpressionMatch m = byId.match(searchText(expression)); m.hasMatch()) {
        if (!m_edition->byIds(m.captured(1).split(u',', Qt::SkipEmptyParts), logos || format == 5, marks, error))
            return failed();
        // The lookup by id takes no registers, so marks of registers not asked for are removed
        // afterwards; no codes means no restriction.
        if (!codes.isEmpty())
            marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const Edition::Mark& k) { return !codes.contains(k.code); }),
                        marks.end());
    } else if (!m_edition->search(searchText(expression), codes, format == 1 ? Edition::Level::List : level,
                                  logos || format == 5, marks, error, ignoredWords)) {
        return failed();
    }
    serverState(m_options, marks, logos || format == 5);
    // The story knows the marks the request names, not what a hostile reply makes of them.
    m_event.idsKnown = format != 7;
    for (const Edition::Mark& m : marks)
        if (!ignored.contains(m.id)) m_event.ids << m.id;
    if (m_hostile) liveserverhostile::spoilMarks(*m_hostile, marks);
    // Runs after the spoiling, on the ids the reply will really carry, while the story's list
    // above was filtered on the true ones.
    marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const Edition::Mark& m) { return ignored.contains(m.id); }),
                marks.end());

    QByteArray standLine;
    // Gives for example "DE|01/2026" per register, joined by the separator byte, also for
    // registers without a hit.
    for (qint16 code : codes.isEmpty() ? m_edition->registers() : codes) {
        if (!standLine.isEmpty()) standLine += kOrdinal;
        standLine += toAnsi(m_edition->isoOf(code) + u'|' + m_options.stand);
    }
    const double n = marks.size();
    if (format == 1) {
        // Per format: the sum over the marks to be paid, or -1 where a searched register
        // does not offer the format.
        const QString defaults[4] = {m_options.priceList, m_options.priceShort, m_options.priceFull, m_options.priceLogo};
        const auto priceOf = [&](const QString& iso, int f) {
            const auto it = m_options.registerPrices.constFind(iso);
            // A register's own prices replace all four defaults at once: a field left out of its
            // list reads as 0, not as the default price.
            return amount(it == m_options.registerPrices.constEnd() ? defaults[f] : it->section(u';', f, f));
        };
        double totals[4] = {0, 0, 0, 0};
        bool offered[4] = {true, true, true, true};
        for (qint16 code : codes.isEmpty() ? m_edition->registers() : codes)
            for (int f = 0; f < 4; ++f)
                if (priceOf(m_edition->isoOf(code), f) < 0) offered[f] = false;
        int pay = 0;
        for (const Edition::Mark& m : marks) {
            const QString iso = m_edition->isoOf(m.code);
            if (m_options.flatRate.contains(iso)) continue;
            ++pay;
            for (int f = 0; f < 4; ++f) totals[f] += priceOf(iso, f);
        }
        QByteArray body = head + standLine + kCrLf + QByteArray::number(marks.size()) + kCrLf + QByteArray::number(pay);
        for (int f = 0; f < 4; ++f) {
            m_event.prices[std::size_t(f)] = money(offered[f] ? totals[f] : -1);
            body += kCrLf + toAnsi(m_event.prices[std::size_t(f)]);
        }
        m_event.priced = true;
        return ok(body + kCrLf + toAnsi(m_credit));
    }
    if (format == 7) {
        const QString price = m_options.preselectionPrice.isEmpty() ? money(n * amount(m_options.priceFull))
                                                                    : m_options.preselectionPrice;
        m_event.price = price;
        QByteArray body = head + standLine + kCrLf + QByteArray::number(marks.size()) + kCrLf +
                          QByteArray::number(marks.size()) + kCrLf + toAnsi(price);
        if (m_options.preselectionMail)
            body += kCrLf + toAnsi(m_options.mailServer) + kCrLf + toAnsi(m_options.mailUser) + kCrLf +
                    toAnsi(m_options.mailPassword) + kCrLf + toAnsi(m_options.orderAddress);
        return ok(body);
    }
    QByteArray body = head + standLine + kCrLf;
    for (const Edition::Mark& m : marks) body += lengthPrefixed(m, logos || format == 5);
    return ok(body);
}

} // namespace hvx
