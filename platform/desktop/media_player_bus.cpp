/*
 * Serves the MPRIS root and player interfaces over sd-bus on a PollingThread, whose handlers alone
 * touch the Bus. A method call has its arguments stored under mutex_, its message kept in
 * Bus::calls, and its command queued in waiting_ for the program's thread. That thread's answer()
 * goes into answers_, and after a wake replyAnswers sends the replies. publish() stores state_
 * under the same mutex, and each turn of prepare() compares it with what was last announced and
 * emits PropertiesChanged for the difference. Nothing is served until start() succeeds, and stop()
 * joins the thread before the Bus is freed.
 */
#include "platform/desktop/media_player_bus.h"

#include <errno.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/monotonic_clock.h"
#include "platform/desktop/file_uri.h"
#include "platform/ui/display_text.h"
#include "platform/ui/window.h"

namespace vellato::desktop {
namespace {

constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// Two seconds, in microseconds, as sd_bus_set_method_call_timeout takes it.
constexpr uint64_t kCallTimeoutMicroseconds = 2000000;

// Stopped, and any value outside the three named, reads as "Stopped".
const char* statusName(PlaybackStatus status) {
  switch (status) {
    case PlaybackStatus::Playing:
      return "Playing";
    case PlaybackStatus::Paused:
      return "Paused";
    case PlaybackStatus::Stopped:
      break;
  }
  return "Stopped";
}

constexpr const char* kUriSchemes[] = {"file", nullptr};
constexpr const char* kMimeTypes[] = {"audio/midi", "audio/x-midi", nullptr};

int appendMetadata(sd_bus_message* reply, const PlayerState& s) {
  int r = sd_bus_message_open_container(reply, 'a', "{sv}");
  if (r < 0) return r;
  // A track number below 1 means nothing is loaded, so only the fixed NoTrack id is sent, with no
  // title or length.
  if (s.trackNumber < 1) {
    r = sd_bus_message_append(reply, "{sv}", "mpris:trackid", "o", kNoTrack);
  } else {
    const std::string track = trackObjectPath(s.trackNumber);
    // The bus takes only UTF-8; a file's name may be any bytes.
    const std::string title = platform::validUtf8(s.title);
    r = sd_bus_message_append(reply, "{sv}{sv}{sv}{sv}", "mpris:trackid", "o", track.c_str(), "xesam:title", "s",
                              title.c_str(), "xesam:trackNumber", "i", s.trackNumber, "mpris:length", "x",
                              s.lengthMicroseconds);
  }
  if (r < 0) return r;
  return sd_bus_message_close_container(reply);
}

// The properties a change signal names, from what changed.
std::vector<const char*> changedProperties(const PlayerState& before, const PlayerState& now) {
  // Position is never compared: it moves all the time and is only read when asked, so it never
  // causes a change signal.
  std::vector<const char*> names;
  if (before.status != now.status) names.push_back("PlaybackStatus");
  if (before.trackNumber != now.trackNumber || before.title != now.title ||
      before.lengthMicroseconds != now.lengthMicroseconds) {
    names.push_back("Metadata");
  }
  if (before.canPlay != now.canPlay) {
    // CanPlay and CanPause both read canPlay in property(), so both are named when it changes.
    names.push_back("CanPlay");
    names.push_back("CanPause");
  }
  if (before.canGoNext != now.canGoNext) names.push_back("CanGoNext");
  if (before.canGoPrevious != now.canGoPrevious) names.push_back("CanGoPrevious");
  if (before.loopStatus != now.loopStatus) names.push_back("LoopStatus");
  if (before.shuffle != now.shuffle) names.push_back("Shuffle");
  return names;
}

int pollTimeout(sd_bus* bus) {
  uint64_t until = 0;
  // sd_bus_get_timeout gives an absolute CLOCK_MONOTONIC time, compared here with
  // base::monotonicMicroseconds, so both must count on that clock. UINT64_MAX means nothing waits
  // on a timeout, and the -1 returned lets poll wait for the fds or a wake alone.
  if (sd_bus_get_timeout(bus, &until) < 0 || until == UINT64_MAX) return -1;
  const uint64_t nowMicros = base::monotonicMicroseconds();
  if (until <= nowMicros) return 0;
  // The remaining time is rounded up so poll does not return just before the deadline: 1500 µs
  // left gives (1500+999)/1000 = 2 ms. The cap of 60 s also keeps the value within int.
  const uint64_t ms = (until - nowMicros + 999) / 1000;
  return ms > 60000 ? 60000 : static_cast<int>(ms);
}

// One table serves both directions of the name mapping below.
constexpr std::pair<LoopStatus, const char*> kLoopStatusNames[] = {
    {LoopStatus::None, "None"}, {LoopStatus::Track, "Track"}, {LoopStatus::Playlist, "Playlist"}};

}  // namespace

const char* loopStatusName(LoopStatus status) {
  for (const auto& [each, name] : kLoopStatusNames) {
    if (each == status) return name;
  }
  // Reached only for a value missing from the table.
  return "None";
}

bool loopStatusNamed(std::string_view name, LoopStatus& status) {
  for (const auto& [each, eachName] : kLoopStatusNames) {
    // The match is exact and case-sensitive, so "track" is refused.
    if (eachName != name) continue;
    status = each;
    return true;
  }
  return false;
}

// Track 3 gives "/org/vellato/playlist/entry3". The number is not checked, and appendMetadata
// calls this only for numbers from 1.
std::string trackObjectPath(int32_t trackNumber) { return "/org/vellato/playlist/entry" + std::to_string(trackNumber); }

// The bus connection and what only the bus thread touches.
struct MediaPlayerBus::Bus {
  sd_bus* bus = nullptr;
  sd_bus_slot* rootSlot = nullptr;
  sd_bus_slot* playerSlot = nullptr;
  std::string identity;
  std::string desktopEntry;
  // The state as last sent in a change signal; prepare() diffs current() against it and then
  // replaces it.
  PlayerState announced;
  // The call that waits for the program, of each kind; its caller is
  // answered when the program tells what it did.
  sd_bus_message* calls[kMediaCommandKinds] = {};

