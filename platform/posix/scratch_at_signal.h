// The scratch file of a save in progress, taken away when a signal ends the
// program before the save is done; the signal then takes its course as it
// would have without the save (the terminal machine's own handler included).
#ifndef ZUV_PLATFORM_POSIX_SCRATCH_AT_SIGNAL_H
#define ZUV_PLATFORM_POSIX_SCRATCH_AT_SIGNAL_H

// For the length of one save: the handlers in place while it lives.
class ScratchGuard {
public:
    ScratchGuard();
    ~ScratchGuard();
    ScratchGuard(const ScratchGuard&) = delete;
    ScratchGuard& operator=(const ScratchGuard&) = delete;

    // Makes the scratch file from a mkostemp template (name, changed in
    // place) with no signal between its making and its being known. Returns
    // the descriptor, or -1 with errno set.
    int Make(char* name);
    // The scratch file renamed to to (rename's result), or removed; once
    // either has happened no signal removes anything.
    int Rename(const char* to);
    void Remove();

private:
    unsigned installed_;  // a bit for each signal whose handler this guard put in place
};

#endif
