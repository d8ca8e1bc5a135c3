// How the game executable ends when something is wrong: a bad command line,
// input script or game data file ends it with 2 before it starts, a fatal
// run-time error with 1; each with a message that says what and where.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using gt::DataFolder;
using gt::Exec;

// Starts the game executable as a child process with bad options, scripts, data files or paths,
// and checks its exit code, the signal that ended it and what it wrote to its error output. The
// larger tests are tables: a case holds the input and a part of the expected message, which also
// labels the case when it fails. Where this helper is called, it comes before the check of the
// code, so that a crash is reported as a crash and not as a wrong exit code. The input files are
// built in a DataFolder.
void expectNoCrash(const Exec& e) {
    EXPECT_EQ(e.signal, 0) << "ended by signal " << e.signal << "\n" << e.err;
}

TEST(HeadlessErrors, ABadCommandLineEndsWithTwoAndTheUsage) {
    struct Case {
        std::vector<std::string> args;
        // Searched for inside the error output and not compared with all of it, since the usage
        // text is printed as well.
        const char* says;
    };
    // An option and its value may be two arguments or one joined by an equals sign, and both forms
    // must be refused with the same words. The pair of --bounce and --help shows that a later
    // request for help does not hide an earlier unknown option.
    const Case cases[] = {
        {{"--headless", "--frames", "ten"}, "bad --frames \"ten\""},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--headless", "--bounce"}, "unknown option \"--bounce\""},
        {{"--headless", "--dump", "12"}, "--dump needs FRAME:FILE"},
        {{"--headless", "--screenshot", "x:shot.png"}, "bad --screenshot frame \"x\""},
        {{"--headless", "--frames=ten"}, "bad --frames \"ten\""},
        {{"--headless", "--frames="}, "bad --frames \"\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--bounce=3"}, "unknown option \"--bounce=3\""},
        {{"--headless", "--dump=12"}, "--dump needs FRAME:FILE"},
        {{"--help=all"}, "--help takes no value"},
        {{"--bounce", "--help"}, "unknown option \"--bounce\""},
        // What a token holds is shown on one line.
        {{"--headless", "--frames", "1\n2"}, "bad --frames \"1\\n2\""},
        {{"--headless", "--\x1b[2J"}, "unknown option \"--\\x1b[2J\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Exec e = gt::runGame(c.args);
        expectNoCrash(e);
        EXPECT_EQ(e.code, 2);
        EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
        EXPECT_NE(e.err.find("usage: game"), std::string::npos) << e.err;
    }
}

