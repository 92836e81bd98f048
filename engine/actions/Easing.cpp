#include "engine/actions/Easing.h"

#include <cmath>

namespace eng::easing {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kBackOvershoot = 1.70158;

} // namespace

double rateIn(double t, double rate) { return std::pow(t, rate); }

double rateOut(double t, double rate) { return std::pow(t, 1.0 / rate); }

double rateInOut(double t, double rate) {
    t *= 2.0;
    if (t < 1.0) return 0.5 * std::pow(t, rate);
    return 1.0 - 0.5 * std::pow(2.0 - t, rate);
}

double sineIn(double t) { return 1.0 - std::cos(t * kPiD / 2.0); }
double sineOut(double t) { return std::sin(t * kPiD / 2.0); }
double sineInOut(double t) { return -0.5 * (std::cos(kPiD * t) - 1.0); }

double quadraticIn(double t) { return t * t; }
double quadraticOut(double t) { return -t * (t - 2.0); }
double quadraticInOut(double t) {
    t *= 2.0;
    if (t < 1.0) return 0.5 * t * t;
    t -= 1.0;
    return -0.5 * (t * (t - 2.0) - 1.0);
}

double exponentialIn(double t) { return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
double exponentialOut(double t) { return t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t); }
double exponentialInOut(double t) {
    if (t == 0.0 || t == 1.0) return t;
    t *= 2.0;
    if (t < 1.0) return 0.5 * std::pow(2.0, 10.0 * (t - 1.0));
    return 0.5 * (2.0 - std::pow(2.0, -10.0 * (t - 1.0)));
}

double elasticIn(double t, double period) {
    if (t == 0.0 || t == 1.0) return t;
    double s = period / 4.0;
    t -= 1.0;
    return -std::pow(2.0, 10.0 * t) * std::sin((t - s) * 2.0 * kPiD / period);
}

double elasticOut(double t, double period) {
    if (t == 0.0 || t == 1.0) return t;
    double s = period / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * kPiD / period) + 1.0;
}

double elasticInOut(double t, double period) {
    if (t == 0.0 || t == 1.0) return t;
    double s = period / 4.0;
    t = t * 2.0 - 1.0;
    if (t < 0.0) return -0.5 * std::pow(2.0, 10.0 * t) * std::sin((t - s) * 2.0 * kPiD / period);
    return 0.5 * std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * kPiD / period) + 1.0;
}

double backIn(double t) {
    const double s = kBackOvershoot;
    return t * t * ((s + 1.0) * t - s);
}

double backOut(double t) {
    const double s = kBackOvershoot;
    t -= 1.0;
    return t * t * ((s + 1.0) * t + s) + 1.0;
}

double backInOut(double t) {
    const double s = kBackOvershoot * 1.525;
    t *= 2.0;
    if (t < 1.0) return 0.5 * (t * t * ((s + 1.0) * t - s));
    t -= 2.0;
    return 0.5 * (t * t * ((s + 1.0) * t + s) + 2.0);
}

double bounceOut(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double bounceIn(double t) { return 1.0 - bounceOut(1.0 - t); }

double bounceInOut(double t) {
    if (t < 0.5) return 0.5 * bounceIn(t * 2.0);
    return 0.5 * bounceOut(t * 2.0 - 1.0) + 0.5;
}

} // namespace eng::easing
