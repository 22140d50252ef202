/*
 * Holds the place of the screen drawing: each function throws std::logic_error before touching its
 * arguments.
 */
#include "platform/backend.h"

#include "platform/not_built.h"

namespace con {

std::uint32_t graphicsRgb(const ScreenState&, int) { notBuilt("graphicsRgb"); }
std::uint32_t textRgb(int) { notBuilt("textRgb"); }
void renderScreen(const ScreenState&, RgbImage&) { notBuilt("renderScreen"); }

}  // namespace con