// The message has the form path, line, reason, and a script with an error is refused as a whole,
// before a frame runs.
TEST(HeadlessErrors, ABadInputScriptNamesItsLine) {
    struct Case {
        std::string script;
        std::string says;
    };
    // Lines count from 1 and include comments and blank lines, so the third line is the one named
    // after a comment and an empty line. The script with a zero byte needs its length of 12
    // spelled out, or the string would end at that byte. The long token has 10 * 1048576 =
    // 10485760 bytes, of which 64 are shown. Coordinates run from 0 to 1000000 inclusive, so
    // 1000001 is the first one refused.
    const Case cases[] = {
        {"1 move 10 10\n2 jump 3 4\n", ":2: unknown command \"jump\""},
        // Bytes that would steer the terminal or cut the message are shown
        // escaped, and a long token cut with its length.
        {"1 \x1b[2Jclear\n", ":1: unknown command \"\\x1b[2Jclear\""},
        {std::string("1 mo\0ve 5 5\n", 12), ":1: unknown command \"mo\\x00ve\""},
        {"1 " + std::string(10 << 20, 'a') + "\n",
         ":1: unknown command \"" + std::string(64, 'a') + "...\" (10485760 bytes)"},
        {"# a comment\n\nmove 10 10\n", ":3: expected a frame number first"},
        {"1 click 10\n", ":1: click takes 2 arguments"},
        {"1 key_down enter\n", ":1: unknown key \"enter\""},
        {"1 move 10 ten\n", ":1: bad coordinate \"ten\""},
        // Numbers are plain decimal digits.
        {"1 move 0x10 5\n", ":1: bad coordinate \"0x10\""},
        {"1 move -5 5\n", ":1: bad coordinate \"-5\""},
        {"1 move +5 5\n", ":1: bad coordinate \"+5\""},
        {"1 click 5.5 5\n", ":1: bad coordinate \"5.5\""},
        {"1 move 1e3 5\n", ":1: bad coordinate \"1e3\""},
        {"1 move 5 2000000\n", ":1: coordinate 2000000 is out of range 0..1000000"},
        {"1 move 1000001 5\n", ":1: coordinate 1000001 is out of range 0..1000000"},
        {"0x1 press\n", ":1: expected a frame number first, got \"0x1\""},
        {"+1 press\n", ":1: expected a frame number first, got \"+1\""},
        {"1 key 0x20\n", ":1: unknown key \"0x20\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        DataFolder folder;
        Exec e = gt::play(folder, 5, c.script);
        expectNoCrash(e);
        EXPECT_EQ(e.code, 2);
        EXPECT_NE(e.err.find(folder.file("input.txt") + c.says), std::string::npos) << e.err;
        // Exactly one line, even for the token of 10 MiB and the ones with control bytes; the
        // usage text is not printed for a bad script.
        EXPECT_EQ(gt::linesOf(e.err).size(), 1u) << e.err;
    }
    // The largest coordinate is taken, on either axis.
    DataFolder folder;
    // Also takes 0, the other end of the range.
    Exec e = gt::play(folder, 5, "1 move 1000000 1000000\n2 click 0 1000000\n");
    expectNoCrash(e);
    EXPECT_EQ(e.code, 0) << e.err;
}

TEST(HeadlessErrors, ABrokenGameDataFileNamesTheFileAndTheLine) {
    const std::string data = gt::readText(gt::kGameFile);
    struct Case {
        // Used to find the line number after the change, so this text must not be part of what the
        // case alters.
        const char* line;  // the start of the line to break
        const char* from;
        const char* to;
        const char* says;
    };
    const Case cases[] = {
        {"room r2_main_menu ", "room r2_main_menu size 1024 768",
         "room r2_main_menu size 1024 tall", "bad room height \"tall\""},
        {"instance 100228 ", "100228 o2_main_menu_speech_bubble", "100228 o2_no_such_object",
         "instance 100228: unknown object o2_no_such_object"},
        {"sprite spr_button_close ", "sprite spr_button_close frames 2",
         "sprite spr_button_close frames 0", "frame count 0 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Breaks a single place in otherwise valid game data, so the message can only come from
        // that change.
        std::string broken = gt::replaceOnce(data, c.from, c.to);
        DataFolder folder(broken);
        // The script is empty because the data must be refused while it is loaded, before any
        // input matters.
        Exec e = gt::play(folder, 5, "");
        expectNoCrash(e);
        EXPECT_EQ(e.code, 2);
        // The line is looked up in the broken text, the one the game actually reads.
        const std::string where =
            folder.gameFile() + ":" + std::to_string(gt::lineOf(broken, c.line)) + ": ";
        EXPECT_NE(e.err.find(where + c.says), std::string::npos)
            << "expected " << where << c.says << "\n"
            << e.err;
    }
    // A file that does not exist has no line to name, so only its path is expected.
    Exec e = gt::runGame({"--headless", "-game", "/nonexistent/game.ios", "--frames", "3"});
    expectNoCrash(e);
    EXPECT_EQ(e.code, 2);
    EXPECT_NE(e.err.find("/nonexistent/game.ios"), std::string::npos) << e.err;
}

// The game data, the input script and every output are checked before the
// game starts: each refusal names the path and says what it really is.
TEST(HeadlessErrors, PathsThatCannotServeEndWithTwoBeforeTheStart) {
    DataFolder folder;
    folder.put("input.txt", "1 move 10 10\n");
    folder.put("empty.txt", "");
    const std::string dir = folder.file("adir");
    const std::string fifo = folder.file("fifo");
    std::filesystem::create_directory(dir);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The target is left out on purpose. Opening the link for writing would create it, which the
    // loop below checks for.
    std::filesystem::create_symlink(folder.file("gone"), folder.file("dangling"));
    const std::string missing = folder.file("no/such/folder/x");
    // A file of 1 TiB that takes no room: refused by its size, before any of it is read.
    const std::string huge = folder.file("huge");
    folder.put("huge", "");
    // Resizing makes the size 2^40 = 1099511627776 without writing any data.
    std::filesystem::resize_file(huge, std::uintmax_t(1) << 40);
    // Other names of the inputs: a link, a hard link, a path through a folder and back.
    const std::string game = folder.gameFile(), input = folder.file("input.txt");
    // Comparing path names would miss the link, the hard link and the detour through adir; the
    // game must recognise the file itself.
    std::filesystem::create_symlink(game, folder.file("game_link"));
    std::filesystem::create_hard_link(input, folder.file("input_hard"));
    // Kept to show after each case that the game data file was not written to.
    const std::string gameData = gt::readText(game);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The devices deliver bytes without end and a FIFO without a partner blocks when opened, so
    // each has to be recognised by its kind before it is read. The limits are 16 MiB for a script
    // and 256 MiB for game data. A FIFO is refused as a dump or screenshot for not being a regular
    // file, but as a trace because nothing reads it.
    const Case cases[] = {
        {{"-game", dir}, dir + ": the game data file is a directory"},
        {{"-game", "/dev/zero"},
         "/dev/zero: the game data file is a character device, not a "
         "regular file"},
        {{"-game", "/dev/urandom"}, "/dev/urandom: the game data file is a character device"},
        {{"-game", fifo}, fifo + ": the game data file is a FIFO, not a regular file"},
        {{"-game", folder.file("dangling")},
         folder.file("dangling") + ": the game data file is a symbolic link to nothing"},
        {{"-game", folder.file("gone.ios")},
         folder.file("gone.ios") + ": the game data file is "
                                   "missing"},
        {{"--input", dir}, dir + ": the input script is a directory"},
        {{"--input", "/dev/zero"}, "/dev/zero: the input script is a character device"},
        {{"--input", fifo}, fifo + ": the input script is a FIFO, not a regular file"},
        {{"--input", missing}, missing + ": the input script is missing"},
        {{"--input", huge},
         huge + ": the input script is too large (1099511627776 bytes; at most 16777216)"},
        {{"-game", huge},
         huge + ": the game data file is too large (1099511627776 bytes; at most 268435456)"},
        {{"--trace", dir}, dir + ": the trace is a directory"},
        {{"--trace", missing},
         missing + ": the trace cannot be made: its folder " + folder.file("no/such/folder") +
             " does not exist"},
        {{"--trace", fifo}, fifo + ": the trace is a FIFO that nothing reads"},
        {{"--dump", "3:" + dir}, dir + ": the dump is a directory"},
        {{"--dump", "3:/dev/full"},
         "/dev/full: the dump is a character device, not a regular "
         "file"},
        {{"--dump", "3:" + missing}, missing + ": the dump cannot be made: its folder"},
        {{"--screenshot", "3:" + fifo}, fifo + ": the screenshot is a FIFO, not a regular file"},
        {{"--screenshot", "3:" + missing}, missing + ": the screenshot cannot be made"},
        {{"--trace", folder.file("dangling")},
         folder.file("dangling") + ": the trace is a symbolic link to nothing"},
        // No output writes over an input.
        {{"--trace", game}, game + ": the trace would write over the game data file " + game},
        {{"--input", input, "--trace", input},
         input + ": the trace would write over the input script " + input},
        {{"--input", input, "--dump", "3:" + folder.file("input_hard")},
         folder.file("input_hard") + ": the dump would write over the input script " + input},
        {{"--screenshot", "3:" + folder.file("game_link")},
         folder.file("game_link") + ": the screenshot would write over the game data file " + game},
        {{"--input", input, "--trace", folder.file("adir/../input.txt")},
         folder.file("adir/../input.txt") + ": the trace would write over the input script " +
             input},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {"--headless", "--frames", "5"};
        // Supplies the valid game data unless the case brings its own. Only the first argument is
        // looked at, so a case with its own -game must put it there.
        if (c.args[0] != "-game") args.insert(args.end(), {"-game", folder.gameFile()});
        args.insert(args.end(), c.args.begin(), c.args.end());
        Exec e = gt::runGame(args);
        expectNoCrash(e);
        EXPECT_EQ(e.code, 2);
        EXPECT_NE(e.err.find("game: " + c.says), std::string::npos) << e.err;
        // This is the first folder of the missing path; the game must not create folders in order
        // to reach an output.
        EXPECT_FALSE(std::filesystem::exists(folder.file("no"))) << "a folder was made";
        EXPECT_FALSE(std::filesystem::exists(folder.file("gone"))) << "a link's target was made";
        // Read back after every case, as a refusal that comes after the output was opened would
        // already have emptied the input.
        EXPECT_EQ(gt::readText(game), gameData);
        EXPECT_EQ(gt::readText(input), "1 move 10 10\n");
    }
    // An empty input script is a script without commands.
    Exec e = gt::runGame({"--headless", "--frames", "2", "-game", folder.gameFile(), "--input",
                          folder.file("empty.txt")});
    EXPECT_EQ(e.code, 0) << e.err;
}

// A dump or screenshot that fails while it is written (here: larger than
// the run may write) ends the run with 1 and leaves nothing behind: no part
// of it, nothing beside it, and a file that was there before as it was.
TEST(HeadlessErrors, AnOutputThatFailsAsItIsWrittenLeavesNothingBehind) {
    struct Case {
        const char* option;
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"--dump", "d.json", "cannot write the dump (File too large)"},
        {"--screenshot", "shot.png", "cannot write the screenshot (File too large)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        DataFolder folder;
        // For the screenshot this is the file to be replaced, for the dump an unrelated neighbour;
        // in both cases it must survive unchanged.
        folder.put("shot.png", "the picture of an earlier run");
        const std::string out = folder.file(c.file), err = folder.file("err.txt");
        // A file size limit of 1 KB, its signal ignored: the write fails with EFBIG.
        const std::string command = "trap '' XFSZ; ulimit -f 2; exec '" + gt::kGameExecutable +
                                    "' --headless --frames 5 -game '" + folder.gameFile() + "' " +
                                    c.option + " '2:" + out + "' 2>'" + err + "'";
        // The paths stand in single quotes inside the double quotes around the whole command. The
        // ignored signal and the size limit pass through exec to the game, and as exec replaces
        // the shell, the status is the game's own.
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        // The exit code is only defined for a process that ended by itself, so this is checked
        // first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(gt::readText(err), "game: " + out + ": " + c.says + "\n");
        // Lists the whole folder, so a temporary file under any name would show up, as would a
        // partly written d.json.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.file("")))
            left.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"err.txt", "game.ios", "shot.png", "sprites"}));
        EXPECT_EQ(gt::readText(folder.file("shot.png")), "the picture of an earlier run");
    }
}

