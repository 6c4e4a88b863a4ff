// SPDX-License-Identifier: MIT
// The command line through getopt_long, which glibc and MinGW both have; its own messages are
// off, and each fault comes back as a UsageError in this program's words.
#include "program/CommandLine.h"

#include <getopt.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/PathText.h"
#include "program/GameFolders.h"
#include "program/OptionWords.h"
#include "program/WorldClient.h"

namespace fs = std::filesystem;

namespace zyzy {

namespace {

// The first part of the --help text; usageText() joins kHighScoreFolderRule onto it, and the blank
// line that ends this string sets that rule apart as its own paragraph. Nothing ties the names,
// ranges and defaults written here to the code, so a change to kLongOptions or to a check in
// take() has to be made here by hand too.
constexpr const char* kUsageText = R"(Usage: zyzy [OPTIONS]
ZY ZY ZY: fly Santa's sleigh over the village and drop the presents into the chimneys.

Window:
  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles it)
  --scale N            window of N x (320x240) pixels
  --scaling WAY        how the picture fills the window (default sharp):
                         sharp   4:3, crisp pixels all of one size; where a pixel's edge
                                 falls inside a window pixel, that one is a blend of the two
                         pixel   whole multiples only: every pixel a block of whole window
                                 pixels, near 4:3 as whole numbers allow, with a black border
                         smooth  4:3, blended all over: soft, like a monitor's glow
  --renderer WHO       who scales the picture (default cpu):
                         cpu     the processor, into the window's own memory, only the
                                 rows that changed: cheap on any machine
                         gpu     the graphics card, through SDL's renderer, in step with
                                 the monitor's refresh (no tearing)
  --volume N           speaker volume, 0 to 100 (default 50)
  --record FILE        write the game's key presses to FILE as a script, line by line;
                       zyzy --headless --script FILE replays it to the same end
  --script FILE        replay a script (a recording) in the window, in real time with sound;
                       any key ends the replay and hands the game over to you
  --sound-log FILE     CSV of every sound the speaker starts
  --world URL          when the game ends, send its recording to the world high-score
                       table at URL (such as http://scores.example:8080) and show what
                       it booked; nothing is sent without this option
Game files:
  --dir DIR            the folder of the game's files and its high-score table
                       (default: the program's folder, or ../share/games/zyzy beside it)
Headless runs (no window, virtual time):
  --headless           run without a window; needs --script
  --script FILE        key presses, screenshots and the end of the run
  --shots DIR          where screenshots go (default: the current folder)
  --sound-log FILE     CSV of every sound the speaker starts
  --wav FILE           the speaker's output as a WAV file
  --max-time SECONDS   stop a run that never ends (default 3600), exit status 3
Other:
  -h, --help           show this text
  --version            show the version

A long option may be cut short while it names no other (--full for --fullscreen), and
takes its value as --scale 3 or as --scale=3.

An output that exists is written anew; one that is the script, the high-score table, a
picture of the game or another output of the run is refused.

)";

// getopt_long's codes for the options: -h shares its code with --help, the rest lie above
// every character a short option could be.
enum OptionCode : int {
    kHelp = 'h',
    // The lowest of the codes that have no short letter. parse() tests `optopt >= kVersion` to
    // tell a known long option from a stray character, so a new code belongs after this one.
    kVersion = 256,
    kFullscreen,
    kScale,
    kScaling,
    kRenderer,
    kVolume,
    kDir,
    kHeadless,
    kScript,
    kShots,
    kRecord,
    kSoundLog,
    kWav,
    kMaxTime,
    kWorld,
};

// The leading ':' has a missing value reported apart from an unknown option.
constexpr const char* kShortOptions = ":h";

// With a null flag pointer in each row, getopt_long returns the code in the last column, which
// take() then switches on. The row of nulls at the end stops both getopt_long and the loop in
// unknownOrAmbiguous().
const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"scale", required_argument, nullptr, kScale},
    {"scaling", required_argument, nullptr, kScaling},
    {"renderer", required_argument, nullptr, kRenderer},
    {"volume", required_argument, nullptr, kVolume},
    {"dir", required_argument, nullptr, kDir},
    {"headless", no_argument, nullptr, kHeadless},
    {"script", required_argument, nullptr, kScript},
    {"shots", required_argument, nullptr, kShots},
    {"record", required_argument, nullptr, kRecord},
    {"sound-log", required_argument, nullptr, kSoundLog},
    {"wav", required_argument, nullptr, kWav},
    {"max-time", required_argument, nullptr, kMaxTime},
    {"world", required_argument, nullptr, kWorld},
    {nullptr, 0, nullptr, 0},
};

