/*
 * Turns a command line into a run of the game, and the outcome into an exit code. Output paths are
 * checked and the trace opened before the input script is parsed and the engine loaded; then each
 * pass of the loop gathers input, runs one engine frame, and writes the screenshots and dumps due.
 * Headless runs take scripted input and a fixed time step, while windowed runs add window events
 * to the script and measure real time. Failures travel as exceptions: a LoadError ends with 2, and
 * an OutputError, FatalError or OutputFailure with 1.
 */
#include "engine/runner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/error.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/outside_text.h"
#include "platform/png.h"
#include "platform/system.h"

namespace eng {

namespace {

const char* const kUsage =
    "usage: game [-game FILE] [--headless] [--frames N] [--input FILE] [--trace FILE|-]\n"
    "            [--dump FRAME:FILE]... [--screenshot FRAME:FILE.png]...\n"
    "       game --help | --version";

// The option names here and in kUsage are plain text, so a change to the options in
// parseCommandLine has to be repeated in both.
const char* const kHelp =
    "Taenia solium: an educational point-and-click game about the pork tapeworm.\n"
    "\n"
    "Options (each long option's value may also follow an =, as in --frames=10):\n"
    "  -game FILE                  the game data file (default: game.ios beside the game)\n"
    "  --headless                  no window: an offscreen 1024x768 output on a fixed clock\n"
    "  --frames N                  run frames 0 .. N-1, then end the game\n"
    "  --input FILE                scripted input, one command a line: FRAME COMMAND ARGS\n"
    "  --trace FILE|-              write the trace to FILE (-: standard output)\n"
    "  --dump FRAME:FILE           after frame FRAME, write the state as JSON to FILE\n"
    "  --screenshot FRAME:FILE.png save the first drawn frame at or after FRAME as PNG\n"
    "  --help                      show this help and end\n"
    "  --version                   show the game's version and end\n"
    "\n"
    "Exit codes: 0 normal end, 1 fatal run-time error, 2 bad command line, input or data.\n"
    "The README describes the input script, the trace and the dumps.\n";

// A bad command line: the message, then the usage.
struct UsageError : LoadError {
    using LoadError::LoadError;
};

// Digits only, so signs and spaces are refused: "042" gives 42, "-1" throws. The limit of 15
// characters keeps the value below 10^15, so the sum cannot overflow a long long.
long long parseCount(const std::string& s, const std::string& what) {
    if (s.empty() || s.size() > 15) throw UsageError("bad " + what + " " + quotedToken(s));
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') throw UsageError("bad " + what + " " + quotedToken(s));
        v = v * 10 + (c - '0');
    }
    return v;
}

// Splits at the first colon, so the file name may hold more of them: "120:a:b.json" gives frame
// 120 and file "a:b.json". An empty file part is refused here, an empty frame part by parseCount.
std::pair<long long, std::string> frameAndFile(const std::string& s, const std::string& opt) {
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon + 1 >= s.size())
        throw UsageError(opt + " needs FRAME:FILE, got " + quotedToken(s));
    return {parseCount(s.substr(0, colon), opt + " frame"), s.substr(colon + 1)};
}

// Takes one of five names or a decimal key code from 1 to 255: "65" gives 65, while "0" and "300"
// give -1. The length limit is tested before std::stoi, which would throw on a number too large
// for an int.
int keyByName(const std::string& k) {
    if (k == "space") return key::Space;
    if (k == "escape") return key::Escape;
    if (k == "kp_plus") return key::KeypadPlus;
    if (k == "kp_minus") return key::KeypadMinus;
    if (k == "minus") return key::Minus;
    if (!k.empty() && k.size() <= 3 && k.find_first_not_of("0123456789") == std::string::npos) {
        int v = std::stoi(k);
        if (v >= 1 && v <= 255) return v;
    }
    return -1;
}

}  // namespace

