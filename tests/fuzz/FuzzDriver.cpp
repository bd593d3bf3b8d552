// A plain driver for a libFuzzer-style target, for compilers without libFuzzer: it feeds the target
// the corpus files as they are, then deterministic mutations of them (a fixed-seed generator, so a run
// can be repeated exactly).
//
//   <target> [-n iterations] [-s seed] [file-or-directory ...]
//
// Without files it takes the corpus directory the build names. Every 50000 iterations it reports
// progress. A failure aborts; the input that caused it is written to fuzz-crash.bin in the working
// directory (replay it with -n 0 fuzz-crash.bin).

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define LUMARO_HAVE_SANITIZER_CALLBACK 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

class TRandom {
public:
    explicit TRandom(uint64_t seed) : FState(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        FState ^= FState << 13;
        FState ^= FState >> 7;
        FState ^= FState << 17;
        return FState;
    }
    size_t Below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(Next() % bound); }

private:
    uint64_t FState;
};

const char* const Tokens[] = {
    "<",
    ">",
    "</",
    "/>",
    "<?",
    "?>",
    "<!",
    "<!--",
    "-->",
    "<![CDATA[",
    "]]>",
    "<!DOCTYPE a [",
    "]>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
    "<?xml version=\"1.0\"?>",
    "encoding=\"latin1\"",
    "&",
    "&amp;",
    "&lt;",
    "&quot;",
    "&#",
    "&#x",
    "&#65;",
    "&#x20AC;",
    "&#1114111;",
    ";",
    "=",
    "\"",
    "'",
    " ",
    "\t",
    "\n",
    "\r\n",
    "<rsp stat=\"fail\">",
    "<status>fail",
    "<err code=\"1\" msg=\"m\"/>",
    "<err>",
    "<error>",
    "</error>",
    "<verbose>",
    "</verbose>",
    "<user nsid=\"a\" username=\"b\"/>",
    "<token>",
    "<perms>",
    "<frob>",
    "\xC3\xA9",
    "\xE2\x82\xAC",
    "\xF0\x9F\x98\x80",
    "\xE2\x82",
    "\xC0",
    "\x80",
    "\xFF",
    "" /* a zero byte */,
    "i=\"$7FFFFFFF\"",
    "i=\"-2147483649\"",
    "x=",
    "a b='",
};

std::string Mutate(const std::vector<std::string>& corpus, TRandom& rnd) {
    std::string s = corpus[rnd.Below(corpus.size())];
    const size_t rounds = 1 + rnd.Below(8);
    for (size_t r = 0; r < rounds; ++r) {
        switch (rnd.Below(7)) {
        case 0: // flip a bit
            if (!s.empty()) {
                s[rnd.Below(s.size())] ^= static_cast<char>(1u << rnd.Below(8));
            }
            break;
        case 1: // a random byte
            if (!s.empty()) {
                s[rnd.Below(s.size())] = static_cast<char>(rnd.Below(256));
            }
            break;
        case 2: { // insert a token
            const char* token = Tokens[rnd.Below(std::size(Tokens))];
            s.insert(rnd.Below(s.size() + 1), token[0] == '\0' ? std::string(1, '\0') : std::string(token));
            break;
        }
        case 3: // delete a range
            if (!s.empty()) {
                const size_t at = rnd.Below(s.size());
                s.erase(at, 1 + rnd.Below(std::min<size_t>(32, s.size() - at)));
            }
            break;
        case 4: // duplicate a range
            if (!s.empty() && s.size() < 32768) {
                const size_t at = rnd.Below(s.size());
                const std::string piece = s.substr(at, 1 + rnd.Below(64));
                s.insert(rnd.Below(s.size() + 1), piece);
            }
            break;
        case 5: // cut short
            s.resize(rnd.Below(s.size() + 1));
            break;
        default: { // splice with another input
            const std::string& other = corpus[rnd.Below(corpus.size())];
            const size_t from = rnd.Below(other.size() + 1);
            s = s.substr(0, rnd.Below(s.size() + 1)) + other.substr(from);
            break;
        }
        }
    }
    if (s.size() > 65536) {
        s.resize(65536);
    }
    return s;
}

// The input being run, written out when the run dies.
const std::string* Current = nullptr;

void DumpCurrent() {
    if (Current == nullptr) {
        return;
    }
    const int fd = ::open("fuzz-crash.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, Current->data(), Current->size());
        (void)written;
        ::close(fd);
    }
}

extern "C" void OnAbort(int) {
    DumpCurrent();
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

void Run(const std::string& input) {
    Current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    Current = nullptr;
}

void Load(const std::filesystem::path& path, std::vector<std::string>& corpus) {
    if (std::filesystem::is_directory(path)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end()); // a fixed order keeps runs repeatable
        for (const auto& file : files) {
            Load(file, corpus);
        }
        return;
    }
    std::ifstream in(path, std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
    long long iterations = 20000;
    uint64_t seed = 1;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-n" && i + 1 < argc) {
            iterations = std::atoll(argv[++i]);
        } else if (arg == "-s" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            Load(arg, corpus);
        }
    }
#ifdef LUMARO_FUZZ_CORPUS
    if (corpus.empty()) {
        Load(LUMARO_FUZZ_CORPUS, corpus);
    }
#endif
    std::signal(SIGABRT, OnAbort);
#ifdef LUMARO_HAVE_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(DumpCurrent);
#endif
    corpus.emplace_back(); // the empty input
    for (const auto& input : corpus) {
        Run(input);
    }
    TRandom rnd(seed);
    for (long long n = 0; n < iterations; ++n) {
        Run(Mutate(corpus, rnd));
        if ((n + 1) % 50000 == 0) {
            std::printf("%lld inputs\n", n + 1);
            std::fflush(stdout);
        }
    }
    const char* name = std::strrchr(argv[0], '/');
    std::printf("%s: %zu corpus inputs and %lld mutations passed (seed %llu)\n", name ? name + 1 : argv[0],
                corpus.size(), iterations, static_cast<unsigned long long>(seed));
    return 0;
}
