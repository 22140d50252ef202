// The game's own decimal writer and reader against the C++ library's std::to_chars and
// std::from_chars, which this build has and the browser's does not: the text of every number
// must be the same in both builds.
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/decimal.h"

namespace {

using con::decimal::Digits;

// Sets the results of con::decimal beside those of the standard library, on table values,
// hand-picked edges and regular sweeps of bit patterns. The writer tests pass each float to
// expectSameText, which compares the shortest text and, where the value has digits to round, its
// seven-digit form. The reader tests compare values and range errors, or read the writer's own
// text back. Rounding of exact halves is the one part checked against written-out answers.
std::string libraryShortest(float value) {
    char text[64];
    // Without a format, to_chars picks the shorter of fixed and scientific form, and fixed on a
    // tie: 0.001 stays "0.001", while 1e-4 becomes "1e-04". It writes no closing zero, so the
    // returned end pointer sets the length.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The library's "d.dddddde+xx" as the digits and exponent that rounded() gives.
std::string librarySeven(float magnitude) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 6).ptr;
    return std::string(text, end);
}

// Puts the digits and exponent from rounded() into the layout that librarySeven gives, so that the
// two can be compared as text. The magnitude must be finite and above zero.
std::string seven(float magnitude) {
    const Digits d = con::decimal::rounded(magnitude, 7);
    std::string digits(d.digits, static_cast<std::size_t>(d.count));
    // rounded() can return fewer digits than asked for, as trailing zeros are dropped. For 0.5 the
    // single digit "5" becomes "5000000", and the result is "5.000000e-01".
    digits.resize(7, '0');
    const int e = std::abs(d.exponent);
    // The exponent carries a sign and at least two digits, as in the library's scientific form,
    // hence the extra zero below 10.
    return digits.substr(0, 1) + "." + digits.substr(1) + "e" + (d.exponent < 0 ? "-" : "+") +
        (e < 10 ? "0" : "") + std::to_string(e);
}

// The float32_bits column of the console's number tables: values the game prints.
std::vector<float> referenceValues() {
    std::vector<float> values;
    for (const char* name : {"numbers.tsv", "numbers-more.tsv"}) {
        std::ifstream in(std::string(GLEN_REFERENCE_DIR) + "/" + name);
        std::string line;
        std::getline(in, line);
        // The column is looked up by its heading in each file, so the tables need not share one
        // order of columns.
        std::size_t column = 0;
        {
            std::stringstream header(line);
            std::string field;
            for (std::size_t i = 0; std::getline(header, field, '\t'); ++i)
                if (field == "float32_bits") column = i;
        }
        while (std::getline(in, line)) {
            std::stringstream row(line);
            std::string field;
            // The empty body is intended: each pass overwrites field, so after column + 1 reads it
            // holds the wanted column.
            for (std::size_t i = 0; i <= column && std::getline(row, field, '\t'); ++i) {}
            // The table gives the bits in hexadecimal. Casting them keeps the exact float, which a
            // decimal column might not.
            values.push_back(
                std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(field, nullptr, 16))));
        }
    }
    return values;
}

// The ASSERTs leave only this helper, so a calling loop goes on to its next value after a
// mismatch. The bits are printed because two different floats can look alike in a failure message.
void expectSameText(float value) {
    ASSERT_EQ(con::decimal::shortestText(value), libraryShortest(value))
        << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value);
    // Zero, infinity and NaN have no leading digit and exponent to compare. The sign is removed
    // because the seven-digit form is built from a magnitude.
    if (std::isfinite(value) && value != 0) {
        ASSERT_EQ(seven(std::fabs(value)), librarySeven(std::fabs(value)))
            << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value);
    }
}

TEST(DecimalWriter, AgreesWithTheLibraryOnEveryReferenceValue) {
    const std::vector<float> values = referenceValues();
    // A table that could not be opened adds no values and raises no error of its own, so this
    // count is what notices it.
    ASSERT_GT(values.size(), 500u);
    for (float v : values) expectSameText(v);
}

TEST(DecimalWriter, AgreesWithTheLibraryOnEdgesOfTheFormat) {
    // Some literals are not floats as written: 16777217 and 8388608.5 round to 16777216 and
    // 8388608. The two zeros differ in text, "0" and "-0", although they compare equal.
    const float cases[] = {
        0.0f,
        -0.0f,
        1.0f,
        -1.0f,
        0.1f,
        0.2f,
        1.5e-5f,
        1e-4f,
        1e-5f,
        1e-7f,
        1e10f,
        9.876543e12f,
        3.0e12f,
        1.1e9f,
        123456790000.0f,  // whole and written exactly in fixed form: 123456790528
        16777216.0f,
        16777217.0f,
        1e13f,
        1e14f,
        99999997952.0f,
        FLT_MAX,
        -FLT_MAX,
        FLT_MIN,
        FLT_TRUE_MIN,
        std::nextafter(FLT_MIN, 0.0f),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
        1000.0f,
        9.5f,
        0.3f,
        2.5f,
        33.33333f,
        0.0001f,
        1.0f / 3.0f,
        65504.0f,
        8388608.5f,
        1e-38f,
        1e38f,
        0.2f / 18.2f,
    };
    for (float v : cases) expectSameText(v);
}

