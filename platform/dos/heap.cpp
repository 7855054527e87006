// The heap: the part of the program's segment between the end of the BSS and
// a stack reserve below the start-up SP. Free space is a list of blocks in
// address order, each headed by its size and the next block's address; a
// request takes the first block big enough, and a given-back block merges
// with free neighbours.
#include "../platform.h"
#include "dos.h"
#include "heap_state.h"

// From link.ld: addresses of these symbols are the values.
extern "C" char __heap_start[];
extern "C" char __stack_reserve[];

uint16_t HeapBottom;
uint16_t HeapTop;
uint16_t HeapInUse;
uint16_t HeapPeak;

namespace {

// Block sizes are multiples of the header's size, so that every free piece
// can hold a header.
struct FreeBlock {
    uint16_t next;  // address of the next free block, 0 at the end
    uint16_t bytes;
};
const uint16_t kGrain = sizeof(FreeBlock);

uint16_t FirstFree;

FreeBlock* At(uint16_t address) { return reinterpret_cast<FreeBlock*>(static_cast<uintptr_t>(address)); }

uint16_t Rounded(uint16_t bytes)
{
    if (bytes == 0) return kGrain;
    return static_cast<uint16_t>((bytes + kGrain - 1) & ~(kGrain - 1));
}

}  // namespace

void HeapStart()
{
    uint32_t sp;
    asm volatile("movl %%esp, %0" : "=r"(sp));
    HeapBottom = NearAddress(__heap_start);
    uint16_t reserve = NearAddress(__stack_reserve);
    // Less than a full segment from DOS moves SP, and so the top, down.
    uint16_t top = sp > static_cast<uint32_t>(HeapBottom) + reserve ? static_cast<uint16_t>(sp - reserve) : HeapBottom;
    HeapTop = static_cast<uint16_t>(top & ~(kGrain - 1));
    if (HeapTop <= HeapBottom) return;
    FirstFree = HeapBottom;
    At(FirstFree)->next = 0;
    At(FirstFree)->bytes = static_cast<uint16_t>(HeapTop - HeapBottom);
}

void* HeapTake(uint16_t bytes)
{
    if (bytes > 0xFFFF - kGrain) return nullptr;
    uint16_t size = Rounded(bytes);
    uint16_t* link = &FirstFree;
    while (*link != 0) {
        FreeBlock* block = At(*link);
        if (block->bytes >= size) {
            uint16_t taken = *link;
            if (block->bytes == size) {
                *link = block->next;
            } else {
                uint16_t rest = static_cast<uint16_t>(taken + size);
                At(rest)->next = block->next;
                At(rest)->bytes = static_cast<uint16_t>(block->bytes - size);
                *link = rest;
            }
            HeapInUse = static_cast<uint16_t>(HeapInUse + size);
            if (HeapInUse > HeapPeak) HeapPeak = HeapInUse;
            return At(taken);
        }
        link = &block->next;
    }
    return nullptr;
}

void HeapGive(void* pointer, uint16_t bytes)
{
    uint16_t address = NearAddress(pointer);
    uint16_t size = Rounded(bytes);
    HeapInUse = static_cast<uint16_t>(HeapInUse - size);

    uint16_t previous = 0;
    uint16_t next = FirstFree;
    while (next != 0 && next < address) {
        previous = next;
        next = At(next)->next;
    }
    FreeBlock* block = At(address);
    block->bytes = size;
    block->next = next;
    if (next != 0 && address + size == next) {
        block->bytes = static_cast<uint16_t>(block->bytes + At(next)->bytes);
        block->next = At(next)->next;
    }
    if (previous == 0) {
        FirstFree = address;
    } else if (previous + At(previous)->bytes == address) {
        At(previous)->bytes = static_cast<uint16_t>(At(previous)->bytes + block->bytes);
        At(previous)->next = block->next;
    } else {
        At(previous)->next = address;
    }
}
