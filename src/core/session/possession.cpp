/*
 * Keeps a four-byte mark in the cartridge header and holds the quiz that sets or clears it.
 * QuizOutcomeFor only decides, from the mark's presence and the answer, and touches no ROM.
 * WriteQuizOutcome then carries out the decision on the stream.
 */
#include "core/session/possession.h"

namespace tobrel {
namespace {

// The array has five elements because a four-character literal ends in a zero byte; the loop stops
// at four so that zero never reaches the ROM.
void WriteMarkBytes(RomImage& rom, const char (&bytes)[5]) {
  RomStream& stream = rom.stream;
  if (stream.SeekForWrite(FileOffset(rom, kPossessionMarkOffset), 4)) stream.Flush();
  for (int i = 0; i < 4; ++i) stream.WriteByte(static_cast<std::uint8_t>(bytes[i]));
  stream.Flush();
}

}  // namespace

bool HasPossessionMark(RomImage& rom) {
  rom.stream.Seek(FileOffset(rom, kPossessionMarkOffset));
  for (char expected : {'B', 'o', 'o', '!'}) {
    if (rom.stream.ReadByte() != static_cast<std::uint8_t>(expected)) return false;
  }
  return true;
}

void WritePossessionMark(RomImage& rom) { WriteMarkBytes(rom, "Boo!"); }

void RemovePossessionMark(RomImage& rom) { WriteMarkBytes(rom, "    "); }

bool QuizApplies(RomKind kind) { return kind == RomKind::EarthBound || kind == RomKind::Mother2; }

QuizOutcome QuizOutcomeFor(bool markPresent, bool answeredYes) {
  if (markPresent && answeredYes) {
    return {"Uaahg.  You got me!", "Unpossessing...", QuizAction::Unpossess, Sound::RomUnpossessed};
  }
  // The mark is already there, so a wrong answer has nothing to write and plays no sound.
  if (markPresent) {
    return {"Buzzzzt. \"A Beatles song, Noterday.\"  Wrong!", "Boo!", QuizAction::None, std::nullopt};
  }
  if (answeredYes) {
    return {"That's correct.  I'm impressed!", "Hehehe....", QuizAction::None, std::nullopt};
  }
  return {"Buzzzzt. \"A Beatles song, Noterday.\"  Wrong!  I will now possess your ROM!", "Boo!",
          QuizAction::Possess, Sound::RomPossessed};
}

void WriteQuizOutcome(RomImage& rom, const QuizOutcome& outcome) {
  if (outcome.action == QuizAction::Possess) WritePossessionMark(rom);
  if (outcome.action == QuizAction::Unpossess) RemovePossessionMark(rom);
}

}  // namespace tobrel
