#pragma once

#include <stdexcept>
#include <string>

// Base of every error the program raises on purpose. Code that reports errors
// to the user catches this family and shows its message; anything else is a
// programming fault and is left to escape.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The arithmetic errors keep the texts users know from the original platform.
class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};

// An index outside a list, with the platform's text.
class EListError : public Exception {
public:
    explicit EListError(long long index)
        : Exception("List index out of bounds (" + std::to_string(index) + ")")
    {
    }
};
