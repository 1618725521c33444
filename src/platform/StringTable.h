#pragma once

#include <string>

// The program's texts by number, shared by every layer.
class StringTable {
public:
    // The text of `id`, or an empty text when the table has none.
    static std::string Text(int id);
};
