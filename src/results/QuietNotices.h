#pragma once

#include "UserNotification.h"

// This thread's notices are dropped while the guard lives, for a caller that
// names what failed once at the end instead of in one box per message.
// Questions still reach the user.
class QuietNotices final : public UserNotification {
public:
    QuietNotices() : previous_(Notifier()), guard_(*this) {}
    void Show(const Notice&) override {}
    Answer Ask(const Question& question) override { return previous_.Ask(question); }

private:
    UserNotification& previous_;
    ScopedThreadNotifier guard_;
};
