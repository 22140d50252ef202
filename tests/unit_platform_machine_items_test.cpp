// Item files: the reference files read as texts and numbers, the bytes written, and the limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

namespace fs = std::filesystem;

// Checks item files in both directions: fixture files are read item by item against a table of
// expected values, and written output is compared with a reference file's bytes. Each table case
// pairs a file with a way of reading it, so the same file can be expected as texts, as numbers or
// as both in turn. Every test makes a temporary folder and then a console on its path, which is
// where names with a:, with b: or with no drive lead. The remaining tests cover the cut at 255
// characters, calls in the wrong direction, and generated bytes that must end in the past-the-end
// error.
enum class As { Texts, Numbers, Alternate };

// T leaves n at 0 and N leaves s empty. The reading loop picks the member to compare from the
// case's `as` and the position, so an entry has to be built with the matching helper: a T in a
// Numbers case would be compared as 0.
struct Item {
    bool text;
    std::string s;
    float n;
};
Item T(const char* s) { return {true, s, 0}; }
Item N(float n) { return {false, "", n}; }

struct Case {
    // Bare name: the test puts "a:" before it and ".txt" after it.
    const char* file;
    As as;
    // An empty list means that the very first read must already fail.
    std::vector<Item> items;  // then one more read is error 62
};

// The reference tables, with the game's own rules: an unquoted text keeps its trailing blanks,
// and a lone LF ends a line.
const std::vector<Case>& cases() {
    // The same bytes can give a different number of items. In "blanks" the last line is one text,
    // "5 6", but read in turn the number stops at the blank, giving 5, and "6" is left as a
    // further text: six items become seven.
    static const std::vector<Case> c = {
        {"plain-texts",
         As::Texts,
         {T("ANN"), T("BOB"), T("CAROL"), T("DAVE"), T("EVE"), T("FRED")}},
        {"plain-numbers",
         As::Texts,
         {T("1"), T("2"), T("3"), T("-4.5"), T("6E2"), T(".25"), T("7")}},
        {"plain-numbers", As::Numbers, {N(1), N(2), N(3), N(-4.5f), N(600), N(.25f), N(7)}},
        {"quoted",
         As::Texts,
         {T("SMITH, JOHN"), T("42"), T("A"), T("B,C"), T("X"), T("5"), T("AB"), T("CD"), T("7"),
          T(""), T("8"), T("  P  Q  ")}},
        {"quoted-pairs", As::Texts, {T("SMITH, JOHN"), T("42"), T("X"), T("5"), T(""), T("8")}},
        {"quoted-pairs", As::Alternate, {T("SMITH, JOHN"), N(42), T("X"), N(5), T(""), N(8)}},
        {"text-as-number", As::Texts, {T("ANN"), T("12abc"), T("3")}},
        {"text-as-number", As::Numbers, {N(0), N(12), N(3)}},
        {"blanks", As::Texts, {T("ANN  "), T("13  "), T("BOB   "), T("7  "), T("C D "), T("5 6")}},
        {"blanks", As::Alternate, {T("ANN  "), N(13), T("BOB   "), N(7), T("C D "), N(5), T("6")}},
        {"blank-numbers",
         As::Texts,
         {T("12  "), T("-3.5  "), T("7 "), T("8"), T("1 2"), T("3"), T(""), T("9")}},
        {"blank-numbers", As::Numbers, {N(12), N(-3.5f), N(7), N(8), N(1), N(2), N(3), N(0), N(9)}},
        {"empty-line", As::Texts, {T("A"), T(""), T("B"), T("")}},
        {"empty-line-numbers", As::Texts, {T("1"), T(""), T("2")}},
        {"empty-line-numbers", As::Numbers, {N(1), N(0), N(2)}},
        {"number-blank-comma", As::Texts, {T("12   "), T("34"), T("56  "), T("78")}},
        {"number-blank-comma", As::Numbers, {N(12), N(34), N(56), N(78)}},
        {"commas", As::Texts, {T("A"), T(""), T("B"), T(""), T("C"), T("D"), T(""), T("E")}},
        {"commas-numbers",
         As::Texts,
         {T("1"), T(""), T("2"), T(""), T("3"), T("4"), T(""), T("5")}},
        {"commas-numbers", As::Numbers, {N(1), N(0), N(2), N(0), N(3), N(4), N(0), N(5)}},
        {"lf-only", As::Texts, {T("A"), T("B"), T("C"), T("1"), T("2"), T("3")}},
        {"lf-only", As::Numbers, {N(0), N(0), N(0), N(1), N(2), N(3)}},
        {"ctrl-z", As::Texts, {T("1"), T("2"), T("3")}},
        {"ctrl-z", As::Numbers, {N(1), N(2), N(3)}},
        {"ctrl-z-end", As::Texts, {T("ANN"), T("5"), T("BOB"), T("7")}},
        {"ctrl-z-end", As::Alternate, {T("ANN"), N(5), T("BOB"), N(7)}},
        {"no-final-eol", As::Texts, {T("1"), T("2"), T("3")}},
        {"no-final-eol", As::Numbers, {N(1), N(2), N(3)}},
        {"empty", As::Texts, {}},
        {"empty", As::Numbers, {}},
    };
    return c;
}

