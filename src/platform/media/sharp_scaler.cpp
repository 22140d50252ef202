#include "platform/media/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace con::media {

namespace {

// a and b mixed by w / 256, red and blue together, then green.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8;
    const std::uint32_t g = ((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8;
    return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

void blendRow(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
              std::uint32_t* __restrict out, int count, std::uint32_t w) {
    // In blocks of a fixed size, which the compiler turns into vector code. Where the two rows
    // are the same (most of a picture, where a colour spans both rows), the block is a copy.
    constexpr int BLOCK = 16;
    int x = 0;
    for (; x + BLOCK <= count; x += BLOCK) {
        if (std::memcmp(a + x, b + x, BLOCK * sizeof(std::uint32_t)) == 0) {
            std::memcpy(out + x, a + x, BLOCK * sizeof(std::uint32_t));
            continue;
        }
        for (int k = 0; k < BLOCK; ++k) out[x + k] = blend(a[x + k], b[x + k], w);
    }
    for (; x < count; ++x) out[x] = blend(a[x], b[x], w);
}

template <int N>
void copyAcross(const std::uint32_t* __restrict in, std::uint32_t* __restrict out, int count) {
    for (int x = 0; x < count; ++x)
        for (int k = 0; k < N; ++k) out[N * x + k] = in[x];
}

}  // namespace

ScaleAxis sharpAxis(int source, int sharp, int output) {
    ScaleAxis axis;
    if (source < 1 || output < 1) return axis;
    const long long k = std::max(1, sharp / source);
    const long long scaled = k * source;
    axis.first.resize(output);
    axis.weight.resize(output);
    for (int i = 0; i < output; ++i) {
        // The centre of output pixel i in the sharp image, less half a pixel, as a linear filter
        // samples it: numerator / (2 * output), kept whole so the tables are exact.
        const long long numerator = (2LL * i + 1) * scaled - output;
        long long j = 0, rest = 0;
        if (numerator > 0) {
            j = numerator / (2LL * output);
            rest = numerator % (2LL * output);
        }
        if (j >= scaled - 1) j = scaled - 1, rest = 0;
        const int a = static_cast<int>(j / k), b = static_cast<int>((j + 1) / k);
        long long w = a == b ? 0 : (rest * 256 + output) / (2LL * output);
        int at = a;
        if (w >= 256) at = b, w = 0;
        axis.first[i] = at;
        axis.weight[i] = static_cast<std::uint16_t>(w);
    }
    return axis;
}

bool SharpScaler::configure(int sourceWidth, int sourceHeight, int sharpWidth, int sharpHeight,
                            int outputWidth, int outputHeight) {
    if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && sharpWidth == sharpWidth_ &&
        sharpHeight == sharpHeight_ && outputWidth == this->outputWidth() &&
        outputHeight == this->outputHeight())
        return false;
    sourceWidth_ = sourceWidth, sourceHeight_ = sourceHeight;
    sharpWidth_ = sharpWidth, sharpHeight_ = sharpHeight;
    columns_ = sharpAxis(sourceWidth, sharpWidth, outputWidth);
    lines_ = sharpAxis(sourceHeight, sharpHeight, outputHeight);
    spans_.clear();
    for (int x = 0; x < outputWidth; ++x) {
        const int first = columns_.first[x];
        const std::uint32_t weight = columns_.weight[x];
        if (!spans_.empty() && spans_.back().first == first && spans_.back().weight == weight)
            ++spans_.back().count;
        else
            spans_.push_back({first, 1, weight});
    }
    rows_.assign(2 * columns_.first.size(), 0);
    // Every source pixel copied the same number of times across, with no blend?
    wholeCopies_ = 0;
    if (!spans_.empty() && static_cast<int>(spans_.size()) == sourceWidth &&
        spans_.front().count * sourceWidth == outputWidth) {
        wholeCopies_ = spans_.front().count;
        for (int x = 0; x < sourceWidth; ++x)
            if (spans_[x].first != x || spans_[x].weight != 0 || spans_[x].count != wholeCopies_)
                wholeCopies_ = 0;
    }
    return true;
}

void SharpScaler::scale(const std::uint32_t* source, std::uint32_t* out, int outPitch) {
    const int width = outputWidth();
    if (width == 0 || outputHeight() == 0) return;
    // Source row y in the cache: only rows y and y + 1 are ever needed at once, and two rows stay
    // in the fastest cache while they are copied down.
    auto cached = [&](int y) { return rows_.data() + static_cast<std::size_t>(y & 1) * width; };
    int done = -1;
    // Whole multiples across (every column a copy, each source pixel the same number of times)
    // are the usual case: a loop of its own, with the count known to the compiler.
    const int copies = wholeCopies_;
    auto across = [&](int y) {
        const std::uint32_t* in = source + static_cast<std::size_t>(y) * sourceWidth_;
        std::uint32_t* row = cached(y);
        switch (copies) {
        case 1:
            std::memcpy(row, in, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
            return;
        case 2: copyAcross<2>(in, row, sourceWidth_); return;
        case 3: copyAcross<3>(in, row, sourceWidth_); return;
        case 4: copyAcross<4>(in, row, sourceWidth_); return;
        default: break;
        }
        for (const Span& span : spans_) {
            const std::uint32_t value = span.weight == 0
                ? in[span.first]
                : blend(in[span.first], in[span.first + 1], span.weight);
            row = std::fill_n(row, span.count, value);
        }
    };
    for (int i = 0; i < outputHeight(); ++i) {
        const int y = lines_.first[i];
        const std::uint32_t w = lines_.weight[i];
        const int last = w == 0 ? y : y + 1;
        while (done < last) across(++done);
        std::uint32_t* line = out + static_cast<std::size_t>(i) * outPitch;
        if (w == 0)
            std::memcpy(line, cached(y), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        else
            blendRow(cached(y), cached(y + 1), line, width, w);
    }
}

}  // namespace con::media
