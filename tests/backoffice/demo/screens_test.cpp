#include "tests/support/display_sizes.hpp"
#include "tests/support/office/office_test.hpp"
#include "tools/demo/demo.hpp"

#include <QTemporaryDir>

namespace {

/// Every form and prompt of the back office, as it first shows on the demo shop at the sizes a display may have.
class Screens : public OfficeTest, public testing::WithParamInterface<QSize> {
protected:
    Screens() { demo::create(seed::Shop(context), folder.path()); }
    ~Screens() override { clerk.walksAway(); }

    /// What a clerk could not read whole, and the keys that the strip offers for a command whose button is dimmed.
    QStringList faults() const {
        const ui::Sight seen = clerk.sight();
        QStringList found;
        for (const QString& text : seen.cut)
            found << "cut: \"" + text + '"';
        for (const QString& box : seen.keys) {
            if (seen.dimmed.contains(box.section(' ', 1)))
                found << "offered while its button is dimmed: " + box;
        }
        return found;
    }

    QTemporaryDir folder;
};

TEST_P(Screens, ShowEveryTextWholeAndOfferOnlyWhatCanBeDone) {
    const QSize size = GetParam();
    QStringList faulty;
    for (const QString& module : modules.names()) {
        clerk.starts([&] { office.open(module); });
        const QString title = desk.front()->title();
        clerk.sees(title).display(size);
        for (const QString& fault : faults())
            faulty << module + ": " + fault;
        for (int back = 0; back < 8 && clerk.running(); ++back) {
            clerk.sees(desk.front()->title());
            clerk.press(Esc);
        }
        clerk.isDone();
    }
    faulty.removeDuplicates();
    EXPECT_THAT(faulty, testing::IsEmpty()) << faulty.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Displays, Screens, displaySizes(), displayName);

} // namespace