// A file the user cannot read is called unreadable, not missing (root reads
// every file, so there is nothing to see when the tests run as root).
TEST(HeadlessErrors, AnUnreadableFileIsCalledUnreadable) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: every file is readable";
    DataFolder folder;
    folder.put("input.txt", "1 move 10 10\n");
    folder.put("locked.ios", gt::readText(folder.gameFile()));
    // The rights are removed only after both files are written, and with them the owner's own
    // right to read.
    std::filesystem::permissions(folder.file("input.txt"), std::filesystem::perms::none);
    std::filesystem::permissions(folder.file("locked.ios"), std::filesystem::perms::none);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"-game", folder.file("locked.ios")},
         folder.file("locked.ios") + ": the game data file cannot be read (permission denied)"},
        {{"-game", folder.gameFile(), "--input", folder.file("input.txt")},
         folder.file("input.txt") + ": the input script cannot be read (permission denied)"},
    };
    for (const Case& c : cases) {
        // Both cases name their game data themselves, so no default is added here.
        std::vector<std::string> args = {"--headless", "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Exec e = gt::runGame(args);
        EXPECT_EQ(e.code, 2);
        EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
    }
}

// Without a display the window build stops at once, says why and points to
// --headless, with exit code 1; nothing runs unseen.
TEST(HeadlessErrors, NoDisplayEndsWithOneAndSuggestsHeadless) {
    DataFolder folder;
    // The second list names the display variables the child runs without, so the result does not
    // depend on the desktop the tests are started from. --headless is left out on purpose.
    Exec e = gt::runGame(
        {"-game", folder.gameFile(), "--frames", "600", "--trace", folder.file("trace.txt")},
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    expectNoCrash(e);
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(e.err.find("no display to open a window on"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("DISPLAY and WAYLAND_DISPLAY are not set"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("--headless"), std::string::npos) << e.err;
    // Without a display not even the first room line may be written, so the trace must be empty.
    EXPECT_EQ(gt::readText(folder.file("trace.txt")), "") << "a frame ran";
}

// A main menu without the speech bubble: on the second entry the figure's
// Create cannot hide it.
TEST(HeadlessErrors, AFatalRunTimeErrorEndsWithOneNamingTheCodeEntry) {
    const std::string data = gt::readText(gt::kGameFile);
    const int line = gt::lineOf(data, "instance 100228 ");
    std::string broken = data;
    size_t at = 0;
    for (int l = 1; l < line; ++l) at = broken.find('\n', at) + 1;
    broken.erase(at, broken.find('\n', at) + 1 - at);
    DataFolder folder(broken);

    // The clicks in frames 2 and 10 hit the start button, and the one in frame 6 leaves the menu
    // again. The data loads without complaint and the first visit works; the error comes only on
    // the second.
    Exec e = gt::play(folder, 20, "2 click 512 360\n6 click 120 730\n10 click 512 360\n");
    expectNoCrash(e);
    // The code is 1 and not 2, because the game had already started.
    EXPECT_EQ(e.code, 1);
    const std::string entry = gt::entry("o2_main_menu_man_and_pig", eng::EventKind::Create);
    EXPECT_NE(e.err.find("instance 100228"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find(entry), std::string::npos) << e.err;
    gt::Lines trace = gt::linesOf(gt::readText(folder.file("trace.txt")));
    gt::Lines errors = gt::withWord(trace, "error");
    // One line exactly: the error is reported once, and the assertion also guards the access to
    // the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("11 error ")) << errors[0];
    EXPECT_NE(errors[0].find(entry), std::string::npos) << errors[0];
    // The trace is still finished properly, in the frame of the error and not in frame 19, where a
    // full run of 20 would end.
    EXPECT_EQ(trace.back(), "11 end");
}

}  // namespace
