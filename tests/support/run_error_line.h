// The line of a run-time error stop, as the tests expect it.
#ifndef ZUV_TESTS_SUPPORT_RUN_ERROR_LINE_H
#define ZUV_TESTS_SUPPORT_RUN_ERROR_LINE_H

#include <gtest/gtest.h>

#include <string>

// Whether text is exactly the line a stop with this error number writes:
// "Runtime error NNN at SSSS:OOOO." and CR LF, NNN three decimal digits,
// SSSS and OOOO four upper-case hexadecimal digits each.
::testing::AssertionResult IsRunErrorLine(const std::string& text, int number);

// The same line as a screen shows it: without the line end.
::testing::AssertionResult IsRunErrorShown(const std::string& text, int number);

#endif