  ~Bus() {
    // Each caller still kept gets the NotDone error before the connection is flushed and closed,
    // so no kept call goes unanswered.
    for (sd_bus_message*& call : calls) reply(call, false, "the player ended");
    sd_bus_slot_unref(playerSlot);
    sd_bus_slot_unref(rootSlot);
    if (bus != nullptr) sd_bus_flush_close_unref(bus);
  }

  // Commands start at 1, so PlayPause takes index 0 and SetShuffle index 11, the last of
  // kMediaCommandKinds.
  static size_t slot(MediaCommand command) { return static_cast<size_t>(command) - 1; }

  // Answers a waiting call and forgets it.
  static void reply(sd_bus_message*& call, bool done, const char* why) {
    if (call == nullptr) return;
    if (done) {
      // An empty signature: the reply carries no values.
      sd_bus_reply_method_return(call, "");
    } else {
      sd_bus_reply_method_errorf(call, kNotDoneError, "%s was not done: %s.", sd_bus_message_get_member(call), why);
    }
    // Drops the reference taken when the call was kept, and nulls the slot so a new call of that
    // kind can wait.
    sd_bus_message_unref(call);
    call = nullptr;
  }

  // What a call carries, read before it waits: false, with `error` set,
  // when the program could not do it whatever its state.
  static bool readArguments(MediaCommand command, sd_bus_message* m, MediaArguments& arguments, sd_bus_error* error) {
    switch (command) {
      case MediaCommand::Seek:
        if (sd_bus_message_read(m, "x", &arguments.number) >= 0) return true;
        sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "Seek takes an offset.");
        return false;
      case MediaCommand::SetPosition: {
        const char* track = nullptr;
        // The track path is kept as given; nothing here checks it against trackObjectPath.
        if (sd_bus_message_read(m, "ox", &track, &arguments.number) < 0) {
          sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "SetPosition takes a track and a time.");
          return false;
        }
        arguments.text = track;
        return true;
      }
      case MediaCommand::OpenUri: {
        const char* uri = nullptr;
        // A URI that does not name a local file is refused before anything waits, with
        // NotSupported rather than invalid arguments.
        if (sd_bus_message_read(m, "s", &uri) < 0 || !filePathOfUri(uri, arguments.text)) {
          sd_bus_error_set(error, SD_BUS_ERROR_NOT_SUPPORTED, "Vellato opens local files (file:// URIs) only.");
          return false;
        }
        return true;
      }
      // The other commands carry nothing, so they always pass.
      default:
        return true;
    }
  }

  // Every method of both interfaces lands here. Quit matches no entry and falls through to the
  // error at the end.
  static int command(sd_bus_message* m, void* userdata, sd_bus_error* error) {
    auto* self = static_cast<MediaPlayerBus*>(userdata);
    const std::string_view member = sd_bus_message_get_member(m);
    struct Entry {
      std::string_view member;
      MediaCommand command;
    };
    static constexpr Entry kCommands[] = {{"PlayPause", MediaCommand::PlayPause},
                                          {"Play", MediaCommand::Play},
                                          {"Pause", MediaCommand::Pause},
                                          {"Stop", MediaCommand::Stop},
                                          {"Next", MediaCommand::Next},
                                          {"Raise", MediaCommand::Raise},
                                          {"Previous", MediaCommand::Previous},
                                          {"Seek", MediaCommand::Seek},
                                          {"SetPosition", MediaCommand::SetPosition},
                                          {"OpenUri", MediaCommand::OpenUri}};
    for (const Entry& e : kCommands) {
      if (e.member != member) continue;
      // This is a reference into the array, so the assignment below fills the slot in place.
      sd_bus_message*& call = self->bus_->calls[slot(e.command)];
      // Only one call of a kind waits at a time; a second call gets NotDone at once instead of
      // queueing behind the first.
      if (call != nullptr) {
        return sd_bus_reply_method_errorf(m, kNotDoneError, "%s was not done: another %s waits to be done.",
                                          sd_bus_message_get_member(m), sd_bus_message_get_member(m));
      }
      MediaArguments arguments;
      // A negative return with `error` set makes sd-bus send that error as the reply.
      if (!readArguments(e.command, m, arguments, error)) return -EINVAL;
      {
        const std::lock_guard<std::mutex> lock(self->mutex_);
        // Arguments are stored before the command is added to waiting_, so the program's thread
        // finds them once it takes the command.
        self->arguments_[slot(e.command)] = std::move(arguments);
      }
      // The message keeps its own reference until reply() answers it.
      call = sd_bus_message_ref(m);
      self->waiting_.add(e.command);
      return 1;  // answered when the program has done it, or not
    }
    // Quit is not done from the bus: the program ends when its user says so.
    return sd_bus_error_set(error, SD_BUS_ERROR_NOT_SUPPORTED, "Vellato does not do that from the bus.");
  }

  // A written property waits for the program as a command does; a later
  // write takes the place of one that waits. The change is announced once done.
  static void written(MediaPlayerBus* self, MediaCommand command, int64_t value) {
    {
      const std::lock_guard<std::mutex> lock(self->mutex_);
      // The written value goes in `number`, and `text` is left empty.
      self->arguments_[slot(command)] = MediaArguments{value, {}};
    }
    // Taking away any waiting command of this kind leaves a single one, carrying the newest value.
    // No call message is kept for writes, so when the program answers, reply() finds the slot null
    // and does nothing.
    self->waiting_.takeEqual(command);
    self->waiting_.add(command);
  }

  static int setProperty(sd_bus*, const char*, const char*, const char* name, sd_bus_message* value, void* userdata,
                         sd_bus_error* error) {
    auto* self = static_cast<MediaPlayerBus*>(userdata);
    const std::string_view p = name;
    if (p == "LoopStatus") {
      const char* text = nullptr;
      LoopStatus status = LoopStatus::None;
      if (sd_bus_message_read(value, "s", &text) < 0 || !loopStatusNamed(text, status)) {
        return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "LoopStatus is None, Track or Playlist.");
      }
      written(self, MediaCommand::SetLoopStatus, static_cast<int64_t>(status));
      // Returning 0 accepts the write; the property itself changes only when the program publishes
      // the new state.
      return 0;
    }
    int on = 0;
    // Any other property name, or a Shuffle value that is not a boolean, is refused.
    if (p != "Shuffle" || sd_bus_message_read(value, "b", &on) < 0) {
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "Not a property Vellato takes.");
    }
    // Shuffle is stored as 1 or 0, whatever nonzero value was read.
    written(self, MediaCommand::SetShuffle, on != 0 ? 1 : 0);
    return 0;
  }

  static int property(sd_bus*, const char*, const char*, const char* name, sd_bus_message* reply, void* userdata,
                      sd_bus_error*) {
    auto* self = static_cast<MediaPlayerBus*>(userdata);
    // A copy taken under mutex_, so the lock is never held while the reply is written.
    const PlayerState s = self->current();
    const std::string_view p = name;
    if (p == "PlaybackStatus") return sd_bus_message_append(reply, "s", statusName(s.status));
    if (p == "Metadata") return appendMetadata(reply, s);
    if (p == "Position") return sd_bus_message_append(reply, "x", s.positionMicroseconds);
    if (p == "CanPlay" || p == "CanPause") return sd_bus_message_append(reply, "b", s.canPlay ? 1 : 0);
    if (p == "CanGoNext") return sd_bus_message_append(reply, "b", s.canGoNext ? 1 : 0);
    if (p == "CanGoPrevious") return sd_bus_message_append(reply, "b", s.canGoPrevious ? 1 : 0);
    if (p == "LoopStatus") return sd_bus_message_append(reply, "s", loopStatusName(s.loopStatus));
    if (p == "Shuffle") return sd_bus_message_append(reply, "b", s.shuffle ? 1 : 0);
    // Rate and Volume are fixed at 1.0 and their bounds are equal to it; all four are declared
    // constant in the vtable.
    if (p == "Rate" || p == "Volume" || p == "MinimumRate" || p == "MaximumRate") {
      return sd_bus_message_append(reply, "d", 1.0);
    }
    if (p == "CanControl" || p == "CanRaise" || p == "CanSeek") return sd_bus_message_append(reply, "b", 1);
    if (p == "Identity") return sd_bus_message_append(reply, "s", self->bus_->identity.c_str());
    if (p == "DesktopEntry") return sd_bus_message_append(reply, "s", self->bus_->desktopEntry.c_str());
    if (p == "SupportedUriSchemes") return sd_bus_message_append_strv(reply, const_cast<char**>(kUriSchemes));
    if (p == "SupportedMimeTypes") return sd_bus_message_append_strv(reply, const_cast<char**>(kMimeTypes));
    // command() refuses Quit, so CanQuit reading false here matches what the player does.
    return sd_bus_message_append(reply, "b", 0);  // CanQuit, HasTrackList
  }
};

