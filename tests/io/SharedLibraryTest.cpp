/*
 * Checks the lookup of functions in a library loaded at run time, with the C library as the one
 * present and an invented name as the one absent.
 */
#include "io/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace vestara {
namespace {

TEST(SharedLibrary, FindsFunctionsByNameAndSaysWhatIsMissing) {
    SharedLibrary libc;
    std::string error;
    ASSERT_TRUE(libc.Open("libc.so.6", error)) << error;
    size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(libc.Find("strlen", length));
    EXPECT_EQ(length("four"), 4u);
    EXPECT_EQ(libc.Missing(), nullptr);
    void (*none)() = nullptr;
    EXPECT_FALSE(libc.Find("vestara_no_such_function", none));
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(libc.Find("vestara_nor_this_one", none));
    EXPECT_STREQ(libc.Missing(), "vestara_no_such_function") << "the first one missing";

    SharedLibrary absent;
    EXPECT_FALSE(absent.Open("libvestara-no-such-library.so.0", error));
    EXPECT_NE(error.find("libvestara-no-such-library.so.0"), std::string::npos) << error;
    // The earlier lookup already filled length, so the returned false is what counts here, not the
    // pointer.
    EXPECT_FALSE(absent.Find("strlen", length)) << "nothing is found in a library that did not open";
}

}  // namespace
}  // namespace vestara
