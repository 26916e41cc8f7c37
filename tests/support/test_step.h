#pragma once

#include "core/door/rom_door.h"
#include "core/rom/rom_stream.h"
#include "support/recording_feedback.h"

namespace tobrel::testing {

// Lets a test write to a bare stream as the program does: through a step of a door of
// its own (no backups), open while this lives. What the step tells goes to `feedback`.
class TestStep {
 public:
  explicit TestStep(RomStream& stream) {
    if (!m_door.Attach(stream, 0)) m_failedToAttach = true;
    m_open = m_door.Begin("test", feedback);
  }
  ~TestStep() { Finish(); }
  TestStep(const TestStep&) = delete;
  TestStep& operator=(const TestStep&) = delete;

  bool IsOpen() const { return m_open && !m_failedToAttach; }
  // Ends the step (putting everything back when a write failed); true when all was written.
  bool Finish() {
    if (m_finished) return m_written;
    m_finished = true;
    m_written = m_door.End();
    return m_written;
  }

  RecordingFeedback feedback;

 private:
  RomDoor m_door;
  bool m_open = false;
  bool m_failedToAttach = false;
  bool m_finished = false;
  bool m_written = false;
};

}  // namespace tobrel::testing
