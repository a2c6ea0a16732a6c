/*
 * Turns tone descriptions into samples and samples into Ogg Vorbis files. Add renders one tone and
 * sums it into a mono buffer, so a sound is built by calling it repeatedly. Normalize then scales
 * the finished mix to a chosen peak, and WriteOgg encodes it, clipping what still lies outside -1
 * to 1. The noise comes from a seeded generator with no outside randomness, so equal calls give
 * equal samples.
 */
#include "tools/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <vorbis/vorbisenc.h>

namespace synth {

// Equal temperament: 12 semitones double the frequency, so 12 gives 880 Hz and -12 gives 220.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

void Add(Buffer& buffer, const Tone& tone, uint32_t seed) {
  const size_t first = static_cast<size_t>(std::max(0.0f, tone.start) * kRate);
  const size_t count = static_cast<size_t>(tone.length * kRate);
  double phase = 0.0;
  uint32_t noise = seed * 2654435761u + 12345u;
  float held = 0.0f;        // sample-and-hold noise, stepped at the tone's frequency
  float filtered = 0.0f;
  // Coefficient of a one-pole low-pass; 1 lets the signal through unchanged.
  const float alpha = tone.lowpassHz > 0 ? 1.0f - std::exp(-2.0f * 3.14159265f * tone.lowpassHz / kRate) : 1.0f;
  for (size_t i = 0; i < count && first + i < buffer.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float progress = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
    // The glide is even in pitch, not in Hz: 220 to 330 passes about 269 halfway. Both ends must
    // be above zero.
    float hz = tone.fromHz * std::pow(tone.toHz / tone.fromHz, progress);
    if (tone.vibratoHz > 0) hz *= 1.0f + tone.vibratoDepth * std::sin(2.0f * 3.14159265f * tone.vibratoHz * t);
    const double previous = phase;
    // Summing the phase keeps the wave continuous while the frequency changes.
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
        // A new random value is drawn once per cycle, so the frequency sets how coarse the noise
        // is. The first sample needs its own draw, or the first cycle would be silent.
        if (std::floor(phase) != std::floor(previous) || i == 0) {
          noise = noise * 1664525u + 1013904223u;
          held = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        }
        s = held;
        break;
    }
    filtered += alpha * (s - filtered);
    float env = tone.attack > 0 ? std::min(1.0f, t / tone.attack) : 1.0f;
    // Counted from the tone's start, not the attack's end; at t equal to decay about 37% is left.
    if (tone.decay > 0) env *= std::exp(-t / tone.decay);
    const float untilEnd = tone.length - t;
    // The release lies inside the length: a straight fade over its last seconds.
    if (tone.release > 0 && untilEnd < tone.release) env *= std::max(0.0f, untilEnd / tone.release);
    buffer.samples[first + i] += filtered * env * tone.volume;
  }
}

void Normalize(Buffer& buffer, float peak) {
  float loudest = 0.0f;
  for (float s : buffer.samples) loudest = std::max(loudest, std::abs(s));
  // A silent buffer stays as it is, avoiding a division by zero.
  if (loudest <= 0.0f) return;
  const float k = peak / loudest;
  for (float& s : buffer.samples) s *= k;
}

bool WriteOgg(const Buffer& buffer, const std::string& path, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, kRate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "gridblast_sound");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);  // one serial number: the same sound, the same bytes
  std::ofstream out(path, std::ios::binary);
  auto write = [&out](const ogg_page& page) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  ogg_packet identification, comments, books;
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &books);
  // The three headers must come first, in this order; flushing them makes the audio start on a
  // fresh page.
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &books);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) write(page);
  // The samples in blocks, then the end; each block the encoder finishes
  // goes out as pages.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is taken here, because the bitrate manager hands them out below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) write(page);
      }
    }
  };
  constexpr size_t kBlock = 1024;
  for (size_t at = 0; at < buffer.samples.size(); at += kBlock) {
    const size_t n = std::min(kBlock, buffer.samples.size() - at);
    float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) channels[0][i] = std::clamp(buffer.samples[at + i], -1.0f, 1.0f);
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  // Zero samples marks the end of the stream; the drain after it collects the final packets.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) write(page);
  // Torn down in reverse, as the block and encoder state depend on info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // If the file could not be opened, the stream stays failed and the result is false.
  return static_cast<bool>(out);
}

}  // namespace synth
