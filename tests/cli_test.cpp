// SPDX-License-Identifier: MIT
// The command line: how parseCommandLine reads a line, and scripted headless runs of the real
// program, as a user or CI runs them: screenshots, sound logs, exit statuses, and the same bytes
// on every run.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "media/PngFile.h"
#include "program/CommandLine.h"
#include "program/WorldClient.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

const std::string kGame = std::string(ZYZY_BIN_DIR) + "/zyzy";
const std::string kTune = std::string(ZYZY_BIN_DIR) + "/zyzy-tune";

// A fresh folder for one test's scripts and outputs.
class CommandLine : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::string writeScript(const std::string& text) const {
        std::ofstream(path("run.script")) << text;
        return path("run.script");
    }

    // Runs a command line; returns its exit status, with its standard error in errors_.
    int run(const std::string& arguments) {
        std::string command = arguments + " 2>" + path("stderr.txt") + " >/dev/null";
        int status = std::system(command.c_str());
        std::ifstream in(path("stderr.txt"));
        std::stringstream text;
        text << in.rdbuf();
        errors_ = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int runGame(const std::string& script, const std::string& extra = "") {
        return run(kGame + " --headless --script " + writeScript(script) + " --shots " +
                   folder_.string() + " " + extra);
    }

    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    const ScratchFolder folder_;
    std::string errors_;
};

// The options of a line that differ from those of an empty line, one word each; paths relative
// to the current folder, so that one that did not come back absolute shows.
std::string changedOptions(const ProgramOptions& options) {
    std::ostringstream words;
    auto path = [](const std::string& given) {
        return fs::path(given).lexically_relative(fs::current_path()).string();
    };
    if (options.help) words << " help";
    if (options.version) words << " version";
    if (options.window.fullscreen) words << " fullscreen";
    if (options.window.scale != 0) words << " scale=" << options.window.scale;
    if (options.window.volume != 50) words << " volume=" << options.window.volume;
    if (options.window.scaling == Scaling::pixel) words << " scaling=pixel";
    if (options.window.scaling == Scaling::smooth) words << " scaling=smooth";
    if (options.window.renderer == Renderer::gpu) words << " renderer=gpu";
    if (options.gameDir) words << " dir=" << path(*options.gameDir);
    if (options.headless) words << " headless";
    if (!options.script.empty()) words << " script=" << path(options.script);
    const HeadlessOptions& headless = options.headlessOptions;
    if (headless.shotsDir != fs::current_path()) words << " shots=" << path(headless.shotsDir);
    if (!options.run.recordPath.empty()) words << " record=" << path(options.run.recordPath);
    if (!headless.soundLogPath.empty()) words << " sound-log=" << path(headless.soundLogPath);
    if (options.run.soundLogPath != headless.soundLogPath) words << " window-sound-log-differs";
    if (!headless.wavPath.empty()) words << " wav=" << path(headless.wavPath);
    if (headless.maxTime != HeadlessOptions{}.maxTime) words << " max-time=" << headless.maxTime;
    if (!options.world.empty()) words << " world=" << options.world;
    return words.str().empty() ? "" : words.str().substr(1);
}

// A line, and what parseCommandLine makes of it: the changed options, or the refusal's words.
struct LineCase {
    std::vector<std::string> line;
    std::string options;  // as changedOptions writes them; for a refused line, empty
    std::string refusal;  // the start of the UsageError's message; for an accepted line, empty
};

// Each line parsed, against its case.
void expectLines(const std::vector<LineCase>& cases) {
    for (const LineCase& lineCase : cases) {
        std::string line;
        for (const std::string& word : lineCase.line) line += " " + word;
        const auto parsed = parseCommandLine(lineCase.line);
        if (const auto* refused = std::get_if<UsageError>(&parsed)) {
            EXPECT_FALSE(lineCase.refusal.empty()) << line << ": " << refused->message;
            EXPECT_TRUE(refused->message.starts_with(lineCase.refusal))
                << line << ": " << refused->message;
        } else {
            EXPECT_EQ(lineCase.refusal, "") << line << " was accepted";
            EXPECT_EQ(changedOptions(std::get<ProgramOptions>(parsed)), lineCase.options) << line;
        }
    }
}

}  // namespace

