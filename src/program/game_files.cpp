#include "program/game_files.h"

#include <exception>

#include "course/course.h"
#include "course/course_phases.h"
#include "files/files_phases.h"
#include "platform/console.h"
#include "platform/error.h"

namespace glen {

namespace {

void readCourse(GameState& g) {
    loadCourse(g);
    const float holes = g.courseHoleCount;
    for (float hole = 1; hole <= holes; hole += 1) {
        g.currentHole = hole;
        readHoleValues(g);
        con::loadScreenImage(pictureName(g, true), EVEN_ROWS_OFFSET);
        con::loadScreenImage(pictureName(g, false), ODD_ROWS_OFFSET);
    }
}

}  // namespace

std::string checkGameFile(GameState& g, GameFile file) {
    g.dataDrive =
        std::string(1, 'a');  // as the start-up sets it (GCC 12 warns of "a" here, wrongly)
    try {
        switch (file) {
        case GameFile::ClubTable: loadClubTable(g); return "";
        case GameFile::Course:
            readCourse(g);
            // The start-up would ask for a start hole for ever.
            if (!(g.courseHoleCount >= 1)) return "COURSE.DAT holds no holes";
            return "";
        case GameFile::SavedGame:
            loadCourse(g);
            restoreSavedGame(g);
            return "";
        case GameFile::Snapshot: con::loadScreenImage("hold.dat", 0); return "";
        }
        return "not a file the game reads";
    } catch (const con::ConsoleError& e) {
        return e.what();
    } catch (const std::exception& e) {  // a wait for a key, say: nothing the game reads does it
        return std::string("cannot be read (") + e.what() + ")";
    }
}

}  // namespace glen
