// Tests of a layout file on a fresh headless machine, in a folder of their own.
#ifndef ZUV_TESTS_SUPPORT_LAYOUT_FOLDER_H
#define ZUV_TESTS_SUPPORT_LAYOUT_FOLDER_H

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "tests/support/files.h"

class LayoutFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        folder = MakeTempFolder();
        path = folder + "/ZUV.KBD";
    }
    std::string folder;
    std::string path;  // ZUV.KBD in folder, not made yet
};

#endif
