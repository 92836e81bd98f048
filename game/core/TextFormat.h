#pragma once
// Fills the printf-style texts of the string tables. Those texts are data:
// before anything is substituted, every conversion of the text is checked
// against the values the caller passes (an integer conversion takes an int,
// a floating one a double, %s a string; no '*', no positions, no %n, not
// more conversions than values). A text that fails the check is not used:
// one log line, and the caller's fallback or the text as it stands.
#include <vector>
#include <optional>
#include <string>
#include <variant>

class TextFormat {
public:
    using Arg = std::variant<int, double, std::string>;

    static std::string format(const std::string& text, const std::vector<Arg>& args,
                              const std::optional<std::string>& fallback = std::nullopt);
    // Whether the text's conversions fit the values.
    static bool fits(const std::string& text, const std::vector<Arg>& args);
};
