#include "standard_output.h"

#include "platform/platform.h"
#include "run_error.h"

namespace zuv {

void WriteStandardOutput(const ShortString& text)
{
    uint16_t written;
    CheckIo(StdoutWrite(text.text, text.length, &written));
    if (written != text.length) RunError(kErrorShortWrite);
}

}  // namespace zuv
