#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "TestUserInterface.h"

// A test user interface that fills the information request with fixed texts
// and counts the requests. A hook may keep the request open for a while, as a
// user who takes their time does.
class TestInfoAnswerer : public TestUserInterface {
public:
    static constexpr const char* kSupervisor = "Dr. Vale";
    static constexpr const char* kAdditionalInfo = "Morning session";

    void OnStateChanged(std::uint8_t) override {}
    void OnTick(std::int32_t) override {}
    bool AskTestInfo(CQelTest& test) override
    {
        ++requests_;
        if (whileAsking_)
            whileAsking_();
        test.SetSupervisor(kSupervisor);
        test.SetAdditionalInfo(kAdditionalInfo);
        return true;
    }

    int Requests() const { return requests_; }
    // Set before the user interface is used.
    void WhileAsking(std::function<void()> hook) { whileAsking_ = std::move(hook); }

private:
    std::atomic<int> requests_{0};
    std::function<void()> whileAsking_;
};