// A repeated single-valued option overwrites the earlier one, while each --dump and --screenshot
// adds an entry. Errors leave as UsageError, which callers can catch as LoadError.
RunConfig parseCommandLine(const std::vector<std::string>& args) {
    RunConfig c;
    for (size_t i = 0; i < args.size(); ++i) {
        // A long option may carry its value after an "=": --frames=10.
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        // Cuts at the first "=", leaving the bare option name in a for the comparisons below.
        // Later ones stay in the value: "--trace=a=b" gives the file "a=b".
        if (a.rfind("--", 0) == 0 || a.rfind("-game=", 0) == 0) {
            if (size_t eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a.erase(eq);
            }
        }
        // Without an inline value this consumes the next argument by advancing i, so an option
        // must call it only once. The argument is taken whatever it looks like: "--input
        // --headless" names a file "--headless".
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        auto noValue = [&] {
            if (inlineValue) throw UsageError(a + " takes no value");
        };
        if (a == "-game") {
            c.gameFile = value();
        } else if (a == "--headless") {
            noValue();
            c.headless = true;
        } else if (a == "--frames") {
            c.frames = parseCount(value(), "--frames");
        } else if (a == "--input") {
            c.inputFile = value();
        } else if (a == "--trace") {
            c.traceFile = value();
        } else if (a == "--dump") {
            c.dumps.push_back(frameAndFile(value(), "--dump"));
        } else if (a == "--screenshot") {
            c.screenshots.push_back(frameAndFile(value(), "--screenshot"));
        } else if (a == "--help" || a == "--version") {
            noValue();
            // What comes after is not read: the run is only the help or the version.
            (a == "--help" ? c.help : c.version) = true;
            return c;
        } else {
            // Quotes the whole argument rather than a, which has already lost any "=value" part.
            throw UsageError("unknown option " + quotedToken(args[i]));
        }
    }
    return c;
}

std::string helpText() { return std::string(kUsage) + "\n\n" + kHelp; }

std::string versionText() { return std::string("game (Taenia solium) ") + GAME_VERSION + "\n"; }

// Null means that the script has nothing for this frame. Otherwise the pointer leads into the map
// and lasts as long as that entry.
const FrameInput* ScriptedInput::at(long long frame) const {
    auto it = frames.find(frame);
    return it == frames.end() ? nullptr : &it->second;
}

// Lines need not be in frame order, and several may add to one frame: presses and keys pile up in
// script order, while the last position wins. The first bad line throws, so no partial script is
// returned.
ScriptedInput parseInputScript(const std::string& text, const std::string& path) {
    ScriptedInput s;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counted before comments and blank lines are dropped, so the number in an error message
        // matches the file.
        ++n;
        if (size_t h = line.find('#'); h != std::string::npos) line.erase(h);
        std::istringstream ls(line);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        // Builds the error without throwing it, so each caller writes "throw bad(...)". It reads n
        // by reference and so names the current line.
        auto bad = [&](const std::string& why) -> LoadError {
            return LoadError(path + ":" + std::to_string(n) + ": " + why);
        };
        auto frameOf = [&](const std::string& t) {
            // At most 12 digits fit a long long easily and leave room for the f + 1 used by click
            // and key.
            if (t.empty() || t.size() > 12 ||
                t.find_first_not_of("0123456789") != std::string::npos)
                throw bad("expected a frame number first, got " + quotedToken(t));
            return std::stoll(t);
        };
        // Coordinates are window pixels in plain decimal digits: no sign,
        // fraction, exponent or hexadecimal.
        auto coord = [&](const std::string& t) {
            // Seven digits keep std::stol in range but still reach 9999999, hence the second check
            // below: 1000000 passes and 1000001 is refused.
            if (t.empty() || t.size() > 7 || t.find_first_not_of("0123456789") != std::string::npos)
                throw bad("bad coordinate " + quotedToken(t) +
                          ": expected decimal digits (0..1000000)");
            double v = static_cast<double>(std::stol(t));
            if (v > 1e6) throw bad("coordinate " + t + " is out of range 0..1000000");
            return v;
        };
        long long f = frameOf(w[0]);
        if (w.size() < 2) throw bad("missing command after the frame number");
        const std::string& cmd = w[1];
        // The frame and the command are words too, so k arguments make k + 2 words. Each branch
        // must call this before it reads w[2] or w[3].
        auto args = [&](size_t k) {
            if (w.size() != k + 2)
                throw bad(cmd + " takes " + std::to_string(k) + " argument" + (k == 1 ? "" : "s"));
        };
        if (cmd == "move" || cmd == "click") {
            args(2);
            // The reference survives the insertion of frame f + 1 below, because std::map does not
            // move its entries.
            FrameInput& fi = s.frames[f];
            fi.moved = true;
            fi.windowX = coord(w[2]);
            fi.windowY = coord(w[3]);
            if (cmd == "click") {
                fi.pressedButtons.push_back(1);
                // The release falls on the next frame: "10 click 300 200" presses in frame 10 and
                // releases in frame 11.
                s.frames[f + 1].releasedButtons.push_back(1);
            }
        } else if (cmd == "press" || cmd == "release") {
            args(0);
            (cmd == "press" ? s.frames[f].pressedButtons : s.frames[f].releasedButtons)
                .push_back(1);
        } else if (cmd == "key_down" || cmd == "key_up" || cmd == "key") {
            args(1);
            int k = keyByName(w[2]);
            if (k < 0) throw bad("unknown key " + quotedToken(w[2]));
            if (cmd == "key_up")
                s.frames[f].keysUp.push_back(k);
            else
                s.frames[f].keysDown.push_back(k);
            // As with click, the key goes up one frame after it goes down; key_down alone leaves
            // it down until a key_up.
            if (cmd == "key") s.frames[f + 1].keysUp.push_back(k);
        } else if (cmd == "lose_surfaces") {
            args(0);
            s.frames[f].loseSurfaces = true;
        } else {
            throw bad("unknown command " + quotedToken(cmd));
        }
    }
    return s;
}

