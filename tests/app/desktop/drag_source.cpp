// A file manager's part in the desktop test: drops files on a window over
// the X drag-and-drop protocol (XDND), from a client of its own, as a file
// manager does once the user lets go of the mouse over that window. Prints
// what the window answered ("copied" or "refused") and ends with 0, or with
// 1 when the window took part in no drop.
//   drag-source WINDOW-ID FILE...
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// "file://" and the path with every byte but the unreserved ones and "/" escaped.
std::string fileUri(const std::string& path) {
  std::string uri = "file://";
  for (const unsigned char c : path) {
    if (std::isalnum(c) != 0 || std::strchr("/-._~", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

struct Atoms {
  explicit Atoms(Display* d)
      : aware(XInternAtom(d, "XdndAware", False)),
        enter(XInternAtom(d, "XdndEnter", False)),
        position(XInternAtom(d, "XdndPosition", False)),
        status(XInternAtom(d, "XdndStatus", False)),
        drop(XInternAtom(d, "XdndDrop", False)),
        leave(XInternAtom(d, "XdndLeave", False)),
        finished(XInternAtom(d, "XdndFinished", False)),
        selection(XInternAtom(d, "XdndSelection", False)),
        copy(XInternAtom(d, "XdndActionCopy", False)),
        uriList(XInternAtom(d, "text/uri-list", False)) {}
  Atom aware, enter, position, status, drop, leave, finished, selection, copy, uriList;
};

void sendClientMessage(Display* d, Window target, Atom type, const long (&data)[5]) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
  XSendEvent(d, target, False, NoEventMask, &e);
  XFlush(d);
}

// The next event within the time left; false when none comes.
bool nextEvent(Display* d, XEvent& e, int milliseconds) {
  while (XPending(d) == 0) {
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    if (poll(&p, 1, milliseconds) <= 0) return false;
  }
  XNextEvent(d, &e);
  return true;
}

// The window asks for the files (while deciding, and after the drop).
void answerRequest(Display* d, const XSelectionRequestEvent& request, Atom uriList, const std::string& uris) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  if (request.target == uriList) {
    XChangeProperty(d, reply.requestor, request.property, uriList, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
    reply.property = request.property;
  }
  XSendEvent(d, reply.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

// The next message of `type` to the source, answering requests for the
// files meanwhile; false when none comes within 5 s.
bool awaitMessage(Display* d, Atom type, const Atoms& atom, const std::string& uris, XClientMessageEvent& message) {
  XEvent e{};
  while (nextEvent(d, e, 5000)) {
    if (e.type == SelectionRequest) answerRequest(d, e.xselectionrequest, atom.uriList, uris);
    if (e.type == ClientMessage && e.xclient.message_type == type) {
      message = e.xclient;
      return true;
    }
  }
  return false;
}

// A file manager's window outlives the drag: the target still finds the
// source while it handles the leave or the drop.
void lingerAndClose(Display* d, const Atoms& atom, const std::string& uris) {
  XEvent e{};
  while (nextEvent(d, e, 300)) {
    if (e.type == SelectionRequest) answerRequest(d, e.xselectionrequest, atom.uriList, uris);
  }
  XCloseDisplay(d);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: drag-source WINDOW-ID FILE...\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "drag-source: no display\n");
    return 2;
  }
  const Atoms atom(d);
  const Window target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  std::string uris;
  for (int i = 2; i < argc; ++i) uris += fileUri(argv[i]) + "\r\n";
  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, atom.selection, source, CurrentTime);

  // The protocol version the window speaks.
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(d, target, atom.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &value) !=
          Success ||
      count == 0) {
    std::fprintf(stderr, "drag-source: the window takes no drops\n");
    return 1;
  }
  const long version = std::min<long>(5, static_cast<long>(*reinterpret_cast<Atom*>(value)));
  XFree(value);
  XWindowAttributes attributes{};
  XGetWindowAttributes(d, target, &attributes);
  Window child = 0;
  int x = 0;
  int y = 0;
  XTranslateCoordinates(d, target, DefaultRootWindow(d), attributes.width / 2, attributes.height / 2, &x, &y, &child);

  sendClientMessage(d, target, atom.enter,
                    {static_cast<long>(source), version << 24, static_cast<long>(atom.uriList), 0, 0});
  sendClientMessage(
      d, target, atom.position,
      {static_cast<long>(source), 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(atom.copy)});
  XClientMessageEvent status{};
  if (!awaitMessage(d, atom.status, atom, uris, status)) {
    std::fprintf(stderr, "drag-source: the window did not answer\n");
    return 1;
  }
  if ((status.data.l[1] & 1) == 0) {
    sendClientMessage(d, target, atom.leave, {static_cast<long>(source), 0, 0, 0, 0});
    lingerAndClose(d, atom, uris);
    std::printf("refused\n");
    return 0;
  }
  sendClientMessage(d, target, atom.drop, {static_cast<long>(source), 0, CurrentTime, 0, 0});
  XClientMessageEvent finished{};
  if (awaitMessage(d, atom.finished, atom, uris, finished)) {
    const bool copied = (finished.data.l[1] & 1) != 0 && static_cast<Atom>(finished.data.l[2]) == atom.copy;
    lingerAndClose(d, atom, uris);
    std::printf("%s\n", copied ? "copied" : "refused");
    return 0;
  }
  std::fprintf(stderr, "drag-source: the window did not finish the drop\n");
  return 1;
}