// Turns a code back into the spelling used in messages. The call below needs its `zyzy::`: inside
// the unnamed namespace the plain name would find only this one-argument function.
std::string optionName(int code) {
    if (code == kHelp) return "--help";
    return zyzy::optionName(code, kLongOptions);
}

// What getopt_long refused with optopt 0: a long option it does not know, or the start of
// several (a whole name is always taken, as no name here is the start of another).
std::string unknownOrAmbiguous(const std::string& word) {
    // Without a '=' find() gives npos, and substr() then keeps the whole word; `--sc=3` becomes
    // `--sc`.
    const std::string given = word.substr(0, word.find('='));
    // Drops the two dashes, which a word refused with optopt 0 begins with; substr(2) would throw
    // on anything shorter.
    const std::string start = given.substr(2);
    std::string candidates;
    int count = 0;
    // Collects the names in table order. For `--sc` the start is "sc", which fits three rows, and
    // the message reads "ambiguous option --sc (--scale, --scaling, --script)". The count is still
    // 0 at the first match, so the comma comes only before later ones.
    for (const option* entry = kLongOptions; entry->name; ++entry) {
        if (std::string_view(entry->name).starts_with(start)) {
            candidates += (count++ ? ", --" : "--") + std::string(entry->name);
        }
    }
    if (count > 1) return "ambiguous option " + given + " (" + candidates + ")";
    return "unknown option " + given;
}

// Reads a length of time, fractions included. std::stod stops at the first character it can't use,
// so `used` has to reach the end of the text: "10s" gives 10 with used at 2 of 3 and is refused.
// NaN fails the comparison with 0, and "inf", which stod accepts, fails isfinite.
double seconds(const std::string& text, const std::string& option) {
    try {
        std::size_t used = 0;
        double value = std::stod(text, &used);
        if (used == text.size() && value > 0 && std::isfinite(value)) return value;
    } catch (const std::exception&) {
    }
    // Reached both when stod throws and when its value fails the test, so either way the user sees
    // the same message.
    throw OptionRefusal(option + " wants a positive number of seconds");
}

// Paths on the command line are the caller's; the game later moves into its own folder.
// They are kept as UTF-8 text, as every path of the game is (pc/PathText.h).
std::string absolute(const std::string& path, const std::string& option) {
    // The overload with an error code is used because a filesystem_error is no OptionRefusal and
    // would pass by the catch in parseCommandLine().
    std::error_code error;
    fs::path full = fs::absolute(utf8Path(path), error);
    // An empty value, as in `--dir=`, is refused whatever fs::absolute made of it. Whether the
    // path exists is not asked here, since an output file may still have to be made.
    if (path.empty() || error) throw OptionRefusal(option + " wants a file or folder name");
    return pathText(full);
}

// Stores one option as parse() meets it, so when an option with a value is repeated the last one
// wins. Only the value itself is checked here; how options go together waits for checkTheRun(),
// when all of them are known.
void take(ProgramOptions& options, int code, const std::string& value) {
    const std::string name = optionName(code);
    switch (code) {
        case kHelp:
            options.help = true;
            break;
        case kVersion:
            options.version = true;
            break;
        case kFullscreen:
            options.window.fullscreen = true;
            break;
        case kScale:
            options.window.scale = static_cast<int>(wholeNumber(value, 1, 16, name));
            break;
        case kScaling: {
            auto scaling = scalingNamed(value);
            if (!scaling) throw OptionRefusal("--scaling wants sharp, pixel or smooth");
            options.window.scaling = *scaling;
            break;
        }
        case kRenderer: {
            auto renderer = rendererNamed(value);
            if (!renderer) throw OptionRefusal("--renderer wants cpu or gpu");
            options.window.renderer = *renderer;
            break;
        }
        case kVolume:
            options.window.volume = static_cast<int>(wholeNumber(value, 0, 100, name));
            break;
        case kDir:
            options.gameDir = absolute(value, name);
            break;
        case kHeadless:
            options.headless = true;
            break;
        case kScript:
            options.script = absolute(value, name);
            break;
        case kShots:
            options.headlessOptions.shotsDir = absolute(value, name);
            break;
        case kRecord:
            options.run.recordPath = absolute(value, name);
            break;
        case kSoundLog:
            options.headlessOptions.soundLogPath = absolute(value, name);
            // Both kinds of run get the path, because --headless may still follow later on the
            // line.
            options.run.soundLogPath = options.headlessOptions.soundLogPath;
            break;
        case kWav:
            options.headlessOptions.wavPath = absolute(value, name);
            break;
        case kMaxTime:
            options.headlessOptions.maxTime = seconds(value, name);
            break;
        case kWorld:
            // Asked before the address is looked at, so a build without the client gives this
            // answer for a malformed address too.
            if (!haveWorldClient()) throw OptionRefusal("this build of zyzy has no --world");
            if (!isWorldUrl(value))
                throw OptionRefusal("--world wants an address such as http://host:8080");
            options.world = value;
            break;
    }
}

