/*
 * Succeeds whenever the test program compiles, links with GoogleTest and runs.
 */
#include <gtest/gtest.h>
TEST(Placeholder, BuildWorks) { SUCCEED(); }
