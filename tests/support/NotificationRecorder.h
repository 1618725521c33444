#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "UserNotification.h"

// Installs itself as the notifier for its lifetime, keeps every message and
// question with its exact text, and answers questions from a script (the
// question's default answer once the script is used up).
class NotificationRecorder final : public UserNotification {
public:
    NotificationRecorder();
    ~NotificationRecorder() override;

    void Show(const Notice& notice) override;
    Answer Ask(const Question& question) override;

    void ScriptAnswers(std::initializer_list<Answer> answers);
    // Runs once, while the next question is open and before it is answered,
    // as the question's own event loop lets events run meanwhile. It may show
    // messages and ask questions itself.
    void WhileAsking(std::function<void()> hook);

    std::vector<Notice> Notices() const;
    std::vector<Question> Questions() const;
    std::vector<std::string> Texts() const; // messages and questions, in order
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Notice> notices_;
    std::vector<Question> questions_;
    std::vector<std::string> texts_;
    std::deque<Answer> answers_;
    std::function<void()> whileAsking_;
};
