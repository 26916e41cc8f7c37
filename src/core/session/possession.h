#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/feedback.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_kind.h"

namespace tobrel {

// "Boo!" in title bytes 16 to 19 of the cartridge header marks a possessed ROM
// (offset as in a headered image).
inline constexpr std::uint32_t kPossessionMarkOffset = 66000;

bool HasPossessionMark(RomImage& rom);
void WritePossessionMark(RomImage& rom);
// Restores the header's own padding: four blanks.
void RemovePossessionMark(RomImage& rom);

// The quiz of the "???" command.
inline constexpr const char* kQuizQuestion =
    "OK, Pop Quiz.  \"A Beatles song, XXXterday.\"\nCan you fill the blanks?";
inline constexpr const char* kQuizTitle = "Quiz";

enum class QuizAction { None, Possess, Unpossess };

struct QuizOutcome {
  std::string text;
  std::string title;
  QuizAction action = QuizAction::None;
  std::optional<Sound> sound;
};

// Only recognised images (EarthBound, Mother 2) get the quiz.
bool QuizApplies(RomKind kind);
QuizOutcome QuizOutcomeFor(bool markPresent, bool answeredYes);
// Writes or removes the mark as the outcome says (inside a step of the ROM's door).
void WriteQuizOutcome(RomImage& rom, const QuizOutcome& outcome);

}  // namespace tobrel
