/*
 * Chooses where notices and questions go: this thread's guard notifier first, then the
 * process-wide installed one, then a built-in one that prints to stderr. Guards save the previous
 * choice and restore it when they end, so nested guards unwind in order.
 */
#include "UserNotification.h"

#include <atomic>
#include <cstdio>

namespace {

class StderrNotification final : public UserNotification {
public:
    void Show(const Notice& notice) override
    {
        std::fprintf(stderr, "[%s] %s\n", notice.caption.c_str(), notice.text.c_str());
    }

    Answer Ask(const Question& question) override
    {
        std::fprintf(stderr, "[%s] %s\n", question.caption.c_str(), question.text.c_str());
        // Nothing is read from the user; the question's own default is the answer.
        return question.defaultAnswer;
    }
};

StderrNotification defaultNotifier;
std::atomic<UserNotification*> installed{nullptr};
thread_local UserNotification* threadNotifier = nullptr;

} // namespace

UserNotification& Notifier()
{
    if (threadNotifier)
        return *threadNotifier;
    // Atomic, so any thread may read it while another installs a notifier.
    UserNotification* current = installed.load();
    return current ? *current : defaultNotifier;
}

void InstallNotifier(UserNotification* notifier)
{
    installed.store(notifier);
}

void ShowMessage(const std::string& text)
{
    Notifier().Show(Notice{text});
}

Answer AskQuestion(const std::string& text, Answer defaultAnswer)
{
    Question question{text};
    question.defaultAnswer = defaultAnswer;
    return Notifier().Ask(question);
}

ScopedNotifier::ScopedNotifier(UserNotification& notifier) : previous_(installed.load())
{
    InstallNotifier(&notifier);
}

ScopedNotifier::~ScopedNotifier()
{
    InstallNotifier(previous_);
}

ScopedThreadNotifier::ScopedThreadNotifier(UserNotification& notifier) : previous_(threadNotifier)
{
    threadNotifier = &notifier;
}

ScopedThreadNotifier::~ScopedThreadNotifier()
{
    threadNotifier = previous_;
}
