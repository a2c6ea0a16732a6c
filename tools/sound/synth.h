#pragma once
// A tiny synthesiser for the game's sounds: oscillators, envelopes, noise and
// a one-pole filter, mixed into a mono buffer and written as Ogg Vorbis.

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

inline constexpr int kRate = 22050;

enum class Wave { kSine, kSquare, kPulse25, kTriangle, kSaw, kNoise };

struct Buffer {
  std::vector<float> samples;
  explicit Buffer(float seconds) : samples(static_cast<size_t>(seconds * kRate), 0.0f) {}
  float seconds() const { return static_cast<float>(samples.size()) / kRate; }
};

// A tone from start for length seconds, gliding from one frequency to another,
// with attack and an exponential decay (decay <= 0: a flat hold then release).
struct Tone {
  Wave wave = Wave::kSquare;
  float start = 0.0f;
  float length = 0.2f;
  float fromHz = 440.0f;
  float toHz = 440.0f;
  float volume = 0.3f;
  float attack = 0.005f;
  float decay = 0.0f;       // seconds to fall to about a third; 0: hold
  float release = 0.02f;
  float vibratoHz = 0.0f;
  float vibratoDepth = 0.0f;  // fraction of the frequency
  float lowpassHz = 0.0f;     // 0: no filter
};

void Add(Buffer& buffer, const Tone& tone, uint32_t seed = 1);
// Scales the buffer so its loudest sample reaches peak.
void Normalize(Buffer& buffer, float peak = 0.9f);
// Writes the samples as Ogg Vorbis, mono at kRate, of the encoder's quality
// (-0.1 smallest .. 1 best); the same samples give the same bytes.
bool WriteOgg(const Buffer& buffer, const std::string& path, float quality);

// The frequency of a note: semitones from A4 (440 Hz).
float Note(int semitonesFromA4);

}  // namespace synth
