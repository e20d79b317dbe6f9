#include "tools/sfx/Synth.h"

#include <algorithm>
#include <cmath>

namespace Sfx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Scales to a peak of 0.8 of full scale and rounds to 16 bits.
std::vector<std::int16_t> Quantise(const std::vector<double>& v) {
    double peak = 0;
    for (double x : v) peak = std::max(peak, std::abs(x));
    double k = peak > 0 ? 0.8 * 32767 / peak : 0;
    std::vector<std::int16_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(v[i] * k));
    return out;
}

// A tap on glass: a falling tone with a short noisy edge, 60 ms.
std::vector<double> ButtonClick() {
    const int n = kSampleRate * 60 / 1000;
    std::vector<double> v(n);
    std::uint32_t noise = 12345;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double freq = 900 + 900 * std::exp(-t / 0.015);
        phase += 2 * kPi * freq / kSampleRate;
        noise = noise * 1664525u + 1013904223u;
        double white = static_cast<double>(noise >> 8) / (1 << 24) * 2 - 1;
        double attack = std::min(1.0, t / 0.001);
        v[i] = attack * (std::sin(phase) * std::exp(-t / 0.012) + 0.35 * white * std::exp(-t / 0.002));
    }
    return v;
}

double Midi(int note) { return 440 * std::pow(2.0, (note - 69) / 12.0); }

// Adds a plucked note; its tail wraps round to the start, so the loop has no seam.
void Pluck(std::vector<double>& v, double start, int note, double level, double decay, bool soft) {
    const double f = Midi(note);
    const auto length = static_cast<std::size_t>(decay * 6 * kSampleRate);
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    for (std::size_t k = 0; k < length; ++k) {
        double t = static_cast<double>(k) / kSampleRate;
        double env = std::min(1.0, t / 0.005) * std::exp(-t / decay);
        double x = 2 * kPi * f * t;
        // A triangle-like tone (odd harmonics falling fast); the bass is a plain sine.
        double tone = soft ? std::sin(x) : std::sin(x) - std::sin(3 * x) / 9 + std::sin(5 * x) / 25;
        v[(first + k) % v.size()] += level * env * tone;
    }
}

// A light loop for the menus: four chords, arpeggiated in eighths, with a bass, 120 beats a
// minute, 8 s.
std::vector<double> Music() {
    const double beat = 0.5;
    std::vector<double> v(static_cast<std::size_t>(16 * beat * kSampleRate));
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
    const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar) {
        for (int e = 0; e < 8; ++e) {
            double at = (bar * 4 + e * 0.5) * beat;
            Pluck(v, at, chords[bar][order[e]] + 12, e % 2 ? 0.22 : 0.3, 0.18, false);
        }
        Pluck(v, bar * 4 * beat, chords[bar][0] - 12, 0.5, 0.45, true);
        Pluck(v, (bar * 4 + 2) * beat, chords[bar][0] - 12, 0.4, 0.45, true);
    }
    return v;
}

void Put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, static_cast<std::uint16_t>(v & 0xffff));
    Put16(s, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

std::vector<Clip> MakeClips() {
    return {
        {"ButtonClick", Quantise(ButtonClick())},
        {"Music", Quantise(Music())},
    };
}

std::string WavFile(const std::vector<std::int16_t>& samples) {
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    Put32(s, 36 + data);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);  // PCM
    Put16(s, 1);  // mono
    Put32(s, kSampleRate);
    Put32(s, kSampleRate * 2);
    Put16(s, 2);
    Put16(s, 16);
    s += "data";
    Put32(s, data);
    for (std::int16_t x : samples) Put16(s, static_cast<std::uint16_t>(x));
    return s;
}

}  // namespace Sfx
