// The middle blocks of a list's cover sheet: marks per register and in total, the data
// status of the registers searched, the LiveUpdate note and the LiveUpdate fees.

#include "common/StopReason.h"
#include "platform/Ansi.h"
#include "platform/Vb.h"
#include "result/model/clsBestand.h"
#include "result/model/clsResult.h"
#include "result/render/CoverSheet.h"
#include "result/render/LeftOutRegisters.h"
#include "result/render/modTexte.h"

#include <QRegularExpression>
#include <QStringList>

#include <exception>
#include <memory>

namespace hvx::coversheet {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kWhite = QStringLiteral("16777215");
const QString kBlack = QStringLiteral("0");

template <typename Step>
void standalone(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// A register's data status as the edition wrote it ("Stand 15.12.2026", German), in the
// document language: in English "Status" and each date in the English form.
QString localStatus(const Context& ctx, const QString& status) {
    if (ctx.sprache.trimmed() != QLatin1String("EN")) return status;
    QString out = status;
    // Each part (published and unpublished marks stand apart by "|") names its status.
    static const QRegularExpression word(QStringLiteral("(^|\\|)Stand "));
    out.replace(word, QStringLiteral("\\1Status "));
    return ctx.format().fromGermanDates(out);
}

QString registerCaption(const Context& ctx, qint32 code) {
    return modTexte::BestandText(code, ctx.sprache);
}

// The update-status lines of the register `code` with the status `s`: the part after a "|"
// is the status of the register's unpublished marks (code + 2).
QString statusLines(const Context& ctx, qint32 code, const QString& s) {
    const QString separator = s.contains(u'\t') ? QString() : QStringLiteral("\t");
    const qsizetype bar = s.indexOf(u'|');
    if (bar < 0) return u'\t' + registerCaption(ctx, code) + separator + s + kCrLf;
    QString lines = u'\t' + registerCaption(ctx, code) + separator + s.left(bar) + kCrLf;
    const QString unpublished = registerCaption(ctx, code + 2);
    if (!unpublished.isEmpty()) lines += u'\t' + unpublished + separator + s.mid(bar + 1) + kCrLf;
    return lines;
}

// The active slots of the list's register set; none when it cannot be read.
template <typename Each>
void forActiveRegisters(clsResult& result, qint16 ldx, Each&& each) {
    std::shared_ptr<clsBestand> bestand;
    try {
        bestand = result.Bestand(ldx);
    } catch (const std::exception&) {
        return;
    }
    for (qint16 i = 1; i <= bestand->AnzBestaende() && i > 0; ++i) {
        if (bestand->IsAktiv(i)) each(*bestand, i);
    }
}

// The register's online part failed: its count is that of the local data alone. A register
// the user's stop left out (in whole or its online part) is marked as stopped instead, and
// one whose online part was never asked as not searched.
QString missingMark(const Context& ctx, const QString& reason) {
    if (const QString mark = stopreason::LineMark(reason, ctx.sprache.trimmed()); !mark.isEmpty()) return u' ' + mark;
    return ctx.sprache == u"EN" ? QStringLiteral("  (LiveUpdate failed)") : QStringLiteral("  (LiveUpdate fehlgeschlagen)");
}

// One line of the LiveUpdate note for a register the user's stop left out, or whose online
// part was never asked: what of it was not searched and why, in the document language.
QString notSearchedNote(const QString& sprache, qint32 code, const QString& reason) {
    return modTexte::BestandText(code, sprache) + QStringLiteral(": ") +
           stopreason::InLanguage(reason, sprache.trimmed());
}

// One line of the LiveUpdate note for a register whose online part failed, with the reason
// on the same line: a printed report must not read as complete.
QString onlineFailedNote(const QString& sprache, qint32 code, const QString& reason) {
    QString why = reason;
    why.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    why = why.simplified();
    const QString name = modTexte::BestandText(code, sprache);
    if (sprache == u"EN") return QStringLiteral("The LiveUpdate search of %1 failed: %2").arg(name, why);
    return QStringLiteral("Die LiveUpdate Recherche für %1 ist fehlgeschlagen: %2").arg(name, why);
}

// The line above the orders that may have been charged, and each order's caption, in the
// document language: the user was told that the order may have been charged, with its
// number and amount, and the printed costs say the same, apart from the total they are not in.
QString possiblyChargedHeading(const Context& ctx) {
    return ctx.sprache == u"EN" ? QStringLiteral("Possibly charged (confirmation not answered by the server), not "
                                                 "included in the total:")
                                : QStringLiteral("Möglicherweise berechnet (Bestätigung vom Server nicht beantwortet), "
                                                 "nicht in der Summe enthalten:");
}

QString possiblyChargedOrder(const Context& ctx, const clsResult::UnbestaetigterAuftrag& order) {
    QString caption = (ctx.sprache == u"EN" ? QStringLiteral("Order ") : QStringLiteral("Auftrag ")) + order.auftragsNr;
    if (order.bestand > 0) caption += QStringLiteral(" (") + registerCaption(ctx, order.bestand) + u')';
    return caption;
}

} // namespace

QString formatAmount(Currency amount, const FormatService& format, int minIntegerDigits) {
    qint64 raw = amount.raw();
    const bool negative = raw < 0;
    // Hundredths, half away from zero; the magnitude is taken in unsigned arithmetic so
    // that the smallest value cannot overflow.
    quint64 magnitude = negative ? quint64(0) - quint64(raw) : quint64(raw);
    quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    const QString decimals = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    QString digits = QString::number(cents / 100);
    if (digits.size() < minIntegerDigits) digits = QString(minIntegerDigits - digits.size(), u'0') + digits;
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += format.groupSeparator();
        grouped += digits.at(i);
    }
    return (negative && cents > 0 ? QStringLiteral("-") : QString()) + grouped + format.decimalSeparator() + decimals;
}

