#include "state_keeping.h"

#include <stdio.h>
#include <string.h>

#include "state_file.h"

namespace zuv {

namespace {

bool SameState(const KeyState& a, const KeyState& b)
{
    return a.startSeconds == b.startSeconds && memcmp(a.counts, b.counts, sizeof a.counts) == 0;
}

}  // namespace

bool KeepChangedState(StateKeeping* keeping, const uint8_t* object)
{
    if (keeping->saved && SameState(keeping->last, TakeKeyState(object))) return true;
    return KeepState(keeping, object);
}

bool KeepState(StateKeeping* keeping, const uint8_t* object)
{
    std::string problem;
    KeyState state = TakeKeyState(object);
    bool saved = SaveStateFile(keeping->path, state, &problem);
    keeping->saved = saved;
    if (saved) keeping->last = state;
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
