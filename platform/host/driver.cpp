// The ZUV driver's statistics request, answered through shared memory.
#include "../platform.h"
#include "../driver_block.h"
#include "driver_shm.h"

namespace {

DriverView BlockView;

}  // namespace

bool DriverQuery() { return OpenDriverView(DriverObjectName(), kDriverBlockBytes, kDriverObjectGroup, &BlockView); }

uint8_t DriverByte(uint16_t offset) { return DriverViewByte(BlockView, offset); }