Currency valueAddedTax(Currency net) {
    // raw * 19 / 100, rounded half to even; exact in 128 bits.
    const __int128 product = __int128(net.raw()) * 19;
    __int128 q = product / 100;
    const __int128 rem = product % 100;
    const __int128 twice = (rem < 0 ? -rem : rem) * 2;
    if (twice > 100 || (twice == 100 && (q % 2 != 0))) q += product < 0 ? -1 : 1;
    return Currency::fromRaw(qint64(q));
}

void Context::countCell(qint32 n) {
    const QString digits = QString::number(n);
    rtf.setSelColor(kWhite);
    rtf.setSelText(QStringLiteral("0.0") + QString(qMax<qsizetype>(0, 5 - digits.size()), u'0'));
    rtf.setSelColor(kBlack);
    rtf.setSelText(digits);
}

void Context::amountCell(Currency amount) {
    const QString longText = formatAmount(amount, format(), 6);
    const QString shortText = formatAmount(amount, format(), 1);
    rtf.setSelColor(kWhite);
    const qsizetype k = 8 - shortText.size();
    if (k >= 0) rtf.setSelText(longText.left(k));
    rtf.setSelColor(kBlack);
    rtf.setSelText(shortText + QStringLiteral(" €"));
}

void Context::ruleLine() {
    rtf.setSelText(QStringLiteral("\t"));
    rtf.setSelUnderline(true);
    rtf.setSelText(QStringLiteral("\t\t\t"));
    rtf.setSelUnderline(false);
    lineBreak();
}

void overview(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    clsResult& r = ctx.result;
    standalone([&] { ctx.heading(10, 2); });
    forActiveRegisters(ctx.result, ctx.ldx, [&](clsBestand& b, qint16 i) {
        standalone([&] {
            rtf.setSelText(QStringLiteral("\t") + registerCaption(ctx, b.BestandsIndex(i)) + u'\t');
            ctx.countCell(b.AnzMarken(i));
            if (!b.OnlineFehler(i).isEmpty() && !ctx.reportFile) rtf.setSelText(missingMark(ctx, b.OnlineFehler(i)));
            ctx.lineBreak();
        });
    });
    standalone([&] { ctx.ruleLine(); });
    standalone([&] {
        rtf.setSelText(QStringLiteral("\t") + ctx.caption(20) + u'\t');
        ctx.countCell(r.AnzMarken(ctx.ldx));
        ctx.lineBreak(2);
        rtf.setSelColor(kBlack);
    });
    standalone([&] {
        if (r.OnlineRechercheAnzahl(ctx.ldx) <= 0 || ctx.reportFile || r.VantrelGo(ctx.ldx)) return;
        rtf.setSelFontsize(ctx.baseSize);
        rtf.setSelText(QStringLiteral("\t") + ctx.caption(21) + u'\t');
        ctx.countCell(r.OnlineRechercheAnzahl(ctx.ldx));
        ctx.lineBreak(2);
        rtf.setSelColor(kBlack);
    });
}

