// The browser has no libpng: its screenshots are made by the page from the canvas, and a run in
// the browser writes no snapshot files.
#include <stdexcept>

#include "platform/media/png_file.h"

namespace con {

void writePng(const std::string& path, const RgbImage&) {
    throw std::runtime_error("cannot write " + path + ": no PNG files in the browser");
}

RgbImage readPng(const std::string& path) {
    throw std::runtime_error("cannot read " + path + ": no PNG files in the browser");
}

}  // namespace con
