/*
 * Reads back a picture that writeQrBitmap made over an earlier one, and checks two calls that must
 * report failure.
 */
#include "ground/cfe/qr.hpp"
#include "tests/support/fiscal/judges.hpp"
#include "tests/support/printers.hpp"

#include <QTemporaryDir>

namespace cfe {
namespace {

TEST(QrBitmap, ReplacesTheFileAndSucceedsOnlyWithAPictureOfItsOwn) {
    const QTemporaryDir folder;
    const QString file = folder.filePath("qr.bmp");
    ASSERT_TRUE(writeQrBitmap("first", file) && writeQrBitmap("second,A+/=", file));
    EXPECT_EQ(judges::readCode(file), "second,A+/=");

    // No QR code holds 8000 characters; the limit is 7089 digits, and fewer letters.
    EXPECT_FALSE(writeQrBitmap(QString(8000, 'x'), file));
    EXPECT_FALSE(writeQrBitmap("text", folder.filePath("missing/qr.bmp")));
}

} // namespace
} // namespace cfe
