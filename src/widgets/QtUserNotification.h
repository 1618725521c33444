#pragma once

#include "UserNotification.h"

// Message boxes: the notice's caption as title, the text as plain text (a
// name from the database can never turn into markup). Calls from another
// thread are carried to the UI thread: a message without waiting for it, so
// that a thread the UI thread joins can never block on its own box; a
// question waits for the answer, so it must not come from such a thread.
class QtUserNotification final : public UserNotification {
public:
    void Show(const Notice& notice) override;
    Answer Ask(const Question& question) override;
};
