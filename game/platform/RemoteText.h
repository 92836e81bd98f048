#pragma once
// Reading the texts that arrive from the remote configuration and the Java
// side: lenient JSON, numbers written as texts, and the checks that keep an
// outside text from choosing a URL scheme or a file path.
#include <string>

#include <json/value.h>

namespace remotetext {

// Parses JSON with comments allowed; a text that does not parse gives a null
// value (and `ok` false when asked). Never throws, whatever the text: one
// nested too deep counts as one that does not parse.
Json::Value parseJson(const std::string& text, bool* ok = nullptr);

// atoi: leading white space, an optional sign, decimal digits; 0 without
// digits. Values beyond the 32-bit range are clamped instead of overflowing.
int atoiText(const std::string& text);

// A switch or priority value: a text is read as atoiText, a number by its
// integer value, a boolean counts as 0; absent (null) takes `defaultText`.
// Arrays and objects have no meaning here: logged, then `defaultText`.
int readIntText(const Json::Value& value, const char* defaultText, const char* what);

// A text value as it stands; numbers in their decimal form; anything else
// (absent, boolean, array, object) the fallback.
std::string readText(const Json::Value& value, const std::string& fallback = "");

// Member of an object value; null when the value is not an object.
const Json::Value& member(const Json::Value& object, const char* key);

// An address that may be handed to a download: "http://" or "https://"
// (scheme in any case) followed by a host.
bool isWebAddress(const std::string& address);

// A package or download name that is used to build a file name on the Java
// side: letters, digits, '_', '-' and single dots between parts; no slashes.
bool isPlainPackageName(const std::string& name);

} // namespace remotetext
