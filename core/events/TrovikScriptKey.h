#pragma once
// The key of our compiled core script, a braced GUID text of 38 characters.
// The core uses it as the default of the script key setting; the script
// carries the same value and refuses any other. It checks that program and
// script belong together; it is not a secret.
inline constexpr const char kTrovikScriptKey[] = "{AF6E76C3-A801-428F-A4AB-AB1C42A73AE4}";
