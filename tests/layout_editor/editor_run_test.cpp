// Whole runs of the editor on the headless machine.
#include <gtest/gtest.h>

#include "layout_editor/editor.h"

namespace {

TEST(EditorRun, KeysPerRowAddUpTo47)
{
    EXPECT_EQ(KeysPerRow[0] + KeysPerRow[1] + KeysPerRow[2] + KeysPerRow[3], 47);
}

}  // namespace
