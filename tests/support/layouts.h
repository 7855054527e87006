// Layout files for tests.
#ifndef ZUV_TESTS_SUPPORT_LAYOUTS_H
#define ZUV_TESTS_SUPPORT_LAYOUTS_H

#include <string>

// The 47 key caps in the order of the on-screen keyboard.
extern const char kKeyCaps[];

// A valid 479-byte layout: records in keyboard order, every byte of a record
// distinct enough to be told apart (record k: cap, then k + 0x20 .. k + 0x28),
// the reserved header bytes 0xA1 0xB2 0xC3.
std::string SampleLayout();

// The offset of the record for cap in a layout of SampleLayout's order.
size_t SampleRecord(char cap);

// The layout shipped with the programs.
std::string ShippedLayout();

#endif
