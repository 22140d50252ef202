// The screen-image loader on any file: it loads what it can into the frame buffer and raises
// only "not a screen image" or "input past end"; and what saveScreenImage writes loads back
// to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/console_state.h"
#include "platform/run/headless.h"
#include "robot/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the load offset, -32768..32767 in steps of 2 (the game loads at
    // 0 and 8192, which these cover, and anything around them).
    int offset = static_cast<std::int16_t>(data[0] | data[1] << 8) * 2;
    robot::MemoryFileSystem files;
    files.folders.insert("/mem");
    files.files["/mem/HOLE.U1"].assign(reinterpret_cast<const char*>(data) + 2, size - 2);
    robot::FileSystemScope layer(files);

    con::HeadlessBackend backend;
    con::Console console;
    console.backend = &backend;
    console.drives['a'] = "/mem";
    console.homeFolder = "/mem";
    con::ConsoleScope scope(console);
    con::setGraphicsMode();
    try {
        con::loadScreenImage("a:HOLE.U1", offset);
    } catch (const con::ConsoleError& e) {
        if (e.number != con::NOT_A_SCREEN_IMAGE && e.number != con::INPUT_PAST_END) std::abort();
    }

    // A stretch of the frame buffer (kept short: every byte of it costs the fuzzer time).
    const con::FrameBuffer before = console.screen.frame;
    int start = (data[0] ^ data[1]) * 64;
    int length = std::min(con::FRAME_BYTES - start, 1 + data[0] % 128);
    con::saveScreenImage("hold.dat", start, length);
    std::fill_n(console.screen.frame.begin() + start, length, std::uint8_t{0x1B});
    con::loadScreenImage("hold.dat", start);
    if (console.screen.frame != before) std::abort();
    return 0;
}
