/*
 * Puts its own message handler in place of the current one and collects each text until it is
 * destroyed. The handler is a plain function without an object, so it finds the list through
 * static members.
 */
#pragma once

#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

/// What Qt writes to the program's output while it lives, from any thread.
class QtMessages {
public:
    QtMessages() {
        {
            const std::lock_guard lock(mutex_);
            heard_ = &said_;
        }
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            const std::lock_guard lock(mutex_);
            if (heard_ != nullptr)
                heard_->push_back(text.toStdString());
        });
    }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;
    ~QtMessages() {
        qInstallMessageHandler(previous_);
        // Another thread may still be inside the handler: the lock waits for it, and the null
        // stops one that comes later.
        const std::lock_guard lock(mutex_);
        heard_ = nullptr;
    }

    [[nodiscard]] std::vector<std::string> said() const {
        const std::lock_guard lock(mutex_);
        return said_;
    }

private:
    static inline std::mutex mutex_;
    static inline std::vector<std::string>* heard_ = nullptr;
    std::vector<std::string> said_;
    QtMessageHandler previous_ = nullptr;
};
