#pragma once
// How the text input box checks the start-up password. The stored form and
// its hash belong to the shell, which hands its rules to the box; a box
// without them accepts no password.

#include <functional>
#include <string>

struct SStartupPasswordRules {
    // True when the typed password matches the stored form (compared in constant time).
    std::function<bool(const std::string& typed, const std::string& stored)> matches;
    // True for an old form that the next right entry replaces.
    std::function<bool(const std::string& stored)> isOldForm;
    // The salted form of a password.
    std::function<std::string(const std::string& typed)> makeStoredForm;
};
