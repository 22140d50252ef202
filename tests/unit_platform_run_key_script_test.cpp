// The key-script language: keys, names, directives, and the refusals with their positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/run/key_script.h"

namespace {

using con::KeyScriptError;
using con::ScriptEvent;
using Kind = ScriptEvent::Kind;

// The NUL is built by the count-and-character constructor because a literal "\0" would give an
// empty string. The cast keeps the scan code's byte even above 127: 133 becomes 0x85.
std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Directives are dropped here, so a script mixing keys and directives compares equal on its keys
// alone. A refused script throws through this helper and fails the calling test. Ranging over a
// member of the temporary result is sound, since the whole result then lives until the loop ends.
std::vector<std::string> keysOf(const std::string& script) {
    std::vector<std::string> keys;
    for (const ScriptEvent& e : con::parseKeyScript(script).events)
        if (e.kind == Kind::Key) keys.push_back(e.text);
    return keys;
}

TEST(KeyScript, EveryNamedKey) {
    struct Case {
        const char* script;
        std::string key;
    };
    // The expected key is a std::string because extended keys begin with NUL, which would end a C
    // string at once. The last rows show that names match in either case. An opening brace must be
    // written {{} to be a key, while a closing brace outside a directive is a key as it stands.
    // Char and Scan take decimal numbers.
    const Case cases[] = {
        {"{Enter}", "\r"},    {"{Esc}", "\x1b"},        {"{Space}", " "},    {"{Backspace}", "\b"},
        {"{Tab}", "\t"},      {"{Up}", ext(72)},        {"{Down}", ext(80)}, {"{Left}", ext(75)},
        {"{Right}", ext(77)}, {"{Home}", ext(71)},      {"{End}", ext(79)},  {"{PgUp}", ext(73)},
        {"{PgDn}", ext(81)},  {"{Ins}", ext(82)},       {"{Del}", ext(83)},  {"{F1}", ext(59)},
        {"{F5}", ext(63)},    {"{F10}", ext(68)},       {"{{}", "{"},        {"}", "}"},
        {"{Char 7}", "\x07"}, {"{Scan 133}", ext(133)}, {"{ENTER}", "\r"},   {"{pgdn}", ext(81)},
        {"{f10}", ext(68)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysOf(c.script), std::vector<std::string>{c.key}) << c.script;
        // The text made from a key is parsed again and not compared with the script, because
        // several spellings give one key: {Enter} and {ENTER} both give "\r", so no single text
        // could match every row.
        EXPECT_EQ(keysOf(con::keyScriptText(c.key)), std::vector<std::string>{c.key}) << c.script;
    }
}

TEST(KeyScript, CharactersAreKeysAndLineBreaksOnlyLayOut) {
    // CR and LF vanish while the blank before c stays a key, so a real Enter has to be written as
    // {Enter}.
    EXPECT_EQ(keysOf("ab\r\n c\n\n{Enter}"), (std::vector<std::string>{"a", "b", " ", "c", "\r"}));
    EXPECT_EQ(keysOf("\t"), std::vector<std::string>{"\t"});
    EXPECT_TRUE(con::parseKeyScript("").events.empty());
}

TEST(KeyScript, DirectivesAndCommentsStandBetweenKeys) {
    // A comment ends at the first closing brace: the brace opened inside "any {text here" does not
    // nest, so b is a key again. The comment itself gives no event, which leaves five: a, time,
    // date, b, snap.
    auto events =
        con::parseKeyScript("a{time 10:20:30}{DATE 02-29-2024}{# any {text here}b{snap hole-1.x}")
            .events;
    // This must be an ASSERT, as the lines below index up to events[4].
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, Kind::Key);
    EXPECT_EQ(events[1].kind, Kind::Time);
    EXPECT_EQ(events[1].text, "10:20:30");
    EXPECT_EQ(events[2].kind, Kind::Date);
    EXPECT_EQ(events[2].text, "02-29-2024");
    EXPECT_EQ(events[3].text, "b");
    EXPECT_EQ(events[4].kind, Kind::Snap);
    EXPECT_EQ(events[4].text, "hole-1.x");
}

TEST(KeyScript, RefusesWithThePosition) {
    struct Case {
        const char* script;
        int line, column;
    };
    const Case cases[] = {
        {"ab{Entr}", 1, 3},         // unknown name
        {"a\r\nb\n  {F11}", 3, 3},  // unknown, third line
        {"{Enter", 1, 1},           // no closing brace
        {"{Enter\n}", 1, 1},        // a brace does not run over a line break
        {"x{}", 1, 2},              // empty name
        {"{time 24:00:00}", 1, 1},
        {"{time 1:00:00}", 1, 1},
        {"{date 02-30-2024}", 1, 1},
        {"{date 02-29-2023}", 1, 1},
        {"{date 13-01-2024}", 1, 1},
        {"{snap ../x}", 1, 1},
        {"{snap .hidden}", 1, 1},
        {"{snap}", 1, 1},
        {"{snap a/b}", 1, 1},
        {"{Enter now}", 1, 1},  // a key takes no argument
        {"{Char 0}", 1, 1},
        {"{Char 256}", 1, 1},
        {"{Scan x}", 1, 1},
    };
    for (const Case& c : cases) {
        try {
            con::parseKeyScript(c.script);
            ADD_FAILURE() << "accepted " << c.script;
        } catch (const KeyScriptError& e) {
            EXPECT_EQ(e.line, c.line) << c.script;
            EXPECT_EQ(e.column, c.column) << c.script;
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)),
                      std::string::npos);
        }
    }
}

