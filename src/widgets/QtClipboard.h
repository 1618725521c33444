#pragma once

#include "Clipboard.h"

// The application's clipboard; needs the application object.
class QtClipboard final : public Clipboard {
public:
    void Clear() override;
    void SetText(const std::string& text) override;
};