// The cases run one after another in one process, as getopt_long keeps its place in globals:
// every line must start it afresh, wherever the line before stopped.
TEST(ParseCommandLine, ReadsEachLineInFull) {
    const std::vector<LineCase> cases = {
        {{}, "", ""},
        {{"--scale=3"}, "scale=3", ""},
        {{"--scale", "3"}, "scale=3", ""},
        {{"--scale", "16", "--volume", "0"}, "scale=16 volume=0", ""},
        {{"--full", "--vol=100", "--scali", "pixel"}, "fullscreen volume=100 scaling=pixel", ""},
        {{"--scaling=smooth", "--dir", "game"}, "scaling=smooth dir=game", ""},
        {{"--renderer", "gpu"}, "renderer=gpu", ""},
        {{"--rend=cpu"}, "", ""},
        {{"-h"}, "help", ""},
        {{"--hel", "--ver"}, "help version", ""},
        {{"--version", "--scale=2"}, "version scale=2", ""},
        {{"--head", "--scr=a.script", "--shots", "."}, "headless script=a.script shots=.", ""},
        {{"--headless", "--script", "a.script", "--max=2.5", "--wav", "a.wav"},
         "headless script=a.script wav=a.wav max-time=2.5",
         ""},
        {{"--record", "r.script", "--sound", "s.csv"}, "record=r.script sound-log=s.csv", ""},
        // Abbreviations that fit several names, and names it does not know.
        {{"--sc", "3"}, "", "ambiguous option --sc (--scale, --scaling, --script)"},
        {{"--h"}, "", "ambiguous option --h (--help, --headless)"},
        {{"--bogus"}, "", "unknown option --bogus"},
        {{"--bogus=1"}, "", "unknown option --bogus"},
        {{"-x"}, "", "unknown option -x"},
        {{"-hx"}, "", "unknown option -x"},
        {{"game"}, "", "unexpected argument game"},
        {{"--", "--scale=3"}, "", "unexpected argument --scale=3"},
        // Help and version only for a line without faults, wherever the fault stands.
        {{"--bogus", "--version"}, "", "unknown option --bogus"},
        {{"--version", "--bogus"}, "", "unknown option --bogus"},
        {{"-h", "--scale=0"}, "", "--scale wants a whole number from 1 to 16"},
        {{"--help", "--headless"}, "", "--headless needs --script FILE"},
        // Values missing, given to an option that takes none, or out of range.
        {{"--scale"}, "", "--scale needs a value"},
        {{"--wa"}, "", "--wav needs a value"},
        {{"--fullscreen=yes"}, "", "--fullscreen takes no value"},
        {{"--help=1"}, "", "--help takes no value"},
        {{"--scale", "17"}, "", "--scale wants a whole number from 1 to 16"},
        {{"--scale", "3x"}, "", "--scale wants a whole number from 1 to 16"},
        {{"--volume", "-1"}, "", "--volume wants a whole number from 0 to 100"},
        {{"--volume=101"}, "", "--volume wants a whole number from 0 to 100"},
        {{"--scaling", "blurry"}, "", "--scaling wants sharp, pixel or smooth"},
        {{"--renderer", "opengl"}, "", "--renderer wants cpu or gpu"},
        {{"--re", "cpu"}, "", "ambiguous option --re (--renderer, --record)"},
        {{"--max-time", "0"}, "", "--max-time wants a positive number of seconds"},
        {{"--max-time=inf"}, "", "--max-time wants a positive number of seconds"},
        {{"--script="}, "", "--script wants a file or folder name"},
        // Options that do not go together.
        {{"--headless"}, "", "--headless needs --script FILE"},
        {{"--record", "r.script", "--script", "a.script"}, "", "--record and --script"},
        {{"--headless", "--script", "a.script", "--record", "r.script"},
         "",
         "--record goes with the window, not --headless"},
        {{"--headless", "--script", "a.script", "--shots", "/no/such/folder"},
         "",
         "no folder /no/such/folder for --shots"},
    };
    expectLines(cases);
}

// Where the build has no client for the world table, every --world line is refused as such.
TEST(ParseCommandLine, WorldWantsAnAddressAndAGameInTheWindow) {
    std::vector<LineCase> cases = {
        {{"--world", "http://127.0.0.1:8080", "--record", "r.script"},
         "record=r.script world=http://127.0.0.1:8080",
         ""},
        {{"--world=https://scores.example/zyzy/"}, "world=https://scores.example/zyzy/", ""},
        {{"--world", "ftp://scores.example"}, "", "--world wants an address"},
        {{"--world", "http://a b"}, "", "--world wants an address"},
        {{"--world", "http://x:8080?limit=1"}, "", "--world wants an address"},
        {{"--world", "http://x", "--script", "a.script"}, "", "--world sends a game played"},
        {{"--headless", "--script", "a.script", "--world", "http://x"},
         "",
         "--world sends a game played"},
    };
    if (!haveWorldClient()) {
        for (LineCase& lineCase : cases) {
            lineCase.options.clear();
            lineCase.refusal = "this build of zyzy has no --world";
        }
    }
    expectLines(cases);
}

