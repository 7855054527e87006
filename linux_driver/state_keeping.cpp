#include "state_keeping.h"

#include <stdio.h>

#include "key_state.h"
#include "state_file.h"

namespace zuv {

bool KeepState(StateKeeping* keeping, const uint8_t* object)
{
    std::string problem;
    bool saved = SaveStateFile(keeping->path, TakeKeyState(object), &problem);
    if (!saved && !keeping->failing) {
        fprintf(stderr, "zuvdrv: %s; counting goes on, the file is saved again in %u seconds\n", problem.c_str(),
                keeping->everySeconds);
    } else if (saved && keeping->failing) {
        fprintf(stderr, "zuvdrv: %s saved again\n", keeping->path.c_str());
    }
    keeping->failing = !saved;
    return saved;
}

}  // namespace zuv