namespace {

// Fills in a method entry field by field. `names` is set because the start entry declares the
// parameter-names feature.
sd_bus_vtable method(const char* member, const char* signature, sd_bus_message_handler_t handler) {
  sd_bus_vtable entry{};
  entry.type = _SD_BUS_VTABLE_METHOD;
  entry.flags = SD_BUS_VTABLE_UNPRIVILEGED;
  entry.x.method.member = member;
  entry.x.method.signature = signature;
  entry.x.method.result = "";
  entry.x.method.handler = handler;
  entry.x.method.names = "";
  return entry;
}

sd_bus_vtable property(const char* member, const char* signature, sd_bus_property_get_t get, uint32_t flags) {
  sd_bus_vtable entry{};
  entry.type = _SD_BUS_VTABLE_PROPERTY;
  entry.flags = flags;
  entry.x.property.member = member;
  entry.x.property.signature = signature;
  entry.x.property.get = get;
  return entry;
}

// A writable property is marked as emitting changes; prepare() names LoopStatus and Shuffle when a
// published state changes them.
sd_bus_vtable writable(const char* member, const char* signature, sd_bus_property_get_t get,
                       sd_bus_property_set_t set) {
  sd_bus_vtable entry =
      property(member, signature, get, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE | SD_BUS_VTABLE_UNPRIVILEGED);
  entry.type = _SD_BUS_VTABLE_WRITABLE_PROPERTY;
  entry.x.property.set = set;
  return entry;
}

// The first and last entries of a vtable; only the first carries the element size, feature flags
// and format reference.
sd_bus_vtable edge(bool start) {
  sd_bus_vtable entry{};
  entry.type = start ? _SD_BUS_VTABLE_START : _SD_BUS_VTABLE_END;
  if (start) {
    entry.x.start.element_size = sizeof(sd_bus_vtable);
    entry.x.start.features = _SD_BUS_VTABLE_PARAM_NAMES;
    entry.x.start.vtable_format_reference = &sd_bus_object_vtable_format;
  }
  return entry;
}

}  // namespace

