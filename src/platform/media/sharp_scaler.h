// The window's picture scaler: "sharp" scaling in one pass on the CPU. The result equals
// scaling nearest-neighbour to whole multiples of the screen's pixels and then linearly to the
// picture's size, but without the large intermediate image: most output columns and rows are
// copies of one source pixel, and only those that straddle a source pixel's edge are a blend.
#pragma once

#include <cstdint>
#include <vector>

namespace con::media {

// One direction of the scaling. Output pixel i is source pixel first[i] blended with
// first[i] + 1 by weight[i] / 256 (0: a pure copy of first[i]).
struct ScaleAxis {
    std::vector<int> first;
    std::vector<std::uint16_t> weight;
};

// source: the screen's pixels along the axis; sharp: the whole multiple of them the picture is
// made sharp at (at least 1x); output: the picture's pixels along the axis.
ScaleAxis sharpAxis(int source, int sharp, int output);

// Scales a 0xRRGGBB image into `out` (output rows of `outPitch` pixels). Each source row is
// scaled across once; each output row is then a copy of such a row or a blend of two.
class SharpScaler {
public:
    // Whether the tables changed (they are rebuilt only when a size does).
    bool configure(int sourceWidth, int sourceHeight, int sharpWidth, int sharpHeight,
                   int outputWidth, int outputHeight);
    void scale(const std::uint32_t* source, std::uint32_t* out, int outPitch);
    int outputWidth() const { return static_cast<int>(columns_.first.size()); }
    int outputHeight() const { return static_cast<int>(lines_.first.size()); }

private:
    int sourceWidth_ = 0, sourceHeight_ = 0;
    int sharpWidth_ = 0, sharpHeight_ = 0;
    ScaleAxis columns_, lines_;
    // The columns as runs of output pixels that show the same source pixel or the same blend.
    struct Span {
        int first, count;
        std::uint32_t weight;
    };
    std::vector<Span> spans_;
    std::vector<std::uint32_t> rows_;  // two source rows scaled across
    int wholeCopies_ = 0;              // each source pixel this many times across, or 0
};

}  // namespace con::media
