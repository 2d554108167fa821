/*
 * Holds the payment dialog's state in m_view and does its arithmetic: texts, row prices, the
 * credit before and after an order, and the choice. Once counts, totals and credit are filled in,
 * Form_Activate builds the texts, disables rows that cannot be ordered and recomputes the chosen
 * one. Click selects a row and splits its price between credit and invoice. An accepted OK or a
 * cancel ends in hide(), which clears the amounts but keeps the selection for chosenFormat and
 * Lieferformat. Amounts are kept as text, so Amount and ReadAmount must be given the same
 * language.
 */
#include "main/online/PaymentPresenter.h"

#include "common/modSprache.h"
#include "main/core/modGebietsschema.h"
#include "online/OnlineMessage.h"
#include "platform/ErrorPrompt.h"
#include "platform/RuntimeError.h"

#include <QUrl>

namespace hvx {

// Nothing is displayed; the answer is a cancel, so bCancel is set and the amounts are cleared.
void DecliningPaymentPort::Show(PaymentPresenter& dialog) { dialog.cmdCancel_Click(); }

QString PaymentPresenter::Amount(Currency value, const QString& language) {
    return liveupdate::AmountText(value, language);
}

std::optional<Currency> PaymentPresenter::ReadAmount(const QString& caption, const QString& language) {
    QString t = caption.trimmed();
    // Drops one trailing euro sign, so that German "12,50 €" is parsed as "12,50". Blank or
    // unreadable text gives no value instead of zero, which lets callers leave the display as it
    // is.
    if (t.endsWith(u'€')) t = t.chopped(1).trimmed();
    if (t.isEmpty()) return std::nullopt;
    try {
        return language == u"EN" ? Currency::fromText(t, u'.', u',') : Currency::fromText(t, u',', u'.');
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

PaymentPresenter::PaymentPresenter(const QString& language, const QString& product, const QString& kontocode)
    : m_language(language) {
    // The matching ResetGebietsschema call is in hide().
    modGebietsschema::SetGebietsschema();
    m_view.caption = text(0);
    m_view.formatHead = text(12);
    m_view.einzelpreis = text(15);
    m_view.gesamtpreis = text(16);
    m_view.contingent = text(17);
    m_view.contingentNeu = text(18);
    m_view.rechnung = text(19);
    m_view.link = text(20);
    // The top-up page carries the account code: only ever over https, and never logged.
    if (product.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        m_url = product + QStringLiteral("/selfcare/OrderForm.aspx?FC=") +
                QString::fromLatin1(QUrl::toPercentEncoding(kontocode));
    m_view.selected = optNone;
}

QString PaymentPresenter::text(int nr) const { return modSprache::GetText(25, nr, m_language); }

void PaymentPresenter::setContingent(Currency credit) {
    // Both start equal; compute() changes the second one when a row is chosen.
    m_view.priceContingent = m_view.priceContingentNeu = Amount(credit, m_language);
}

void PaymentPresenter::prepareRow(Option row) {
    Row& r = m_view.rows[row];
    r.visible = true;
    r.pricesVisible = !r.total.startsWith(u'-') && m_unavailable[row].isEmpty();
}

void PaymentPresenter::Form_Activate() {
    m_hidden = false;
    const QString fuer = m_language == u"DE" ? QStringLiteral(" für ") : QStringLiteral(" for ");
    const QString pay = QString::number(lAnzPay) + QStringLiteral(" x ");
    if (iSearchTyp == 2) {
        Row& r = m_view.rows[optAehnlich];
        if (lAnzahl == 1) {
            m_view.header = modSprache::GetText(22, 594, m_language) + fuer + sLand;
            r.option = pay + sLand.left(2) + u'-' + text(21);
        } else {
            m_view.header = modSprache::GetText(22, 594, m_language) + fuer + QString::number(lAnzahl) + text(11);
            r.option = pay + text(21);
        }
        r.description = text(22);
        m_view.aehnlich = true;
    } else {
        m_view.aehnlich = false;
        for (Option o : {optList, optShort, optFull, optLogo}) prepareRow(o);
        const QString identisch = modSprache::GetText(22, 592, m_language);
        if (iSearchTyp == 1) {
            m_view.header = sLand != identisch ? identisch + QStringLiteral(" - ") + sLand
                                               : identisch + QStringLiteral(" - ") + QString::number(lAnzahl) + text(9);
        } else {
            const QString update = modSprache::GetText(22, 595, m_language);
            // The prefix test keeps a repeated activation from putting the update text before the
            // header twice.
            if (m_view.header.isEmpty()) m_view.header = update;
            else if (!m_view.header.startsWith(update)) m_view.header = update + QStringLiteral(": ") + m_view.header;
        }
        const std::pair<Option, int> names[] = {{optList, 1}, {optShort, 3}, {optFull, 5}, {optLogo, 13}};
        const QString von = m_language == u"EN" ? QStringLiteral(" of ") : QStringLiteral(" von ");
        for (const auto& [o, nr] : names) {
            // A row with a pair of its own shows a part of a whole: {3, 5} gives "3 of 5 x " in
            // English, while other rows show lAnzPay.
            const auto& part = m_rowAnzPay[o];
            m_view.rows[o].option =
                (part ? QString::number(part->first) + von + QString::number(part->second) + QStringLiteral(" x ") : pay) +
                text(nr);
            m_view.rows[o].description = m_unavailable[o].isEmpty() ? text(nr + 1) : m_unavailable[o];
        }
    }
    m_view.chkAlleCaption = text(7);
    m_view.cancelCaption = text(8);
    // Must come before compute(): it clears a selection whose row can no longer be ordered, so
    // that such a row is not priced.
    applyRowAndCreditRule();
    for (Option o : {optFull, optList, optLogo, optShort})
        if (m_view.selected == o) {
            compute(o);
            break;
        }
    // Whether an invoice line shows follows the amounts after the recomputation too, so
    // that an amount to be invoiced is never hidden.
    applyInvoiceVisibility();
}

void PaymentPresenter::applyRowAndCreditRule() {
    // A credit below zero switches to the compact layout, which hides credit and link; a credit of
    // zero only brings up the invoice line. An unreadable credit changes nothing here.
    if (const auto c = ReadAmount(m_view.priceContingent, m_language)) {
        if (*c < Currency()) {
            m_view.compact = true;
            m_view.heightTwips = 5150;
            m_view.rechnungVisible = true;
        } else if (*c == Currency()) {
            m_view.rechnungVisible = true;
        }
        // The compact layout of an account without credit stays while the instance lives.
        m_view.contingentVisible = m_view.linkVisible = !m_view.compact;
    }
    // The constructor leaves m_url empty unless the address starts with https, and then there is
    // no page to link to.
    if (m_url.isEmpty()) m_view.linkVisible = false;
    for (Option o : {optAehnlich, optLogo, optFull, optList, optShort}) {
        Row& r = m_view.rows[o];
        // A leading "-" marks a row without a usable price, be it a bare dash or a negative
        // amount.
        if (r.total.startsWith(u'-') || !m_unavailable[o].isEmpty()) {
            r.pricesVisible = false;
            r.optionEnabled = false;
            // The reason a row cannot be ordered stays readable.
            r.descriptionEnabled = !m_unavailable[o].isEmpty();
            if (o == optAehnlich) m_view.aehnlichSelected = false;
            else if (m_view.selected == o) m_view.selected = optNone;
            continue;
        }
        r.pricesVisible = true;
        r.descriptionEnabled = r.optionEnabled = true;
        // The row's own count goes before lAnzPay: a total of 30.00 with {3, 5} gives a unit price
        // of 10.00. A zero count, an unreadable total or a failed conversion leaves the old unit
        // text.
        const qint32 divisor = m_rowAnzPay[o] ? m_rowAnzPay[o]->first : lAnzPay;
        if (divisor == 0) continue;
        if (const auto p = ReadAmount(r.total, m_language)) {
            try {
                r.unit = Amount(Currency::fromDouble(p->toDouble() / divisor), m_language);
            } catch (const RuntimeError&) {
            }
        }
    }
    applyInvoiceVisibility();
}

void PaymentPresenter::applyInvoiceVisibility() {
    const auto r = ReadAmount(m_view.priceRechnung, m_language);
    const auto c = ReadAmount(m_view.priceContingent, m_language);
    // The line is hidden only for a zero invoice with credit above zero; if either text is
    // unreadable, the earlier visibility stays.
    if (r && c) m_view.rechnungVisible = !(*r == Currency() && *c > Currency());
}

void PaymentPresenter::compute(Option row) {
    const auto p = ReadAmount(m_view.rows[row].total, m_language);
    const auto c = ReadAmount(m_view.priceContingent, m_language);
    if (!p || !c) return;
    const Currency zero;
    // With a credit of 50, a price of 20 leaves 30 and invoices 0, and a price of 70 leaves 0 and
    // invoices 20. A price of exactly 50 takes the third branch and gives 0 for both. Without
    // positive credit the whole price is invoiced and the remaining credit's text is not touched.
    if (*p <= zero) {
        m_view.priceContingentNeu = Amount(*c, m_language);
        m_view.priceRechnung = Amount(zero, m_language);
    } else if (*c - *p > zero) {
        m_view.priceContingentNeu = Amount(*c - *p, m_language);
        m_view.priceRechnung = Amount(zero, m_language);
    } else if (*c > zero) {
        m_view.priceContingentNeu = Amount(zero, m_language);
        m_view.priceRechnung = Amount(*p - *c, m_language);
    } else {
        m_view.priceRechnung = Amount(*p, m_language);
    }
}

void PaymentPresenter::Click(Option option) {
    if (option <= optNone || option >= kOptions || !m_view.rows[option].optionEnabled) return;
    if (option == optAehnlich) m_view.aehnlichSelected = true;
    else m_view.selected = option;
    compute(option);
    applyInvoiceVisibility();
}

PaymentPresenter::Option PaymentPresenter::chosenFormat() const { return m_view.selected; }

std::optional<qint32> PaymentPresenter::Lieferformat(qint16 registerIndex) const {
    switch (m_view.selected) {
    case optList: return 2;
    case optShort: return 3;
    case optFull: return 4;
    case optLogo: return 5;
    default: break;
    }
    // Reached only when no ordinary row is selected. A similarity order gets the same 4 as optFull
    // above register index 100, otherwise -1.
    if (m_view.aehnlichSelected) return registerIndex > 100 ? 4 : -1;
    return std::nullopt;
}

void PaymentPresenter::hide() {
    const QString zero = Amount(Currency(), m_language);
    m_view.priceContingent = m_view.priceContingentNeu = m_view.priceRechnung = zero;
    for (Option o : {optFull, optList, optLogo, optShort}) m_view.rows[o].total = m_view.rows[o].unit = zero;
    modGebietsschema::ResetGebietsschema();
    m_hidden = true;
}

bool PaymentPresenter::cmdOK_Click() {
    bAlle = !m_view.chkAlle;
    bCancel = false;
    // Without a choice, OK is accepted only if bTotal is set and chkAlle is ticked, as bAlle is
    // the negation of chkAlle. A refusal skips hide(), so the amounts stay, but bAlle and bCancel
    // are already set.
    if (m_view.selected == optNone && !m_view.aehnlichSelected && !(bTotal && !bAlle)) {
        errorPrompt().ask(text(0), text(12), PromptButtons::OK, PromptIcon::Exclamation);
        return false;
    }
    hide();
    return true;
}

void PaymentPresenter::cmdCancel_Click() {
    bAlle = false;
    bCancel = true;
    hide();
}

} // namespace hvx
