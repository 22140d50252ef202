// glenbrassie-course: builds, paints, checks and plays courses for Glenbrassie.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "course_check.h"
#include "course_disk.h"
#include "course_files.h"
#include "course_maps.h"
#include "course_pack.h"
#include "course_png.h"
#include "course_preview.h"
#include "course_robot.h"
#include "course_source.h"
#include "platform/run/window_module.h"

namespace {

namespace fs = std::filesystem;

// The delimiter HELP is needed because the text itself contains a closing bracket followed by a
// quote, which would end a plain raw string. The limits named here, such as 256 threads and 100000
// plays, are written again as tests in run, so a change to one must be made in both.
const char* const HELP = R"HELP(Usage: glenbrassie-course COMMAND ...

Makes courses for Glenbrassie. A course is a data-disk folder holding COURSE.DAT and two
picture files per hole (NAME.u1 and NAME.l1 for hole 1, ...), with a distance.clb beside them.

Commands:
  build SRC OUT            Render a course source folder (SRC/course.txt with the line
                           "name NAME", SRC/holes/01.hole, ...) into the data-disk folder OUT,
                           with SRC/distance.clb beside it; without one, a distance.clb
                           already in OUT is kept, else the default club values are written,
                           so that the game can start in OUT. Every file is written whole or
                           not at all, and a link in OUT is replaced, never written through.
  import PNG DISK HOLE     Store a 320x200 PNG as the picture of hole HOLE of the course in DISK.
                           Every pixel is taken by its colour (an indexed PNG's through its
                           table) as the nearest of the four colours of palette 0 or 1
                           (whichever suits the picture better, or --palette N); only an
                           indexed PNG with export's own table is taken as it is. Pixels far
                           from all four colours are counted and the first named; --strict
                           refuses such a picture. Rows 0-7 hold the title during play and are
                           not stored.
  export DISK HOLE PNG     Write the picture of hole HOLE as an indexed PNG in the colours of
                           palette 0 (or --palette 1).
  pack DISK FILE.zip       Pack the course in DISK, which must pass check, into one zip to
                           give away: the data disk to play it (glenbrassie-play --course,
                           the page's upload) and a source of it whose holes are its pictures
                           as PNGs (build takes the zip as its SRC).
  install COURSE FOLDER    Put the course COURSE (a data-disk folder or a zip from pack) into
                           FOLDER, a drive of the player's, if check finds no problem in it;
                           else nothing is changed. The folder's old course goes; a round
                           stored there for another course is kept as OLDNAME.GME and comes
                           back when that course is put there again.
  preview DISK HOLE        Show hole HOLE in a window as the game shows it at the first
                           stroke, with the ball on the tee and the flag, without playing; any
                           key or closing the window ends it. --png FILE writes the picture to
                           FILE instead.
  check DISK               Report every problem of the course in DISK. Exit status 1 when
                           there is one. A missing distance.clb is only noted.
  analyse DISK             A robot plays every hole through the game's own code for each
                           handicap class (--class A to play one class only); prints per hole
                           and in total the mean strokes against par, the penalty strokes and
                           how often the nine-stroke rule closed the hole (--hole N for some
                           holes only). The player is the person (--player person, the
                           default), who misjudges yards, aim and putts a little more in each
                           class and swings at any second, its errors from the tool's own
                           seeded dice (--plays N plays of each hole, 60 unless given); or the
                           exact robot (--player exact), which judges everything exactly and
                           plays each hole once for each second 0-59 of the clock. The clubs
                           are DISK/distance.clb, or the game's defaults. A course whose check
                           finds a file that cannot be read or a value beyond range is refused.

Options:
  --palette N              0 (green, red, brown) or 1 (cyan, magenta, white) for import/export.
  --strict                 import: refuse a picture with pixels far from the four colours.
  --class X                A, B, C or D for analyse; may be given more than once.
  --hole N                 a hole for analyse; may be given more than once.
  --player P               analyse: person (the default) or exact.
  --plays N                analyse --player person: plays of each hole by each class (1-100000).
  --jobs N                 analyse: play on N threads (1-256; default one a core). The report
                           is the same for every N.
  --maps DIR               analyse: also write DIR/holeNN.png for each hole, its picture with
                           the robot's ball paths and landing points (one colour per class;
                           crosses for penalties, squares for nine-stroke closes), and
                           DIR/index.html with every map and its figures.
  --png FILE               preview: write the picture to FILE, no window.
  --help                   This text.
  --version                The version.

Colours of a hole picture: 0 the background (blue), 1 grass and greens, 2 the hazard (water,
out of bounds: a ball landing there costs a stroke), 3 sand, paths and the flag. The source
format of a course is described in README.md, "Making courses".

Exit status:
  0  done (check: no problems; import: far-off pixels are reported on standard error but the
     picture is stored unless --strict)
  1  check (or the check after build) found a problem; or a command failed, its message on
     standard error:
     "glenbrassie-course: FILE: the picture is WxH, not 320x200", "...: not a PNG file",
     "...: is not a regular file", "...: is N bytes, more than the M the tool reads",
     "...: the pixel at (X, Y) has colour index K, beyond its colour table of N",
     "there is no hole N: NAME has M holes" (analyse --hole),
     "import: N pixels are far from the four colours ..." (--strict), "the robot cannot play
     this course:" with the check's problems, "hole N: the game stopped with error E (...)"
  2  a bad command line (an option the command does not use among them): "glenbrassie-course:
     MESSAGE" and "Try 'glenbrassie-course --help'."
)HELP";

