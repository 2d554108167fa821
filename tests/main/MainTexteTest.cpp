/*
 * Checks the text lookups by number and language code, and the writing of an image as RTF. The
 * lookups differ in what they do with a language they don't know, so each has its own cases for
 * that. A number without a text gives an empty string in all three.
 */
#include "main/core/modRTFImage.h"
#include "main/core/modTexte.h"

#include <gtest/gtest.h>

namespace mt = hvx::vantrel::modTexte;

// No language means German, and blanks around the code are ignored. Case counts, though: "en"
// gives an empty text just as "FR" does.
TEST(MainModTexteTest, Labels) {
    EXPECT_EQ(mt::FeldText(80, QString()), QStringLiteral("Waren und Dienstleistungen (automatische Übersetzung):"));
    EXPECT_EQ(mt::FeldText(80, QStringLiteral(" EN ")),
              QStringLiteral("Goods and services (automatic computer translation):"));
    EXPECT_EQ(mt::FeldText(80, QStringLiteral("en")), QString());
    EXPECT_EQ(mt::FeldText(80, QStringLiteral("FR")), QString());
    EXPECT_EQ(mt::FeldText(10, QStringLiteral("DE")), QString());
}

TEST(MainModTexteTest, StatusTexts) {
    EXPECT_EQ(mt::StatusText(93, QStringLiteral("DE")), QStringLiteral("Eintragung nicht möglich"));
    EXPECT_EQ(mt::StatusText(93, QStringLiteral("EN")), QStringLiteral("Deleted"));
    EXPECT_EQ(mt::StatusText(91, QStringLiteral("DE")), QStringLiteral("Löschung"));
    // Unlike FeldText(), a language that is unknown or empty gets the English text here.
    EXPECT_EQ(mt::StatusText(10, QStringLiteral("FR")), QStringLiteral("Application"));
    EXPECT_EQ(mt::StatusText(10, QString()), QStringLiteral("Application"));
    EXPECT_EQ(mt::StatusText(12, QStringLiteral("DE")), QString());
}

TEST(MainModTexteTest, ColumnHeaders) {
    EXPECT_EQ(mt::SpaltenText(4, QStringLiteral("DE")), QStringLiteral("Plz / Ort"));
    EXPECT_EQ(mt::SpaltenText(41, QStringLiteral("EN")), QStringLiteral("Hit"));
    EXPECT_EQ(mt::SpaltenText(13, QStringLiteral("EN")), QStringLiteral("Titel"));
    EXPECT_EQ(mt::SpaltenText(1, QString()), QString());
    EXPECT_EQ(mt::SpaltenText(25, QStringLiteral("DE")), QString());
    // Zero and negative numbers are valid input and give an empty header, like the gap at 25.
    EXPECT_EQ(mt::SpaltenText(0, QStringLiteral("EN")), QString());
    EXPECT_EQ(mt::SpaltenText(-2, QStringLiteral("DE")), QString());
}

TEST(MainModRTFImageTest, ScaleChangesOnlyTheScale) {
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString normal = hvx::modRTFImage::PictureToRTF(logo, 100);
    const QString doubled = hvx::modRTFImage::PictureToRTF(logo, 200);
    EXPECT_TRUE(normal.startsWith(QStringLiteral("{\\rtf1\\ansi{\\pict\\picscalex100\\picscaley100")));
    // The goal size is in twips at 15 per pixel: 100 x 50 pixels give 1500 x 750, whatever the
    // scale.
    EXPECT_TRUE(normal.contains(QStringLiteral("\\picwgoal1500\\pichgoal750\\wmetafile8 ")));
    EXPECT_TRUE(doubled.startsWith(QStringLiteral("{\\rtf1\\ansi{\\pict\\picscalex200\\picscaley200")));
    // The search for "\picw" skips the scale words before it, so everything from the size onwards
    // has to be identical.
    EXPECT_EQ(normal.mid(normal.indexOf(QStringLiteral("\\picw"))), doubled.mid(doubled.indexOf(QStringLiteral("\\picw"))));
    EXPECT_EQ(normal, hvx::modRTFImage::PictureToRTF(logo, 100));
}
