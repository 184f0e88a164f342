#include <gmock/gmock.h>

#include <QByteArray>

int main(int argc, char** argv) {
    qputenv("TZ", "America/Montevideo");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
