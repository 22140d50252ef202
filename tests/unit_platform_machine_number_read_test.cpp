// textValue against the reference texts, with the game's rule that a blank ends a number.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/console.h"

namespace {

std::string between(const std::string& s, std::size_t from = 0) {
    std::size_t open = s.find('[', from), close = s.rfind(']');
    return s.substr(open + 1, close - open - 1);
}

TEST(TextValue, ReferenceTexts) {
    std::ifstream in(std::string(GLEN_REFERENCE_DIR) + "/values.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);  // header
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string text, printed, note, single;
        std::getline(fields, text, '\t');
        std::getline(fields, printed, '\t');
        std::getline(fields, note, '\t');
        std::getline(fields, single, '\t');
        text = between(text);
        for (std::size_t at; (at = text.find("<TAB>")) != std::string::npos;)
            text.replace(at, 5, "\t");
        // Here a blank inside a number ends it: the note gives the value of the text before it.
        // There is no hexadecimal form: "&H10" holds no number.
        std::string expected = note.find("BLANKS SKIPPED") != std::string::npos
            ? between(note, note.find('['))
            : between(single);
        if (text.rfind("&H", 0) == 0) expected = " 0 ";
        EXPECT_EQ(con::numberText(con::textValue(text)) + " ", expected) << "[" << text << "]";
        ++rows;
    }
    EXPECT_GT(rows, 30);
}

TEST(TextValue, RoundsTheDecimalOnceToSinglePrecision) {
    // Just above the midpoint between 1 and the next float: rounding through double would tie to 1.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(con::textValue("1.00000005960464477539062586736")),
              0x3F800001u);
    EXPECT_EQ(con::textValue("0.1"), 0.1f);
    EXPECT_EQ(con::textValue("16777217"), 16777216.0f);  // a tie goes to the even neighbour
    EXPECT_EQ(con::textValue(".0000001e7"), 1.0f);
}

TEST(TextValue, EdgesOfTheForm) {
    // Beyond single range: large saturates (never infinite), small is 0, whichever part of the
    // text, digits or exponent, takes it there.
    const std::string zeros(60, '0');
    const struct {
        std::string text;
        float value;
    } outOfRange[] = {
        {"1e99", 3.40282347e38f},
        {"-1e99", -3.40282347e38f},
        {"1" + zeros, 3.40282347e38f},
        {"1" + zeros + "e-10", 3.40282347e38f},
        {".0001e99", 3.40282347e38f},
        {"1e99999999", 3.40282347e38f},
        {"1e-99", 0.0f},
        {"." + zeros + "1", 0.0f},
        {"." + zeros + "1e10", 0.0f},
        {"1000e-99", 0.0f},
        {"1e-99999999", 0.0f},
    };
    for (const auto& c : outOfRange) EXPECT_EQ(con::textValue(c.text), c.value) << c.text;
    EXPECT_FALSE(std::signbit(con::textValue("-0")));
    EXPECT_EQ(con::textValue("2.5E+1x"), 25.0f);
    EXPECT_EQ(con::textValue("3e-"), 3.0f);
    EXPECT_EQ(con::textValue(std::string(400, '0') + "12"), 12.0f);
}

// Only blanks, sign, digits, point and exponent make a number; "&H" starts none.
TEST(TextValue, NoHexadecimalForm) {
    for (const char* text : {"&H10", "&h7fff", "&H8000", "&HFFFF", "&H2", " &H1F", "&"})
        EXPECT_EQ(con::textValue(text), 0.0f) << text;
}

TEST(TextValue, WholeTextIsANumber) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"7", true},     {"  -3.5E1  ", true}, {"\t40", true}, {".5", true},    {"5.", true},
        {"1D2", true},   {"+0", true},         {"", false},    {"   ", false},  {"-", false},
        {".", false},    {"1e", false},        {"4 5", false}, {"1,5", false},  {"12x", false},
        {"&H10", false}, {"&H2", false},       {"+-1", false}, {"40\t", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(con::isNumberText(c.text), c.number) << '"' << c.text << '"';
}

TEST(TextValue, TextBeginsWithANumber) {
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"250yds", true}, {"  -3.5E1x", true}, {".5m", true},  {"1e", true},
        {"4 5", true},    {"yds250", false},   {"", false},    {"  ", false},
        {"-", false},     {"-.", false},       {"+-1", false}, {"x1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(con::startsWithNumber(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
