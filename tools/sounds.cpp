// sounds.cpp: the gun report and the explosion, synthesised from noise and a falling tone.
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace gendata {

namespace {

constexpr int kRate = 22050;

// A fixed linear congruential source, so the noise is the same on every build.
struct Noise {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 23) - 1;
    }
};

struct LowPass {
    double a, y = 0;
    double step(double x) { return y += a * (x - y); }
};

double lowpass_coefficient(double cutoff) {
    return 1 - std::exp(-2 * 3.14159265358979 * cutoff / kRate);
}

bool write_wav(const std::string& path, std::vector<double> samples) {
    // Short fades at both ends, then the loudest sample at 90 % of full scale.
    const size_t fade = kRate / 200;
    for (size_t k = 0; k < fade && k < samples.size(); ++k) {
        samples[samples.size() - 1 - k] *= double(k) / double(fade);
    }
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
    };
    auto put16 = [&](uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(data_bytes);
    for (double s : samples) put16(uint16_t(int16_t(std::lround(s / peak * 0.9 * 32767))));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

// The gun: a sharp crack, a deep thump and a short rumble.
std::vector<double> gun_report() {
    const int n = int(kRate * 0.7);
    std::vector<double> s(static_cast<size_t>(n));
    Noise noise{12345};
    LowPass body{lowpass_coefficient(1800)}, rumble{lowpass_coefficient(220)};
    double phase = 0;
    for (int k = 0; k < n; ++k) {
        const double t = double(k) / kRate;
        const double attack = std::min(1.0, t / 0.0015);
        const double w = noise.next();
        const double crack = w * std::exp(-t / 0.012);
        const double blast = body.step(w) * std::exp(-t / 0.07) * 2.2;
        const double tail = rumble.step(w) * std::exp(-t / 0.22) * 5;
        phase += 2 * 3.14159265358979 * (45 + 90 * std::exp(-t / 0.05)) / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.12) * 0.9;
        s[size_t(k)] = attack * (0.6 * crack + blast + tail + thump);
    }
    return s;
}

// The explosion: a burst whose roar darkens and rolls away.
std::vector<double> explosion() {
    const int n = int(kRate * 0.95);
    std::vector<double> s(static_cast<size_t>(n));
    Noise noise{67890};
    LowPass roar{0}, deep{lowpass_coefficient(90)};
    double phase = 0;
    for (int k = 0; k < n; ++k) {
        const double t = double(k) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        const double w = noise.next();
        roar.a = lowpass_coefficient(200 + 2600 * std::exp(-t / 0.09));
        const double r = roar.step(w) * std::exp(-t / 0.28) * 2.5;
        const double d = deep.step(w) * std::exp(-t / 0.4) * 9;
        phase += 2 * 3.14159265358979 * (32 + 50 * std::exp(-t / 0.1)) / kRate;
        const double sub = std::sin(phase) * std::exp(-t / 0.25) * 0.7;
        // A few crackles of falling debris.
        const double crackle = (noise.next() > 0.995 ? w : 0) * std::exp(-t / 0.35) * 1.5;
        s[size_t(k)] = attack * (r + d + sub + crackle);
    }
    return s;
}

}  // namespace

// Called by the generator last.
bool write_sounds(const std::string& folder) {
    bool ok = write_wav(folder + "/abschuss.wav", gun_report());
    ok &= write_wav(folder + "/treffer.wav", explosion());
    return ok;
}

}  // namespace gendata