void updateStatus(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    standalone([&] { ctx.heading(30, 1); });
    standalone([&] {
        rtf.setSelAlignment(0);
        rtf.setSelText(QStringLiteral("\t"));
    });
    QString status;
    // The header is chosen by the status as delivered: an English date ("30/11/2026") holds
    // a "/" that is no issue, and would give a column the data does not have.
    QString delivered;
    forActiveRegisters(ctx.result, ctx.ldx, [&](clsBestand& b, qint16 i) {
        standalone([&] {
            const qint32 code = b.BestandsIndex(i);
            const QString stand = b.Stand(i);
            delivered += statusLines(ctx, code, stand);
            status += statusLines(ctx, code, localStatus(ctx, stand));
        });
    });
    standalone([&] {
        rtf.setSelUnderline(true);
        if (delivered.contains(u'/'))
            rtf.setSelText(ctx.caption(29) + QStringLiteral("\t\t") + ctx.caption(31) + u'\t' + ctx.caption(32) + u'\t');
        else
            rtf.setSelText(ctx.caption(29) + u'\t' + ctx.caption(32) + u'\t');
        rtf.setSelUnderline(false);
    });
    standalone([&] {
        ctx.lineBreak(2);
        rtf.setSelText(status);
        ctx.lineBreak();
    });
    standalone([&] { rtf.setSelFontsize(qint16(ctx.baseSize - 2)); });
}

bool isReportFile(const clsResult& result) {
    return UCase(vb::Right(result.FileName(), 3)) == u"QPF";
}

LeftOut leftOutRegisters(clsResult& result, qint16 ldx, const QString& sprache) {
    LeftOut out;
    if (isReportFile(result)) return out;
    forActiveRegisters(result, ldx, [&](clsBestand& b, qint16 i) {
        standalone([&] {
            const QString reason = b.OnlineFehler(i);
            if (reason.isEmpty()) return;
            if (stopreason::IsStop(reason)) out.stopped << notSearchedNote(sprache, b.BestandsIndex(i), reason);
            else if (stopreason::IsNotAsked(reason)) out.notAsked << notSearchedNote(sprache, b.BestandsIndex(i), reason);
            else out.failed << onlineFailedNote(sprache, b.BestandsIndex(i), reason);
        });
    });
    return out;
}

void liveUpdateNote(Context& ctx) {
    const LeftOut left = leftOutRegisters(ctx.result, ctx.ldx, ctx.sprache);
    const QStringList& failed = left.failed;
    const QStringList& stopped = left.stopped;
    standalone([&] {
        if (ctx.reportFile) return;
        // A register whose online part failed is named with the reason, in the online-data
        // edition too; "no LiveUpdate search" would hide that the online part is missing.
        // A register the user's stop left out, or whose online part was never asked, is named
        // too, whatever else the note says: the list does not hold all the search asked for.
        if (!failed.isEmpty()) {
            if (ctx.result.OnlineRecherche(ctx.ldx) && !ctx.result.VantrelGo(ctx.ldx))
                ctx.rtf.setSelText(QStringLiteral("\t") + ctx.caption(41) + kCrLf);
        } else if (!ctx.result.VantrelGo(ctx.ldx)) {
            ctx.rtf.setSelText(QStringLiteral("\t") + ctx.caption(ctx.result.OnlineRecherche(ctx.ldx) ? 41 : 42) +
                               kCrLf);
        } else if (stopped.isEmpty() && left.notAsked.isEmpty()) {
            return;
        }
        for (const QString& line : left.all()) ctx.rtf.setSelText(QStringLiteral("\t(") + line + u')' + kCrLf);
        ctx.lineBreak();
    });
}

