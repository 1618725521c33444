#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Compares bytes with an expected file byte for byte. On a mismatch the
// message names the first differing line and shows both versions of it with
// tabs, CRs and other control bytes made visible. With the environment
// variable KORVEL_WRITE_GOLDEN=1 the file is written from `actual` instead
// (for a deliberate change of layout; review the file before committing it).
::testing::AssertionResult MatchesGoldenFile(const std::string& actual,
                                             const std::filesystem::path& golden);