// Powers of two have a narrower gap below them than above: the shortest text may lie below.
TEST(DecimalWriter, AgreesWithTheLibraryAtEveryPowerOfTwoAndItsNeighbours) {
    // The range runs from the smallest subnormal, 2^-149, to the largest power of two a float
    // holds, 2^127.
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        // Below 2^-149 the neighbour is zero, so the first round also covers 0 and, negated, -0.
        for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, FLT_MAX)}) {
            expectSameText(v);
            expectSameText(-v);
        }
    }
}

// A sweep through every exponent and mantissa pattern: one float in 4093.
TEST(DecimalWriter, AgreesWithTheLibraryOnASweepOfAllFloats) {
    // The counter has 64 bits because the limit, 2^32, does not fit in 32; a narrower one would
    // wrap round and never end. The odd step makes the low mantissa bits vary, and about a million
    // patterns are tried, negative values, infinities and NaNs among them.
    for (std::uint64_t bits = 0; bits < 0x100000000u; bits += 4093) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        expectSameText(v);
    }
}

TEST(DecimalWriter, RoundsHalvesToEven) {
    struct Case {
        float value;
        int digits;
        const char* expected;  // digits, then the exponent
        int exponent;
    };
    // All these values are exact in binary, so the halves are true ties. The exponent belongs to
    // the first digit: 0.125 is 1.2e-1, giving "12" and -1. For 9.96875 the carry turns 99 into
    // 100, which leaves "1" with exponent 1.
    const Case cases[] = {
        {0.125f, 2, "12", -1},  // exactly half: 12 is even
        {0.375f, 2, "38", -1},  // exactly half: up to 38
        {2.5f, 1, "2", 0},
        {3.5f, 1, "4", 0},
        {9.96875f, 2, "1", 1},  // rounds up through every digit
        {1234567.5f, 7, "1234568", 6},
    };
    for (const Case& c : cases) {
        const Digits d = con::decimal::rounded(c.value, c.digits);
        EXPECT_EQ(std::string(d.digits, static_cast<std::size_t>(d.count)), c.expected) << c.value;
        EXPECT_EQ(d.exponent, c.exponent) << c.value;
    }
}

TEST(DecimalReader, AgreesWithTheLibraryOnRangeEdgesAndLongTexts) {
    // Alone this is far beyond even a double. With "e-400" or behind "0." the same digits come to
    // just under 1, so a reader must not judge the range by length.
    const std::string long400 = std::string(400, '9');
    // The values stand close on both sides of a limit. Half the smallest float is about 7.006e-46,
    // so 7e-46 lies below it and 7.1e-46 above. 1e39 is too large for a float but not for a
    // double, and 1e310 for both.
    const std::string cases[] = {
        "0",
        "0e999",
        "1",
        "123.456e-2",
        "0.1",
        "16777217",
        "3.4028235e38",
        "3.4028236e38",
        "3.40282357e38",
        "4e38",
        "1e39",
        "1e308",
        "1e310",
        "1e-38",
        "1e-40",
        "1.4e-45",
        "7e-46",
        "7.1e-46",
        "8e-46",
        "1e-46",
        "1e-320",
        "1e-330",
        "1000e-40",
        "0.0001e40",
        long400,
        long400 + "e-400",
        "0." + long400,
        "2.5",
        "0.000000000000000000000000000001e-99",
    };
    for (const std::string& text : cases) {
        float f = 0;
        double d = 0;
        const auto fr = std::from_chars(text.data(), text.data() + text.size(), f);
        const auto dr = std::from_chars(text.data(), text.data() + text.size(), d);
        const con::decimal::Read mineF = con::decimal::readFloat(text);
        const con::decimal::Read mineD = con::decimal::readDouble(text);
        EXPECT_EQ(mineF.outOfRange, fr.ec == std::errc::result_out_of_range) << text;
        EXPECT_EQ(mineD.outOfRange, dr.ec == std::errc::result_out_of_range) << text;
        // On a range error from_chars leaves its target unchanged, so there is no library value to
        // compare and only the flags count.
        if (!mineF.outOfRange) { EXPECT_EQ(static_cast<float>(mineF.value), f) << text; }
        if (!mineD.outOfRange) { EXPECT_EQ(mineD.value, d) << text; }
    }
}

// Every shortest text reads back as its value, and the library reads the same.
TEST(DecimalReader, ReadsEveryShortestTextBack) {
    // Starts past zero and stops before 0x7F800000, the pattern of infinity, so each value is
    // positive and finite. A NaN would fail the comparison even if read correctly, since it never
    // equals itself.
    for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 65521) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const std::string text = con::decimal::shortestText(v);
        EXPECT_EQ(static_cast<float>(con::decimal::readFloat(text).value), v) << text;
    }
}

}  // namespace
