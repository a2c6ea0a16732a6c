#include "tools/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace synth {

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

void Add(Buffer& buffer, const Tone& tone, uint32_t seed) {
  const size_t first = static_cast<size_t>(std::max(0.0f, tone.start) * kRate);
  const size_t count = static_cast<size_t>(tone.length * kRate);
  double phase = 0.0;
  uint32_t noise = seed * 2654435761u + 12345u;
  float held = 0.0f;        // sample-and-hold noise, stepped at the tone's frequency
  float filtered = 0.0f;
  const float alpha = tone.lowpassHz > 0 ? 1.0f - std::exp(-2.0f * 3.14159265f * tone.lowpassHz / kRate) : 1.0f;
  for (size_t i = 0; i < count && first + i < buffer.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float progress = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
    float hz = tone.fromHz * std::pow(tone.toHz / tone.fromHz, progress);
    if (tone.vibratoHz > 0) hz *= 1.0f + tone.vibratoDepth * std::sin(2.0f * 3.14159265f * tone.vibratoHz * t);
    const double previous = phase;
    phase += hz / kRate;
    const float p = static_cast<float>(phase - std::floor(phase));
    float s = 0.0f;
    switch (tone.wave) {
      case Wave::kSine: s = std::sin(2.0f * 3.14159265f * p); break;
      case Wave::kSquare: s = p < 0.5f ? 1.0f : -1.0f; break;
      case Wave::kPulse25: s = p < 0.25f ? 1.0f : -1.0f; break;
      case Wave::kTriangle: s = 4.0f * std::abs(p - 0.5f) - 1.0f; break;
      case Wave::kSaw: s = 2.0f * p - 1.0f; break;
      case Wave::kNoise:
        if (std::floor(phase) != std::floor(previous) || i == 0) {
          noise = noise * 1664525u + 1013904223u;
          held = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        }
        s = held;
        break;
    }
    filtered += alpha * (s - filtered);
    float env = tone.attack > 0 ? std::min(1.0f, t / tone.attack) : 1.0f;
    if (tone.decay > 0) env *= std::exp(-t / tone.decay);
    const float untilEnd = tone.length - t;
    if (tone.release > 0 && untilEnd < tone.release) env *= std::max(0.0f, untilEnd / tone.release);
    buffer.samples[first + i] += filtered * env * tone.volume;
  }
}

void Normalize(Buffer& buffer, float peak) {
  float loudest = 0.0f;
  for (float s : buffer.samples) loudest = std::max(loudest, std::abs(s));
  if (loudest <= 0.0f) return;
  const float k = peak / loudest;
  for (float& s : buffer.samples) s *= k;
}

bool WriteWav(const Buffer& buffer, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t dataBytes = static_cast<uint32_t>(buffer.samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float s : buffer.samples) {
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    u16(static_cast<uint16_t>(v));
  }
  return static_cast<bool>(out);
}

}  // namespace synth
