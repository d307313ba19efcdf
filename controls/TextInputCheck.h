#pragma once
// The checks of the one-value input box, in the order it runs them when OK is
// pressed; the first failure gives the message to show and the edit to focus,
// and the box stays open.

#include <string>

#include "controls/StartupPasswordRules.h"

enum : unsigned {
    IDC_TEXTINPUT_LABEL = 1066,
    IDC_TEXTINPUT_VALUE = 1180,
    IDC_TEXTINPUT_PASSWORD = 1181,
};

struct STextInputRules {
    bool passwordEdit = false;  // the password edit is used instead of the plain one
    bool numeric = false;       // the value must be a number
    bool range = false;         // ... between minimum and maximum, both included
    float minimum = 0;
    float maximum = 0;
    bool startupPassword = false; // the password must match the stored form
};

struct STextInputVerdict {
    bool accepted = false;
    std::string message;  // shown when not accepted
    unsigned focusId = 0; // the edit to focus, 0 for none
};

// value and password are trimmed of spaces first (in place). With the
// start-up password rules a right entry over an old stored form replaces it
// by the salted form.
STextInputVerdict CheckTextInput(const STextInputRules& rules, std::string& value, std::string& password,
                                 std::string& storedForm, const SStartupPasswordRules* passwordRules);

// A range end as the range message shows it: the largest float as
// "3.402823466e+38F", the smallest normal one as "1.175494351e-38F", any
// other value with the fewest decimals that represent it.
std::string FormatRangeBound(float value);
