/*
 * Tunes the allocator, then starts the engine.
 */
#include "Game/binding/record.h"
#include "Game/process_memory.h"
#include "engine/runner.h"

// The runner's result becomes the exit status.
int main(int argc, char** argv) {
    game::keepFreedMemory();
    return eng::runGameMain(argc, argv, &InitLLVM);
}
