#include <gmock/gmock.h>

#include <QByteArray>
#include <QFile>

namespace {

/// Appends a line for each skipped test to the file that TEST_SKIPS names, with the engine and the test's reason, so
/// that the end of a run can say how many were skipped and why.
class SkipRecorder final : public testing::EmptyTestEventListener {
public:
    explicit SkipRecorder(QString path) : path_(std::move(path)) {}

private:
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.skipped())
            reason_ = QByteArray(result.message()).simplified();
    }

    void OnTestEnd(const testing::TestInfo& test) override {
        if (!test.result()->Skipped()) {
            reason_.clear();
            return;
        }
        const QByteArray line = qgetenv("TEST_ENGINE") + '\t' + test.test_suite_name() + '.' + test.name() + '\t' +
                                (reason_.isEmpty() ? QByteArray("no reason given") : reason_) + '\n';
        reason_.clear();
        // One write of one line at the end of the file, as the runs of every test program share it.
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line);
    }

    QString path_;
    QByteArray reason_;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "America/Montevideo");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleMock(&argc, argv);
    if (const QString skips = qEnvironmentVariable("TEST_SKIPS"); !skips.isEmpty())
        testing::UnitTest::GetInstance()->listeners().Append(new SkipRecorder(skips));
    return RUN_ALL_TESTS();
}
