#pragma once
#include "ground/ui/desk.hpp"
#include "ground/ui/frame.hpp"

namespace ui {

/// A screen for as long as it is on its desk's stack: it takes the keys from the queue and gives them their meaning.
class Showing {
public:
    explicit Showing(Screen& screen);
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;
    ~Showing();

    void run();
    void refresh(bool inFront, bool busy = false);
    void describe(Sight& sight) const;
    Screen& screen() const { return screen_; }
    int serial() const { return serial_; }

private:
    void buildFrame();
    void settle();
    void runTimers();
    std::optional<Desk::Duration> nextTimer() const;

    void handle(const Keystroke& stroke);
    bool runCommand(Key key);
    bool runListKey(Key key);
    void runDefault(Key key);
    void leaveForward(Key key);
    void openChoice(ChoiceField& choice);
    bool moveFocus(Control& control);
    bool storeEdit();
    ListModel* focusedList() const;
    Field* focusedField() const;

    Screen& screen_;
    Desk& desk_;
    int serial_;
    std::unique_ptr<Frame> frame_;
    std::vector<int> loadsSeen_;
    bool clicking_ = false;
};

} // namespace ui
