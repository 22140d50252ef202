// The course source reader on any text: a hole either reads or is refused with a SourceError
// naming its line; a hole that reads gives its dog-leg points back from its COURSE.DAT item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "course_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    course::HoleSource hole;
    try {
        hole = course::parseHole(text, "holes/01.hole");
    } catch (const course::SourceError& e) {
        if (std::string(e.what()).rfind("holes/01.hole", 0) != 0) std::abort();
        return 0;
    }
    if (hole.name.empty() || hole.par < 1 || hole.par > 9) std::abort();
    std::vector<course::Point> via;
    if (!course::readViaPoints(course::spareItem(hole), via) || via.size() != hole.via.size())
        std::abort();
    for (std::size_t i = 0; i < via.size(); ++i)
        if (via[i].x != hole.via[i].x || via[i].y != hole.via[i].y) std::abort();
    return 0;
}
