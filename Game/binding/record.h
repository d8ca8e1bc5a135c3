// The game's side of the binding record: the function that fills it. The
// game's main hands it to the engine, which calls it once as it loads.
#pragma once

#include "engine/binding_record.h"

void InitLLVM(eng::SLLVMVars* vars);
