#include "green/putt_feet.h"

#include <cmath>

#include "green/green.h"
#include "state/game_state.h"

namespace glen {

int panelFeet(int distanceUnits) {
    const float units = static_cast<float>(distanceUnits);
    const float extra = units * 0.18f;  // stored as a single first, as the panel does
    return static_cast<int>(std::floor(units + extra));
}

float puttFeetNeeded(int distanceUnits) {
    return static_cast<float>(distanceUnits) * FEET_DIVISOR / (PUTT_PIXELS_PER_100_FEET / 100);
}

}  // namespace glen
