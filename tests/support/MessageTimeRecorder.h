#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "CaQelDatabase.h"
#include "UserNotification.h"

// Takes this thread's messages while it lives, and notes for each whether
// the connection had a transaction open when it was shown: a message box
// that waits for the user then keeps the file locked for every other copy.
class MessageTimeRecorder final : public UserNotification {
public:
    explicit MessageTimeRecorder(CaQelDatabase& database) : database_(database), scope_(*this) {}

    void Show(const Notice& notice) override
    {
        texts.push_back(notice.text);
        if (sqlite3_get_autocommit(database_.GetHandle()) == 0)
            shownInTransaction.push_back(notice.text);
    }
    Answer Ask(const Question& question) override { return question.defaultAnswer; }

    std::vector<std::string> texts;
    std::vector<std::string> shownInTransaction;

private:
    CaQelDatabase& database_;
    ScopedThreadNotifier scope_;
};