// The options that only make sense together, or not together.
void checkTheRun(ProgramOptions& options) {
    // These checks run after the last word is read, so the order of the options on the line makes
    // no difference. The first check that fails is the one reported.
    if (options.headless && options.script.empty())
        throw OptionRefusal("--headless needs --script FILE");
    // Screenshots go where the caller stands unless told otherwise; the folder must be there
    // before the run starts, not found missing at the first shot.
    std::string& shots = options.headlessOptions.shotsDir;
    // Fills in the default, which is why the options come by a reference that can be changed. It
    // has to happen before the folder test below, which would otherwise look at an empty path.
    if (shots.empty()) shots = pathText(fs::current_path());
    if (options.headless && !fs::is_directory(utf8Path(shots))) {
        throw OptionRefusal("no folder " + shots + " for --shots");
    }
    if (!options.run.recordPath.empty() && options.headless) {
        throw OptionRefusal("--record goes with the window, not --headless");
    }
    if (!options.world.empty() && (options.headless || !options.script.empty())) {
        throw OptionRefusal("--world sends a game played in the window, not a script's");
    }
    // A headless run with --record has already been refused above with its own message, so this
    // one is left for a replay in the window.
    if (!options.run.recordPath.empty() && !options.script.empty()) {
        throw OptionRefusal("--record and --script: record a game of your own, or replay one");
    }
}

// Takes the options one by one until getopt_long returns -1, then refuses leftover words, then
// checks the whole. For `--scale=3` getopt_long returns kScale with optarg at "3", and take() sets
// the window's scale to 3. The first fault leaves by an OptionRefusal, so no half-filled options
// reach the caller.
ProgramOptions parse(OptionWords& words) {
    const int argc = words.argc();
    char** argv = words.argv();
    ProgramOptions options;
    for (;;) {
        const int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (code == -1) break;
        // The ':' code comes back only because kShortOptions starts with a colon; otherwise a
        // missing value would look like an unknown option. optopt then holds the option's code, so
        // a line ending in `--scale` gives "--scale needs a value".
        if (code == ':') throw OptionRefusal(optionName(optopt) + " needs a value");
        if (code == '?') {
            // getopt_long has already stepped past the word it refused, so that word lies just
            // before optind.
            if (optopt == 0) throw OptionRefusal(unknownOrAmbiguous(argv[optind - 1]));
            // A known code here is a long option without values given one (--help=yes).
            if (optopt == kHelp || optopt >= kVersion) {
                throw OptionRefusal(optionName(optopt) + " takes no value");
            }
            // Here optopt is the character itself: `-x` gives "unknown option -x".
            throw OptionRefusal("unknown option -" + std::string(1, static_cast<char>(optopt)));
        }
        // optarg is null for an option that takes no value, and a std::string must not be built
        // from a null pointer.
        take(options, code, optarg ? optarg : "");
    }
    // getopt_long has moved the words that are not options to the end.
    if (optind < argc) throw OptionRefusal(std::string("unexpected argument ") + argv[optind]);
    checkTheRun(options);
    return options;
}

}  // namespace

// The text is put together on the first call and kept in a static, so the pointer stays good after
// the return and the caller must not free it.
const char* usageText() {
    // The last paragraph, where the table is kept, is the system's (GameFolders_*.cpp).
    static const std::string text = std::string(kUsageText) + kHighScoreFolderRule;
    return text.c_str();
}

std::variant<ProgramOptions, UsageError> parseCommandLine(
    const std::vector<std::string>& arguments) {
    // getopt_long starts reading at index 1, so the program's name has to fill the place before
    // the arguments.
    OptionWords words("zyzy", arguments);
    try {
        return parse(words);
    } catch (const OptionRefusal& refusal) {
        // The message is copied into the UsageError, as the refusal itself is gone once this
        // handler ends.
        return UsageError{refusal.what()};
    }
}

}  // namespace zyzy
