/*
 * Records notices and questions under one mutex. Questions are answered from a queue of scripted
 * answers, or with their default once the queue is empty, and a one-shot hook runs while a
 * question is open.
 */
#include "NotificationRecorder.h"

NotificationRecorder::NotificationRecorder()
{
    InstallNotifier(this);
}

NotificationRecorder::~NotificationRecorder()
{
    InstallNotifier(nullptr);
}

void NotificationRecorder::Show(const Notice& notice)
{
    std::lock_guard lock(mutex_);
    notices_.push_back(notice);
    texts_.push_back(notice.text);
}

Answer NotificationRecorder::Ask(const Question& question)
{
    std::function<void()> whileOpen;
    {
        std::lock_guard lock(mutex_);
        questions_.push_back(question);
        texts_.push_back(question.text);
        // The swap empties whileAsking_, so the hook runs only once. It then runs with the lock
        // released, which lets it call Show or Ask without deadlocking on the non-recursive mutex.
        whileOpen.swap(whileAsking_);
    }
    if (whileOpen)
        whileOpen();
    std::lock_guard lock(mutex_);
    // The answer is taken after the hook, so a question asked inside the hook is answered first.
    // With script {A, B}, the nested question gets A and the outer one gets B.
    if (answers_.empty())
        return question.defaultAnswer;
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void NotificationRecorder::WhileAsking(std::function<void()> hook)
{
    std::lock_guard lock(mutex_);
    whileAsking_ = std::move(hook);
}

void NotificationRecorder::ScriptAnswers(std::initializer_list<Answer> answers)
{
    std::lock_guard lock(mutex_);
    // Appends, so answers from repeated calls queue up in call order.
    answers_.insert(answers_.end(), answers);
}

std::vector<Notice> NotificationRecorder::Notices() const
{
    std::lock_guard lock(mutex_);
    return notices_;
}

std::vector<Question> NotificationRecorder::Questions() const
{
    std::lock_guard lock(mutex_);
    return questions_;
}

std::vector<std::string> NotificationRecorder::Texts() const
{
    std::lock_guard lock(mutex_);
    return texts_;
}

void NotificationRecorder::Clear()
{
    std::lock_guard lock(mutex_);
    notices_.clear();
    questions_.clear();
    texts_.clear();
    // Clear also drops the remaining script and any pending hook.
    answers_.clear();
    whileAsking_ = nullptr;
}
