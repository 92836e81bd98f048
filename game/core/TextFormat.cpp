/*
 * Cuts a printf-style text into pieces, each holding literal text and at most one conversion,
 * pairs the conversions in order with the caller's typed values, and joins the filled pieces. Both
 * public methods run the same split and matches, so fits tells in advance whether format will
 * substitute. No conversion from the text is carried out until every piece has passed the check.
 */
#include "game/core/TextFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace {

enum class Kind { Int, Double, String };

// A conversion closes its piece: "Lv %d of %d!" gives ("Lv ", "%d"), (" of ", "%d") and the tail
// ("!", no spec).
struct Piece {
    std::string literal;   // text before the conversion, "%%" already folded
    std::string spec;      // the conversion without length modifiers, e.g. "%05.2f"; empty for the tail
    Kind kind = Kind::Int;
};

// Splits the text into literal pieces and conversions; false for anything
// this helper does not fill safely.
bool split(const std::string& text, std::vector<Piece>& pieces) {
    Piece cur;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c != '%') {
            cur.literal.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && text[i + 1] == '%') {
            cur.literal.push_back('%');
            i += 2;
            continue;
        }
        std::string spec = "%";
        ++i;
        while (i < n && std::strchr("-+ #0'", text[i])) spec.push_back(text[i++]);
        int digits = 0;
        // Takes at most three width digits; a fourth is rejected below, which limits the width to
        // 999.
        while (i < n && text[i] >= '0' && text[i] <= '9' && digits < 3) { spec.push_back(text[i++]); ++digits; }
        if (i < n && text[i] >= '0' && text[i] <= '9') return false;       // absurd width
        if (i < n && (text[i] == '*' || text[i] == '$')) return false;
        if (i < n && text[i] == '.') {
            spec.push_back(text[i++]);
            digits = 0;
            while (i < n && text[i] >= '0' && text[i] <= '9' && digits < 2) { spec.push_back(text[i++]); ++digits; }
            if (i < n && (text[i] == '*' || (text[i] >= '0' && text[i] <= '9'))) return false;
        }
        if (i < n && text[i] == '$') return false;
        // Length modifiers are dropped: the value is passed at its own width.
        while (i < n && std::strchr("hlLqjzt", text[i])) ++i;
        // The text ended inside a conversion, as in "100%".
        if (i >= n) return false;
        char conv = text[i++];
        if (std::strchr("diouxXc", conv)) cur.kind = Kind::Int;
        else if (std::strchr("fFeEgGaA", conv)) cur.kind = Kind::Double;
        else if (conv == 's') cur.kind = Kind::String;
        else return false;   // %n, %p and anything unknown
        spec.push_back(conv);
        // With the length modifiers gone, "%5.2lf" is stored as "%5.2f".
        cur.spec = spec;
        pieces.push_back(cur);
        cur = Piece();
    }
    // The tail is pushed even when empty; its empty spec tells the loops to take no value for it.
    pieces.push_back(cur);
    return true;
}

// Values left over after the last conversion are accepted; too few, or one of another type, is a
// mismatch. An int does not satisfy %f.
bool matches(const std::vector<Piece>& pieces, const std::vector<TextFormat::Arg>& args) {
    auto arg = args.begin();
    for (const Piece& p : pieces) {
        if (p.spec.empty()) continue;
        if (arg == args.end()) return false;
        Kind given = std::holds_alternative<int>(*arg) ? Kind::Int
                     : std::holds_alternative<double>(*arg) ? Kind::Double
                                                            : Kind::String;
        if (given != p.kind) return false;
        ++arg;
    }
    return true;
}

std::string one(const std::string& spec, const TextFormat::Arg& arg) {
    char buf[512];
    int len = 0;
    if (const int* v = std::get_if<int>(&arg)) len = std::snprintf(buf, sizeof buf, spec.c_str(), *v);
    else if (const double* d = std::get_if<double>(&arg)) len = std::snprintf(buf, sizeof buf, spec.c_str(), *d);
    else return eng::formatString(spec.c_str(), std::get<std::string>(arg).c_str());
    if (len < 0) return {};
    // snprintf returns the full length even when it had to cut the result, so a number padded to
    // 600 characters is clamped to the 511 that buf holds.
    return std::string(buf, static_cast<size_t>(len) < sizeof buf ? static_cast<size_t>(len) : sizeof buf - 1);
}

} // namespace

bool TextFormat::fits(const std::string& text, const std::vector<Arg>& args) {
    std::vector<Piece> pieces;
    return split(text, pieces) && matches(pieces, args);
}

std::string TextFormat::format(const std::string& text, const std::vector<Arg>& args,
                               const std::optional<std::string>& fallback) {
    std::vector<Piece> pieces;
    if (!split(text, pieces) || !matches(pieces, args)) {
        eng::logWarning("text \"%s\" does not fit the %zu value(s) given; shown without them", text.c_str(),
                        args.size());
        return fallback ? *fallback : text;
    }
    std::string out;
    auto arg = args.begin();
    for (const Piece& p : pieces) {
        out += p.literal;
        if (p.spec.empty()) continue;
        // matches has shown that a value exists for each spec, so arg needs no end check here.
        out += one(p.spec, *arg);
        ++arg;
    }
    return out;
}
