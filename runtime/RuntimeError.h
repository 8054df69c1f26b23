// A run-time error as the player sees it: a number and a short text.
// Nothing in the game traps one; the runtime stops the program and shows it.
#pragma once

#include <stdexcept>
#include <string>

namespace zr {

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}

    int number() const { return number_; }
    std::string description() const { return what(); }
    // As the player is told it: "Run-time error '6': Overflow".
    std::string message() const { return "Run-time error '" + std::to_string(number_) + "': " + what(); }

    static RuntimeError overflow() { return {6, "Overflow"}; }
    static RuntimeError type_mismatch() { return {13, "Type mismatch"}; }
    static RuntimeError no_such_element() { return {340, "Control array element doesn't exist"}; }

private:
    int number_;
};

} // namespace zr
