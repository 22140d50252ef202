// Sine and cosine by the game's own arithmetic: the C libraries of the window's and the
// browser's builds round differently in the last place (about one float in a hundred), and the
// same keys must give the same shots in both.
#pragma once

namespace con::trig {

// To within a unit in the last place of a double, by plain double arithmetic only; the same in
// every build. NaN and the infinities give NaN.
double sine(double x);
double cosine(double x);

}  // namespace con::trig
