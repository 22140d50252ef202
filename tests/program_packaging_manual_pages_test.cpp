// The manual pages name every option their program's --help names.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/tool_run.h"

namespace {

// A page that is missing or cannot be opened comes back as an empty string rather than an error,
// so the caller has to test for emptiness before it searches the text.
std::string manualPage(const std::string& name) {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/packaging/" + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "--jobs" as roff writes it: \-\-jobs.
std::string roff(const std::string& option) {
    std::string out;
    for (char c : option) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(ManualPages, TheCourseToolsPageNamesEveryOptionOfItsHelp) {
    const harness::ToolRun help = harness::runCourseTool("--help");
    ASSERT_EQ(help.status, 0);
    const std::string page = manualPage("glenbrassie-course.6");
    ASSERT_FALSE(page.empty());
    std::istringstream lines(help.out);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0) continue;
        // The search for the blank starts past the indent: in "  --jobs N" it finds position 8,
        // and 8 - 2 gives the six characters of "--jobs". A line with no further blank is taken to
        // its end.
        const std::string option = line.substr(2, line.find(' ', 2) - 2);
        ++options;
        EXPECT_NE(page.find(roff(option)), std::string::npos)
            << "glenbrassie-course.6 does not describe " << option;
    }
    // Without this, a help text laid out differently would match no line and the loop would pass
    // having compared nothing.
    EXPECT_GT(options, 0) << help.out;
    for (const char* command : {"build", "import", "export", "check", "analyse"})
        EXPECT_NE(page.find(std::string(".BI ") + command), std::string::npos) << command;
}

}  // namespace
