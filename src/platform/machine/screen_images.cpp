// Screen images: frame-buffer bytes behind a seven-byte header, as the console stores them.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console_state.h"
#include "platform/machine/file_system.h"

namespace con {

namespace {

constexpr unsigned char IMAGE_MARK = 0xFD;
constexpr int IMAGE_HEADER = 7;
constexpr int FRAME_SEGMENT = 0xB800;

void putWord(std::string& s, int value) {
    s += static_cast<char>(value & 0xFF);
    s += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

// The stored offset is ignored; bytes that would fall outside the frame buffer are dropped.
void loadScreenImage(std::string_view name, int offset) {
    std::string data = io::readWholeFile(name);
    if (data.size() < static_cast<std::size_t>(IMAGE_HEADER) ||
        static_cast<unsigned char>(data[0]) != IMAGE_MARK)
        throw ConsoleError(NOT_A_SCREEN_IMAGE, std::string(name));
    int length = static_cast<unsigned char>(data[5]) | (static_cast<unsigned char>(data[6]) << 8);
    int present = std::min<int>(length, static_cast<int>(data.size()) - IMAGE_HEADER);
    ScreenState& screen = currentConsole().screen;
    // The bytes i with 0 <= offset + i < FRAME_BYTES, copied in one piece.
    const long first = std::max(0L, -static_cast<long>(offset));
    const long end = std::min(static_cast<long>(present), FRAME_BYTES - static_cast<long>(offset));
    if (first < end)
        std::memcpy(screen.frame.data() + (offset + first), data.data() + IMAGE_HEADER + first,
                    static_cast<std::size_t>(end - first));
    ++screen.version;
    if (present < length) throw ConsoleError(INPUT_PAST_END, std::string(name));
}

// Offset and length are stored as 16-bit words; bytes beyond the frame buffer are saved as 0.
void saveScreenImage(std::string_view name, int offset, int length) {
    offset = std::clamp(offset, 0, 0xFFFF);
    length = std::clamp(length, 0, 0xFFFF);
    std::string data;
    data += static_cast<char>(IMAGE_MARK);
    putWord(data, FRAME_SEGMENT);
    putWord(data, offset);
    putWord(data, length);
    const FrameBuffer& frame = currentConsole().screen.frame;
    for (int i = 0; i < length; ++i)
        data += static_cast<char>(offset + i < FRAME_BYTES ? frame[offset + i] : 0);
    io::replaceWholeFile(name, data);
}

}  // namespace con