std::string dumpState(Engine& e, long long frame) {
    const GameData& d = e.data();
    auto varName = [&](size_t slot) {
        // Own slots count from 0 and variable ids from kFirstOwnVarId, so slot 3 is variable
        // kFirstOwnVarId + 3.
        return e.varName(VarId(kFirstOwnVarId + static_cast<int>(slot)));
    };
    json::Document doc;
    doc["frame"] = frame;
    doc["room"] = d.rooms[e.room().v].name;
    json::Document globals = json::Document::object();
    const auto& g = e.global().ownSlots();
    // Unset slots are left out, so a variable missing from the dump is one without a value.
    for (size_t i = 0; i < g.size(); ++i)
        if (g[i].isSet()) globals[varName(i)] = json::value(g[i]);
    doc["globals"] = std::move(globals);
    json::Document layers = json::Document::array();
    for (const Engine::Layer& l : e.layers()) {
        json::Document layer;
        layer["name"] = l.def.name;
        layer["visible"] = l.visible;
        layer["depth"] = l.def.depth;
        if (l.bgSprite >= 0) {
            layer["background"] = d.sprites[l.bgSprite].name;
            layer["background_frame"] = json::number(l.bgFrame);
        }
        layers.push_back(std::move(layer));
    }
    doc["layers"] = std::move(layers);
    json::Document instances = json::Document::array();
    for (const auto& ip : e.instances()) {
        const Instance& in = *ip;
        json::Document o;
        o["id"] = in.id().v;
        o["object"] = d.objects[in.object().v].name;
        o["object_index"] = in.object().v;
        o["x"] = json::number(in.x);
        o["y"] = json::number(in.y);
        // The collision mask decides the box when there is one, else the sprite does; with
        // neither, bbox is null.
        int m = in.mask >= 0 ? in.mask : in.sprite;
        if (m >= 0) {
            const SpriteDef& s = d.sprites[m];
            // The + 1 turns the last column inside the box into its outer edge. With x 100, origin
            // 10, box columns 2 to 19 and scale 2, l is 100 - 16 = 84 and r is 100 + 20 = 120.
            double l = in.x + (s.bboxLeft - s.originX) * in.xscale,
                   r = in.x + (s.bboxRight + 1 - s.originX) * in.xscale;
            double t = in.y + (s.bboxTop - s.originY) * in.yscale,
                   b = in.y + (s.bboxBottom + 1 - s.originY) * in.yscale;
            // A negative scale mirrors the box and reverses its edges: scale -2 in the example
            // above gives 116 and 80, swapped to 80 and 116.
            if (l > r) std::swap(l, r);
            if (t > b) std::swap(t, b);
            o["bbox"] = {json::number(l), json::number(t), json::number(r), json::number(b)};
        } else {
            o["bbox"] = nullptr;
        }
        o["visible"] = in.visible;
        o["image_index"] = json::number(in.imageIndex);
        o["image_xscale"] = json::number(in.xscale);
        o["image_yscale"] = json::number(in.yscale);
        o["sprite"] = in.sprite >= 0 ? json::Document(d.sprites[in.sprite].name) : nullptr;
        o["layer"] = e.layers()[in.layer].def.name;
        const auto& vars = in.ownSlots();
        for (size_t i = 0; i < vars.size(); ++i)
            if (vars[i].isSet()) o[varName(i)] = json::value(vars[i]);
        instances.push_back(std::move(o));
    }
    doc["instances"] = std::move(instances);
    return json::text(doc);
}

