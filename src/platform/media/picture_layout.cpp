/*
 * Fits a 4:3 picture into a window and sizes the sharp image it is scaled from. layoutPicture
 * takes one of two routes: the smooth one fills the window as far as 4:3 allows and rounds the
 * intermediate image up to whole multiples, while the integer one tries the pairs of multiples
 * that fit and shows the winner at exactly that size. When no pair fits, the integer route falls
 * back to the smooth one.
 */
#include "platform/media/picture_layout.h"

#include <algorithm>
#include <cmath>

namespace con::media {

namespace {

// The smallest whole multiple of `source` that is at least `size`, within the texture limit.
int sharpSize(int size, int source, int maxTexture) {
    int factor = std::max(1, (size + source - 1) / source);
    // The limit cuts the factor down but never below 1: a size of 800 from a source of 320 needs
    // factor 3, or 960, and a limit of 900 brings that back to 2, or 640.
    if (maxTexture > 0) factor = std::max(1, std::min(factor, maxTexture / source));
    return factor * source;
}

Rect centred(int outputWidth, int outputHeight, int w, int h) {
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

Layout smoothLayout(int outputWidth, int outputHeight, int sourceWidth, int sourceHeight,
                    int maxTexture) {
    int w = outputWidth, h = outputHeight;
    if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4)
        w = static_cast<int>(std::lround(h * 4.0 / 3.0));
    else
        h = static_cast<int>(std::lround(w * 3.0 / 4.0));
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {centred(outputWidth, outputHeight, w, h), sharpSize(w, sourceWidth, maxTexture),
            sharpSize(h, sourceHeight, maxTexture)};
}

}  // namespace

Layout layoutPicture(int outputWidth, int outputHeight, int sourceWidth, int sourceHeight,
                     bool integerScaling, int maxTexture) {
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    if (!integerScaling)
        return smoothLayout(outputWidth, outputHeight, sourceWidth, sourceHeight, maxTexture);

    // A pixel of the 4:3 picture is this many times taller than wide.
    const double shape = 0.75 * sourceWidth / sourceHeight;
    // The error is a logarithm, so a shape too tall and one too wide by the same factor count
    // alike. The 1e-9 keeps an exact quarter inside despite rounding: at 320x200, 3 down by 2
    // across gives 1.5 / 1.2 = 1.25.
    const double tolerance = std::log(1.25) + 1e-9;
    // bestX stays 0 until a pair is taken, so 0 afterwards means none fitted.
    int bestX = 0, bestY = 0;
    double bestError = 0;
    long bestArea = 0;
    bool bestWithin = false;
    const int maxX = outputWidth / sourceWidth, maxY = outputHeight / sourceHeight;
    for (int kx = 1; kx <= maxX; ++kx) {
        for (int ky = 1; ky <= maxY; ++ky) {
            if (maxTexture > 0 && (kx * sourceWidth > maxTexture || ky * sourceHeight > maxTexture))
                continue;
            const double error = std::abs(std::log(static_cast<double>(ky) / kx / shape));
            const long area = static_cast<long>(kx) * ky;
            const bool within = error <= tolerance;
            // Within the tolerance the largest picture wins; outside it the truest shape.
            bool better;
            if (bestX == 0)
                better = true;
            else if (within != bestWithin)
                better = within;
            else if (within)
                better = area > bestArea || (area == bestArea && error < bestError);
            else
                better = error < bestError || (error == bestError && area > bestArea);
            if (better) {
                bestX = kx, bestY = ky, bestError = error, bestArea = area, bestWithin = within;
            }
        }
    }
    // A window smaller than the screen itself cannot show whole multiples.
    if (bestX == 0)
        return smoothLayout(outputWidth, outputHeight, sourceWidth, sourceHeight, maxTexture);
    const int w = bestX * sourceWidth, h = bestY * sourceHeight;
    return {centred(outputWidth, outputHeight, w, h), w, h};
}

}  // namespace con::media
