/*
 * Saves the picture when the frame count reaches the chosen number, and at the end fails an
 * otherwise good run that never got there.
 */
#include "app/Screenshot.h"

#include "app/Fail.h"
#include "platform/core/Log.h"
#include "platform/window/GameWindow.h"

namespace dt {

int Screenshot::AfterFrame(long f, const GameWindow& window) {
  if (f != frame_) return 0;
  // Set before the write, so a failed save isn't also reported by Finish() as a frame never
  // reached.
  taken_ = true;
  std::string error;
  if (!window.SaveScreenshot(path_, &error)) return Fail(error);
  Log::Say("screenshot written to " + Log::Printable(path_, Log::kMaxShownPath));
  return 0;
}

int Screenshot::Finish(int status) const {
  if (taken_ || status != 0) return status;
  return Fail(frame_ == 0 ? "--screenshot needs at least one frame"
                          : "the game ended before frame " + std::to_string(frame_) +
                                "; no screenshot was written");
}

}  // namespace dt
