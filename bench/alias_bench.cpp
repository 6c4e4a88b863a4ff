// SPDX-License-Identifier: MIT
// zyzy-alias-bench: how clean the speaker's square wave is. For a sweep of pitches over the
// whole range the game can play, it renders a long tone through the sound player at 48 kHz,
// takes a Kaiser-windowed spectrum and prints how far the strongest component that is not a
// harmonic of the note (an alias, folded back from above half the sample rate) lies below the
// fundamental.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "sound/MusicString.h"
#include "sound/SoundPlayer.h"

using namespace zyzy;

namespace {

constexpr int kSampleRate = 48000;
constexpr std::size_t kLength = 1 << 16;  // 1.37 s, 0.73 Hz a bin
constexpr std::size_t kSettle = 4096;     // samples skipped after the tone starts
constexpr double kKaiserBeta = 20;        // side lobes far below anything measured
constexpr int kHarmonicBins = 12;         // half the width kept for each harmonic's main lobe
constexpr long kLowestTone = 37;
constexpr int kSweepSteps = 400;

using Complex = std::complex<double>;

void fft(std::vector<Complex>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(length);
        std::vector<Complex> twiddles(length / 2);
        for (std::size_t k = 0; k < length / 2; ++k) {
            twiddles[k] = std::polar(1.0, angle * static_cast<double>(k));
        }
        for (std::size_t start = 0; start < n; start += length) {
            for (std::size_t k = 0; k < length / 2; ++k) {
                const Complex w = twiddles[k];
                const Complex u = a[start + k];
                const Complex v = a[start + k + length / 2] * w;
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
            }
        }
    }
}

double besselI0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 200; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

std::vector<double> kaiserWindow(std::size_t n) {
    std::vector<double> window(n);
    const double norm = besselI0(kKaiserBeta);
    for (std::size_t i = 0; i < n; ++i) {
        const double r = 2.0 * static_cast<double>(i) / static_cast<double>(n - 1) - 1.0;
        window[i] = besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / norm;
    }
    return window;
}

struct Measure {
    double frequency = 0;
    double aliasDb = 0;  // the strongest non-harmonic component against the fundamental
    double aliasAt = 0;  // Hz
};

// Renders a tone of `divisor` through the player and measures it; false when it is silent.
bool measure(std::uint16_t divisor, const std::vector<double>& window, Measure& result) {
    SoundPlayer player(kSampleRate);
    player.tryEnqueue({true, 65535, divisor});
    player.start();
    std::vector<float> samples(kSettle + kLength);
    player.render(samples.data(), samples.size());
    std::vector<Complex> spectrum(kLength);
    for (std::size_t i = 0; i < kLength; ++i) spectrum[i] = samples[kSettle + i] * window[i];
    fft(spectrum);

    const double frequency = static_cast<double>(kPitClock) / divisor;
    const double binHz = static_cast<double>(kSampleRate) / kLength;
    const std::size_t bins = kLength / 2;
    auto near = [&](std::size_t bin, double at) {
        return std::abs(static_cast<double>(bin) - at / binHz) <= kHarmonicBins;
    };
    double fundamental = 0;
    for (std::size_t bin = 0; bin < bins; ++bin) {
        if (near(bin, frequency)) fundamental = std::max(fundamental, std::abs(spectrum[bin]));
    }
    if (fundamental < 1e-9) return false;
    double worst = 0;
    std::size_t worstBin = 0;
    for (std::size_t bin = 0; bin < bins; ++bin) {
        const double harmonic = std::round(static_cast<double>(bin) * binHz / frequency);
        if (harmonic >= 1 && near(bin, harmonic * frequency)) continue;
        if (std::abs(spectrum[bin]) > worst) {
            worst = std::abs(spectrum[bin]);
            worstBin = bin;
        }
    }
    result = {frequency, 20 * std::log10(std::max(worst, 1e-300) / fundamental),
              static_cast<double>(worstBin) * binHz};
    return true;
}

}  // namespace

int main() {
    const std::vector<double> window = kaiserWindow(kLength);
    // Every divisor of a tone from 37 Hz to the top of the tone service, geometrically spaced,
    // and every note of the music strings.
    std::vector<std::uint16_t> divisors;
    const double lowest = kLowestTone;
    const double highest = 32767;
    for (int i = 0; i <= kSweepSteps; ++i) {
        const double f = lowest * std::pow(highest / lowest, static_cast<double>(i) / kSweepSteps);
        divisors.push_back(toneDivisor(static_cast<long>(f)));
    }
    for (int octave = 0; octave <= 6; ++octave) {
        for (int semitone = 0; semitone < 12; ++semitone) {
            divisors.push_back(toneDivisor(noteFrequency(octave, semitone)));
        }
    }
    divisors.push_back(toneDivisor(4500));
    std::sort(divisors.begin(), divisors.end());
    divisors.erase(std::unique(divisors.begin(), divisors.end()), divisors.end());

    Measure worst{0, -1000, 0};
    int measured = 0;
    int silent = 0;
    std::printf("== speaker aliases, %d Hz, %zu-sample Kaiser spectra\n", kSampleRate, kLength);
    std::printf("%10s %12s %10s\n", "tone Hz", "alias dB", "alias Hz");
    for (auto it = divisors.rbegin(); it != divisors.rend(); ++it) {
        Measure m;
        if (!measure(*it, window, m)) {
            ++silent;
            continue;
        }
        if (measured % 25 == 0 || *it == toneDivisor(4500)) {
            std::printf("%10.1f %12.1f %10.1f\n", m.frequency, m.aliasDb, m.aliasAt);
        }
        ++measured;
        if (m.aliasDb > worst.aliasDb) worst = m;
    }
    std::printf("pitches measured: %d (%d above half the sample rate are silent)\n", measured,
                silent);
    std::printf("worst alias: %.1f dB below the fundamental, at %.1f Hz for a %.1f Hz tone\n",
                -worst.aliasDb, worst.aliasAt, worst.frequency);
    return 0;
}
