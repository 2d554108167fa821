// The payment and delivery-format dialog: its figures as a table, its headers, OK without
// a format, and the real dialog as the user sees it.
#include "main/online/PaymentPresenter.h"
#include "main/online/dlgPayment.h"

#include "../support/PromptScope.h"
#include "../support/Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace hvx;
using P = PaymentPresenter;

namespace {

Currency eur(double v) { return Currency::fromDouble(v); }

std::unique_ptr<P> identical(double credit, double total, qint32 anzPay = 4, const QString& language = "DE") {
    auto p = std::make_unique<P>(language, QStringLiteral("https://www.vantrel.de"), QStringLiteral("ab&c 1"));
    p->lAnzahl = 12;
    p->lAnzPay = anzPay;
    p->iSearchTyp = 1;
    p->sLand = QStringLiteral("Deutsche Marken");
    p->setContingent(eur(credit));
    p->setRechnung(Currency());
    p->setPrice(P::optList, eur(total));
    p->setPrice(P::optShort, eur(total));
    p->setPrice(P::optFull, eur(total));
    p->setPrice(P::optLogo, eur(-1));
    p->Form_Activate();
    return p;
}

} // namespace

TEST(PaymentPresenterTest, ChoosingARowComputesCreditAfterAndInvoice) {
    struct Case {
        double credit, total;
        const char *after, *invoice;
        bool invoiceShown;
    } cases[] = {
        {12, 20, "0,00 €", "8,00 €", true},
        {30, 20, "10,00 €", "0,00 €", false},
        {20, 20, "0,00 €", "0,00 €", false},
        {0, 20, "0,00 €", "20,00 €", true},
        {30, 0, "30,00 €", "0,00 €", false},
        {-1, 20, "-1,00 €", "20,00 €", true},
        {1234567, 0.5, "1.234.566,50 €", "0,00 €", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credit);
        auto p = identical(c.credit, c.total);
        p->Click(P::optList);
        EXPECT_EQ(p->view().priceContingentNeu, QString::fromUtf8(c.after));
        EXPECT_EQ(p->view().priceRechnung, QString::fromUtf8(c.invoice));
        // Shown whenever there is something to invoice, also after the choice.
        EXPECT_EQ(p->view().rechnungVisible, c.invoiceShown);
    }
}

TEST(PaymentPresenterTest, CreditDecidesWhatShowsAndANegativeOneMakesTheDialogCompact) {
    struct Case {
        double credit;
        bool credit_, link, invoice, compact;
        int height;
    } cases[] = {
        {0, true, true, true, false, 5370},
        {12, true, true, false, false, 5370},
        {-1, false, false, true, true, 5150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credit);
        auto p = identical(c.credit, 20);
        EXPECT_EQ(p->view().contingentVisible, c.credit_);
        EXPECT_EQ(p->view().linkVisible, c.link);
        EXPECT_EQ(p->view().rechnungVisible, c.invoice);
        EXPECT_EQ(p->view().compact, c.compact);
        EXPECT_EQ(p->view().heightTwips, c.height);
    }
    // The compact layout stays while the instance lives.
    auto p = identical(-1, 20);
    p->setContingent(eur(5));
    p->Form_Activate();
    EXPECT_TRUE(p->view().compact);
    EXPECT_FALSE(p->view().contingentVisible);
}

TEST(PaymentPresenterTest, UnitPricesAndRowsWithoutAPrice) {
    auto p = identical(50, 10, 4);
    EXPECT_EQ(p->view().rows[P::optList].unit, QStringLiteral("2,50 €"));
    EXPECT_EQ(p->view().rows[P::optList].option, QStringLiteral("4 x Listenformat"));
    const P::Row& logo = p->view().rows[P::optLogo];
    EXPECT_FALSE(logo.optionEnabled);
    EXPECT_FALSE(logo.descriptionEnabled);
    EXPECT_FALSE(logo.pricesVisible);
    p->Click(P::optLogo); // a disabled row cannot be chosen
    EXPECT_EQ(p->view().selected, P::optNone);
    // Nothing to pay: the unit prices keep what they showed.
    p->lAnzPay = 0;
    p->setPrice(P::optList, eur(20));
    p->Form_Activate();
    EXPECT_EQ(p->view().rows[P::optList].unit, QStringLiteral("2,50 €"));
    // A chosen row whose price goes negative is deselected.
    p->Click(P::optShort);
    p->setPrice(P::optShort, eur(-1));
    p->Form_Activate();
    EXPECT_EQ(p->view().selected, P::optNone);
}