MediaPlayerBus::~MediaPlayerBus() { stop(); }

bool MediaPlayerBus::start(const char* name, const char* identity, const char* desktopEntry) {
  // Starting again while serving keeps the running connection and returns true.
  if (serving()) return true;
  auto* handler = &Bus::command;
  auto* get = &Bus::property;
  auto* set = &Bus::setProperty;
  constexpr uint32_t kConst = SD_BUS_VTABLE_PROPERTY_CONST;
  constexpr uint32_t kChanges = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;
  constexpr uint32_t kUnsignalled = 0;  // read when asked, never announced
  // These are static because sd-bus keeps pointers to the vtables for as long as their slots live.
  static const sd_bus_vtable root[] = {
      edge(true),
      method("Raise", "", handler),
      method("Quit", "", handler),
      property("CanQuit", "b", get, kConst),
      property("CanRaise", "b", get, kConst),
      property("HasTrackList", "b", get, kConst),
      property("Identity", "s", get, kConst),
      property("DesktopEntry", "s", get, kConst),
      property("SupportedUriSchemes", "as", get, kConst),
      property("SupportedMimeTypes", "as", get, kConst),
      edge(false),
  };
  static const sd_bus_vtable player[] = {
      edge(true),
      method("Next", "", handler),
      method("Previous", "", handler),
      method("Pause", "", handler),
      method("PlayPause", "", handler),
      method("Stop", "", handler),
      method("Play", "", handler),
      method("Seek", "x", handler),
      method("SetPosition", "ox", handler),
      method("OpenUri", "s", handler),
      property("PlaybackStatus", "s", get, kChanges),
      property("Rate", "d", get, kConst),
      property("Metadata", "a{sv}", get, kChanges),
      property("Volume", "d", get, kConst),
      property("Position", "x", get, kUnsignalled),
      property("MinimumRate", "d", get, kConst),
      property("MaximumRate", "d", get, kConst),
      property("CanGoNext", "b", get, kChanges),
      property("CanGoPrevious", "b", get, kChanges),
      writable("LoopStatus", "s", get, set),
      writable("Shuffle", "b", get, set),
      property("CanPlay", "b", get, kChanges),
      property("CanPause", "b", get, kChanges),
      property("CanSeek", "b", get, kConst),
      property("CanControl", "b", get, kConst),
      edge(false),
  };

  auto bus = std::make_unique<Bus>();
  bus->identity = identity;
  bus->desktopEntry = desktopEntry;
  if (sd_bus_open_user(&bus->bus) < 0) {
    // The pointer is nulled so that ~Bus, which runs when `bus` goes out of scope, does not touch
    // it.
    bus->bus = nullptr;
    return false;
  }
  sd_bus_set_method_call_timeout(bus->bus, kCallTimeoutMicroseconds);
  // Every handler gets `this` as userdata and reaches the Bus through bus_. Returning false here
  // lets the unique_ptr destroy the Bus, which unrefs any slot already added and closes the
  // connection.
  if (sd_bus_add_object_vtable(bus->bus, &bus->rootSlot, kObjectPath, kRootInterface, root, this) < 0 ||
      sd_bus_add_object_vtable(bus->bus, &bus->playerSlot, kObjectPath, kPlayerInterface, player, this) < 0) {
    return false;
  }
  std::string wellKnown = std::string("org.mpris.MediaPlayer2.") + name;
  int r = sd_bus_request_name(bus->bus, wellKnown.c_str(), 0);
  // When another process holds the name, the pid is appended: for pid 4321 the request becomes
  // "org.mpris.MediaPlayer2.<name>.instance4321".
  if (r == -EEXIST) {
    wellKnown += ".instance" + std::to_string(getpid());
    r = sd_bus_request_name(bus->bus, wellKnown.c_str(), 0);
  }
  if (r < 0) return false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Starting from the current state means the first turn announces only what changes after
    // start.
    bus->announced = state_;
  }
  // bus_ is set before the thread starts, because prepare() dereferences it on its first turn.
  bus_ = bus.release();
  const bool started = thread_.start([this](std::vector<pollfd>& fds, int& timeout) { return prepare(fds, timeout); },
                                     [this](std::span<const pollfd>, bool woken) {
                                       // A wake from publish() also lands here and finds no
                                       // answers; the next prepare() announces the new state.
                                       if (woken) replyAnswers();
                                       return true;
                                     });
  if (!started) {
    delete bus_;
    bus_ = nullptr;
    return false;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  // The name is recorded only once serving, so busName() stays empty on every failure path.
  busName_ = wellKnown;
  return true;
}

