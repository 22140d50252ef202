/*
 * Hands its name to notBuilt without reading the text.
 */
#include "platform/console.h"

#include "platform/not_built.h"

namespace con {

float textValue(std::string_view) { notBuilt("textValue"); }

}  // namespace con
