/*
 * Answers a glyph lookup by calling notBuilt with the function's name.
 */
#include "platform/font.h"

#include "platform/not_built.h"

namespace con {

const Glyph& glyph(unsigned char) { notBuilt("glyph"); }

}  // namespace con
