// What tkplay prints: text lines and messages scroll on stdout and stderr; the
// position (measure, song length, tempo, signature) is one status line that a
// terminal shows in place and a pipe receives only when it changes. Message
// boxes (the library's failure boxes) are printed on stderr by tkplay's own
// front-end of the window system.
#pragma once
#include <string>

#include "platform/ui/frontend.h"

namespace tkplay {

class Console {
 public:
  Console();
  void line(const std::string& text);   // stdout
  void error(const std::string& text);  // stderr, prefixed with the program's name
  void songStarted(const std::string& name, int measures, int tracks);
  void position(int measure);
  void tempo(int bpm);
  void timeSignature(int beats, int denominator);
  void songEnded();  // closes the status line
  // The system's error number of the first failed write to stdout; 0 none.
  int writeError() const { return writeError_; }

 private:
  void flush();
  void redraw();
  void clearStatus();
  bool terminal_;
  bool statusShown_ = false;
  int measure_ = 0;
  std::string lastPrinted_;  // the status line a pipe got last
  int measures_ = 0;
  int bpm_ = 0;
  int beats_ = 4;
  int denominator_ = 4;
  int writeError_ = 0;
};

// Draws nothing and waits on the queue; a message box is printed as an error
// and answered with its default button, as a user at a terminal cannot.
class ConsoleFrontEnd final : public vellato::platform::NullFrontEnd {
 public:
  explicit ConsoleFrontEnd(Console& console) : console_(console) {}
  void waitForMessage() override;

 private:
  Console& console_;
};

}  // namespace tkplay
