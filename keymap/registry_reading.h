// A rules registry (rules/evdev.xml) read by libxml2 as libxkbcommon reads
// it, with the byte offsets of the parts zuvkeymap changes, so that a change
// is a splice that keeps every other byte of the file.
#ifndef ZUV_KEYMAP_REGISTRY_READING_H
#define ZUV_KEYMAP_REGISTRY_READING_H

#include <stddef.h>

#include <string>

namespace zuv {

// Where an element's tags lie: [openBegin, openEnd] is its start tag up to
// the '>' (or the '/' of an empty element's "/>"); [closeBegin, closeEnd) its
// end tag ("/>" for an empty element).
struct ElementBytes {
    size_t openBegin = 0;
    size_t openEnd = 0;
    bool empty = false;
    size_t closeBegin = 0;
    size_t closeEnd = 0;
};

struct RegistryReading {
    // Why it is no registry zuvkeymap may change; empty when it is one.
    std::string fault;
    ElementBytes root;       // /xkbConfigRegistry
    bool hasList = false;    // /xkbConfigRegistry/layoutList
    ElementBytes list;
    size_t listPlace = 0;    // where a new list goes: before optionList, else the root's end tag
    // zuvkeymap's entry: its first comment (the mark says how the list was
    // before) up to the end of its last, both children of the list.
    bool hasEntry = false;
    std::string entryMark;
    size_t entryBegin = 0;
    size_t entryEnd = 0;
    int zuvLayouts = 0;         // layouts named zuv in the list
    int zuvLayoutsInEntry = 0;  // of them, those inside the entry
};

// The comments that begin and end the entry: " zuvkeymap: layout zuv..."
// and this one.
extern const char kEntryMarkStart[];
extern const char kEntryEndMark[];

// Reads the registry; reading->fault says why it is none (not well-formed
// XML, another root, not valid as libxkbcommon validates it, another
// encoding than UTF-8, entities of its own, an entry without its end).
void ReadRegistry(const std::string& text, RegistryReading* reading);

}  // namespace zuv

#endif