TEST(ItemFiles, ReferenceFiles) {
    // Locals are destroyed in reverse order, so the folder has to be declared before the console
    // that uses its path.
    harness::TempDir dir;
    harness::copyFixture("reference/items", dir.path);
    harness::TestConsole t("", dir.path);
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.file) +
                     (c.as == As::Texts         ? " as texts"
                          : c.as == As::Numbers ? " as numbers"
                                                : " alternating"));
        con::ItemFile f =
            con::openItemFile(std::string("a:") + c.file + ".txt", con::FileMode::Input);
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            const Item& want = c.items[i];
            // Alternating cases begin with a text: even indexes are texts and odd ones numbers, as
            // in "SMITH, JOHN" and then 42.
            bool text = c.as == As::Texts || (c.as == As::Alternate && i % 2 == 0);
            if (text)
                EXPECT_EQ(con::readItem(f), want.s) << "item " << i + 1;
            else
                EXPECT_EQ(con::readNumberItem(f), want.n) << "item " << i + 1;
        }
        try {
            // Only the Numbers cases make the extra read with readNumberItem; alternating ones use
            // readItem wherever they stopped. ADD_FAILURE, unlike FAIL, does not leave the
            // function, so the file is still closed and the later cases still run.
            c.as == As::Numbers ? (void)con::readNumberItem(f) : (void)con::readItem(f);
            ADD_FAILURE() << "read past the end";
        } catch (const con::ConsoleError& e) { EXPECT_EQ(e.number, con::INPUT_PAST_END); }
        con::closeItemFile(f);
    }
}

TEST(ItemFiles, WrittenBytesEndWithTheLastLineEnd) {
    harness::TempDir dir;
    harness::TestConsole t("", dir.path);
    con::ItemFile f = con::openItemFile("b:OUT.TXT", con::FileMode::Output);
    con::writeNumber(f, 250);
    con::writeText(f, ",");
    con::writeNumber(f, -10);
    con::writeText(f, ",");
    con::writeNumber(f, .5f);
    con::writeLineEnd(f);
    con::writeText(f, "ANN");
    con::writeText(f, ",");
    con::writeNumber(f, 13);
    con::writeLineEnd(f);
    EXPECT_FALSE(fs::exists(dir.path / "OUT.TXT"));  // nothing on the disk before the close
    con::closeItemFile(f);
    std::string reference = harness::readFile(fs::path(GLEN_REFERENCE_DIR) / "items/written.txt");
    // The reference ends in one byte 0x1A that the written file is expected not to have, so it is
    // taken off before the comparison. The assertion stops the test before pop_back could cut a
    // different last byte.
    ASSERT_EQ(reference.back(), '\x1a');
    reference.pop_back();
    EXPECT_EQ(harness::readFile(dir.path / "OUT.TXT"), reference);
}

TEST(ItemFiles, LongItemsAreCutAt255) {
    harness::TempDir dir;
    // Both long items are followed by a short one, which shows that the surplus is dropped and not
    // handed out as the next item: after 255 of the 300 x's comes "next", and after 255 of the 260
    // q's comes 7.
    harness::writeFile(dir.path / "LONG.DAT",
                       std::string(300, 'x') + ",next\r\n\"" + std::string(260, 'q') + "\",7\r\n");
    harness::TestConsole t("", dir.path);
    con::ItemFile f = con::openItemFile("LONG.DAT", con::FileMode::Input);
    EXPECT_EQ(con::readItem(f), std::string(255, 'x'));
    EXPECT_EQ(con::readItem(f), "next");
    EXPECT_EQ(con::readItem(f), std::string(255, 'q'));
    EXPECT_EQ(con::readNumberItem(f), 7);
}

TEST(ItemFiles, WrongDirectionIsRefused) {
    harness::TempDir dir;
    harness::writeFile(dir.path / "IN.DAT", "1\r\n");
    harness::TestConsole t("", dir.path);
    con::ItemFile in = con::openItemFile("IN.DAT", con::FileMode::Input);
    // Only the write is inside the macro, so an exception from opening the file would not satisfy
    // the check.
    EXPECT_THROW(con::writeText(in, "x"), con::ConsoleError);
    con::ItemFile out = con::openItemFile("OUT.DAT", con::FileMode::Output);
    EXPECT_THROW(con::readItem(out), con::ConsoleError);
}

TEST(ItemFiles, AnyBytesReadToTheEndWithoutHarm) {
    harness::TempDir dir;
    harness::TestConsole t("", dir.path);
    // A fixed seed gives the same 300 files on every run, so a failure can be repeated. Unsigned
    // arithmetic wraps, which makes the overflow in the step below well defined.
    unsigned seed = 12345;
    const char alphabet[] = "ab1 .,\"\r\n\t-E\x1a";
    for (int file = 0; file < 300; ++file) {
        std::string bytes;
        for (int i = 0; i < file % 40; ++i) {
            seed = seed * 1103515245 + 12345;
            // sizeof counts the terminating zero, so one is subtracted to pick among the 13 real
            // characters. The shift takes higher bits because the low bits of such a generator
            // repeat after short periods.
            bytes += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        harness::writeFile(dir.path / "R.DAT", bytes);
        con::ItemFile f = con::openItemFile("R.DAT", con::FileMode::Input);
        int reads = 0;
        try {
            for (;; ++reads) {
                // A file holds at most 39 bytes (file % 40), so if each read uses up something the
                // error comes before this limit; a read that stands still would otherwise loop for
                // ever. Adding `file` to the parity makes even files start with a number read and
                // odd ones with a text read.
                ASSERT_LE(reads, 41) << "no progress in [" << bytes << "]";
                (reads + file) % 2 ? (void)con::readItem(f) : (void)con::readNumberItem(f);
            }
        } catch (const con::ConsoleError& e) { EXPECT_EQ(e.number, con::INPUT_PAST_END); }
    }
}

}  // namespace
