#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Sfx {

inline constexpr int kSampleRate = 22050;

// One clip of the game: its name (the file is NAME.wav) and its mono samples.
struct Clip {
    std::string name;
    std::vector<std::int16_t> samples;
};

// Every clip the game plays, made from nothing but arithmetic, so the same program always
// makes the same files.
std::vector<Clip> MakeClips();

// A 16-bit mono PCM WAV file of the samples.
std::string WavFile(const std::vector<std::int16_t>& samples);

}  // namespace Sfx
