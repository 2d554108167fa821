#pragma once
// The payment and delivery-format dialog without its window. A caller (the paid online
// search, the update of hits) writes the counts and the price captions, shows the dialog
// through a PaymentPort and reads back bCancel, bAlle and the chosen option. The dialog
// never talks to the server: it derives unit prices, the credit after the purchase and
// the amount to be invoiced from the captions the caller wrote, as the user sees them.
//
// Amounts are captions "#,###,##0.00 €" in the program language's form (German "1.234,50 €",
// English "1,234.50 €"), as every other amount the program shows; a caption that does not read as an amount leaves the step that needed it undone, as a
// failing step of the row and credit rule is skipped.
//
// One instance lives from the caller's first write (Load) until the caller drops it; the
// chosen option, the captions and the compact layout stay while it is hidden.

#include "platform/Currency.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace hvx {

class PaymentPresenter;

// How a caller shows the dialog modally. The program's port shows dlgPayment; a batch
// run's declines whatever has to be paid, so nothing is bought unattended.
class PaymentPort {
public:
    virtual ~PaymentPort() = default;
    // Returns when the dialog has hidden itself (OK accepted or Cancel).
    virtual void Show(PaymentPresenter& dialog) = 0;
};

// The port of runs without anyone to ask: Cancel.
class DecliningPaymentPort : public PaymentPort {
public:
    void Show(PaymentPresenter& dialog) override;
};

class PaymentPresenter {
public:
    // The option buttons; optNone is the invisible one selected at load.
    enum Option { optNone, optList, optShort, optFull, optLogo, optAehnlich, kOptions };

    struct Row {
        QString option;       // the option button's caption
        QString description;  // lblList, lblShort, ...
        QString total;        // lblPriceList, ... (the caller's caption)
        QString unit;         // lblPriceList_E, ...
        bool optionEnabled = true;
        bool descriptionEnabled = true;
        bool visible = true;      // option and description
        bool pricesVisible = true; // unit and total labels
    };
    struct View {
        QString caption;    // window caption
        QString header;     // lblHeader
        QString formatHead; // lblHeader2 / lblHeader3
        QString einzelpreis, gesamtpreis, contingent, contingentNeu, rechnung, link, chkAlleCaption, cancelCaption;
        QString priceContingent, priceContingentNeu, priceRechnung;
        bool contingentVisible = true; // the four credit labels
        bool linkVisible = true;
        bool rechnungVisible = true;   // the two invoice labels
        bool aehnlich = false;         // fraAehnlich shown in place of fraIdentisch
        bool compact = false;          // the layout of an account without credit
        int heightTwips = 5370;
        bool chkAlleVisible = true;
        bool chkAlle = false;          // ticked
        std::array<Row, kOptions> rows;
        Option selected = optNone;  // of the identical frame's group (optNone: none)
        bool aehnlichSelected = false; // optAehnlich, alone in its frame
    };

    // Load: the texts in the program language, nothing chosen. `product` is the vendor's
    // web site (https only); `kontocode` the account code for the top-up link.
    PaymentPresenter(const QString& language, const QString& product, const QString& kontocode);

    // ---- the caller's variables ----
    qint32 lAnzahl = 0;
    qint32 lAnzPay = 0;
    qint16 iSearchTyp = 0; // 0 update of hits, 1 identical, 2 similarity
    QString sLand;
    bool bAlle = false;
    bool bCancel = true;
    bool bTotal = false;

    // ---- the caller's captions ----
    void setHeader(const QString& header) { m_view.header = header; }
    void setPrice(Option row, Currency total) { m_view.rows[row].total = Amount(total, m_language); }
    void setContingent(Currency credit);           // before and after
    void setRechnung(Currency amount) { m_view.priceRechnung = Amount(amount, m_language); }
    void setChkAlleVisible(bool on) { m_view.chkAlleVisible = on; }
    void setChkAlle(bool ticked) { m_view.chkAlle = ticked; }
    // The row cannot be ordered (a logo of marks known to have none): its option is off,
    // its prices hidden, and its description says `why`.
    void setUnavailable(Option row, const QString& why) { m_unavailable[row] = why; }
    // The row is priced for `pay` of the `of` marks of the order (a logo of the marks that
    // can have one): its option caption counts them ("1 von 3 x nur Logo", "1 of 3 x Image
    // only") and its unit price divides its total by `pay` in place of lAnzPay.
    void setRowAnzPay(Option row, qint32 pay, qint32 of) { m_rowAnzPay[row] = std::pair{pay, of}; }

    // ---- the window's events ----
    void Form_Activate();      // at every Show
    void Click(Option option); // the user picks a row
    // OK: false when the warning was shown and the dialog stays open.
    bool cmdOK_Click();
    void cmdCancel_Click();
    // True when the dialog has hidden itself since the last Form_Activate.
    bool hidden() const { return m_hidden; }

    const View& view() const { return m_view; }
    QString url() const { return m_url; }
    // The first selected option among list, short, full, logo (the order callers read).
    Option chosenFormat() const;
    // The delivery format of the chosen option: 2 list, 3 short, 4 full, 5 logo, -1
    // similarity (4 for a register index above 100); nullopt with none chosen.
    std::optional<qint32> Lieferformat(qint16 registerIndex) const;

    // "#,###,##0.00 €" in the form of `language` ("EN" English, any other German).
    static QString Amount(Currency value, const QString& language = {});
    // The amount a caption in the form of `language` shows; nullopt when it is none.
    static std::optional<Currency> ReadAmount(const QString& caption, const QString& language = {});

private:
    QString text(int nr) const;
    void prepareRow(Option row);
    void applyRowAndCreditRule();
    void applyInvoiceVisibility();
    void compute(Option row);
    void hide();

    QString m_language;
    QString m_url;
    View m_view;
    std::array<QString, kOptions> m_unavailable;
    std::array<std::optional<std::pair<qint32, qint32>>, kOptions> m_rowAnzPay;
    bool m_hidden = false;
};

} // namespace hvx
