#pragma once
// What a locked formula needs from outside the formula engine: the text
// cipher of the foundation (with which the lock word and a locked source are
// stored) and the password question of the formula editor. Both are
// registered at start-up; without them a locked formula keeps its stored
// texts unchanged and cannot be opened for editing.
//
// The lock only hides a formula's source from casual reading: the key of the
// source is stored next to it.

#include <string>

struct FormulaTextCipher {
    // Enciphers plain with key (empty key: the cipher's own key) into text.
    bool (*encrypt)(const std::string& plain, const std::string& key, std::string* cipher) = nullptr;
    // Deciphers; false when the text is not a valid cipher text for the key.
    bool (*decrypt)(const std::string& cipher, const std::string& key, std::string* plain) = nullptr;
};

void SetFormulaTextCipher(const FormulaTextCipher& cipher);
const FormulaTextCipher& GetFormulaTextCipher();

// Asks for a password in a masked edit with the caption and prompt; false
// when the user cancels.
using FormulaPasswordPrompt = bool (*)(const std::string& caption, const std::string& prompt, std::string* answer);
void SetFormulaPasswordPrompt(FormulaPasswordPrompt prompt);
FormulaPasswordPrompt GetFormulaPasswordPrompt();
