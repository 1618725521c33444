#pragma once

#include <string>

// The title shown as caption of the program's message boxes.
inline constexpr const char* kApplicationTitle = "Korvel QVX";

enum class NoticeIcon { None, Information, Warning, Error, Question };
enum class QuestionButtons { OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Notice {
    std::string text;
    std::string caption = kApplicationTitle;
    NoticeIcon icon = NoticeIcon::None;
};

struct Question {
    std::string text;
    std::string caption = kApplicationTitle;
    QuestionButtons buttons = QuestionButtons::YesNo;
    Answer defaultAnswer = Answer::No;
    NoticeIcon icon = NoticeIcon::Question;
};

// How code below the windows talks to the user. The program installs a
// message-box implementation at start-up; tests install a recorder. Calls may
// come from any thread: implementations take care of reaching the UI thread.
class UserNotification {
public:
    virtual ~UserNotification() = default;
    virtual void Show(const Notice& notice) = 0;
    virtual Answer Ask(const Question& question) = 0;
};

// The implementation in force. Until one is installed, messages go to stderr
// and questions take their default answer.
UserNotification& Notifier();

// Installs an implementation (not owned); nullptr restores the default.
void InstallNotifier(UserNotification* notifier);

// Sends this thread's notices and questions to `notifier` (not owned) while
// the guard lives, instead of to the implementation in force: a worker that
// must not reach the user directly collects its messages for its caller.
class ScopedThreadNotifier {
public:
    explicit ScopedThreadNotifier(UserNotification& notifier);
    ~ScopedThreadNotifier();
    ScopedThreadNotifier(const ScopedThreadNotifier&) = delete;
    ScopedThreadNotifier& operator=(const ScopedThreadNotifier&) = delete;

private:
    UserNotification* previous_;
};

// Shorthands for the common case of a plain box with the application title.
void ShowMessage(const std::string& text);
Answer AskQuestion(const std::string& text, Answer defaultAnswer = Answer::No);

// Keeps an implementation installed for the lifetime of the guard.
class ScopedNotifier {
public:
    explicit ScopedNotifier(UserNotification& notifier);
    ~ScopedNotifier();
    ScopedNotifier(const ScopedNotifier&) = delete;
    ScopedNotifier& operator=(const ScopedNotifier&) = delete;

private:
    UserNotification* previous_;
};
