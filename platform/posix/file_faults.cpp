/*
 * Keeps one hook for the whole process; while it is null, every operation goes on.
 */
#include "file_faults.h"

namespace {
FileFaultHook FaultHook;
}  // namespace

void SetFileFaultHook(FileFaultHook hook) { FaultHook = hook; }

uint16_t FileFault(FileOperation operation) { return FaultHook != nullptr ? FaultHook(operation) : 0; }
