#include "course/course.h"

#include "platform/not_built.h"

namespace glen {

void loadCourse(GameState&) { notBuilt("loadCourse"); }

}  // namespace glen
