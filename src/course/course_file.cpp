#include "course/course_phases.h"
#include "platform/console.h"

namespace glen {

void loadCourse(GameState& g) {
    con::ItemFile file = con::openItemFile(g.dataDrive + ":COURSE.DAT", con::FileMode::Input);
    g.courseName = con::readItem(file);
    g.courseHoleCount = con::readNumberItem(file);
    // The count is taken once; a count above 19 reaches hole 20, which has no row (error 9).
    const float holes = g.courseHoleCount;
    for (float hole = 1; hole <= holes; hole += 1) {
        HoleRecord& row = holeRow(g, hole);
        for (int item = ITEM_SPARE; item <= ITEM_PAR; ++item) row[item] = con::readItem(file);
    }
    con::closeItemFile(file);
}

}  // namespace glen
