// Links of kept rounds, with zlib's raw deflate: the browser's CompressionStream("deflate-raw")
// reads and writes the same.
#include <zlib.h>

#include "platform/run/rounds.h"

namespace con {
namespace {

// A whole recording is some tens of kilobytes; a fragment that inflates past this is no round.
constexpr std::size_t MAX_RECORDING_BYTES = 8u << 20;

}  // namespace

std::string recordingToFragment(std::string_view recording) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    std::string out(deflateBound(&z, static_cast<uLong>(recording.size())), '\0');
    // zlib's interface takes no const; it only reads the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(recording.data()));
    z.avail_in = static_cast<uInt>(recording.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) return "";
    return base64Encode(out, true);
}

std::optional<std::string> recordingFromFragment(std::string_view fragment) {
    std::optional<std::string> packed = base64Decode(fragment);
    if (!packed || packed->empty()) return std::nullopt;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(packed->data());
    z.avail_in = static_cast<uInt>(packed->size());
    std::string out;
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (out.size() > MAX_RECORDING_BYTES) result = Z_DATA_ERROR;
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream stops short
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace con