void MediaPlayerBus::stop() {
  if (!serving()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    busName_.clear();
    state_ = PlayerState{};  // a later start shows nothing of this one
    answers_.clear();
  }
  waiting_.clear();  // their callers hear that the player ended
  // The thread is joined before bus_ is deleted, so no handler runs on a freed Bus. ~Bus then
  // answers the calls still kept.
  thread_.stop();
  delete bus_;
  bus_ = nullptr;
}

std::string MediaPlayerBus::busName() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return busName_;
}

void MediaPlayerBus::commandTo(HWND window, UINT message) { waiting_.announceTo(window, message); }

std::vector<MediaCommand> MediaPlayerBus::take() { return waiting_.take(); }

bool MediaPlayerBus::takeOne(MediaCommand command) { return waiting_.takeEqual(command); }

// Reads the stored value, which stays until a later call or write of the same kind replaces it.
MediaArguments MediaPlayerBus::arguments(MediaCommand command) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return arguments_[Bus::slot(command)];
}

void MediaPlayerBus::answer(MediaCommand command, bool done) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // An answer while not serving is dropped.
    if (!serving()) return;
    answers_.emplace_back(command, done);
  }
  thread_.wake();
}

void MediaPlayerBus::replyAnswers() {
  std::vector<std::pair<MediaCommand, bool>> answers;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Swapping empties the shared queue under the lock, and the replies are sent after the lock is
    // released.
    answers.swap(answers_);
  }
  for (const auto& [command, done] : answers) {
    // A command answered twice, or one never kept as a call, finds its slot null, and reply() does
    // nothing.
    Bus::reply(bus_->calls[Bus::slot(command)], done, "the player cannot do that now");
  }
}

