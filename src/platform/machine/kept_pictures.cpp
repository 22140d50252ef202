// Pictures drawn once and then copied: the green's close-up is the same for every hole.
#include "platform/console_state.h"

namespace con {

namespace {

// Everything but what drawing changes (the frame, the graphics cursor, the change count).
bool sameButDrawing(const ScreenState& a, const ScreenState& b) {
    return a.mode == b.mode && a.textForeground == b.textForeground &&
        a.textBackground == b.textBackground && a.background == b.background &&
        a.palette == b.palette && a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn;
}

}  // namespace

void drawKept(std::string_view name, const std::function<void()>& draw) {
    Console& console = currentConsole();
    ScreenState& s = console.screen;
    const auto found = console.keptPictures.find(name);
    if (found != console.keptPictures.end() && s.frame == found->second.before) {
        // Drawing is a function of the frame it starts on: the same start, the same end and the
        // same count of changes, so that a window redraws exactly when it would have.
        const KeptPicture& kept = found->second;
        s.frame = kept.after;
        s.graphicsX = kept.graphicsX;
        s.graphicsY = kept.graphicsY;
        s.version += kept.changes;
        return;
    }
    const ScreenState before = s;
    draw();
    // A drawing that did more than draw is not kept: a copy could not repeat it.
    if (!sameButDrawing(before, s)) return;
    KeptPicture kept;
    kept.before = before.frame;
    kept.after = s.frame;
    kept.graphicsX = s.graphicsX;
    kept.graphicsY = s.graphicsY;
    kept.changes = s.version - before.version;
    console.keptPictures.insert_or_assign(std::string(name), kept);
}

}  // namespace con
