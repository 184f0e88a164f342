#include "ground/cfe/qr.hpp"
#include "tests/support/fiscal/judges.hpp"
#include "tests/support/printers.hpp"

#include <QTemporaryDir>

namespace cfe {
namespace {

TEST(QrBitmap, ReplacesTheFileAndSucceedsOnlyWithAPictureOfItsOwn) {
    const QTemporaryDir folder;
    const QString file = folder.filePath("qr.bmp");
    ASSERT_TRUE(xQRBitMap("first", file) && xQRBitMap("second,A+/=", file));
    EXPECT_EQ(judges::readCode(file), "second,A+/=");

    EXPECT_FALSE(xQRBitMap(QString(8000, 'x'), file));
    EXPECT_FALSE(xQRBitMap("text", folder.filePath("missing/qr.bmp")));
}

} // namespace
} // namespace cfe
