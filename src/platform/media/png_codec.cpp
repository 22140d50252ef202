/*
 * Reads and writes PNG images held in memory, leaving only the deflate packing and the check sums
 * to zlib. decode first walks the chunks, gathering the header, colour table, transparency and
 * packed data, then inflates that data to a size worked out from the header, undoes the row
 * filters and spreads the samples to four bytes a pixel. The two encoders share one path that
 * filters the rows, packs them and wraps them in chunks. Both directions use the same Paeth
 * predictor, so a change to it must suit both. Bad input is reported by throwing
 * std::runtime_error.
 */
#include "platform/media/png_codec.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace con::png {
namespace {

constexpr std::array<std::uint8_t, 8> SIGNATURE = {137, 80, 78, 71, 13, 10, 26, 10};
// The values are the header's own colour type bytes: decode compares them with what it read and
// encode writes them out, so they cannot be renumbered.
enum ColourType { GREY = 0, RGB = 2, PALETTE = 3, GREY_ALPHA = 4, RGB_ALPHA = 6 };

[[noreturn]] void fail(const char* why) { throw std::runtime_error(why); }

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

int channelsOf(int type) {
    switch (type) {
    case GREY: return 1;
    case RGB: return 3;
    case PALETTE: return 1;
    case GREY_ALPHA: return 2;
    case RGB_ALPHA: return 4;
    default: return 0;
    }
}

// Turns down unknown colour types as well as bad depths, so once the header has passed, channelsOf
// cannot return 0 and the sample arithmetic sees no other depth than 1, 2, 4, 8 or 16.
bool goodDepth(int type, int depth) {
    switch (type) {
    case GREY: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case PALETTE: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case RGB:
    case GREY_ALPHA:
    case RGB_ALPHA: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Picks whichever of left, up and up-left lies nearest a + b - c, with ties going to a, then b.
// For 10, 20 and 12 the target is 18, the distances are 8, 2 and 6, and b is returned. The tie
// order is part of the PNG format.
std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the filter of one row in place; `previous` is the row above after its own undoing
// (zeros for the first row of a pass).
void unfilter(int filter, std::uint8_t* row, const std::uint8_t* previous, std::size_t bytes,
              std::size_t step) {
    // Must run from left to right: `a` is read from this same row and has to be undone already.
    // The sums wrap at 256, the reverse of the wrapping subtraction in filterRows.
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::uint8_t a = i >= step ? row[i - step] : 0, b = previous[i],
                           c = i >= step ? previous[i - step] : 0;
        switch (filter) {
        case 0: break;
        case 1: row[i] = static_cast<std::uint8_t>(row[i] + a); break;
        case 2: row[i] = static_cast<std::uint8_t>(row[i] + b); break;
        // The sum is taken as int, so it does not wrap before the halving: 200 and 100 average to
        // 150.
        case 3: row[i] = static_cast<std::uint8_t>(row[i] + (a + b) / 2); break;
        case 4: row[i] = static_cast<std::uint8_t>(row[i] + paeth(a, b, c)); break;
        default: fail("the data is damaged (an unknown row filter)");
        }
    }
}

// `expected` comes from the header's size, so the output is allocated once and a small stream
// cannot swell beyond it.
std::string inflateAll(const std::string& data, std::size_t expected) {
    std::string out(expected, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) fail("out of memory");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // One call is enough, as the whole input and the whole output are at hand. If the output fills
    // before the stream ends, zlib reports Z_BUF_ERROR, which is why that result passes below when
    // every expected byte was produced.
    const int result = inflate(&z, Z_FINISH);
    const std::size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    // Data beyond the picture's is ignored, as libpng does; too little is an error.
    if ((result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) || produced != expected)
        fail("the data is damaged (the picture's data ends early or is not deflate)");
    return out;
}

// One pass over the picture: its first pixel and the distance between its pixels across and down.
struct Pass {
    std::uint32_t x0, y0, dx, dy;
};
// The order is that of the passes in the data. Together they visit each pixel once: in an 8x8
// picture they hold 1, 1, 2, 4, 8, 16 and 32 pixels, 64 in all.
constexpr std::array<Pass, 7> ADAM7 = {{{0, 0, 8, 8},
                                        {4, 0, 8, 8},
                                        {0, 4, 4, 8},
                                        {2, 0, 4, 4},
                                        {0, 2, 2, 4},
                                        {1, 0, 2, 2},
                                        {0, 1, 1, 2}}};

}  // namespace

Decoded decode(std::string_view bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() < 8 || std::memcmp(p, SIGNATURE.data(), 8) != 0) fail("not a PNG file");
    std::size_t at = 8;
    Decoded out;
    int depth = 0, type = -1, interlace = 0;
    std::string idat;
    std::array<std::uint8_t, 256> alpha{};
    // A tRNS chunk may list fewer entries than the colour table; those it leaves out stay opaque.
    alpha.fill(255);
    bool keyed = false;
    std::array<std::uint16_t, 3> key{};
    bool seenEnd = false, seenHeader = false;
    while (!seenEnd) {
        // 12 bytes is a chunk with no data: length, name and check sum. `at` never passes the end,
        // so the subtraction cannot wrap, and this test in turn keeps the one for `length` below
        // from wrapping.
        if (bytes.size() - at < 12) fail("the file ends early");
        const std::uint32_t length = bigEndian32(p + at);
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) fail("the file ends early");
        const std::uint8_t* name = p + at + 4;
        const std::uint8_t* data = p + at + 8;
        // Bit 0x20 makes an ASCII letter lower case, and a lower-case first letter marks a chunk
        // that a reader may skip.
        const bool critical = (name[0] & 0x20) == 0;
        const std::uint32_t crc = bigEndian32(data + length);
        // The sum covers the name and the data but not the length, hence length + 4 from `name`.
        if (crc32(crc32(0, nullptr, 0), name, length + 4) != crc) {
            if (critical) fail("the data is damaged (a chunk's check sum is wrong)");
            at += 12 + length;
            continue;  // a damaged note of no matter, as libpng takes it
        }
        const std::string_view chunk(reinterpret_cast<const char*>(name), 4);
        // The header has to come first because the tRNS branch reads `type` to know how its bytes
        // are laid out.
        if (!seenHeader && chunk != "IHDR") fail("not a PNG file (no header first)");
        if (chunk == "IHDR") {
            if (seenHeader || length != 13) fail("the data is damaged (a bad header)");
            seenHeader = true;
            out.width = bigEndian32(data);
            out.height = bigEndian32(data + 4);
            depth = data[8];
            type = data[9];
            interlace = data[12];
            // Checked before anything is sized from these numbers, since the pixel buffers grow
            // with width times height.
            if (out.width == 0 || out.height == 0 || out.width > MAX_SIDE || out.height > MAX_SIDE)
                fail("the picture is empty or too large");
            if (!goodDepth(type, depth) || data[10] != 0 || data[11] != 0 || interlace > 1)
                fail("the data is damaged (a bad header)");
        } else if (chunk == "PLTE") {
            if (length % 3 != 0 || length / 3 > 256 || length == 0)
                fail("the data is damaged (a bad colour table)");
            out.table.clear();
            for (std::uint32_t i = 0; i < length; i += 3)
                out.table.push_back(std::uint32_t{data[i]} << 16 | std::uint32_t{data[i + 1]} << 8 |
                                    data[i + 2]);
        } else if (chunk == "tRNS") {
            // What the chunk holds depends on the colour type: an alpha for each table entry, or
            // one grey or RGB value that is to be transparent. For the types with their own alpha
            // it is ignored.
            if (type == PALETTE) {
                for (std::uint32_t i = 0; i < length && i < 256; ++i) alpha[i] = data[i];
            } else if (type == GREY && length == 2) {
                keyed = true;
                key[0] = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
            } else if (type == RGB && length == 6) {
                keyed = true;
                for (int c = 0; c < 3; ++c)
                    key[static_cast<std::size_t>(c)] =
                        static_cast<std::uint16_t>(data[2 * c] << 8 | data[2 * c + 1]);
            }
        } else if (chunk == "IDAT") {
            // The packed stream may be cut anywhere between IDAT chunks, so the pieces are joined
            // before inflating, up to 256 MiB in all.
            if (idat.size() + length > (std::size_t{256} << 20)) fail("the picture is too large");
            idat.append(reinterpret_cast<const char*>(data), length);
        } else if (chunk == "IEND") {
            seenEnd = true;
        } else if (critical) {
            fail("the data is damaged (a chunk no PNG reader knows)");
        }
        at += 12 + length;
    }
    if (type == PALETTE && out.table.empty()) fail("the data is damaged (no colour table)");
    if (idat.empty()) fail("the data is damaged (no picture data)");

    const std::size_t channels = static_cast<std::size_t>(channelsOf(type));
    const std::size_t bitsPerPixel = channels * static_cast<std::size_t>(depth);
    // The filters look back one whole pixel in bytes, or one byte when pixels are smaller than
    // that: 16-bit RGB gives 48 / 8 = 6, a 4-bit index gives 1.
    const std::size_t step = bitsPerPixel < 8 ? 1 : bitsPerPixel / 8;
    // Rows start on a byte boundary, so the bits are rounded up: three pixels of 4 bits take (12 +
    // 7) / 8 = 2 bytes.
    auto rowBytes = [&](std::uint32_t w) { return (w * bitsPerPixel + 7) / 8; };
    std::vector<Pass> passes;
    if (interlace == 0) {
        passes.push_back({0, 0, 1, 1});
    } else {
        passes.assign(ADAM7.begin(), ADAM7.end());
    }
    std::size_t expected = 0;
    for (const Pass& pass : passes) {
        // Counts the pass's columns, rounding up. For the second pass, which starts at column 4, a
        // width of 5 gives (5 - 4 + 7) / 8 = 1 and a width of 4 gives 0.
        const std::uint32_t w =
            out.width > pass.x0 ? (out.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const std::uint32_t h =
            out.height > pass.y0 ? (out.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        // Each row carries one filter byte in front. A pass with no columns or no rows has no
        // bytes at all, not even filter bytes, and the loop that reads the rows must skip the same
        // passes.
        if (w && h) expected += h * (1 + rowBytes(w));
    }
    std::string raw = inflateAll(idat, expected);

    const std::size_t pixels = std::size_t{out.width} * out.height;
    out.indexed = type == PALETTE;
    out.rgba.assign(4 * pixels, 0);
    if (out.indexed) out.index.assign(pixels, 0);
    const int maxSample = (1 << depth) - 1;
    // Takes sample n of a row, counted in samples and not pixels. Small samples are packed from
    // the high bits down: at depth 2, sample 5 starts at bit 10, so byte 1 is shifted right by 8 -
    // 2 - 2 = 4 and masked with 3.
    auto sample = [&](const std::uint8_t* row, std::size_t n) -> unsigned {
        if (depth == 16) return static_cast<unsigned>(row[2 * n] << 8 | row[2 * n + 1]);
        if (depth == 8) return row[n];
        const std::size_t bit = n * static_cast<std::size_t>(depth);
        return (row[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) &
            static_cast<unsigned>(maxSample);
    };
    auto to8 = [&](unsigned v) -> std::uint8_t {
        if (depth == 16) return static_cast<std::uint8_t>(v >> 8);
        // Spreads the range so that the largest sample becomes 255: at depth 2 the value 2 gives
        // 510 / 3 = 170.
        return static_cast<std::uint8_t>(v * 255 / static_cast<unsigned>(maxSample));
    };

    std::size_t offset = 0;
    auto* data = reinterpret_cast<std::uint8_t*>(raw.data());
    for (const Pass& pass : passes) {
        const std::uint32_t w =
            out.width > pass.x0 ? (out.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const std::uint32_t h =
            out.height > pass.y0 ? (out.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (!w || !h) continue;
        const std::size_t bytesInRow = rowBytes(w);
        // Zeroed anew for each pass, because the filters of a pass do not look back into the one
        // before.
        std::vector<std::uint8_t> previous(bytesInRow, 0);
        for (std::uint32_t r = 0; r < h; ++r) {
            const int filter = data[offset];
            std::uint8_t* row = data + offset + 1;
            unfilter(filter, row, previous.data(), bytesInRow, step);
            std::memcpy(previous.data(), row, bytesInRow);
            offset += 1 + bytesInRow;
            const std::size_t y = pass.y0 + std::size_t{r} * pass.dy;
            for (std::uint32_t c = 0; c < w; ++c) {
                const std::size_t x = pass.x0 + std::size_t{c} * pass.dx;
                const std::size_t i = y * out.width + x;
                std::uint8_t* px = &out.rgba[4 * i];
                const std::size_t n = std::size_t{c} * channels;
                switch (type) {
                case PALETTE: {
                    const unsigned k = sample(row, n);
                    out.index[i] = static_cast<std::uint8_t>(k);
                    // An index beyond the table is drawn black instead of failing, while out.index
                    // keeps the number as read.
                    const std::uint32_t colour = k < out.table.size() ? out.table[k] : 0;
                    px[0] = static_cast<std::uint8_t>(colour >> 16);
                    px[1] = static_cast<std::uint8_t>(colour >> 8);
                    px[2] = static_cast<std::uint8_t>(colour);
                    px[3] = alpha[k];
                    break;
                }
                case GREY:
                case GREY_ALPHA: {
                    // The key is compared with the sample before to8, so two 16-bit greys that
                    // differ only in the low byte are not both made transparent.
                    const unsigned v = sample(row, n);
                    px[0] = px[1] = px[2] = to8(v);
                    px[3] = type == GREY_ALPHA ? to8(sample(row, n + 1))
                                               : (keyed && v == key[0] ? 0 : 255);
                    break;
                }
                default: {
                    const unsigned r0 = sample(row, n), g0 = sample(row, n + 1),
                                   b0 = sample(row, n + 2);
                    px[0] = to8(r0);
                    px[1] = to8(g0);
                    px[2] = to8(b0);
                    px[3] = type == RGB_ALPHA
                        ? to8(sample(row, n + 3))
                        : (keyed && r0 == key[0] && g0 == key[1] && b0 == key[2] ? 0 : 255);
                }
                }
            }
        }
    }
    return out;
}

namespace {

// Writes the layout decode reads: the length counts the data alone, while the check sum runs over
// name and data, which is why the two are joined first. `name` must have four characters.
void putChunk(std::string& out, const char* name, const std::string& data) {
    auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
    };
    put32(static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(name, 4) + data;
    out += body;
    put32(static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0),
                                           reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

// Each row with the filter that leaves the smallest sum of bytes taken as signed: the usual
// guess at what deflate packs best.
std::string filterRows(std::uint32_t width, std::uint32_t height, std::size_t step,
                       const std::vector<std::uint8_t>& pixels) {
    const std::size_t bytes = width * step;
    std::string out;
    out.reserve(height * (bytes + 1));
    std::vector<std::uint8_t> zero(bytes, 0), candidate(bytes), best(bytes);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = &pixels[y * bytes];
        // Predictions are made from the original pixels, not the filtered ones, because a decoder
        // has already undone those neighbours when it needs them.
        const std::uint8_t* up = y ? &pixels[(y - 1) * bytes] : zero.data();
        long bestScore = -1;
        int bestFilter = 0;
        for (int filter = 0; filter <= 4; ++filter) {
            long score = 0;
            for (std::size_t i = 0; i < bytes; ++i) {
                const std::uint8_t a = i >= step ? row[i - step] : 0, b = up[i],
                                   c = i >= step ? up[i - step] : 0;
                std::uint8_t predicted = 0;
                switch (filter) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = static_cast<std::uint8_t>((a + b) / 2); break;
                case 4: predicted = paeth(a, b, c); break;
                default: break;
                }
                candidate[i] = static_cast<std::uint8_t>(row[i] - predicted);
                // Taken as signed, a byte of 255 is a step of -1 and scores 1, not 255.
                score += std::abs(static_cast<std::int8_t>(candidate[i]));
            }
            // The first filter is always taken, as the score starts at -1, and a tie keeps the
            // lower number. The swap leaves old bytes in `candidate`, which the next filter
            // overwrites in full.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestFilter = filter;
                best.swap(candidate);
            }
        }
        out += static_cast<char>(bestFilter);
        out.append(reinterpret_cast<const char*>(best.data()), bytes);
    }
    return out;
}

// `step` is the bytes a pixel and must agree with `type`; `table` is null for RGB, and then no
// PLTE chunk is written.
std::string encode(std::uint32_t width, std::uint32_t height, int type,
                   const std::vector<std::uint32_t>* table, std::size_t step,
                   const std::vector<std::uint8_t>& pixels) {
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE ||
        pixels.size() != std::size_t{width} * height * step)
        fail("the image has no pixels or the wrong number");
    std::string out(reinterpret_cast<const char*>(SIGNATURE.data()), SIGNATURE.size());
    std::string header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(v >> shift & 0xFF);
    header += static_cast<char>(8);
    header += static_cast<char>(type);
    // Three zero bytes: the compression method, the filter method and no interlacing.
    header.append(3, '\0');
    putChunk(out, "IHDR", header);
    if (table) {
        if (table->empty() || table->size() > 256)
            fail("the colour table has no entries or too many");
        std::string entries;
        for (std::uint32_t c : *table) {
            entries += static_cast<char>(c >> 16 & 0xFF);
            entries += static_cast<char>(c >> 8 & 0xFF);
            entries += static_cast<char>(c & 0xFF);
        }
        putChunk(out, "PLTE", entries);
    }
    const std::string rows = filterRows(width, height, step, pixels);
    // compressBound gives the worst case for the buffer; compress2 then sets packedSize to what it
    // used, and the string is cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        fail("out of memory");
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", "");
    return out;
}

}  // namespace

std::string encodeRgb(std::uint32_t width, std::uint32_t height,
                      const std::vector<std::uint8_t>& rgb) {
    return encode(width, height, RGB, nullptr, 3, rgb);
}

std::string encodeIndexed(std::uint32_t width, std::uint32_t height,
                          const std::vector<std::uint32_t>& table,
                          const std::vector<std::uint8_t>& index) {
    // Checked here because encode sees only bytes and would write such an index unnoticed.
    for (std::uint8_t k : index)
        if (k >= table.size()) fail("a pixel's index is beyond the colour table");
    return encode(width, height, PALETTE, &table, 1, index);
}

}  // namespace con::png
