// ludo-sfx: writes the game's sound clips, or checks that a folder holds what it would write.
//   ludo-sfx DIR           writes DIR/NAME.wav for every clip
//   ludo-sfx --check DIR   exit 1, naming the clip, when a file differs
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/sfx/Synth.h"

namespace {

int Write(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const Sfx::Clip& c : Sfx::MakeClips()) {
        std::filesystem::path file = dir / (c.name + ".wav");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        std::string bytes = Sfx::WavFile(c.samples);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "ludo-sfx: could not write " << file << "\n";
            return 1;
        }
        std::cout << file.string() << "\n";
    }
    return 0;
}

// Samples may differ by one step where another compiler rounds a sine differently.
bool Same(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.compare(0, 44, b, 0, 44) != 0) return false;
    for (std::size_t i = 44; i + 1 < a.size(); i += 2) {
        auto sample = [](const std::string& s, std::size_t k) {
            return static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint8_t>(s[k]) |
                                                              (static_cast<std::uint8_t>(s[k + 1]) << 8)));
        };
        if (std::abs(sample(a, i) - sample(b, i)) > 1) return false;
    }
    return true;
}

int Check(const std::filesystem::path& dir) {
    int failed = 0;
    for (const Sfx::Clip& c : Sfx::MakeClips()) {
        std::filesystem::path file = dir / (c.name + ".wav");
        std::ifstream in(file, std::ios::binary);
        std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && have.empty()) {
            std::cerr << "ludo-sfx: " << file.string() << " is missing\n";
            ++failed;
        } else if (!Same(have, Sfx::WavFile(c.samples))) {
            std::cerr << "ludo-sfx: " << file.string() << " differs from what ludo-sfx makes\n";
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && first != "--check") return Write(first);
    if (argc == 3 && first == "--check") return Check(argv[2]);
    std::cerr << "usage: ludo-sfx DIR | ludo-sfx --check DIR\n";
    return 2;
}
