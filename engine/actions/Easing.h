#pragma once
// The easing curves (the standard published formulas), as plain functions
// of progress t: 0 maps to 0 and 1 to 1; elastic and back curves overshoot.
namespace eng::easing {

double rateIn(double t, double rate);
double rateOut(double t, double rate);
double rateInOut(double t, double rate);

double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);

double quadraticIn(double t);
double quadraticOut(double t);
double quadraticInOut(double t);

double exponentialIn(double t);
double exponentialOut(double t);
double exponentialInOut(double t);

double elasticIn(double t, double period);
double elasticOut(double t, double period);
double elasticInOut(double t, double period);

double backIn(double t);
double backOut(double t);
double backInOut(double t);

double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);

} // namespace eng::easing
