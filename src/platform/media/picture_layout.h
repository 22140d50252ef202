// Where the picture goes in the window. Both screens (320x200 graphics, 640x200 text) fill a 4:3
// picture, as on the monitors of the console, so their pixels are taller than wide (1.2 and 2.4
// times). The picture is scaled in two steps to stay sharp: nearest-neighbour to whole multiples
// of the screen's pixels, then smoothly to its place in the window.
#pragma once

namespace con::media {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

struct Layout {
    Rect picture;                           // in the window's output pixels, centred, letter-boxed
    int scaledWidth = 0, scaledHeight = 0;  // the sharp intermediate image, whole multiples
};

// outputWidth/Height: the window's drawable size; sourceWidth/Height: the screen's pixels.
// maxTexture: the renderer's largest texture side (0 for no limit).
// integerScaling: the picture is shown at whole multiples only, with the pair of multiples
// nearest the 4:3 shape (within a quarter) that gives the largest picture.
Layout layoutPicture(int outputWidth, int outputHeight, int sourceWidth, int sourceHeight,
                     bool integerScaling, int maxTexture);

}  // namespace con::media
