#include "course/course.h"

#include "platform/not_built.h"

namespace glen {

void setUpHole(GameState&) { notBuilt("setUpHole"); }
std::string pictureName(const GameState&, bool) { notBuilt("pictureName"); }

}  // namespace glen
