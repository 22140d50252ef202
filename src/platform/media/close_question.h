// The question a window asks when it is closed mid-round, as a box over the picture it shows.
#pragma once

#include "platform/media/render.h"

namespace con::media {

// `shown` with a small box in the console's own font: what is stored now (`stored`) and what
// each key does; S only where the game can store the round (`canStore`). An empty picture
// gives the box on black at 320x200.
RgbImage closeQuestionPicture(const RgbImage& shown, bool stored, bool canStore);

}  // namespace con::media
