// The console's number format against every row of the reference tables.
#include <bit>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console_state.h"

namespace {

struct NumberRow {
    std::uint32_t bits = 0;
    std::string printed;  // printNumber's text for the game, trailing blank included
    std::string text;     // numberText's
    int line = 0;
};

std::string unbracket(const std::string& field) {
    if (field.size() < 2 || field.front() != '[' || field.back() != ']')
        throw std::runtime_error("unbracketed field " + field);
    return field.substr(1, field.size() - 2);
}

// Reads a table by column names: the game's text is `game_printed`; `text` holds for the game
// except on the rows marked in `differs`, where it is the game's printed text less its blank.
std::vector<NumberRow> readTable(const std::string& name) {
    std::ifstream in(std::string(GLEN_REFERENCE_DIR) + "/" + name);
    if (!in) throw std::runtime_error("cannot open " + name);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    {
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) header.push_back(field);
    }
    auto column = [&](const std::string& n) {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == n) return i;
        throw std::runtime_error("no column " + n);
    };
    const std::size_t bitsAt = column("float32_bits"), textAt = column("text"),
                      gameAt = column("game_printed"), differsAt = column("differs");
    std::vector<NumberRow> rows;
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) fields.push_back(field);
        fields.resize(header.size());
        NumberRow row;
        row.line = number;
        row.bits = static_cast<std::uint32_t>(std::stoul(fields[bitsAt], nullptr, 16));
        row.printed = unbracket(fields[gameAt]);
        row.text = fields[differsAt] == "yes" ? row.printed.substr(0, row.printed.size() - 1)
                                              : unbracket(fields[textAt]);
        rows.push_back(row);
    }
    return rows;
}

// Two values just below a power of ten, whose table text takes its fixed form from a rounding
// that carried into that power (".1", ".0000001"); correctly rounded they need eight and
// fourteen places after the point, so the game prints them in exponent form.
const std::map<std::uint32_t, std::string> KEPT_DIFFERENCES = {
    {0x3DCCCCCC, " 9.999999E-02"},  // table: " .09999999"
    {0x33D6BF94, " 9.999999E-08"},  // table: " .00000009999999"
};

class NumberText : public testing::TestWithParam<const char*> {};

TEST_P(NumberText, EveryRowOfTheReferenceTable) {
    con::Console console;
    con::ConsoleScope scope(console);
    con::setTextMode();
    const auto rows = readTable(GetParam());
    ASSERT_GT(rows.size(), 50u);
    for (const NumberRow& row : rows) {
        const float value = std::bit_cast<float>(row.bits);
        SCOPED_TRACE(testing::Message()
                     << GetParam() << " line " << row.line << " bits 0x" << std::hex << row.bits);
        ASSERT_EQ(row.text + " ", row.printed);
        if (const auto kept = KEPT_DIFFERENCES.find(row.bits); kept != KEPT_DIFFERENCES.end()) {
            EXPECT_EQ(con::numberText(value), kept->second);
            continue;
        }
        EXPECT_EQ(con::numberText(value), row.text);
        // printNumber writes the same text and one blank at the cursor.
        con::moveCursor(1, 1);
        con::printText(std::string(20, '#'));
        con::moveCursor(1, 1);
        con::printNumber(value);
        std::string shown;
        for (std::size_t i = 0; i < row.printed.size(); ++i)
            shown += static_cast<char>(console.screen.text[i].character);
        EXPECT_EQ(shown, row.printed);
        EXPECT_EQ(console.screen.cursorColumn, 1 + static_cast<int>(row.printed.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, NumberText, testing::Values("numbers.tsv", "numbers-more.tsv"));

TEST(NumberTextEdges, ZeroSignAndValuesOutsideTheTables) {
    EXPECT_EQ(con::numberText(-0.0f), " 0");
    EXPECT_EQ(con::numberText(1.0e-45f), " 1.401298E-45");  // the smallest denormal
    EXPECT_EQ(con::numberText(3.4028235e38f), " 3.402823E+38");
    EXPECT_EQ(con::numberText(-0.00001f), "-.00001");
    EXPECT_EQ(con::numberText(1234567.5f), " 1234568");
    // Overflow saturates so that a written file reads back as a number.
    EXPECT_EQ(con::numberText(std::numeric_limits<float>::infinity()), " 3.402823E+38");
    EXPECT_EQ(con::numberText(-std::numeric_limits<float>::infinity()), "-3.402823E+38");
    EXPECT_EQ(con::numberText(std::numeric_limits<float>::quiet_NaN()), " NaN");
}

}  // namespace