// A row priced for a part of the order's marks (the logos of the marks that can have one)
// counts them among the order's and divides its own total by its own count; choosing it
// takes its total. The other rows stay with the order's count.
TEST(PaymentPresenterTest, ARowForAPartOfTheMarks) {
    struct Case {
        const char* language;
        qint32 pay, of;
        double total;
        const char *option, *unit, *after;
    } cases[] = {
        {"DE", 1, 3, 0.20, "1 von 3 x nur Logo", "0,20 €", "49,80 €"},
        {"EN", 1, 3, 0.20, "1 of 3 x Image only", "0.20 €", "49.80 €"},
        {"DE", 2, 5, 0.50, "2 von 5 x nur Logo", "0,25 €", "49,50 €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + std::to_string(c.pay));
        auto p = identical(50, 10, c.of, c.language);
        p->setPrice(P::optLogo, eur(c.total));
        p->setRowAnzPay(P::optLogo, c.pay, c.of);
        p->Form_Activate();
        const P::Row& logo = p->view().rows[P::optLogo];
        EXPECT_EQ(logo.option, QString::fromUtf8(c.option));
        EXPECT_EQ(logo.unit, QString::fromUtf8(c.unit));
        EXPECT_TRUE(logo.optionEnabled);
        EXPECT_EQ(p->view().rows[P::optList].option.section(u' ', 0, 1), QString::number(c.of) + " x");
        p->Click(P::optLogo);
        EXPECT_EQ(p->view().priceContingentNeu, QString::fromUtf8(c.after));
    }
}

TEST(PaymentPresenterTest, Headers) {
    struct Case {
        qint16 typ;
        qint32 anzahl;
        const char *land, *header, *language;
        const char* aehnlichOption;
    } cases[] = {
        {1, 12, "Identitätsrecherche", "Identitätsrecherche - 12 Treffer", "DE", ""},
        {1, 12, "Deutsche Marken", "Identitätsrecherche - Deutsche Marken", "DE", ""},
        {1, 7, "Identical search", "Identical search - 7 Hit(s)", "EN", ""},
        {2, 1, "DE Deutsche Marken", "Ähnlichkeitsrecherche für DE Deutsche Marken", "DE", "3 x DE-Ähnlichkeitsrecherche"},
        {2, 4, "Ähnlichkeitsrecherche", "Ähnlichkeitsrecherche für 4 Bestände", "DE", "3 x Ähnlichkeitsrecherche"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        P p(QString::fromLatin1(c.language), QStringLiteral("https://www.vantrel.de"), QString());
        p.iSearchTyp = c.typ;
        p.lAnzahl = c.anzahl;
        p.lAnzPay = 3;
        p.sLand = QString::fromUtf8(c.land);
        p.Form_Activate();
        EXPECT_EQ(p.view().header, QString::fromUtf8(c.header));
        EXPECT_EQ(p.view().aehnlich, c.typ == 2);
        if (c.typ == 2) {
            EXPECT_EQ(p.view().rows[P::optAehnlich].option, QString::fromUtf8(c.aehnlichOption));
        }
    }
    // The update of hits prefixes the caller's header once.
    P u(QStringLiteral("DE"), QString(), QString());
    u.setHeader(QStringLiteral("Deutsche Marken"));
    u.Form_Activate();
    EXPECT_EQ(u.view().header, QStringLiteral("Markenaktualisierung: Deutsche Marken"));
    u.Form_Activate();
    EXPECT_EQ(u.view().header, QStringLiteral("Markenaktualisierung: Deutsche Marken"));
    P blank(QStringLiteral("DE"), QString(), QString());
    blank.Form_Activate();
    EXPECT_EQ(blank.view().header, QStringLiteral("Markenaktualisierung"));
}

TEST(PaymentPresenterTest, OkCancelAndTheChosenFormat) {
    testsupport::PromptScope scope;
    auto p = identical(50, 10);
    p->setChkAlle(true);
    EXPECT_FALSE(p->cmdOK_Click());
    ASSERT_EQ(scope.prompt->requests().size(), 1);
    EXPECT_EQ(scope.prompt->requests().first().text, QStringLiteral("Wählen Sie ein Format"));
    EXPECT_EQ(scope.prompt->requests().first().title, QStringLiteral("Vantrel - Formatauswahl"));
    EXPECT_FALSE(p->hidden());
    // The calculation run with the box ticked is accepted without a format.
    p->bTotal = true;
    EXPECT_TRUE(p->cmdOK_Click());
    EXPECT_FALSE(p->bAlle);
    EXPECT_FALSE(p->Lieferformat(15).has_value());

    auto q = identical(50, 10);
    q->Click(P::optShort);
    EXPECT_TRUE(q->cmdOK_Click());
    EXPECT_TRUE(q->bAlle); // the box was not ticked
    EXPECT_FALSE(q->bCancel);
    EXPECT_EQ(q->Lieferformat(15), 3);
    EXPECT_EQ(q->view().priceContingent, QStringLiteral("0,00 €"));
    // Shown again for the next register, the choice stays and the figures follow the new captions.
    q->setContingent(eur(8));
    q->setPrice(P::optShort, eur(10));
    q->Form_Activate();
    EXPECT_EQ(q->view().priceRechnung, QStringLiteral("2,00 €"));
    q->cmdCancel_Click();
    EXPECT_TRUE(q->bCancel);
    EXPECT_FALSE(q->bAlle);

    P s(QStringLiteral("DE"), QString(), QString());
    s.iSearchTyp = 2;
    s.lAnzPay = 1;
    s.setPrice(P::optAehnlich, eur(5));
    s.Form_Activate();
    s.Click(P::optAehnlich);
    EXPECT_EQ(s.Lieferformat(15), -1);
    EXPECT_EQ(s.Lieferformat(120), 4);
}

// An amount is written and read back in the program language's form; a caption in the
// other language's form does not pass for a different amount.
TEST(PaymentPresenterTest, AmountsFollowTheProgramLanguage) {
    struct Case {
        const char* language;
        double value;
        const char* caption;
    };
    const Case cases[] = {
        {"DE", 1234.5, "1.234,50 €"}, {"EN", 1234.5, "1,234.50 €"}, {"", 0.2, "0,20 €"},
        {"EN", 0.2, "0.20 €"},        {"DE", -3, "-3,00 €"},        {"EN", 1000000, "1,000,000.00 €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.caption);
        const QString language = QString::fromLatin1(c.language);
        EXPECT_EQ(P::Amount(Currency::fromDouble(c.value), language), QString::fromUtf8(c.caption));
        const auto back = P::ReadAmount(QString::fromUtf8(c.caption), language);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->toDouble(), c.value);
    }
    EXPECT_NE(P::ReadAmount(QStringLiteral("1.234,50 €"), QStringLiteral("EN")),
              std::optional<Currency>(Currency::fromDouble(1234.5)));
}

TEST(PaymentPresenterTest, TopUpLinkIsHttpsOnlyAndEncodesTheAccountCode) {
    EXPECT_EQ(P("DE", "https://www.vantrel.de", "ab&c 1").url(),
              QStringLiteral("https://www.vantrel.de/selfcare/OrderForm.aspx?FC=ab%26c%201"));
    P plain("DE", "http://www.vantrel.de", "x");
    EXPECT_TRUE(plain.url().isEmpty());
    plain.setContingent(eur(0));
    plain.Form_Activate();
    EXPECT_FALSE(plain.view().linkVisible);
}

TEST(PaymentDialogTest, TheUserChoosesAFormatAndConfirms) {
    for (const char* language : {"DE", "EN"}) {
        for (double credit : {12.0, -1.0}) {
            auto p = identical(credit, 20, 4, QString::fromLatin1(language));
            QString opened;
            dlgPayment d(*p, [&](const QString& url) { opened = url; });
            d.refresh();
            d.show();
            QTest::mouseClick(d.option(P::optList), Qt::LeftButton, {}, QPoint(5, 8));
            EXPECT_TRUE(d.option(P::optList)->isChecked());
            EXPECT_FALSE(d.option(P::optLogo)->isEnabled());
            // Amounts in the program language's form, as the credit label shows them.
            const bool en = QLatin1String(language) == QLatin1String("EN");
            if (credit > 0) {
                EXPECT_EQ(d.lblPriceContingentNeu()->text(), en ? QStringLiteral("0.00 €") : QStringLiteral("0,00 €"));
                EXPECT_EQ(d.lblPriceRechnung()->text(), en ? QStringLiteral("8.00 €") : QStringLiteral("8,00 €"));
                EXPECT_TRUE(d.vbwGuthaben()->isVisible());
                EXPECT_EQ(d.height(), 358);
            } else {
                EXPECT_EQ(d.lblPriceRechnung()->text(), en ? QStringLiteral("20.00 €") : QStringLiteral("20,00 €"));
                EXPECT_FALSE(d.vbwGuthaben()->isVisible());
                EXPECT_EQ(d.height(), 343);
            }
            // Every text shows whole: a line fits its control, a wrapped text its height.
            for (QWidget* w : d.findChildren<QWidget*>()) {
                if (!w->isVisibleTo(&d)) continue;
                const auto* l = qobject_cast<QLabel*>(w);
                const bool fits = l && l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                                     : w->sizeHint().width() <= w->width();
                if (l || qobject_cast<QAbstractButton*>(w)) {
                    EXPECT_TRUE(fits) << w->objectName().toStdString();
                }
            }
            testsupport::screenshot(&d, QStringLiteral("dlgPayment_%1_%2").arg(QString::fromLatin1(language),
                                                                                credit > 0 ? "normal" : "compact"));
            QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
            EXPECT_TRUE(p->hidden());
            EXPECT_FALSE(p->bCancel);
            EXPECT_EQ(p->Lieferformat(15), 2);
        }
    }
}
