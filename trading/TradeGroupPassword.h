#pragma once
// A user group's password is kept only as a salted, slow hash: it checks a
// group login and never gives the password back. The form is
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".

#include <string>

std::string HashTradeGroupPassword(const std::string& plain);
// False for an empty hash, a hash of another form, or another password.
bool CheckTradeGroupPassword(const std::string& hash, const std::string& plain);
