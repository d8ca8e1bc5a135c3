// Fatal run-time errors: the game has no error handling of its own, so any
// error raised while its code runs ends the program with a message.
#pragma once

#include <stdexcept>
#include <string>

namespace eng {

class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    std::string where;  // the code entry that was running
};

[[noreturn]] void fatal(const std::string& message);

// Problems with the game data file, the command line or an input script:
// reported before the game starts.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game's output (its window, or the headless picture) cannot be made:
// no display, or the graphics system refuses. Nothing ran.
class OutputError : public LoadError {
public:
    using LoadError::LoadError;
};

}  // namespace eng