// Returns the status instead of exiting, so that run can write `return usage(...)`. Status 2 is
// kept for a bad command line; work that fails ends with 1.
int usage(const std::string& message) {
    std::cerr << "glenbrassie-course: " << message << "\nTry 'glenbrassie-course --help'.\n";
    return 2;
}

// The tests for length and digits come before stoi, which would throw on an empty word or on
// letters. "7" and "07" both give 7; "0" and "20" give nothing. Whether the course has that many
// holes is for the caller to find out.
std::optional<int> holeNumber(const std::string& text) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < 1 || n > 19) return std::nullopt;
    return n;
}

// The name comes out of a data file and becomes part of the picture file names, so it must pass
// the same rule as a name in a source before a path is built from it. The rejected name is escaped
// in the message because it may hold any bytes.
std::string diskCourseName(const fs::path& disk) {
    const course::DiskCourse c = course::readDiskCourse(disk);
    if (!course::validCourseName(c.name))
        throw std::runtime_error(disk.string() + "/COURSE.DAT: the course name \"" +
                                 course::escaped(c.name) + "\" cannot name picture files");
    return c.name;
}

// Shows a screen until a key is typed or the window is closed.
int showInWindow(const con::ScreenState& screen, const std::string& title) {
#ifdef GLEN_WINDOW_MODULE
    con::WindowOptions options;
    options.title = title;
    options.mute = true;
    std::unique_ptr<con::Backend> window =
        con::loadWindowModule(GLEN_WINDOW_MODULE, GLEN_WINDOW_MODULE_DIR, options);
    try {
        // The screen is shown once, then polled: an empty takeKey means no key yet, and idle gets
        // the same screen on each turn. Closing the window arrives as an exception and is an
        // ordinary end here, so both ways out return 0.
        window->present(screen);
        while (window->takeKey().empty()) window->idle(screen);
    } catch (const con::ProgramEnd&) {  // the window was closed
    }
    return 0;
#else
    (void)screen;
    (void)title;
    // A build without the window module still compiles preview; only the route through --png works
    // in it, and this one ends with status 1.
    std::cerr << "glenbrassie-course: this build has no window; use --png FILE\n";
    return 1;
#endif
}

