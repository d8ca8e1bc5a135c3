#include "Game/binding/record.h"
#include "engine/runner.h"

int main(int argc, char** argv) { return eng::runGameMain(argc, argv, &InitLLVM); }
