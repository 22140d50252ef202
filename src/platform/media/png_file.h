// PNG files of RGB images (snapshots, screenshots, course pictures).
#pragma once

#include <string>

#include "platform/media/render.h"

namespace con {

// Throws std::runtime_error with a clear message on failure.
void writePng(const std::string& path, const RgbImage& image);
RgbImage readPng(const std::string& path);

}  // namespace con