// Works in three steps: sort the words into options and plain arguments, refuse options the
// command does not use, then run the command's branch. Options may therefore stand before or after
// the command. The result is the exit status; a failure inside the work is thrown and left to
// main.
int run(const std::vector<std::string>& all) {
    std::vector<std::string> args;
    // Optional, because "not given" must differ from palette 0: import passes the empty value on,
    // while export falls back to 0.
    std::optional<int> palette;
    std::vector<glen::HandicapClass> classes;
    std::vector<int> holes;
    bool strict = false;
    // 0 stands for "not given". The option itself refuses 0, so the mark cannot clash with a typed
    // value, and analyseDisk takes 0 as one thread a core.
    unsigned jobs = 0;
    std::optional<fs::path> maps, png;
    std::optional<course::PlayerModel> player;
    std::optional<int> plays;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& a = all[i];
        // Help and version act as soon as they are met: a bad option before them is still
        // reported, and the words after them are not looked at.
        if (a == "--help" || a == "-h") {
            std::cout << HELP;
            return 0;
        } else if (a == "--version") {
            std::cout << "glenbrassie-course " GLEN_VERSION "\n";
            return 0;
        } else if (a == "--palette") {
            // The next word is tested before `i` moves on, so an option at the end of the line
            // does not read past the vector.
            if (i + 1 == all.size() || (all[i + 1] != "0" && all[i + 1] != "1"))
                return usage("--palette needs 0 or 1");
            palette = all[++i][0] - '0';
        } else if (a == "--class") {
            // A missing value becomes an empty text, which the test below refuses with the same
            // message as a wrong one.
            const std::string c = i + 1 < all.size() ? all[++i] : "";
            if (c.size() != 1 || c[0] < 'A' || c[0] > 'D')
                return usage("--class needs A, B, C or D");
            // Relies on the enum counting its classes from A = 0 in order: 'C' - 'A' is 2, the
            // third class. The options add up, so several classes can be asked for.
            classes.push_back(static_cast<glen::HandicapClass>(c[0] - 'A'));
        } else if (a == "--hole") {
            const auto hole = holeNumber(i + 1 < all.size() ? all[++i] : "");
            if (!hole) return usage("--hole needs a number from 1 to 19");
            holes.push_back(*hole);
        } else if (a == "--strict") {
            strict = true;
        } else if (a == "--jobs") {
            const std::string n = i + 1 < all.size() ? all[++i] : "";
            // The order of the tests matters: stoi is reached only with one to three digits, so it
            // can neither throw nor overflow. "1000" fails by its length, "300" by its value, "0"
            // by the lower bound.
            if (n.empty() || n.size() > 3 ||
                n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1 ||
                std::stoi(n) > 256)
                return usage("--jobs needs a number from 1 to 256");
            jobs = static_cast<unsigned>(std::stoi(n));
        } else if (a == "--player") {
            const std::string p = i + 1 < all.size() ? all[++i] : "";
            if (p == "person")
                player = course::PlayerModel::Person;
            else if (p == "exact")
                player = course::PlayerModel::Exact;
            else
                return usage("--player needs person or exact");
        } else if (a == "--plays") {
            const std::string n = i + 1 < all.size() ? all[++i] : "";
            // Six digits are let through to make room for 100000 itself; the largest such word,
            // 999999, still fits an int before the last test refuses it.
            if (n.empty() || n.size() > 6 ||
                n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1 ||
                std::stoi(n) > 100000)
                return usage("--plays needs a number from 1 to 100000");
            plays = std::stoi(n);
        } else if (a == "--maps") {
            if (i + 1 == all.size() || all[i + 1].empty()) return usage("--maps needs a folder");
            maps = all[++i];
        } else if (a == "--png") {
            if (i + 1 == all.size() || all[i + 1].empty()) return usage("--png needs a file");
            png = all[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is not an option and goes on as a plain argument. Any longer word with a
            // leading dash is refused, so a file named that way must be given with a path before
            // it, such as ./-a.
            return usage("unknown option " + a);
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) return usage("no command given");
    // The command is the first plain word, not the first word of the line; its own arguments start
    // at args[1].
    const std::string& command = args[0];
    // [mend: tool-command-line]
    // An option the command does not use is a mistake of the line, not something to ignore.
    const bool importExport = command == "import" || command == "export";
    const bool analyse = command == "analyse" || command == "analyze";
    if (palette && !importExport) return usage("--palette is for import and export only");
    if (strict && command != "import") return usage("--strict is for import only");
    if (png && command != "preview") return usage("--png is for preview only");
    // Each pair holds whether the option was given and its name for the message; the first one
    // found out of place is reported. A new option for analyse needs a pair here, or other
    // commands would silently ignore it.
    for (const auto& [given, name] :
         {std::pair{!classes.empty(), "--class"}, std::pair{!holes.empty(), "--hole"},
          std::pair{jobs != 0, "--jobs"}, std::pair{maps.has_value(), "--maps"},
          std::pair{player.has_value(), "--player"}, std::pair{plays.has_value(), "--plays"}})
        if (given && !analyse) return usage(std::string(name) + " is for analyse only");
    // The exact robot's plays are the sixty seconds of the clock, no more and no fewer.
    if (plays && player == course::PlayerModel::Exact)
        return usage("--plays is for --player person only");
    // The command itself is counted in args, hence the one more: "check DISK" has two words and
    // satisfies needs(1). Too many arguments are refused just like too few.
    auto needs = [&](std::size_t n) { return args.size() == n + 1; };
    // True means trouble: the message is already printed and the caller only returns 1. A folder
    // that is not there is a failure of the work, not of the command line, so usage is not called.
    auto noFolder = [](const std::string& disk) {
        if (fs::is_directory(disk)) return false;
        std::cerr << "glenbrassie-course: " << disk << " is no folder\n";
        return true;
    };

    if (command == "build") {
        if (!needs(2)) return usage("build needs SRC OUT");
        // A course zip holds a source beside its disk.
        std::optional<course::ScratchFolder> unpacked;
        // `unpacked` is declared outside the if so that the ScratchFolder object outlives that
        // block: readCourseSource and buildCourse still read from its path afterwards. For a plain
        // folder it stays empty and `from` is the argument itself.
        fs::path from = args[1];
        if (course::isZipFile(from)) {
            unpacked.emplace();
            course::unpackCourse(from, unpacked->path);
            from = unpacked->path;
        }
        // The whole source is read before buildCourse is called, so a mistake in any hole file
        // throws before anything is written to OUT.
        const course::CourseSource source = course::readCourseSource(from);
        std::vector<std::string> warnings;
        const course::ClubFile clubs = course::buildCourse(source, from, args[2], &warnings);
        // These warnings do not touch the exit status; that is decided by the check further down.
        for (const std::string& w : warnings)
            std::cerr << "glenbrassie-course: warning: " << w << "\n";
        std::cout << "built " << source.name << " ("
                  << course::counted(static_cast<long>(source.holes.size()), "hole") << ") in "
                  << args[2] << "\n";
        if (clubs == course::ClubFile::Default)
            std::cout << "wrote the default club values into "
                      << (fs::path(args[2]) / "distance.clb").string() << "\n";
        // [mend: build-fails-on-problems]
        // What the check would say, at once: the files are written, but a course with a
        // problem is not one to ship, and a script must see that in the status.
        const course::CheckReport report = course::checkDisk(args[2]);
        for (const std::string& p : report.problems) std::cout << "check: " << p << "\n";
        for (const std::string& w : report.warnings) std::cout << "check: warning: " << w << "\n";
        for (const std::string& n : report.notes) std::cout << "check: note: " << n << "\n";
        // Warnings and notes alone still count as success; only problems give status 1.
        if (report.problems.empty()) return 0;
        std::cerr << "glenbrassie-course: build: the check found "
                  << course::counted(static_cast<long>(report.problems.size()), "problem") << " in "
                  << args[2] << "\n";
        return 1;
    }
    if (command == "import") {
        if (!needs(3)) return usage("import needs PNG DISK HOLE");
        const auto hole = holeNumber(args[3]);
        if (!hole) return usage("HOLE must be a number from 1 to 19");
        // The number is checked before the disk is touched, so a mistyped hole gives status 2 even
        // when the folder is missing too.
        if (noFolder(args[2])) return 1;
        const std::string name = diskCourseName(args[2]);
        const course::PictureImport picture = course::importPicturePng(args[1], palette);
        // An empty report means no pixel was far off. With --strict the throw comes before
        // saveHolePicture, the step that stores the picture, so the old one stays as it was.
        if (const std::string far = course::farOffReport(picture); !far.empty()) {
            if (strict) throw std::runtime_error("import: " + far + "; nothing stored (--strict)");
            std::cerr << "glenbrassie-course: import: warning: " << far
                      << "; each is stored as the nearest\n";
        }
        course::saveHolePicture(picture.frame, args[2], name, *hole);
        std::cout << "stored " << args[1] << " as " << course::pictureFileName(name, *hole, true)
                  << " and " << course::pictureFileName(name, *hole, false) << "\n";
        return 0;
    }
    if (command == "export") {
        if (!needs(3)) return usage("export needs DISK HOLE PNG");
        const auto hole = holeNumber(args[2]);
        if (!hole) return usage("HOLE must be a number from 1 to 19");
        if (noFolder(args[1])) return 1;
        const std::string name = diskCourseName(args[1]);
        // The two halves of a picture are separate files, and both are tested before either is
        // used. That way the message names the very file that is missing or damaged, and no PNG is
        // written from half a picture.
        for (bool even : {true, false}) {
            const std::string file = course::pictureFileName(name, *hole, even);
            const course::PictureFile p = course::readPictureFile(fs::path(args[1]) / file);
            if (!p.exists) throw std::runtime_error(file + " is missing");
            if (!p.problem.empty()) throw std::runtime_error(file + " " + p.problem);
        }
        course::writePicturePng(args[3], course::loadHolePicture(args[1], name, *hole),
                                palette.value_or(0));
        std::cout << "wrote " << args[3] << "\n";
        return 0;
    }
    if (command == "pack") {
        if (!needs(2)) return usage("pack needs DISK FILE.zip");
        if (noFolder(args[1])) return 1;
        course::packCourse(args[1], args[2]);
        // The name is read again from the disk only for this message, after the packing is done.
        std::cout << "packed " << diskCourseName(args[1]) << " into " << args[2] << "\n";
        return 0;
    }
    if (command == "install") {
        if (!needs(2)) return usage("install needs COURSE FOLDER");
        // The lines returned by installCourse are its account of what it did. A refusal arrives as
        // an exception, so reaching the end means success.
        for (const std::string& line : course::installCourse(args[1], args[2]))
            std::cout << line << "\n";
        return 0;
    }
    if (command == "preview") {
        if (!needs(2)) return usage("preview needs DISK HOLE");
        const auto hole = holeNumber(args[2]);
        if (!hole) return usage("HOLE must be a number from 1 to 19");
        if (noFolder(args[1])) return 1;
        // holeNumber allows up to 19 for any course; this compares with the holes really there, so
        // hole 10 of a nine-hole course is refused before the screen is made. The cast cannot
        // wrap, since the number is at least 1.
        if (const std::size_t count = course::readDiskCourse(args[1]).holes.size();
            static_cast<std::size_t>(*hole) > count)
            throw std::runtime_error("the course has " +
                                     course::counted(static_cast<long>(count), "hole") +
                                     ", no hole " + std::to_string(*hole));
        const con::ScreenState screen = course::previewScreen(args[1], *hole);
        // This route returns before any window is loaded, so it also works in a build without one.
        // The palette comes from the screen itself, as --palette is refused for preview.
        if (png) {
            course::writePicturePng(*png, screen.frame, screen.palette);
            std::cout << "wrote " << png->string() << "\n";
            return 0;
        }
        return showInWindow(
            screen,
            "Glenbrassie - preview: " + diskCourseName(args[1]) + " hole " + std::to_string(*hole));
    }
    if (command == "check") {
        if (!needs(1)) return usage("check needs DISK");
        if (noFolder(args[1])) return 1;
        const course::CheckReport report = course::checkDisk(args[1]);
        for (const std::string& p : report.problems) std::cout << p << "\n";
        for (const std::string& w : report.warnings) std::cout << "warning: " << w << "\n";
        for (const std::string& n : report.notes) std::cout << "note: " << n << "\n";
        // The summary and the verdict share the last line, "SUMMARY: no problems" or "SUMMARY: 2
        // problems"; without a summary the verdict stands alone.
        if (!report.summary.empty()) std::cout << report.summary << ": ";
        std::cout << (report.problems.empty()
                          ? std::string("no problems")
                          : course::counted(static_cast<long>(report.problems.size()), "problem"))
                  << "\n";
        return report.problems.empty() ? 0 : 1;
    }
    if (command == "analyse" || command == "analyze") {
        if (!needs(1)) return usage("analyse needs DISK");
        if (noFolder(args[1])) return 1;
        // No --class means all four. The list is filled here because analyseDisk plays just the
        // classes it is given, whereas an empty list of holes means every hole.
        if (classes.empty())
            classes = {glen::HandicapClass::A, glen::HandicapClass::B, glen::HandicapClass::C,
                       glen::HandicapClass::D};
        const course::Analysis analysis = course::analyseDisk(
            args[1], classes, holes, jobs, player.value_or(course::PlayerModel::Person),
            plays.value_or(course::SECONDS));
        // The table is printed before the maps are written, so its figures are already out if
        // writing the maps fails and the command ends with status 1.
        std::cout << course::analysisTable(analysis);
        if (maps) {
            course::writeMaps(args[1], analysis, *maps, jobs);
            std::cout << "\nwrote the maps and " << (*maps / "index.html").string() << "\n";
        }
        return 0;
    }
    // Reached only after the option checks, so an unknown command with, say, --png is told about
    // the option first.
    return usage("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
    // A message may quote a source file's words or a file name: no control byte of theirs
    // reaches the terminal (the message's own line breaks stay).
    const auto say = [](const std::string& message) {
        std::string line;
        std::size_t from = 0;
        // Splits the message at its line breaks, escapes each piece and puts the break back, since
        // escaping the whole text would lose the breaks as well. "a\nb" passes "a" through this
        // loop and leaves "b" for the output below.
        for (std::size_t at; (at = message.find('\n', from)) != std::string::npos; from = at + 1)
            line += course::controlsEscaped(message.substr(from, at - from)) + "\n";
        // What follows the last line break, or the whole message if there is none; when the
        // message ends in a break, this piece is empty.
        std::cerr << "glenbrassie-course: " << line << course::controlsEscaped(message.substr(from))
                  << "\n";
    };
    try {
        // Leaves out the program's own name, so the first word run sees is the first one typed.
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const con::ConsoleError& e) {
        const std::string detail = e.what();
        // An error without a text of its own is reported by the name of its number, so the message
        // is not left blank.
        say(detail.empty() ? con::errorName(e.number) : detail);
    } catch (const std::exception& e) { say(e.what()); }
    // Reached only after an exception was caught and reported; otherwise the status is the one run
    // returned.
    return 1;
}
