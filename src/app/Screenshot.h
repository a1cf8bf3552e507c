#pragma once
// A run's --screenshot: the frame it names is written once drawn, and a run that ends
// before that frame fails rather than leave no picture unnoticed.
#include <string>

namespace dt {

class GameWindow;

class Screenshot {
 public:
  Screenshot(std::string path, long frame) : path_(std::move(path)), frame_(frame) {}

  // After frame `f` (counted from 1) was drawn, before it is shown: writes it when it is
  // the one. Returns the run's exit status so far (non-zero: the write failed).
  int AfterFrame(long f, const GameWindow& window);
  // At the end of the run, given its status so far: the status to exit with.
  int Finish(int status) const;

 private:
  std::string path_;
  long frame_;
  bool taken_ = false;
};

}  // namespace dt
