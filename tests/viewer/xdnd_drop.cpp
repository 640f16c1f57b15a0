// xdnd-drop WINDOW X Y FILE: drops FILE on the X window WINDOW at the screen position (X, Y),
// as a file manager does (the XDND protocol, version 5, offering text/uri-list), so the
// end-to-end tests can drop a file on the viewer. Exits 0 once the window has taken the drop,
// 1 when it refused or did not answer within five seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long XDND_VERSION = 5;
constexpr int ANSWER_SECONDS = 5;

// main fills this by position, and since every field is an Atom, a changed order here would
// compile and mix up the messages.
struct Atoms {
  Atom enter, position, status, drop, finished, selection, copy, uri_list;
};

// Xlib takes format 32 items as C longs, even where a long has 64 bits, hence the type of `data`.
// With an empty event mask the server delivers the event to the client that created `target`.
void send_to(Display* display, Window target, Atom type, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

// Hands the file's URI to the window that asks for the selection.
void answer_request(Display* display, const XSelectionRequestEvent& request, const Atoms& atoms,
                    const std::string& uri) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  // None tells the requestor that the conversion was refused. It stays for any target but the URI
  // list, so every request still gets a reply.
  reply.xselection.property = None;
  if (request.target == atoms.uri_list) {
    // The bytes must be on the requestor's window before the notification goes out, as that tells
    // it to read them.
    XChangeProperty(display, request.requestor, request.property, atoms.uri_list, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(uri.data()),
                    static_cast<int>(uri.size()));
    reply.xselection.property = request.property;
  }
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: xdnd-drop WINDOW X Y FILE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xdnd-drop: no display\n");
    return 1;
  }
  // Base 0 takes a decimal id as well as one in hex with 0x.
  const Window target = std::strtoul(argv[1], nullptr, 0);
  const long x = std::atol(argv[2]), y = std::atol(argv[3]);
  const std::string uri = std::string("file://") + argv[4] + "\r\n";
  const Atoms atoms = {
      XInternAtom(display, "XdndEnter", False),    XInternAtom(display, "XdndPosition", False),
      XInternAtom(display, "XdndStatus", False),   XInternAtom(display, "XdndDrop", False),
      XInternAtom(display, "XdndFinished", False), XInternAtom(display, "XdndSelection", False),
      XInternAtom(display, "XdndActionCopy", False), XInternAtom(display, "text/uri-list", False),
  };
  // Never mapped: it only owns the selection and receives the target's answers.
  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  // Owned before the first message, so that the target can ask for the data as soon as it hears of
  // the drag.
  XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

  const auto self = static_cast<long>(source);
  // The version sits in the top byte, 5 << 24 = 0x05000000. Bit 0 stays clear: the types offered
  // all fit in the three slots that follow.
  send_to(display, target, atoms.enter,
          {self, XDND_VERSION << 24, static_cast<long>(atoms.uri_list), None, None});
  // Both coordinates share one item: 512, 369 gives 512 << 16 | 369 = 33554801.
  send_to(display, target, atoms.position,
          {self, 0, x << 16 | y, CurrentTime, static_cast<long>(atoms.copy)});

  // One deadline for the whole exchange, not for each answer.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(ANSWER_SECONDS);
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (std::chrono::steady_clock::now() < limit) {
    // Events Xlib has already queued would not wake poll, so the queue is checked first. The 50 ms
    // timeout brings the loop back to its deadline.
    if (XPending(display) == 0) {
      poll(&connection, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest) {
      answer_request(display, event.xselectionrequest, atoms, uri);
    } else if (event.type == ClientMessage && event.xclient.message_type == atoms.status) {
      // Bit 0 set means the target accepts a drop at this position.
      if ((event.xclient.data.l[1] & 1) == 0) {
        std::fprintf(stderr, "xdnd-drop: the window refuses the drop\n");
        return 1;
      }
      send_to(display, target, atoms.drop, {self, 0, CurrentTime, 0, 0});
    } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
      // Closing destroys the source window and its selection, so it waits until the target has
      // finished reading.
      XCloseDisplay(display);
      return 0;
    }
  }
  std::fprintf(stderr, "xdnd-drop: no answer from the window\n");
  return 1;
}