void fees(Context& ctx) {
    clsRTF& rtf = ctx.rtf;
    clsResult& r = ctx.result;
    bool show = false;
    QList<clsResult::UnbestaetigterAuftrag> possiblyCharged;
    standalone([&] { possiblyCharged = r.UnbestaetigteAuftraege(ctx.ldx); });
    standalone([&] {
        show = ctx.kosten && !ctx.reportFile &&
               (r.OnlineRecherche(ctx.ldx) || r.OnlineLogos(ctx.ldx) || !possiblyCharged.isEmpty());
    });
    if (!show) return;
    standalone([&] { ctx.heading(50, 2); });
    standalone([&] {
        if (!r.OnlineRecherche(ctx.ldx)) return;
        Currency sum;
        forActiveRegisters(ctx.result, ctx.ldx, [&](clsBestand& b, qint16 i) {
            standalone([&] {
                sum += b.Preis(i);
                rtf.setSelText(QStringLiteral("\t") + registerCaption(ctx, b.BestandsIndex(i)) + u'\t');
                ctx.amountCell(b.Preis(i));
                ctx.lineBreak();
            });
        });
        const Currency rest = r.OnlineRechercheKosten(ctx.ldx) - sum;
        if (rest <= Currency()) return;
        const qint16 count = r.OnlineRechercheAnzahl(ctx.ldx);
        QString flat;
        if (count == 0) flat = QStringLiteral("1 ") + modTexte::RecherchetypText(r.Recherchetyp(ctx.ldx), ctx.sprache);
        else if (count == 1) flat = QStringLiteral("1 ") + ctx.caption(54);
        else flat = QString::number(count) + u' ' + ctx.caption(55);
        rtf.setSelText(QStringLiteral("\t") + flat + u'\t');
        ctx.amountCell(rest);
        ctx.lineBreak();
    });
    standalone([&] {
        if (!r.OnlineLogos(ctx.ldx)) return;
        const qint16 count = r.OnlineLogosAnzahl(ctx.ldx);
        rtf.setSelText(QStringLiteral("\t") + QString::number(count) + u' ' + ctx.caption(count == 1 ? 56 : 57) + u'\t');
        ctx.amountCell(r.OnlineLogosKosten(ctx.ldx));
        ctx.lineBreak();
    });
    Currency net;
    Currency vat;
    standalone([&] {
        net = r.OnlineLogosKosten(ctx.ldx) + r.OnlineRechercheKosten(ctx.ldx);
        vat = valueAddedTax(net);
    });
    standalone([&] { ctx.ruleLine(); });
    standalone([&] {
        rtf.setSelText(QStringLiteral("\t") + ctx.caption(51) + u'\t');
        ctx.amountCell(net);
        ctx.lineBreak();
    });
    standalone([&] {
        rtf.setSelText(QStringLiteral("\t") + ctx.caption(52) + u'\t');
        ctx.amountCell(vat);
        ctx.lineBreak();
    });
    standalone([&] { ctx.ruleLine(); });
    standalone([&] {
        rtf.setSelText(QStringLiteral("\t") + ctx.caption(53) + u'\t');
        ctx.amountCell(net + vat);
        ctx.lineBreak();
    });
    // The orders whose records the list took though their confirmation went unanswered:
    // they stand in the lines above at no price, for no charge is known.
    if (possiblyCharged.isEmpty()) return;
    standalone([&] {
        ctx.lineBreak();
        rtf.setSelText(QStringLiteral("\t") + possiblyChargedHeading(ctx));
        ctx.lineBreak();
    });
    for (const clsResult::UnbestaetigterAuftrag& order : std::as_const(possiblyCharged)) {
        standalone([&] {
            rtf.setSelText(QStringLiteral("\t") + possiblyChargedOrder(ctx, order) + u'\t');
            ctx.amountCell(order.betrag);
            ctx.lineBreak();
        });
    }
}

} // namespace hvx::coversheet
