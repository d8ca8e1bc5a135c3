// The game's command line: a window, or headless runs under scripted input
// with a trace, state dumps and screenshots (README: "Command line").
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/binding_record.h"
#include "engine/engine.h"

namespace eng {

struct RunConfig {
    std::string gameFile;  // empty: game.ios beside the executable
    bool headless = false;
    long long frames = -1;  // -1: until the game ends
    std::string inputFile;
    std::string traceFile;                                       // "-": standard output
    std::vector<std::pair<long long, std::string>> dumps;        // frame, file
    std::vector<std::pair<long long, std::string>> screenshots;  // frame, file
    bool help = false;     // --help: the usage on standard output, nothing runs
    bool version = false;  // --version: the version on standard output, nothing runs
};

// Throws LoadError with a usage message on a bad command line. Long options
// take their value as the next argument or after an "=" (--frames=10).
RunConfig parseCommandLine(const std::vector<std::string>& args);
std::string helpText();     // what --help prints
std::string versionText();  // what --version prints

// Scripted input, by frame.
struct ScriptedInput {
    std::map<long long, FrameInput> frames;
    const FrameInput* at(long long frame) const;
};
// "FRAME COMMAND ARGS" lines; throws LoadError("FILE:LINE: ...").
ScriptedInput parseInputScript(const std::string& text, const std::string& path);

// The state of the running room as a JSON document.
std::string dumpState(Engine& e, long long frame);

// Runs the game as the command line says. Returns the exit code:
// 0 normal end, 1 fatal run-time error, 2 bad command line, input or data.
// init is the game's: it fills the binding record.
int runGame(const RunConfig& cfg, const std::string& executableDir, InitRecordFn init);
int runGameMain(int argc, char** argv, InitRecordFn init);

}  // namespace eng
