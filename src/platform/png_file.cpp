/*
 * Holds the place of PNG input and output: both calls throw std::logic_error.
 */
#include "platform/png_file.h"

#include "platform/not_built.h"

namespace con {

void writePng(const std::string&, const RgbImage&) { notBuilt("writePng"); }
RgbImage readPng(const std::string&) { notBuilt("readPng"); }

}  // namespace con
