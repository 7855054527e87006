#include "key_shades.h"

namespace zuv {

// Light to dark: the text screen from grey through cyan, green and brown to
// red, the picture in blues.
const KeyShade kKeyShades[kShadeSteps] = {
    {' ', 0x70, "#f0f0f0", "#000000"},
    {0xB0, 0x30, "#c6dbef", "#000000"},  // ░
    {0xB1, 0x20, "#6baed6", "#000000"},  // ▒
    {0xB2, 0x60, "#2171b5", "#ffffff"},  // ▓
    {0xDB, 0x4F, "#08306b", "#ffffff"},  // █
};

uint8_t ShadeStep(uint32_t count, uint32_t most)
{
    if (count == 0) return 0;
    // Quarters compared in 64 bits: four times a whole count does not fit in 32.
    uint64_t fourTimes = static_cast<uint64_t>(count) * 4;
    uint8_t step = 1;
    while (step < 4 && fourTimes > static_cast<uint64_t>(most) * step) ++step;
    return step;
}

uint32_t ShadeStepEndTenths(uint8_t step, uint32_t most, uint64_t total)
{
    if (total == 0) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(most) * step * 1000 / (4 * total));
}

}  // namespace zuv
