// Starting the Qt front-end from code that does not include Qt (the
// program's main()): the session owns the QApplication and the front-end
// and installs the front-end for GetMessage and the windows.
#pragma once
#include <cstddef>
#include <memory>

namespace vellato::platform::qt {

class QtFrontEnd;

class QtSession {
 public:
  // On the process's main thread, before any window is made and before
  // other threads start. Uses the QApplication that already exists, else
  // makes one from argc and argv (which must outlive the session, as Qt
  // keeps them). Where Qt cannot reach the display it would abort the
  // process: `unreachableDisplay` (one line, when given) goes to standard
  // error instead, and the process ends with status 1.
  QtSession(int& argc, char** argv, const char* unreachableDisplay = nullptr);
  ~QtSession();
  QtSession(const QtSession&) = delete;
  QtSession& operator=(const QtSession&) = delete;

  // Whether Qt can show windows here: a platform plugin is named, or an X11
  // or Wayland display is set. Without one Qt would end the process.
  static bool displayAvailable();

  // The icon minimized windows show, from PNG (or other image) bytes;
  // false when the bytes are no image.
  bool setProgramIcon(const unsigned char* data, size_t size);

  QtFrontEnd& frontEnd();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vellato::platform::qt
