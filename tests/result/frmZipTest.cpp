/*
 * Checks that the shared frmZip object keeps a positive error number with its text, and that a
 * later 0 or negative number does not overwrite them.
 */
#include "result/files/frmZip.h"

#include <gtest/gtest.h>

using namespace hvx;

TEST(frmZip, KeepsOnlyErrorsAboveZero) {
    frmZip& z = frmZip::instance();
    z.onError(21, QStringLiteral("beschädigt"));
    z.onError(0, QStringLiteral("nichts"));
    z.onError(-3, QStringLiteral("negativ"));
    EXPECT_EQ(z.m_Error, 21);
    EXPECT_EQ(z.m_ErrorDescription, QString::fromUtf8("beschädigt"));
    EXPECT_TRUE(z.GetSystemTempFolder().endsWith(u'/'));
    QString packed;
    EXPECT_FALSE(z.BWZlib().ZlibUncompress(QStringLiteral("kein Marker"), packed));
    EXPECT_EQ(z.BWZlib().LastError(), 20);
}
