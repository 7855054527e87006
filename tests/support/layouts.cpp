#include "layouts.h"

#include <cstring>

#include "tests/support/files.h"

const char kKeyCaps[] = "`1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,./\\";

std::string SampleLayout()
{
    std::string image = "ZUVKBD\xA1\xB2\xC3";
    for (size_t k = 0; k < 47; ++k) {
        image.push_back(kKeyCaps[k]);
        for (int b = 1; b < 10; ++b) image.push_back(static_cast<char>(0x20 + 2 * k + b * 3));
    }
    return image;
}

size_t SampleRecord(char cap) { return 9 + 10 * static_cast<size_t>(strchr(kKeyCaps, cap) - kKeyCaps); }

std::string ShippedLayout() { return ReadFileBytes(std::string(ZUV_SOURCE_DIR) + "/layouts/ZUV.KBD"); }
