#include "platform/qt/mirrored_window.h"

#include <qdrawutil.h>
#include <QTimer>

#include <algorithm>
#include <unordered_map>

#include "platform/ui/display_text.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace vellato::platform::qt {

QString shownText(const std::string& bytes) { return QString::fromStdString(displayText(bytes)); }

int shownOffset(const std::string& bytes, size_t offset) {
  offset = std::min(offset, bytes.size());
  // Windows-1252 shows one character for each byte.
  if (!isValidUtf8(bytes)) return static_cast<int>(offset);
  return static_cast<int>(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(offset)).size());
}

WORD virtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      break;
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<WORD>('0' + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<WORD>('A' + (qtKey - Qt::Key_A));
  return 0;
}

namespace {
HWND topLevelOf(HWND hwnd) {
  HWND top = hwnd;
  for (const WindowModel* w = WindowModel::find(hwnd); w != nullptr; w = WindowModel::find(w->parent())) {
    top = w->handle();
  }
  return top;
}
}  // namespace

namespace {

// Qt marks X's release and press of a held key as a repeat only when the
// press had already arrived with the release. So a release waits a moment:
// a press of the same key with its time stamp makes the pair one repeat of a
// key still held; any other key, or the moment passing, lets the release go.
class HeldRelease {
 public:
  HeldRelease() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { letGo(); });
  }
  void hold(HWND window, WORD vk, unsigned modifiers, quint64 timestamp) {
    letGo();
    pending_ = Release{window, vk, modifiers, timestamp};
    timer_.start(kKeyReleaseWaitMs);
  }
  // True when the press repeats the key whose release is held: the release
  // is forgotten.
  bool repeatedBy(WORD vk, quint64 timestamp) {
    if (pending_.vk == 0 || pending_.vk != vk || timestamp == 0 || timestamp != pending_.timestamp) return false;
    timer_.stop();
    pending_ = Release{};
    return true;
  }
  bool waiting() const { return pending_.vk != 0; }
  void letGo() {
    timer_.stop();
    const Release release = pending_;
    pending_ = Release{};
    if (release.vk != 0) input::focusKeyUp(release.window, release.vk, release.modifiers);
  }

 private:
  struct Release {
    HWND window = 0;
    WORD vk = 0;
    unsigned modifiers = input::kNoModifier;
    quint64 timestamp = 0;
  };
  Release pending_;
  QTimer timer_;
};

HeldRelease& heldRelease() {
  static auto* held = new HeldRelease();  // lives as long as Qt's event loop may call it
  return *held;
}

}  // namespace

bool forwardKey(HWND hwnd, const QKeyEvent* e) {
  const WORD vk = virtualKey(e->key());
  if (vk == 0) return false;
  // A key lets go of the modifiers it was pressed with, whatever the
  // release reports (Shift+Tab comes back as a plain Tab).
  static std::unordered_map<WORD, unsigned> pressedWith;
  const HWND window = topLevelOf(hwnd);
  if (e->type() == QEvent::KeyPress) {
    if (heldRelease().repeatedBy(vk, e->timestamp())) {
      const auto pressed = pressedWith.find(vk);
      input::focusKeyDown(window, vk, pressed != pressedWith.end() ? pressed->second : input::kNoModifier, true);
      return true;
    }
    heldRelease().letGo();
    unsigned modifiers = input::kNoModifier;
    if ((e->modifiers() & Qt::ShiftModifier) != 0 || e->key() == Qt::Key_Backtab) modifiers |= input::kShift;
    if ((e->modifiers() & Qt::AltModifier) != 0) modifiers |= input::kAlt;
    if ((e->modifiers() & Qt::ControlModifier) != 0) modifiers |= input::kControl;
    if (!e->isAutoRepeat()) pressedWith[vk] = modifiers;
    input::focusKeyDown(window, vk, modifiers, e->isAutoRepeat());
  } else if (!e->isAutoRepeat()) {
    // The modifiers stay noted for a repeat that may follow.
    const auto pressed = pressedWith.find(vk);
    const unsigned modifiers = pressed != pressedWith.end() ? pressed->second : input::kNoModifier;
    heldRelease().hold(window, vk, modifiers, e->timestamp());
  }
  return true;
}

bool keyReleaseWaiting() { return heldRelease().waiting(); }

void drawRaisedFrame(QPainter& p, const QWidget& w) { qDrawWinPanel(&p, w.rect(), w.palette(), false); }

bool sendDialogKey(HWND hwnd, const QKeyEvent* e) {
  if (e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) return false;
  forwardKey(hwnd, e);
  return true;
}

void MirroredWindow::mirror(const WindowModel& model, WindowChange what) {
  QWidget* w = widget();
  switch (what) {
    case WindowChange::Enabled:
      w->setEnabled(model.enabled());
      break;
    case WindowChange::Shown:
      w->setVisible(model.visible());
      break;
    case WindowChange::Moved: {
      const RECT r = model.rect();
      w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
      break;
    }
    case WindowChange::Focus:
      if (model.focused()) {
        // As the keyboard gives it, so that the style shows where the focus is.
        w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(Qt::TabFocusReason);
        w->update();
      } else if (w->hasFocus()) {
        w->clearFocus();
      }
      break;
    case WindowChange::ZOrder:
      w->raise();
      break;
    default:
      break;
  }
}

void MirroredWindow::mirrorAll(const WindowModel& model) {
  for (WindowChange what : {WindowChange::Moved, WindowChange::Text, WindowChange::Checked, WindowChange::Items,
                            WindowChange::Selection, WindowChange::TopIndex, WindowChange::Scroll,
                            WindowChange::Enabled, WindowChange::Minimized, WindowChange::Shown}) {
    mirror(model, what);
  }
}

}  // namespace vellato::platform::qt