namespace {

// An input script is a regular file of at most this many bytes.
constexpr size_t kInputScriptLimit = size_t(16) << 20;

// A dump, screenshot or trace that could not be written: the run ends with
// exit code 1 after the frame that ran last.
struct OutputFailure {
    // Carried along so that the trace's error and end lines name this frame, whatever
    // eng.frameNumber() returns by then.
    long long frame;
    std::string message;
};

// A message on standard error, on one line whatever it quotes.
void say(const std::string& message) { std::cerr << "game: " << oneLine(message) << "\n"; }

// Why an output named on the command line would write over an input (the
// same file, or the same path once links are resolved); empty if none does.
std::string writesOverInput(const RunConfig& cfg, const std::string& gameFile) {
    std::vector<std::pair<std::string, std::string>> inputs{{gameFile, "the game data file"}};
    if (!cfg.inputFile.empty()) inputs.emplace_back(cfg.inputFile, "the input script");
    std::vector<std::pair<std::string, std::string>> outputs;
    // A trace to "-" is standard output and has no path to compare.
    if (!cfg.traceFile.empty() && cfg.traceFile != "-")
        outputs.emplace_back(cfg.traceFile, "trace");
    for (const auto& [frame, file] : cfg.dumps) outputs.emplace_back(file, "dump");
    for (const auto& [frame, file] : cfg.screenshots) outputs.emplace_back(file, "screenshot");
    for (const auto& [out, what] : outputs)
        for (const auto& [in, which] : inputs)
            if (files::sameFile(out, in))
                return out + ": the " + what + " would write over " + which + " " + in;
    return {};
}

// Window input: raw events to one frame's input.
void gatherWindowInput(plat::Renderer& r, FrameInput& in) {
    std::vector<plat::InputEvent> events;
    r.pollEvents(events);
    // Adds to what in already holds: scripted presses and keys stay, while a mouse event replaces
    // a scripted position.
    for (const plat::InputEvent& ev : events) {
        switch (ev.kind) {
            case plat::InputEvent::Quit: in.quit = true; break;
            case plat::InputEvent::MouseMove:
                in.moved = true;
                in.windowX = ev.x;
                in.windowY = ev.y;
                break;
            case plat::InputEvent::ButtonDown:
                // A button event carries its own position, so the click lands there even if no
                // move came before it.
                in.moved = true;
                in.windowX = ev.x;
                in.windowY = ev.y;
                in.pressedButtons.push_back(ev.button);
                break;
            case plat::InputEvent::ButtonUp:
                in.moved = true;
                in.windowX = ev.x;
                in.windowY = ev.y;
                in.releasedButtons.push_back(ev.button);
                break;
            case plat::InputEvent::KeyDown:
                // Repeats from a held key are dropped, so holding it gives a single keysDown
                // entry.
                if (!ev.repeat) in.keysDown.push_back(ev.key);
                break;
            case plat::InputEvent::KeyUp: in.keysUp.push_back(ev.key); break;
            case plat::InputEvent::TargetsLost: break;
        }
    }
}

}  // namespace

