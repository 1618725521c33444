#pragma once

#include <string>

// The system clipboard as the result windows use it: emptied before an
// export, filled only when the user exports to it. The program uses the Qt
// clipboard; tests use a recorder.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void Clear() = 0;
    // Replaces the whole content by `text` (UTF-8) as plain text.
    virtual void SetText(const std::string& text) = 0;
};
