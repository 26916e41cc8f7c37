#include "core/session/possession.h"

namespace tobrel {
namespace {

void WriteMarkBytes(RomStream& stream, const char (&bytes)[5]) {
  if (stream.SeekForWrite(kPossessionMarkOffset, 4)) stream.Flush();
  for (int i = 0; i < 4; ++i) stream.WriteByte(static_cast<std::uint8_t>(bytes[i]));
  stream.Flush();
}

}  // namespace

bool HasPossessionMark(RomStream& stream) {
  stream.Seek(kPossessionMarkOffset);
  for (char expected : {'B', 'o', 'o', '!'}) {
    if (stream.ReadByte() != static_cast<std::uint8_t>(expected)) return false;
  }
  return true;
}

void WritePossessionMark(RomStream& stream) { WriteMarkBytes(stream, "Boo!"); }

void RemovePossessionMark(RomStream& stream) { WriteMarkBytes(stream, "    "); }

bool QuizApplies(RomKind kind) { return kind == RomKind::EarthBound || kind == RomKind::Mother2; }

QuizOutcome QuizOutcomeFor(bool markPresent, bool answeredYes) {
  if (markPresent && answeredYes) {
    return {"Uaahg.  You got me!", "Unpossessing...", QuizAction::Unpossess, Sound::RomUnpossessed};
  }
  if (markPresent) {
    return {"Buzzzzt. \"A Beatles song, Noterday.\"  Wrong!", "Boo!", QuizAction::None, std::nullopt};
  }
  if (answeredYes) {
    return {"That's correct.  I'm impressed!", "Hehehe....", QuizAction::None, std::nullopt};
  }
  return {"Buzzzzt. \"A Beatles song, Noterday.\"  Wrong!  I will now possess your ROM!", "Boo!",
          QuizAction::Possess, Sound::RomPossessed};
}

void CarryOutQuizOutcome(RomStream& stream, const QuizOutcome& outcome, Feedback& feedback) {
  if (outcome.action == QuizAction::Possess) WritePossessionMark(stream);
  if (outcome.action == QuizAction::Unpossess) RemovePossessionMark(stream);
  ReportWriteFailure(stream, feedback);
  if (outcome.sound) feedback.PlaySound(*outcome.sound);
}

}  // namespace tobrel
