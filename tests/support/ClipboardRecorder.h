#pragma once

#include <string>

#include "Clipboard.h"

// A clipboard in memory that remembers how often it was emptied.
class ClipboardRecorder final : public Clipboard {
public:
    void Clear() override
    {
        text_.clear();
        ++clears_;
    }
    void SetText(const std::string& text) override { text_ = text; }

    const std::string& Text() const { return text_; }
    int Clears() const { return clears_; }

private:
    std::string text_;
    int clears_ = 0;
};
