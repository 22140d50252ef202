// What the green panel's feet to the pin mean for a putt: the panel shows the distance units
// (2.455 close-up pixels each) plus 18 % of them, floored, while a putt rolls 1.98855 pixels a
// foot, so the feet a putt needs are a little more than the figure shown. The companion's advice
// and the README's are worked from these two.
#pragma once

namespace glen {

// The feet the green panel shows for a ball `distanceUnits` from the pin (its FTP figure).
int panelFeet(int distanceUnits);

// The feet that roll a putt the whole of `distanceUnits`: the units in pixels, over the pixels a
// foot rolls.
float puttFeetNeeded(int distanceUnits);

}  // namespace glen
