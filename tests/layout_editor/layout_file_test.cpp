// Loading and saving layout files.
#include <gtest/gtest.h>

#include "layout_editor/layout_file.h"

namespace {

TEST(LayoutFile, RecordOffsetsSpanTheFile)
{
    EXPECT_EQ(kLastRecord + kRecordBytes, kLayoutBytes);
}

}  // namespace