TEST_F(CommandLine, AShotIsTheScreenAsAnIndexedPicture) {
    EXPECT_EQ(runGame("at 0.5 key Esc\nat 1 shot waiting\nat 2 end\n"), 0);
    PngImage shot = readPng(path("waiting.png"));
    ASSERT_TRUE(shot.indexed);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    ASSERT_EQ(shot.palette.size(), 256u);
    // The default palette, widened from 6 to 8 bits.
    EXPECT_EQ(shot.palette[15], (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(shot.palette[40], (std::array<std::uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(shot.palette[1], (std::array<std::uint8_t, 3>{0, 0, 170}));
    EXPECT_EQ(shot.indices[199 * 320], 0);  // below the menu's frame
    // The menu's rows are white through palette entries of their own.
    EXPECT_EQ(shot.palette[202], (std::array<std::uint8_t, 3>{255, 255, 255}));
    bool anyText = false;
    for (std::uint8_t index : shot.indices) anyText |= index == 202;
    EXPECT_TRUE(anyText) << "start-up should leave the menu waiting for the player";
}

TEST_F(CommandLine, ExitStatusesTellHowTheRunEnded) {
    EXPECT_EQ(runGame("at 3 end\n"), 0);
    // The program's own end: past the title, up to QUIT GAME, through the quit screen.
    EXPECT_EQ(runGame("at 0.5 key Esc\nat 1 key Up\nat 1.5 key Enter\nat 2 key Enter\n"), 0);
    EXPECT_EQ(runGame("", "--max-time 5"), 3);
    EXPECT_NE(errors_.find("--max-time"), std::string::npos) << errors_;
    // A run-time error: the report, then the end of the script, as no key can come.
    EXPECT_EQ(runGame("at 1 shot report\n", "--dir " + folder_.string()), 1);
    EXPECT_NE(errors_.find("File not found"), std::string::npos) << errors_;
    EXPECT_TRUE(fs::exists(path("report.png")));
    EXPECT_EQ(errors_.find("--max-time"), std::string::npos) << errors_;
}

TEST_F(CommandLine, ABadScriptLineStopsBeforeTheRun) {
    EXPECT_EQ(runGame("at 1 key Enter\nat 2 key Hyper\n"), 2);
    EXPECT_NE(errors_.find("line 2"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("Hyper"), std::string::npos) << errors_;
    EXPECT_EQ(run(kGame + " --headless"), 2);
    EXPECT_EQ(run(kGame + " --scale zero"), 2);
    EXPECT_EQ(run(kGame + " --scaling blurry"), 2);
    EXPECT_EQ(run(kGame + " --record a.script --script " + writeScript("at 1 end\n")), 2);
    // A recording is made in the window, of a game of one's own.
    for (const char* bad :
         {"--script ''", "--max-time inf", "--shots /no/such/folder", "--record game.script"}) {
        EXPECT_EQ(run(kGame + " --headless --script " + writeScript("at 1 end\n") + " " + bad), 2)
            << bad;
    }
}

TEST_F(CommandLine, AWrongLineEndsWithTwoAndARunThatCannotBeMadeWithOne) {
    EXPECT_EQ(run(kGame + " --bogus --version"), 2);
    EXPECT_NE(errors_.find("unknown option --bogus"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("Try 'zyzy --help'"), std::string::npos) << errors_;
    EXPECT_EQ(run(kGame + " --vers --scale=2"), 0) << errors_;
    EXPECT_EQ(run(kGame + " -h"), 0) << errors_;
    // Without a display the window cannot open; SDL is held to X11 so that it tries no console.
    EXPECT_EQ(
        run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + kGame),
        1);
    EXPECT_NE(errors_.find("cannot open a window"), std::string::npos) << errors_;
    EXPECT_EQ(run(kGame + " --headless --script " + path("missing.script")), 1);
    EXPECT_NE(errors_.find("cannot open script"), std::string::npos) << errors_;
    // A folder is no script: it is not read as an empty one, which would play for an hour.
    EXPECT_EQ(run(kGame + " --headless --script " + folder_.string()), 1);
    EXPECT_NE(errors_.find("cannot read script"), std::string::npos) << errors_;
    EXPECT_EQ(runGame("at 1 end\n", "--wav " + path("no/such/folder.wav")), 1);
    EXPECT_NE(errors_.find("cannot write WAV file"), std::string::npos) << errors_;
    EXPECT_EQ(runGame("at 1 end\n", "--dir " + path("missing")), 1);
    EXPECT_NE(errors_.find("cannot enter"), std::string::npos) << errors_;
}

// The window without a display to show it on: SDL's offscreen one, which no close request
// reaches, so that a run that is not refused at once is stopped by the clock.
const std::string kOffscreenGame =
    "timeout 20 env SDL_VIDEODRIVER=offscreen SDL_VIDEO_EGL_DRIVER=none SDL_AUDIODRIVER=dummy " +
    kGame;

// The outputs of a run against a file that takes nothing, and one that fills up during the run
// (a limit on the size of the files the program writes): status 1, and the file is named.
TEST_F(CommandLine, AnOutputThatCannotBeWrittenEndsTheRunWithOneAndItsPath) {
    const std::string presses =
        "at 0.5 key Esc\nat 2.5 key Enter\nat 10.3 key Space\n"
        "at 11.3 key Space\nat 12.5 key Space\nat 13 end\n";
    // The shell's file size limit counts blocks of 512 bytes; the process is not to be killed
    // for the write beyond it (SIGXFSZ), which then fails.
    const std::string filling = "trap '' XFSZ; ulimit -f 1; exec ";
    struct Case {
        std::string command;
        std::string file;  // as the message names it
    };
    const std::string script = writeScript(presses);
    const std::string headless = kGame + " --headless --script " + script + " ";
    const std::vector<Case> cases = {
        {headless + "--sound-log /dev/full", "sound log '/dev/full'"},
        {headless + "--wav /dev/full", "WAV file '/dev/full'"},
        {filling + headless + "--sound-log " + path("full.csv"),
         "sound log '" + path("full.csv") + "'"},
        {filling + headless + "--wav " + path("full.wav"), "WAV file '" + path("full.wav") + "'"},
        {kOffscreenGame + " --record /dev/full", "recording '/dev/full'"},
        {kOffscreenGame + " --sound-log /dev/full", "sound log '/dev/full'"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(run("sh -c \"" + test.command + "\""), 1) << test.command;
        EXPECT_NE(errors_.find("cannot write " + test.file + ": "), std::string::npos)
            << test.command << ": " << errors_;
    }
}

// An output that is a file the run reads, or another output, is refused before anything is
// written: status 2, and the file it would have destroyed is as it was.
TEST_F(CommandLine, AnOutputThatIsAFileOfTheRunIsRefused) {
    const fs::path game = folder_ / "game";
    fs::create_directory(game);
    for (const char* file : {"santa.zy", "earth.zy", "level1.zy", "level2.zy", "zyzy.zy"}) {
        fs::copy_file(fs::path(ZYZY_BIN_DIR) / file, game / file);
    }
    const std::string text = "at 1 shot a\nat 2 end\n";
    const std::string script = writeScript(text);
    fs::create_symlink(script, path("link.script"));
    fs::create_hard_link(script, path("hard.script"));
    fs::create_symlink("new.csv", path("dangling.csv"));
    fs::create_directory(path("sub"));
    const std::string table = (game / "zyzy.zy").string();
    const std::string tableBytes = bytesOf(table);
    const std::string headless = kGame + " --headless --dir " + game.string() + " --script " +
                                 script + " --shots " + folder_.string() + " ";
    const std::string window = kOffscreenGame + " --dir " + game.string() + " ";
    struct Case {
        std::string command;
        std::string why;
    };
    const std::vector<Case> cases = {
        {headless + "--sound-log " + script, "is the script"},
        {headless + "--wav " + script, "is the script"},
        {headless + "--sound-log " + path("link.script"), "is the script"},
        {headless + "--sound-log " + path("hard.script"), "is the script"},
        {headless + "--sound-log " + table, "is the high-score table"},
        {headless + "--wav " + (game / "santa.zy").string(), "is the game's picture santa.zy"},
        {headless + "--wav " + path("both") + " --sound-log " + path("both"),
         "is the file of --sound-log as well"},
        {headless + "--sound-log " + path("dangling.csv") + " --wav " + path("new.csv"),
         "is the file of --sound-log as well"},
        {headless + "--sound-log " + path("sub/../x.csv") + " --wav " + path("x.csv"),
         "is the file of --sound-log as well"},
        {headless + "--wav " + path("a.png"), "the shot 'a'"},
        {window + "--record " + table, "is the high-score table"},
        {window + "--record " + path("r.script") + " --sound-log " + path("r.script"),
         "is the file of --record as well"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(run(test.command), 2) << test.command;
        EXPECT_NE(errors_.find(test.why), std::string::npos) << test.command << ": " << errors_;
        EXPECT_EQ(bytesOf(script), text) << test.command;
        EXPECT_EQ(bytesOf(table), tableBytes) << test.command;
        EXPECT_FALSE(fs::exists(path("new.csv")) || fs::exists(path("x.csv")) ||
                     fs::exists(path("both")))
            << test.command;
    }
    // Devices keep nothing that is read back: two outputs may share one.
    EXPECT_EQ(run(headless + "--wav /dev/null --sound-log /dev/null"), 0) << errors_;
}

TEST_F(CommandLine, ShotsGoWhereTheRunStartedByDefault) {
    std::string script = writeScript("at 1 shot here\nat 2 end\n");
    ASSERT_EQ(run("cd " + folder_.string() + " && " + kGame + " --headless --script " + script), 0)
        << errors_;
    EXPECT_TRUE(fs::exists(path("here.png")));
}

TEST_F(CommandLine, TheSameScriptGivesTheSameBytes) {
    std::string script = "at 0.2 shot a\nat 0.7 key Esc\nat 1 key Down\nat 1.5 shot b\nat 2 end\n";
    ASSERT_EQ(runGame(script, "--wav " + path("first.wav")), 0);
    std::string first = bytesOf(path("b.png")) + bytesOf(path("first.wav"));
    ASSERT_EQ(runGame(script, "--wav " + path("second.wav")), 0);
    std::string second = bytesOf(path("b.png")) + bytesOf(path("second.wav"));
    EXPECT_EQ(first, second);
    EXPECT_GT(bytesOf(path("first.wav")).size(), 44u + 2 * 48000);  // two seconds of speaker
}

TEST_F(CommandLine, TheTuneToolLogsEveryNoteItPlays) {
    ASSERT_EQ(run(kTune + " --headless --sound-log " + path("drop.csv") + " --wav " +
                  path("drop.wav") + " o3mbt240l45cbagfed tone 1000 0.08"),
              0)
        << errors_;
    std::ifstream log(path("drop.csv"));
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "start_s,periods,divisor,counted");
    std::vector<std::string> rows;
    while (std::getline(log, line)) rows.push_back(line.substr(line.find(',') + 1));
    // Seven notes of 10 periods, each followed by a 1-period gap; then the tone, 3 periods.
    ASSERT_EQ(rows.size(), 15u);
    const int divisors[] = {2281, 1207, 1355, 1521, 1706, 1810, 2032};
    for (int note = 0; note < 7; ++note) {
        EXPECT_EQ(rows[2 * note], "10," + std::to_string(divisors[note]) + ",1") << note;
        EXPECT_EQ(rows[2 * note + 1], "1,18,0") << note;
    }
    EXPECT_EQ(rows[14], "3,1193,1");
    EXPECT_EQ(run(kTune + " --headless --wav " + path("bad.wav") + " o7c"), 1);
    EXPECT_NE(errors_.find("Illegal function call"), std::string::npos) << errors_;
}

TEST_F(CommandLine, TheSoundCardPathPlaysAToneForItsFormulasLength) {
    // SDL's disk driver writes what the sound card would play: 32-bit floats at 48 kHz.
    // A tone of 18.2 clock ticks is round(22 * 18.2) = 400 counts, 600 periods of the
    // player's beat: 600 * 2048 / 1193180 s, 1.02985 s.
    const std::string raw = path("tone.raw");
    ASSERT_EQ(run("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw + " SDL_DISKAUDIODELAY=0 " +
                  kTune + " tone 1000 18.2"),
              0)
        << errors_;
    const std::string bytes = bytesOf(raw);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    // Without a delay the disk driver takes samples faster than the game's time makes them, and
    // fills the gaps with silence: the tone is the samples that sound, however far apart.
    auto sounding = [](float sample) { return sample != 0.0f; };
    const auto count = std::count_if(samples.begin(), samples.end(), sounding);
    ASSERT_GT(count, 0) << "no sound came out";
    EXPECT_NEAR(static_cast<double>(count) / 48000, 600 * 2048.0 / 1193180.0, 1.0 / 1000);
}

}  // namespace zyzy