void MediaPlayerBus::publish(const PlayerState& state) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // An equal state changes nothing and wakes nobody.
    if (state == state_) return;
    const bool announced = !changedProperties(state_, state).empty();
    state_ = state;
    if (!announced) return;  // only the position moved: it is read when asked
  }
  thread_.wake();
}

PlayerState MediaPlayerBus::current() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

bool MediaPlayerBus::prepare(std::vector<pollfd>& fds, int& timeout) {
  sd_bus* bus = bus_->bus;
  int r = 0;
  do {
    // sd_bus_process handles one message per call and returns positive while more work may wait,
    // so it is repeated until it returns 0.
    r = sd_bus_process(bus, nullptr);
  } while (r > 0);
  if (r < 0) return false;  // the bus went away: the desktop shows nothing more
  const PlayerState now = current();
  std::vector<const char*> names = changedProperties(bus_->announced, now);
  timeout = pollTimeout(bus);
  if (!names.empty()) {
    names.push_back(nullptr);
    // The strv form takes a null-terminated list, hence the nullptr pushed above.
    sd_bus_emit_properties_changed_strv(bus, kObjectPath, kPlayerInterface, const_cast<char**>(names.data()));
    bus_->announced = now;
    timeout = 0;  // the signal waits to be written: the next turn writes it
  }
  // The bus fd goes first, and PollingThread appends its wake fd after it.
  fds.push_back({sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0});
  return true;
}

MediaPlayerBus& mediaPlayerBus() {
  // One instance for the process, built on first use; its destructor stops the bus at exit.
  static MediaPlayerBus bus;
  return bus;
}

}  // namespace vellato::desktop
