// Synthesises every sound of the game and writes them as Ogg Vorbis files:
//   gridblast_sound OUTPUT_FOLDER
// The effects, then three music loops of whole bars that repeat seamlessly.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/sound/synth.h"

namespace {

using synth::Add;
using synth::Buffer;
using synth::Note;
using synth::Tone;
using synth::Wave;

// Each Add mixes one tone into the buffer. The values in braces run: wave, start, length, first
// and last frequency, volume, attack, decay, release, vibrato rate and depth, low-pass cutoff,
// with times in seconds.
Buffer BombPlaced() {
  Buffer b(0.22f);
  Add(b, {Wave::kSine, 0, 0.2f, 190, 80, 0.8f, 0.002f, 0.06f});
  Add(b, {Wave::kNoise, 0, 0.05f, 3000, 1500, 0.25f, 0.001f, 0.015f, 0.01f, 0, 0, 2500});
  return b;
}

// variant picks from both three-entry tables, so it must be 0, 1 or 2.
Buffer Blast(int variant) {
  const float lengths[3] = {0.9f, 1.1f, 0.8f};
  const float cutoffs[3] = {2200, 1600, 3000};
  Buffer b(lengths[variant]);
  // The decay grows with the variant (0.22, 0.27, 0.32 seconds), and seeds 7 to 9 give each blast
  // its own noise.
  Add(b, {Wave::kNoise, 0, lengths[variant], 4000, 600, 0.9f, 0.002f, 0.22f + 0.05f * variant, 0.1f, 0, 0, cutoffs[variant]},
      static_cast<uint32_t>(7 + variant));
  // The thump under the noise starts at 90, 80 or 70 Hz and slides to 38.
  Add(b, {Wave::kSine, 0, 0.5f, 90.0f - 10.0f * variant, 38, 0.8f, 0.002f, 0.12f});
  Add(b, {Wave::kNoise, 0.04f, 0.4f, 900, 300, 0.35f, 0.01f, 0.15f, 0.1f, 0, 0, 700}, static_cast<uint32_t>(21 + variant));
  return b;
}

Buffer PowerUp() {
  Buffer b(0.42f);
  const int notes[] = {3, 7, 10, 15, 19};
  // Notes start 0.055 s apart but last longer, so neighbours overlap. The last triangle ends at
  // 0.22 + 0.1 = 0.32 s, inside the 0.42 s buffer; Add cuts off whatever runs past the end.
  for (int i = 0; i < 5; ++i) {
    Add(b, {Wave::kPulse25, 0.055f * i, 0.09f, Note(notes[i] + 12), Note(notes[i] + 12), 0.22f, 0.002f, 0.06f});
    Add(b, {Wave::kTriangle, 0.055f * i, 0.1f, Note(notes[i]), Note(notes[i]), 0.2f, 0.002f, 0.08f});
  }
  return b;
}

// A power-up's kind, over the pickup's chime: a round low bounce for a bomb,
// a rising roar for a longer blast, a quick high trill for speed.
Buffer BonusBomb() {
  Buffer b(0.3f);
  Add(b, {Wave::kSine, 0, 0.12f, 220, 330, 0.6f, 0.002f, 0.05f});
  // Starts 0.01 s before the first tone ends, at the 330 Hz that tone has climbed to, so the two
  // join as one rise.
  Add(b, {Wave::kSine, 0.11f, 0.16f, 330, 440, 0.6f, 0.002f, 0.08f});
  return b;
}

Buffer BonusFire() {
  Buffer b(0.4f);
  Add(b, {Wave::kNoise, 0, 0.38f, 800, 5000, 0.45f, 0.03f, 0.05f, 0.15f, 0, 0, 4000}, 31);
  // From -5 to 7 is 12 semitones, so the square climbs exactly one octave under the noise.
  Add(b, {Wave::kSquare, 0, 0.3f, Note(-5), Note(7), 0.2f, 0.01f, 0.05f, 0.1f, 0, 0, 2500});
  return b;
}

Buffer BonusSpeed() {
  Buffer b(0.3f);
  for (int i = 0; i < 6; ++i) {
    // i % 2 alternates notes 24 and 27, about 1760 and 2093 Hz. A 0.035 s tone in each 0.04 s step
    // leaves 5 ms of silence, which keeps the notes apart.
    Add(b, {Wave::kPulse25, 0.04f * i, 0.035f, Note(24 + (i % 2) * 3), Note(24 + (i % 2) * 3), 0.22f, 0.001f, 0.01f});
  }
  return b;
}

// A ghost's end: a bubbly pop falling away.
Buffer GhostPop() {
  Buffer b(0.45f);
  Add(b, {Wave::kSine, 0, 0.08f, 900, 1500, 0.5f, 0.001f, 0.03f});
  // Overlaps the last 0.02 s of the pop. The vibrato swings the falling pitch by 8% nine times a
  // second.
  Add(b, {Wave::kTriangle, 0.06f, 0.35f, 700, 120, 0.35f, 0.005f, 0.1f, 0.1f, 9.0f, 0.08f});
  return b;
}

// The exit opening: a bright rising arpeggio with a shimmer.
Buffer ExitOpen() {
  Buffer b(0.9f);
  const int notes[] = {0, 4, 7, 12, 16};
  // The steps are 0.07 s but the triangles last 0.5 s, so by the fifth note all five ring as a
  // chord. The last one ends at 0.28 + 0.5 = 0.78 s.
  for (int i = 0; i < 5; ++i) {
    Add(b, {Wave::kTriangle, 0.07f * i, 0.5f, Note(notes[i] + 12), Note(notes[i] + 12), 0.25f, 0.003f, 0.2f});
    Add(b, {Wave::kSine, 0.07f * i, 0.4f, Note(notes[i] + 24), Note(notes[i] + 24), 0.1f, 0.003f, 0.15f});
  }
  return b;
}

Buffer Death() {
  Buffer b(0.85f);
  // A decay of zero turns the exponential fade off: the tone holds its level until the release
  // takes the last 0.15 s down.
  Add(b, {Wave::kSquare, 0, 0.8f, 620, 110, 0.3f, 0.005f, 0.0f, 0.15f, 11.0f, 0.06f, 3000});
  Add(b, {Wave::kNoise, 0.6f, 0.25f, 2000, 800, 0.15f, 0.01f, 0.08f, 0.05f, 0, 0, 1500});
  return b;
}

// A short tune: (semitones from A4, start beat, beats), at a tempo.
Buffer Tune(const std::vector<std::tuple<int, float, float>>& notes, float beatSeconds, float seconds, Wave lead,
            float volume) {
  Buffer b(seconds);
  // Each note sounds twice: the lead, and a triangle an octave lower at 80% of its volume. The
  // factor 0.95 leaves a small gap before the next note. The caller's seconds must cover the last
  // note, or Add cuts it short.
  for (auto [note, start, beats] : notes) {
    Add(b, {lead, start * beatSeconds, beats * beatSeconds * 0.95f, Note(note), Note(note), volume, 0.004f, 0.0f, 0.05f});
    Add(b, {Wave::kTriangle, start * beatSeconds, beats * beatSeconds * 0.95f, Note(note - 12), Note(note - 12),
            volume * 0.8f, 0.004f, 0.0f, 0.05f});
  }
  return b;
}

Buffer LevelWon() {
  // The last note starts at 2.5 * 0.22 = 0.55 s and sounds for about 0.31 s, so it ends near 0.86
  // s, before the buffer does.
  return Tune({{-2, 0, 0.5f}, {3, 0.5f, 0.5f}, {7, 1, 0.5f}, {10, 1.5f, 0.75f}, {7, 2.25f, 0.25f}, {10, 2.5f, 1.5f}},
              0.22f, 1.05f, Wave::kPulse25, 0.2f);
}

Buffer LevelLost() {
  // Four notes, each a semitone lower. The last starts at 2.25 * 0.3 = 0.675 s and ends near 1.245
  // s.
  return Tune({{-2, 0, 0.75f}, {-3, 0.75f, 0.75f}, {-4, 1.5f, 0.75f}, {-5, 2.25f, 2.0f}}, 0.3f, 1.45f, Wave::kSquare, 0.16f);
}

Buffer Swish() {
  Buffer b(0.28f);
  // With no decay, the slow 0.08 s attack and the 0.12 s release alone shape the swell.
  Add(b, {Wave::kNoise, 0, 0.27f, 1500, 7000, 0.5f, 0.08f, 0.0f, 0.12f, 0, 0, 3500});
  return b;
}

Buffer Click() {
  Buffer b(0.06f);
  Add(b, {Wave::kSquare, 0, 0.035f, 1300, 1100, 0.35f, 0.001f, 0.012f, 0.01f});
  return b;
}

Buffer SceneChange() {
  Buffer b(0.45f);
  Add(b, {Wave::kNoise, 0, 0.44f, 6000, 900, 0.45f, 0.03f, 0.0f, 0.2f, 0, 0, 2800}, 5);
  Add(b, {Wave::kSine, 0, 0.3f, 700, 300, 0.15f, 0.01f, 0.12f});
  return b;
}

Buffer CharacterChosen() {
  Buffer b(0.2f);
  Add(b, {Wave::kPulse25, 0, 0.07f, Note(19), Note(19), 0.25f, 0.002f, 0.05f});
  // Seven semitones above the first note, a fifth, and starting just as that one ends.
  Add(b, {Wave::kPulse25, 0.07f, 0.12f, Note(26), Note(26), 0.25f, 0.002f, 0.06f});
  return b;
}

// Takes the buffer by value and hands it back, so callers move theirs in and must assign the
// result before using it again.
Buffer Bell(Buffer b, float start, int note, float volume) {
  Add(b, {Wave::kSine, start, 0.5f, Note(note), Note(note), volume, 0.002f, 0.15f});
  // 19 semitones is a ratio of about 2.997, almost the third harmonic. Its shorter decay lets this
  // overtone die away before the fundamental.
  Add(b, {Wave::kSine, start, 0.3f, Note(note + 19), Note(note + 19), volume * 0.35f, 0.002f, 0.06f});
  return b;
}

Buffer Purchase() {
  Buffer b(0.6f);
  b = Bell(std::move(b), 0.0f, 14, 0.4f);
  b = Bell(std::move(b), 0.09f, 19, 0.45f);
  return b;
}

Buffer NoMoney() {
  Buffer b(0.4f);
  // This square and the next, at 110 and 116 Hz, beat against each other about six times a second,
  // which makes the buzz rough.
  Add(b, {Wave::kSquare, 0, 0.16f, 110, 105, 0.25f, 0.003f, 0.0f, 0.02f, 0, 0, 1800});
  Add(b, {Wave::kSquare, 0, 0.16f, 116, 110, 0.25f, 0.003f, 0.0f, 0.02f, 0, 0, 1800});
  Add(b, {Wave::kSquare, 0.2f, 0.18f, 98, 92, 0.25f, 0.003f, 0.0f, 0.03f, 0, 0, 1800});
  return b;
}

Buffer CoinsWon() {
  Buffer b(1.0f);
  const int notes[] = {7, 12, 14, 19, 24, 26};
  // Bells last 0.5 s and start 0.07 s apart, so they pile up; the last ends at 0.35 + 0.5 = 0.85
  // s.
  for (int i = 0; i < 6; ++i) b = Bell(std::move(b), 0.07f * i, notes[i], 0.3f);
  return b;
}

// ---- Music -------------------------------------------------------------------------------

struct Song {
  float beat;                                    // seconds
  int beatsPerBar;
  std::vector<int> chordRoots;                   // semitones from A4, one chord a bar
  std::vector<std::tuple<int, float, float>> melody;  // note, start beat, beats
  Wave lead;
  float leadVolume;
  // Picks the accompaniment in Music: bass and two chords a bar when true, running eighths with a
  // stronger drum pattern when false.
  bool waltz;
};

Buffer Music(const Song& song) {
  const float bar = song.beat * static_cast<float>(song.beatsPerBar);
  // Exactly one bar per chord, with no room for a tail, so the end meets the start in time when
  // looped. Eight chords of four 0.5 s beats give 16 s.
  Buffer b(bar * static_cast<float>(song.chordRoots.size()));
  for (size_t i = 0; i < song.chordRoots.size(); ++i) {
    const float t0 = bar * static_cast<float>(i);
    const int root = song.chordRoots[i];
    if (song.waltz) {
      // Oom-pah-pah: the root, then two light chords.
      Add(b, {Wave::kTriangle, t0, song.beat * 0.9f, Note(root - 24), Note(root - 24), 0.3f, 0.004f, 0.2f, 0.05f});
      for (int k = 1; k < 3; ++k) {
        // 4 and 7 semitones are a major third and a fifth, so a waltz root always sounds as a
        // major chord; a minor one would need 3 here.
        for (int interval : {4, 7}) {
          Add(b, {Wave::kTriangle, t0 + song.beat * k, song.beat * 0.5f, Note(root + interval - 12),
                  Note(root + interval - 12), 0.09f, 0.004f, 0.1f, 0.03f});
        }
      }
    } else {
      // Eighth-note bass jumping between the root and its octave.
      for (int e = 0; e < song.beatsPerBar * 2; ++e) {
        // Even eighths take the root two octaves down, odd ones the octave above it. No third is
        // played, so major or minor is left to the melody.
        const int note = root - 24 + (e % 2 ? 12 : 0);
        Add(b, {Wave::kTriangle, t0 + song.beat * 0.5f * e, song.beat * 0.45f, Note(note), Note(note), 0.28f, 0.003f,
                0.0f, 0.03f});
      }
    }
    // Drums: kick on the first beat (and the third), hats on every beat.
    for (int k = 0; k < song.beatsPerBar; ++k) {
      const float t = t0 + song.beat * k;
      if (k == 0 || (!song.waltz && k == 2)) Add(b, {Wave::kSine, t, 0.16f, 130, 45, 0.5f, 0.001f, 0.05f});
      if (!song.waltz && (k == 1 || k == 3)) {
        // The seed comes from bar and beat, so the noise varies through the song yet is the same
        // on every run.
        Add(b, {Wave::kNoise, t, 0.12f, 5000, 3000, 0.16f, 0.001f, 0.04f, 0.02f, 0, 0, 5000}, static_cast<uint32_t>(i * 8 + k));
      }
      // The half-beat offset puts the hat between the beats, clear of the kick.
      Add(b, {Wave::kNoise, t + song.beat * 0.5f, 0.03f, 9000, 9000, 0.05f, 0.001f, 0.01f, 0.01f, 0, 0, 9000},
          static_cast<uint32_t>(i * 16 + k));
    }
  }
  for (auto [note, start, beats] : song.melody) {
    // The decay follows the tempo, 1.2 beats, and the vibrato is slight: 0.4% at 5 Hz.
    Add(b, {song.lead, start * song.beat, beats * song.beat * 0.9f, Note(note), Note(note), song.leadVolume, 0.004f,
            song.beat * 1.2f, 0.04f, 5.0f, 0.004f});
  }
  // Must come after the last Add, because overlapping tones sum and can pass 1, where WriteOgg
  // would clip them. main leaves music at this level.
  synth::Normalize(b, 0.85f);
  return b;
}

// Melody notes from (note, beats) pairs laid end to end.
std::vector<std::tuple<int, float, float>> Line(const std::vector<std::pair<int, float>>& notes) {
  std::vector<std::tuple<int, float, float>> out;
  float t = 0.0f;
  for (auto [note, beats] : notes) {
    // A note of -100 or below is a rest: nothing is stored, but time still moves on. Beats of 1,
    // 0.5 and 0.5 give starts of 0, 1 and 1.5.
    if (note > -100) out.emplace_back(note, t, beats);
    t += beats;
  }
  return out;
}

Buffer LevelMusic() {
  Song song;
  song.beat = 0.5f;
  song.beatsPerBar = 4;
  song.chordRoots = {0, -4, 3, -2, 0, -4, -2, -5};  // Am F C G Am F G E
  // One row per bar, each adding up to 4 beats, 32 in all to match the eight chords. Line knows
  // nothing of bars, so a changed length shifts every later note against the chords.
  song.melody = Line({{7, 1}, {12, 0.5f}, {10, 0.5f}, {7, 1}, {3, 1},
                      {8, 1}, {7, 0.5f}, {5, 0.5f}, {3, 2},
                      {7, 0.5f}, {10, 0.5f}, {15, 1}, {14, 0.5f}, {10, 0.5f}, {7, 1},
                      {5, 1}, {2, 1}, {5, 0.5f}, {10, 1.5f},
                      {7, 1}, {12, 0.5f}, {14, 0.5f}, {15, 1}, {14, 0.5f}, {12, 0.5f},
                      {12, 1}, {8, 1}, {3, 1}, {8, 1},
                      {10, 0.5f}, {12, 0.5f}, {14, 1}, {17, 1}, {14, 1},
                      {11, 1}, {7, 1}, {2, 1}, {7, 1}});
  song.lead = Wave::kPulse25;
  song.leadVolume = 0.16f;
  song.waltz = false;
  return Music(song);
}

Buffer WheelMusic() {
  Song song;
  song.beat = 0.4f;
  song.beatsPerBar = 3;
  song.chordRoots = {3, 3, -2, -2, 3, 3, 8, 8, 3, -2, 3, 3};  // C C G G C C F F C G C C
  // The beats add up to 35.5 of the 36 in twelve bars, leaving half a beat of rest before the loop
  // restarts.
  song.melody = Line({{10, 1}, {7, 1}, {10, 1}, {15, 1}, {14, 1}, {12, 1}, {10, 1}, {8, 1}, {5, 1},
                      {2, 1}, {5, 1}, {10, 1}, {7, 1}, {10, 1}, {15, 1}, {19, 1}, {17, 1}, {15, 1},
                      {12, 1}, {8, 1}, {12, 1}, {15, 1}, {12, 1}, {8, 1}, {7, 1}, {10, 1}, {7, 1},
                      {5, 1}, {8, 1}, {14, 1}, {15, 1}, {10, 1}, {7, 1}, {3, 2.5f}});
  song.lead = Wave::kSquare;
  song.leadVolume = 0.12f;
  song.waltz = true;
  return Music(song);
}

Buffer ThemeMusic() {
  Song song;
  song.beat = 0.6f;
  song.beatsPerBar = 4;
  song.chordRoots = {-7, -10, -14, -12, -7, -10, -14, -12};  // D Bm G A D Bm G A
  // A row per bar again; the last holds 3.5 beats, so the tune breathes for half a beat before
  // repeating.
  song.melody = Line({{12, 1}, {9, 1}, {5, 2},
                      {14, 1}, {12, 1}, {9, 2},
                      {10, 1}, {12, 1}, {14, 1}, {17, 1},
                      {16, 2}, {12, 2},
                      {17, 1}, {16, 1}, {14, 1}, {12, 1},
                      {9, 1}, {14, 1}, {12, 2},
                      {10, 1}, {9, 1}, {7, 1}, {10, 1},
                      {7, 1}, {9, 1}, {12, 1.5f}});
  song.lead = Wave::kTriangle;
  song.leadVolume = 0.3f;
  song.waltz = false;
  return Music(song);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gridblast_sound OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // An existing folder is fine; a failure throws, since no error code is passed.
  std::filesystem::create_directories(folder);
  // The table holds functions, not finished buffers, so one sound at a time is built and written.
  // Each name becomes the file's name before ".ogg".
  const std::vector<std::pair<const char*, std::function<Buffer()>>> sounds = {
      {"bomb_placed", BombPlaced},
      {"blast1", [] { return Blast(0); }},
      {"blast2", [] { return Blast(1); }},
      {"blast3", [] { return Blast(2); }},
      {"powerup", PowerUp},
      {"bonus_bomb", BonusBomb},
      {"bonus_fire", BonusFire},
      {"bonus_speed", BonusSpeed},
      {"ghost_pop", GhostPop},
      {"exit_open", ExitOpen},
      {"death", Death},
      {"level_won", LevelWon},
      {"level_lost", LevelLost},
      {"panel_swish", Swish},
      {"click", Click},
      {"scene_change", SceneChange},
      {"character_chosen", CharacterChosen},
      {"purchase", Purchase},
      {"no_money", NoMoney},
      {"coins_won", CoinsWon},
      {"music_level", LevelMusic},
      {"music_wheel", WheelMusic},
      {"music_theme", ThemeMusic},
  };
  for (const auto& [name, make] : sounds) {
    Buffer buffer = make();
    // rfind from position 0 tests for a prefix, so a name starting with "music" decides both the
    // levelling and the encoding quality below.
    const bool music = std::string(name).rfind("music", 0) == 0;
    if (!music) synth::Normalize(buffer, 0.8f);
    // Ogg Vorbis, small for a download: the music at the encoder's lightest,
    // the short sounds a little finer (a click or a blast's attack shows a
    // coarse encoding most).
    const std::string path = (folder / (std::string(name) + ".ogg")).string();
    // The first failure ends the run with 1; files already written stay in the folder.
    if (!synth::WriteOgg(buffer, path, music ? -0.1f : 0.2f)) {
      std::fprintf(stderr, "gridblast_sound: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("gridblast_sound: %zu sounds written to %s\n", sounds.size(), argv[1]);
  return 0;
}
