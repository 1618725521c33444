#pragma once

#include <deque>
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
};