// The early returns report through say alone. Once the game has been started, a fatal error or
// failed output also gets an error line in the trace, before the closing end line.
int runGame(const RunConfig& cfg, const std::string& executableDir, InitRecordFn init) {
    Options opts;
    opts.gameFile = cfg.gameFile.empty() ? executableDir + "/game.ios" : cfg.gameFile;
    // No output may be an input: refused before anything is opened to write.
    if (std::string over = writesOverInput(cfg, opts.gameFile); !over.empty()) {
        say(over);
        return 2;
    }
    // Every file the run writes later must be one it can write: a regular
    // file, or a new name in a folder that exists.
    for (const auto* list : {&cfg.dumps, &cfg.screenshots})
        for (const auto& [frame, file] : *list)
            if (std::string problem = files::writeProblem(file); !problem.empty()) {
                say(file + ": the " + (list == &cfg.dumps ? "dump" : "screenshot") + " " + problem);
                return 2;
            }
    // Trace sink: each line goes out as it is written, on one line whatever
    // its text holds.
    files::LineOutput trace;
    if (!cfg.traceFile.empty()) {
        std::string err;
        if (!trace.open(cfg.traceFile, err)) {
            say(cfg.traceFile + ": the trace " + err);
            return 2;
        }
    }
    // Frame 12 with kind "room" and text "lab" gives "12 room lab"; an empty text leaves no
    // trailing space, as in "40 end".
    auto traceLine = [&](long long frame, const std::string& kind, const std::string& text) {
        trace.write(std::to_string(frame) + " " + kind + (text.empty() ? "" : " " + oneLine(text)) +
                    "\n");
    };

    ScriptedInput script;
    opts.headless = cfg.headless;
    opts.initRecord = init;
    std::unique_ptr<Engine> engine;
    try {
        if (!cfg.inputFile.empty())
            script = parseInputScript(
                files::readRegular(cfg.inputFile, "input script", kInputScriptLimit),
                cfg.inputFile);
        engine = std::make_unique<Engine>(opts);
        engine->load();
    } catch (const OutputError& e) {
        // A system without a display, not a bad command line or game data.
        say(e.what());
        if (!cfg.headless)
            say("to run without a window, use --headless (see README.md, \"Command line\")");
        return 1;
    } catch (const LoadError& e) {
        say(e.what());
        return 2;
    }
    Engine& eng = *engine;
    // Set before start, so the first room's start is already traced. The engine is declared after
    // trace and traceLine and is therefore destroyed before them, so what this callback refers to
    // outlives it.
    eng.onTrace = [&](const std::string& kind, const std::string& text) {
        traceLine(eng.frameNumber(), kind, text);
    };
    const auto traceFailure = [&] {
        return trace.name() + ": cannot write the trace (" + trace.error() + ")";
    };
    bool traceFailureSaid = false;
    // Turns a failed write into an OutputFailure that stops the run. The flag keeps the check at
    // the end of runGame from reporting the same failure twice.
    auto checkTrace = [&](long long frame) {
        if (trace.failed()) {
            traceFailureSaid = true;
            throw OutputFailure{frame, traceFailure()};
        }
    };
    eng.onOpenUrl = [&](const std::string& url) {
        if (cfg.headless) return;  // headless runs never start a browser
        std::string err;
        if (!plat::openUrl(url, err)) eng.console("url_open: " + err);
    };

    std::map<long long, std::vector<std::string>> dumps;
    // Grouped by frame, so several files asked for one frame share a single dumpState text.
    for (auto& [f, file] : cfg.dumps) dumps[f].push_back(file);
    // A copy, because each entry is erased once saved and cfg is const.
    std::vector<std::pair<long long, std::string>> shots = cfg.screenshots;

    // Seconds per frame: a speed of 50 gives 0.02. It is the fixed step of headless runs and the
    // pace of windowed ones.
    const double frameTime = 1.0 / eng.data().speed;
    int code = 0;
    long long endFrame = -1;  // the last frame that ran, when an output failed
    try {
        bool started = eng.start();
        checkTrace(0);
        // Read after start, so the time spent starting the first room does not count towards the
        // first dt.
        auto last = std::chrono::steady_clock::now();
        // With --frames 3, frames 0, 1 and 2 run. With --frames 0 the first room still starts, but
        // the loop body never runs. A negative count sets no limit.
        for (long long f = 0; started && (cfg.frames < 0 || f < cfg.frames); ++f) {
            FrameInput in;
            double dt = frameTime;
            if (cfg.headless) {
                if (const FrameInput* s = script.at(f)) in = *s;
            } else {
                // The script goes in first because this assignment replaces the whole of in;
                // window events are then added on top.
                if (const FrameInput* s = script.at(f)) in = *s;
                gatherWindowInput(eng.renderer(), in);
                auto now = std::chrono::steady_clock::now();
                // Capped so that a long stall does not become one huge step: after 3 seconds the
                // game advances by only 0.25.
                dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
                last = now;
            }
            // The result is acted on only at the end of the pass, so the last frame still gets its
            // screenshots and dumps.
            bool alive = eng.frame(in, dt);
            checkTrace(f);
            if (eng.drewLastFrame()) {
                for (auto it = shots.begin(); it != shots.end();) {
                    // An entry waits for a drawn frame: one asked for at 10, when frames 10 and 11
                    // draw nothing, is taken at 12.
                    if (it->first <= f) {
                        plat::Image img;
                        std::vector<uint8_t> png;
                        // The starting text serves readPixels, which reports no reason of its own;
                        // the two later steps are given err to fill. The chain stops at the first
                        // step that fails.
                        std::string err = "the output cannot be read";
                        if (!eng.renderer().readPixels(img) || !plat::encodePng(img, png, err) ||
                            !files::writeWhole(it->second, std::string(png.begin(), png.end()),
                                               err))
                            throw OutputFailure{
                                f, it->second + ": cannot write the screenshot (" + err + ")"};
                        it = shots.erase(it);
                    } else {
                        ++it;
                    }
                }
                // Comes after the screenshots, so they read the output before it is presented.
                if (!cfg.headless) eng.renderer().present();
            }
            if (auto d = dumps.find(f); d != dumps.end()) {
                std::string json = dumpState(eng, f);
                for (const std::string& file : d->second) {
                    std::string err;
                    if (!files::writeWhole(file, json, err))
                        throw OutputFailure{f, file + ": cannot write the dump (" + err + ")"};
                }
            }
            plat::reapOpeners();
            if (!alive) break;
            if (!cfg.headless) {
                // last is when this frame's input was gathered, so only the rest of the frame time
                // is slept: at 20 ms a frame, 5 ms of work leaves 15. A target already past does
                // not wait.
                auto target = last + std::chrono::duration<double>(frameTime);
                std::this_thread::sleep_until(target);
            }
        }
        // Reached when the frame limit is met or the game ends itself; an exception from the loop
        // skips it.
        eng.end();
        checkTrace(eng.frameNumber());
    } catch (const FatalError& e) {
        std::string where = e.where;
        std::string msg = std::string(e.what()) + (where.empty() ? "" : " (in " + where + ")");
        traceLine(eng.frameNumber(), "error", msg);
        say("fatal error: " + msg);
        if (!cfg.headless) plat::showErrorBox("The game has stopped", msg);
        code = 1;
    } catch (const OutputFailure& e) {
        endFrame = e.frame;
        traceLine(e.frame, "error", e.message);
        say(e.message);
        if (!cfg.headless) plat::showErrorBox("The game has stopped", e.message);
        code = 1;
    }
    // A failed output gives its own frame here; otherwise endFrame is still -1 and the engine's
    // counter is used.
    traceLine(endFrame >= 0 ? endFrame : eng.frameNumber(), "end", "");
    // The last lines count as every other: one that is lost ends the run with 1.
    if (trace.failed() && !traceFailureSaid) {
        say(traceFailure());
        code = 1;
    }
    return code;
}

int runGameMain(int argc, char** argv, InitRecordFn init) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RunConfig cfg;
    try {
        cfg = parseCommandLine(args);
    } catch (const LoadError& e) {
        // Catches UsageError through its base class; the usage text follows the message, both on
        // standard error.
        say(e.what());
        std::cerr << kUsage << "\n";
        return 2;
    }
    if (cfg.help || cfg.version) {
        // Standard output that cannot take them is said on standard error.
        files::LineOutput out;
        std::string err;
        out.open("-", err);
        out.write(cfg.help ? helpText() : versionText());
        if (!out.failed()) return 0;
        say("standard output: cannot write the " + std::string(cfg.help ? "help" : "version") +
            " (" + out.error() + ")");
        return 2;
    }
    std::error_code ec;
    // Resolves links, so a game started through a symbolic link still looks for game.ios beside
    // the real executable. The error_code form does not throw when the path cannot be resolved;
    // the current folder is used instead.
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    std::string dir = ec ? std::string(".") : exe.parent_path().string();
    return runGame(cfg, dir, init);
}

}  // namespace eng