TEST(KeyScript, ClockTexts) {
    EXPECT_TRUE(con::isTimeText("00:00:00"));
    EXPECT_TRUE(con::isTimeText("23:59:59"));
    EXPECT_FALSE(con::isTimeText("23:60:00"));
    EXPECT_FALSE(con::isTimeText("12:00"));
    // Leap years follow the full Gregorian rule: 2000 divides by 400 and has a February 29, while
    // 1900 divides by 100 only and has none.
    EXPECT_TRUE(con::isDateText("12-31-1999"));
    EXPECT_TRUE(con::isDateText("02-29-2000"));
    EXPECT_FALSE(con::isDateText("02-29-1900"));
    EXPECT_FALSE(con::isDateText("04-31-2024"));
    EXPECT_FALSE(con::isDateText("2024-01-01"));
}

// The text as it comes, in pieces: a script read from a file a buffer at a time gives the
// events and the faults (with their positions) of the same text read whole.
TEST(KeyScript, ReadInPiecesAsWhole) {
    // Longer than the largest piece below (4096), so this one brace spans many reads at each piece
    // size.
    const std::string longComment = "{#" + std::string(70000, 'x') + "}";
    // In "{# a {comment}}" the second closing brace is already outside the comment and so a key.
    // The last script passes its length, 4, because its NUL would otherwise cut it to "ab".
    const std::string scripts[] = {
        "ab\r\n c\n{Enter}{time 10:20:30}x{# a {comment}}{snap a.b}{{}{Char 7}{Scan 133}{wait 50}",
        "a\r\nb\n  {F11}",
        "ab{Enter",
        "{Enter\n}",
        "abc\n" + longComment + "\nd{Entr}",
        "x\n\n{date 02-30-2024}",
        std::string("ab\0c", 4),
    };
    for (const std::string& text : scripts) {
        std::vector<ScriptEvent> whole;
        std::string wholeFault;
        try {
            whole = con::parseKeyScript(text).events;
        } catch (const KeyScriptError& e) { wholeFault = e.what(); }
        // Pieces of one character split each CR LF and each brace across reads; 4096 takes the
        // short scripts in a single read.
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            std::size_t at = 0;
            // The source may hand over fewer characters than asked for. Once at reaches
            // text.size() it returns 0, which is how the reader learns that the text is over.
            con::KeyScriptReader reader([&](char* buffer, std::size_t size) {
                const std::size_t n = std::min({piece, size, text.size() - at});
                text.copy(buffer, n, at);
                at += n;
                return n;
            });
            std::vector<ScriptEvent> pieces;
            std::string fault;
            try {
                // next() returns false at the end of the text but throws at a fault, possibly
                // after giving some events; pieces is declared outside the try to outlive either
                // ending.
                for (ScriptEvent e; reader.next(e);) pieces.push_back(e);
            } catch (const KeyScriptError& e) { fault = e.what(); }
            EXPECT_EQ(fault, wholeFault) << text.substr(0, 40) << " in pieces of " << piece;
            if (!fault.empty()) continue;  // the events before a fault are given as they come
            ASSERT_EQ(pieces.size(), whole.size()) << text.substr(0, 40);
            for (std::size_t i = 0; i < whole.size(); ++i) {
                EXPECT_EQ(pieces[i].kind, whole[i].kind);
                EXPECT_EQ(pieces[i].text, whole[i].text);
            }
        }
    }
}

// Braces of any length: only what a directive can hold is kept, yet each is judged as it
// stands, and a refused one is shown cut short.
TEST(KeyScript, LongBracesAreJudgedWhole) {
    const std::string blanks(5000, ' ');
    EXPECT_EQ(keysOf("{#" + std::string(100000, '{') + "}a"), std::vector<std::string>{"a"});
    // Blanks on both sides of an argument are trimmed however many there are, so they may not use
    // up the room kept for the argument.
    const auto events = con::parseKeyScript("{time" + blanks + "10:20:30" + blanks + "}").events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Time);
    EXPECT_EQ(events[0].text, "10:20:30");
    EXPECT_EQ(con::parseKeyScript("{snap " + std::string(64, 's') + "}").events.size(), 1u);

    // Each text would be misjudged if only its start counted: "{snap a", 5000 blanks and "b}"
    // would pass as the name a, and "{Enter" with its tail of x as Enter. A snap name of 65
    // characters is one past the longest accepted above.
    const std::string refused[] = {
        "{snap " + std::string(65, 's') + "}",     "{snap a" + blanks + "b}",
        "{wait " + std::string(100, '1') + "}",    "{" + std::string(40, 'a') + "}",
        "{Enter" + std::string(100000, 'x') + "}", "{" + std::string(100000, 'x') + " 1}",
    };
    for (const std::string& text : refused) {
        try {
            con::parseKeyScript(text);
            ADD_FAILURE() << "accepted " << text.substr(0, 40);
        } catch (const KeyScriptError& e) {
            EXPECT_EQ(e.column, 1);
            // The message stays under 400 characters even for a brace of 100000.
            EXPECT_LT(std::string(e.what()).size(), 400u) << text.substr(0, 40);
        }
    }
}

}  // namespace
