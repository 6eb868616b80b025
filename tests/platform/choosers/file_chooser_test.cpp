// The file choosers, driven as a user drives them (typing, Enter, clicks,
// double clicks) through the headless front-end, over scratch folders.
#include "platform/choosers/file_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_frontend.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/chooser_folders.h"
#include "support/ui_test_fixture.h"
#include "support/watchdog.h"

namespace input = vellato::platform::input;
using vellato::platform::headlessFrontEnd;
using vellato::platform::WindowModel;
using vellato::testing::ChooserFolders;

namespace {

using vellato::testing::activeChooser;
using vellato::testing::chooserItem;
using vellato::testing::confirmName;
using vellato::testing::itemTexts;
using vellato::testing::programHookLog;

// Filter in the request's format: each description and its patterns end in a nul, and the
// literal's own terminator ends the list, so type 1 is Midi Files and type 2 is Vellato Sequence.
const char kMidiFilter[] = "Midi Files\0*.mid;*.midi;*.kar;*.smf\0Vellato Sequence\0*.vlq\0";

// Picks one field, through a member pointer, from every file the program's hook saw confirmed, in
// the order they were confirmed.
template <class Field>
std::vector<std::string> confirmed(Field field) {
  std::vector<std::string> values;
  for (const auto& c : programHookLog().confirmed) values.push_back(c.*field);
  return values;
}
std::vector<std::string> confirmedPaths() { return confirmed(&vellato::testing::ConfirmedFile::path); }

// What answerBox keeps of a message box: its caption, its static text and its type flags, so tests
// can check them after the chooser has closed.
struct BoxSeen {
  std::string caption;
  std::string text;
  UINT type = 0;
};

class FileChooserTest : public vellato::testing::UiTest {
 protected:
  // The hook log is cleared so that each test sees only its own confirmations.
  void SetUp() override {
    UiTest::SetUp();
    programHookLog() = {};
    RegisterDialogTemplate(0, vellato::testing::kProgramChooserTemplate, &vellato::testing::programChooserTemplate());
  }

  // The request writes into file_; when the chooser ends without a file that buffer reads "*.mid",
  // as the Done test checks.
  OPENFILENAME midiRequest() { return vellato::testing::midiFileRequest(file_, sizeof file_); }

  static HWND chooser() { return activeChooser(); }
  static HWND item(int16_t id) { return chooserItem(id); }
  static std::vector<std::string> itemsOf(int16_t id) { return itemTexts(item(id)); }

  // Gestures are queued on the headless front-end and run in order once the chooser call starts,
  // so every gesture must be queued before GetOpenFileName or GetSaveFileName; a failed ASSERT
  // inside one returns only from that gesture.
  static void step(std::function<void()> gesture) { headlessFrontEnd().addStep(std::move(gesture)); }
  // Types into the name field over its text, as after selecting it, and presses Enter.
  static void enterName(const std::string& name) {
    step([name] { ASSERT_TRUE(confirmName(name)); });
  }
  static void click(int16_t id) {
    step([id] { ASSERT_TRUE(input::click(item(id))); });
  }
  // The item is found by its text when the step runs, so the index follows whatever the list shows
  // at that moment.
  static void pick(int16_t listId, const std::string& text, bool doubleClick) {
    step([listId, text, doubleClick] {
      const std::vector<std::string> texts = itemsOf(listId);
      const auto at = std::find(texts.begin(), texts.end(), text);
      ASSERT_NE(at, texts.end()) << text;
      ASSERT_TRUE(input::chooseItem(item(listId), static_cast<int16_t>(at - texts.begin()), doubleClick));
    });
  }
  // Answers the message box that the previous gesture opened, and keeps it.
  void answerBox(int16_t button) {
    // While a box is up, chooser() returns the box itself; if it has several static children the
    // last one's text is kept, and the click on the given button closes it.
    step([this, button] {
      const WindowModel* box = WindowModel::find(chooser());
      ASSERT_TRUE(box != nullptr && box->messageBox());
      BoxSeen seen{box->text(), "", box->messageBoxType()};
      for (HWND child : box->children()) {
        const WindowModel* c = WindowModel::find(child);
        if (c->kind() == vellato::platform::ControlKind::Static) seen.text = c->text();
      }
      boxes_.push_back(seen);
      ASSERT_TRUE(input::click(GetDlgItem(chooser(), button)));
    });
  }
  // Runs a check on the chooser as it stands between gestures.
  static void check(std::function<void()> look) { step(std::move(look)); }

  vellato::testing::Watchdog watchdog_{60};
  ChooserFolders folders_;
  // The buffer belongs to the fixture, so it outlives both the queued gestures and the request
  // that points at it.
  char file_[512] = {};
  char title_[256] = {};
  std::vector<BoxSeen> boxes_;
};

TEST_F(FileChooserTest, FilesConfirmedWhileTheChooserStaysOpenReachTheHookInOrder) {
  OPENFILENAME r = midiRequest();
  std::string caption;
  std::string done;
  check([&] {
    caption = WindowModel::find(chooser())->text();
    done = WindowModel::find(item(IDCANCEL))->text();
  });
  enterName("a.mid");
  pick(CHOOSER_FILE_LIST, "B.MID", true);
  // The double click left B.MID in the name field, so OK confirms it a second time and the hook
  // sees B.MID twice.
  step([] { ASSERT_TRUE(input::click(item(IDOK))); });  // B.MID is still in the name field
  click(IDCANCEL);
  // Done returns false even though three files were confirmed: with this template the files reach
  // the program only through the hook.
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(programHookLog().initialised);
  EXPECT_EQ(caption, "Select MIDI File(s) to Open");
  EXPECT_EQ(done, "D&one");
  const std::string songs = folders_.songs();
  EXPECT_EQ(confirmedPaths(), (std::vector<std::string>{songs + "/a.mid", songs + "/B.MID", songs + "/B.MID"}));
  // Names and extensions keep the case the list shows them in.
  EXPECT_EQ(confirmed(&vellato::testing::ConfirmedFile::name), (std::vector<std::string>{"a.mid", "B.MID", "B.MID"}));
  EXPECT_EQ(confirmed(&vellato::testing::ConfirmedFile::extension), (std::vector<std::string>{"mid", "MID", "MID"}));
}

TEST_F(FileChooserTest, SelectedFilesListFillsWhileTheChooserIsOpen) {
  OPENFILENAME r = midiRequest();
  std::vector<std::string> selected;
  enterName("c.kar");
  // A name under a subfolder is confirmed, and the selected list shows only its file name.
  enterName("Live/live.mid");
  check([&] { selected = itemsOf(vellato::testing::kSelectedFiles); });
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(selected, (std::vector<std::string>{"c.kar", "live.mid"}));
}

TEST_F(FileChooserTest, DoneBeforeAnyFileReturnsFalseAndLeavesTheBuffer) {
  OPENFILENAME r = midiRequest();
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(programHookLog().confirmed.empty());
  // Without a confirmation the buffer still holds the initial pattern.
  EXPECT_STREQ(file_, "*.mid");
}

TEST_F(FileChooserTest, MissingFileOrFolderIsAnsweredWithAMessageBoxAndTheChooserStays) {
  OPENFILENAME r = midiRequest();
  enterName("nothere.mid");
  // Each box is answered before the next name is typed, since the box is modal over the chooser.
  answerBox(IDOK);
  enterName("nowhere/x.mid");
  answerBox(IDOK);
  enterName("a.mid");
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].caption, "Select MIDI File(s) to Open");
  EXPECT_EQ(boxes_[0].text,
            folders_.songs() + "/nothere.mid\nThis file does not exist.\nCheck the name and try again.");
  // MB_TYPEMASK keeps only the button set, dropping the other flags of the type.
  EXPECT_EQ(boxes_[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  EXPECT_EQ(boxes_[1].text,
            folders_.songs() + "/nowhere/x.mid\nThis folder does not exist.\nCheck the path and try again.");
  EXPECT_EQ(confirmedPaths(), std::vector<std::string>{folders_.songs() + "/a.mid"});
}

// The "Midi Files" type lists every Standard MIDI File extension, in any
// case; hidden files and folders stay out of the lists.
TEST_F(FileChooserTest, ListsShowTheFolderItsSubFoldersAndTheFilesOfTheType) {
  OPENFILENAME r = midiRequest();
  std::vector<std::string> files, folders, types, vlq;
  std::string folderText, name, vlqName;
  check([&] {
    files = itemsOf(CHOOSER_FILE_LIST);
    folders = itemsOf(CHOOSER_FOLDER_LIST);
    types = itemsOf(CHOOSER_TYPE_COMBO);
    folderText = WindowModel::find(item(CHOOSER_FOLDER_TEXT))->text();
    name = WindowModel::find(item(CHOOSER_NAME_EDIT))->text();
  });
  // Choosing the second type relists the files under its *.vlq pattern and puts that pattern in
  // the name field.
  pick(CHOOSER_TYPE_COMBO, "Vellato Sequence", false);
  check([&] {
    vlq = itemsOf(CHOOSER_FILE_LIST);
    vlqName = WindowModel::find(item(CHOOSER_NAME_EDIT))->text();
  });
  enterName("list.vlq");
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  // notes.txt, which a *.txt pattern lists later, stays out under the Midi Files patterns.
  EXPECT_EQ(files, (std::vector<std::string>{"a.mid", "B.MID", "c.kar", "d.Midi", "e.smf"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"..", "Live"}));
  EXPECT_EQ(types, (std::vector<std::string>{"Midi Files", "Vellato Sequence"}));
  EXPECT_FALSE(folderText.empty());
  // Only the last component of the folder text is compared, so the check does not rest on how the
  // full folder is written.
  EXPECT_TRUE(folders_.songs().ends_with(folderText.substr(folderText.rfind('/')))) << folderText;
  EXPECT_EQ(name, "*.mid;*.midi;*.kar;*.smf");  // the name field shows what the list shows
  EXPECT_EQ(vlq, std::vector<std::string>{"list.vlq"});
  EXPECT_EQ(vlqName, "*.vlq");
  EXPECT_EQ(confirmed(&vellato::testing::ConfirmedFile::extension), std::vector<std::string>{"vlq"});
  // nFilterIndex counts types from 1, so the second type gives 2.
  EXPECT_EQ(r.nFilterIndex, 2u);
}

TEST_F(FileChooserTest, TypingAFolderOpensItAndAPatternFilters) {
  OPENFILENAME r = midiRequest();
  struct Look {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string name;
  };
  std::vector<Look> looks;
  auto look = [&] {
    check([&] {
      looks.push_back({itemsOf(CHOOSER_FILE_LIST), itemsOf(CHOOSER_FOLDER_LIST),
                       WindowModel::find(item(CHOOSER_NAME_EDIT))->text()});
    });
  };
  // A folder's name opens that folder rather than confirming anything.
  enterName("Live");
  look();
  enterName("..");
  look();
  // A pattern list replaces the type's patterns for the listing and stays in the name field as
  // typed.
  enterName("*.KAR;*.txt");
  look();
  // A full path ending in a pattern opens that folder and filters it with the pattern, which is
  // all that stays in the name field.
  enterName(folders_.usb() + "/*");
  look();
  // "~" stands for the home folder, so this lists Songs under *.mid, matched without case.
  enterName("~/Songs/*.mid");
  look();
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  ASSERT_EQ(looks.size(), 5u);
  EXPECT_EQ(looks[0].files, std::vector<std::string>{"live.mid"});
  EXPECT_EQ(looks[0].folders, std::vector<std::string>{".."});
  EXPECT_EQ(looks[0].name, "*.mid;*.midi;*.kar;*.smf");
  EXPECT_EQ(looks[1].folders, (std::vector<std::string>{"..", "Live"}));
  EXPECT_EQ(looks[2].files, (std::vector<std::string>{"c.kar", "notes.txt"}));
  EXPECT_EQ(looks[2].name, "*.KAR;*.txt");
  EXPECT_EQ(looks[3].files, std::vector<std::string>{"usb.mid"});
  EXPECT_EQ(looks[3].name, "*");
  EXPECT_EQ(looks[4].files, (std::vector<std::string>{"a.mid", "B.MID"}));
  // Every name typed here opened a folder or filtered, so the hook saw no file.
  EXPECT_TRUE(programHookLog().confirmed.empty());
}

// A name with "*" or "?" that is an existing file is that file, whether
// typed or double-clicked in the list; only what names nothing is a pattern.
TEST_F(FileChooserTest, AFileWhoseNameLooksLikeAPatternIsTakenAsTheFile) {
  folders_.scratch().write("home/ana/Songs/what?.mid", "MThd");
  folders_.scratch().write("home/ana/Songs/a*b.mid", "MThd");
  OPENFILENAME r = midiRequest();
  std::vector<std::string> files;
  pick(CHOOSER_FILE_LIST, "what?.mid", true);
  enterName("a*b.mid");
  // "what?.*" names no file, so it filters; "?" matches one character and only what?.mid is
  // listed.
  enterName("what?.*");
  check([&] { files = itemsOf(CHOOSER_FILE_LIST); });
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  const std::string songs = folders_.songs();
  EXPECT_EQ(confirmedPaths(), (std::vector<std::string>{songs + "/what?.mid", songs + "/a*b.mid"}));
  EXPECT_EQ(files, std::vector<std::string>{"what?.mid"}) << "a pattern that names nothing still filters";
}

TEST_F(FileChooserTest, FoldersOpenByDoubleClickAndByEnterInTheirList) {
  OPENFILENAME r = midiRequest();
  std::vector<std::string> inLive, backInSongs;
  pick(CHOOSER_FOLDER_LIST, "Live", true);
  check([&] { inLive = itemsOf(CHOOSER_FILE_LIST); });
  pick(CHOOSER_FOLDER_LIST, "..", false);  // a single click selects only
  // Enter in the folder list opens the selected folder, here back up to Songs.
  step([] { ASSERT_TRUE(input::key(item(CHOOSER_FOLDER_LIST), VK_RETURN)); });
  check([&] { backInSongs = itemsOf(CHOOSER_FOLDER_LIST); });
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(inLive, std::vector<std::string>{"live.mid"});
  EXPECT_EQ(backInSongs, (std::vector<std::string>{"..", "Live"}));
}

TEST_F(FileChooserTest, PlacesAreTheRootTheHomeAndTheMountedVolumes) {
  OPENFILENAME r = midiRequest();
  std::vector<std::string> places;
  std::string chosenAtStart;
  std::vector<std::string> onUsb;
  check([&] {
    places = itemsOf(CHOOSER_PLACES_COMBO);
    const WindowModel* combo = WindowModel::find(item(CHOOSER_PLACES_COMBO));
    // The combo's selection indexes the places list, giving the place the chooser started in.
    chosenAtStart = places.at(static_cast<size_t>(combo->selection()));
  });
  pick(CHOOSER_PLACES_COMBO, "USB STICK", false);
  check([&] { onUsb = itemsOf(CHOOSER_FILE_LIST); });
  pick(CHOOSER_FILE_LIST, "usb.mid", true);
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(places, (std::vector<std::string>{"/", "Home", "USB STICK", "disk", "CARD"}));
  EXPECT_EQ(chosenAtStart, "Home");
  EXPECT_EQ(onUsb, std::vector<std::string>{"usb.mid"});
  EXPECT_EQ(confirmedPaths(), std::vector<std::string>{folders_.usb() + "/usb.mid"});
}

// Without a hook the chooser ends at the first good name, and the request
// carries the path, its offsets, the file title and the type in force.
TEST_F(FileChooserTest, DefaultTemplateEndsWithTheChosenPath) {
  const struct {
    const char* typed;
    const char* expected;  // under the songs folder
  } cases[] = {
      {"B.MID", "/B.MID"},
      {"Live/../Live/./live.mid", "/Live/live.mid"},
      {"~/Songs/e.smf", "/e.smf"},
  };
  for (const auto& c : cases) {
    // title has room for seven characters, so "live.mid" comes back as "live.mi" while "B.MID" and
    // "e.smf" fit whole.
    char file[256] = "";
    char title[8] = "";
    OPENFILENAME r{};
    r.lpstrFilter = kMidiFilter;
    r.lpstrFile = file;
    r.nMaxFile = sizeof file;
    r.lpstrFileTitle = title;
    r.nMaxFileTitle = sizeof title;
    // Without a hook the first name that passes these checks ends the chooser and the call returns
    // true.
    r.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    std::string caption, ok;
    check([&] {
      caption = WindowModel::find(chooser())->text();
      ok = WindowModel::find(item(IDOK))->text();
    });
    enterName(c.typed);
    EXPECT_TRUE(GetOpenFileName(&r)) << c.typed;
    const std::string expected = folders_.songs() + c.expected;
    EXPECT_EQ(std::string(file), expected);
    // nFileOffset points at the file name inside the full path.
    EXPECT_EQ(std::string(file + r.nFileOffset), expected.substr(expected.rfind('/') + 1));
    // nFileExtension points just past the last dot, at the extension.
    EXPECT_EQ(r.nFileExtension, expected.rfind('.') + 1);
    EXPECT_EQ(std::string(title), expected.substr(expected.rfind('/') + 1, sizeof title - 1));  // cut to its room
    // No type was picked, so the first type is in force.
    EXPECT_EQ(r.nFilterIndex, 1u);
    EXPECT_EQ(caption, "Open");
    // With no title given and no hook, the chooser uses the plain "Open" caption and "OK" button.
    EXPECT_EQ(ok, "OK");
  }
}

TEST_F(FileChooserTest, OverwritePromptAsksBeforeAFileIsReplaced) {
  char file[256] = "My Song.vlq";
  OPENFILENAME r = vellato::testing::sequenceSaveRequest(file, sizeof file);
  std::string proposed;
  check([&] { proposed = WindowModel::find(item(CHOOSER_NAME_EDIT))->text(); });
  enterName("list.vlq");
  // No leaves the chooser open for another try; Yes accepts the name.
  answerBox(IDNO);
  enterName("list.vlq");
  answerBox(IDYES);
  EXPECT_TRUE(GetSaveFileName(&r));
  EXPECT_EQ(proposed, "My Song.vlq");
  EXPECT_EQ(std::string(file), folders_.songs() + "/list.vlq");
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].caption, "Save Vellato Sequence To:");
  EXPECT_EQ(boxes_[0].text, folders_.songs() + "/list.vlq already exists.\nDo you want to replace it?");
  EXPECT_EQ(boxes_[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));

  // A new name is taken as typed, without a question; a missing folder is not.
  boxes_.clear();
  // The folder does not exist, so the name is refused with a one-button box.
  enterName("Gone/new");
  answerBox(IDOK);
  // A new name in an existing folder ends the chooser without a question.
  enterName("new");
  EXPECT_TRUE(GetSaveFileName(&r));
  EXPECT_EQ(std::string(file), folders_.songs() + "/new");
  // With no extension, nFileExtension equals the path's length and points at its terminator.
  EXPECT_EQ(r.nFileExtension, std::string(file).size());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, folders_.songs() + "/Gone/new\nThis folder does not exist.\nCheck the path and try again.");
}

// A name confirmed without an extension takes the chosen type's (or, for a
// type without one, the request's default) before the overwrite question; a
// name with an extension stays as typed, and a folder's name still opens it.
TEST_F(FileChooserTest, NameWithoutAnExtensionTakesTheChosenTypes) {
  // Only names that resolve to take.wav ask before being replaced.
  folders_.scratch().write("home/ana/Songs/take.wav", "RIFF");
  const char filter[] = "Wave Files\0*.wav\0FLAC Files\0*.flac\0All Files\0*.*\0";
  struct Case {
    const char* type;
    std::vector<std::string> typed;
    const char* expected;  // under the songs folder
    bool asked;
  };
  // The last case leaves the next chooser in Live.
  const Case cases[] = {{"Wave Files", {"take"}, "/take.wav", true},
                        {"FLAC Files", {"take"}, "/take.flac", false},
                        {"All Files", {"take"}, "/take.wav", true},
                        {"FLAC Files", {"take.mp3"}, "/take.mp3", false},
                        {"Wave Files", {"Live", "x"}, "/Live/x.wav", false}};
  for (const Case& c : cases) {
    char file[256] = "";
    OPENFILENAME r{};
    r.lpstrFilter = filter;
    r.lpstrFile = file;
    r.nMaxFile = sizeof file;
    r.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    // All Files' "*.*" gives no single extension, so "take" takes the default and becomes
    // take.wav, which exists and is asked about; under FLAC Files it becomes take.flac, which does
    // not exist.
    r.lpstrDefExt = "wav";
    pick(CHOOSER_TYPE_COMBO, c.type, false);
    for (const std::string& name : c.typed) enterName(name);
    if (c.asked) answerBox(IDYES);
    EXPECT_TRUE(GetSaveFileName(&r)) << c.expected;
    EXPECT_EQ(std::string(file), folders_.songs() + c.expected);
    EXPECT_EQ(boxes_.size(), c.asked ? 1u : 0u) << c.expected;
    if (c.asked && !boxes_.empty()) {
      // rfind at position 0 returning 0 is a prefix test on the box's text.
      EXPECT_EQ(boxes_[0].text.rfind(folders_.songs() + c.expected + " already exists", 0), 0u) << boxes_[0].text;
    }
    boxes_.clear();
  }
}

// A path that does not fit the caller's buffer is refused, not cut, and
// nothing is written past the buffer.
TEST_F(FileChooserTest, PathLongerThanTheBufferIsRefusedWithBufferTooSmall) {
  const std::string name = std::string(40, 'x') + ".mid";
  folders_.scratch().write("home/ana/Songs/" + name, "MThd");
  const std::string path = folders_.songs() + "/" + name;
  char memory[200];
  std::memset(memory, '#', sizeof memory);
  // A path of N characters needs N+1 bytes, so a room of N leaves the terminator no place.
  const DWORD room = static_cast<DWORD>(path.size());  // one short: the terminator has no room
  // The buffer starts as an empty name; every byte after it is a marker that must survive the
  // call.
  memory[0] = '\0';
  OPENFILENAME r = midiRequest();
  r.lpstrFile = memory;
  r.nMaxFile = room;
  enterName(name);
  answerBox(IDOK);
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  uint16_t needed = 0;
  // On FNERR_BUFFERTOOSMALL the first two bytes of the buffer hold the size needed, terminator
  // included.
  std::memcpy(&needed, memory, sizeof needed);
  EXPECT_EQ(needed, path.size() + 1);
  // Every byte from the room onward still holds its marker, so the refusal wrote nothing past the
  // buffer.
  for (size_t i = room; i < sizeof memory; ++i) ASSERT_EQ(memory[i], '#') << i;
  EXPECT_TRUE(programHookLog().confirmed.empty());
  ASSERT_EQ(boxes_.size(), 1u);
  // The box gives the longest path that fits: one less than the room, for the terminator.
  EXPECT_EQ(boxes_[0].text, path + "\nThe path is too long for this program: it takes at most " +
                                std::to_string(room - 1) + " characters.");
}

TEST_F(FileChooserTest, NextChooserStartsWhereTheLastOneWas) {
  OPENFILENAME r = midiRequest();
  // Typing Live moves the chooser into that folder before Done closes it.
  enterName("Live");
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  std::vector<std::string> files;
  // Queued after the first call returned, this check runs in the second chooser, which opens in
  // Live.
  check([&] { files = itemsOf(CHOOSER_FILE_LIST); });
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(files, std::vector<std::string>{"live.mid"});
}

TEST_F(FileChooserTest, InitialNameWithAFolderStartsInThatFolder) {
  char file[256];
  // The initial name carries a folder, so the chooser opens there and shows only the file's name.
  std::snprintf(file, sizeof file, "%s/usb.mid", folders_.usb().c_str());
  OPENFILENAME r{};
  r.lpstrFile = file;
  r.nMaxFile = sizeof file;
  r.Flags = OFN_FILEMUSTEXIST;
  std::vector<std::string> files;
  std::string name;
  check([&] {
    files = itemsOf(CHOOSER_FILE_LIST);
    name = WindowModel::find(item(CHOOSER_NAME_EDIT))->text();
  });
  // Enter in the name field confirms the name it shows.
  step([] { ASSERT_TRUE(input::key(item(CHOOSER_NAME_EDIT), VK_RETURN)); });
  EXPECT_TRUE(GetOpenFileName(&r));
  // The request gives no filter, so the list shows every file.
  EXPECT_EQ(files, std::vector<std::string>{"usb.mid"});  // no types: every file
  EXPECT_EQ(name, "usb.mid");
  EXPECT_EQ(std::string(file), folders_.usb() + "/usb.mid");
}

TEST_F(FileChooserTest, FolderThatCannotBeReadIsNotEntered) {
  OPENFILENAME r = midiRequest();
  std::vector<std::string> files;
  // The folder is removed while the chooser is open, after its list was filled.
  step([&] { std::filesystem::remove_all(folders_.songs() + "/Live"); });
  pick(CHOOSER_FOLDER_LIST, "Live", true);  // still listed: the list is older than the removal
  answerBox(IDOK);
  check([&] { files = itemsOf(CHOOSER_FILE_LIST); });
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, folders_.songs() + "/Live\nThis folder cannot be read.");
  // The five files show the chooser stayed in the songs folder.
  EXPECT_EQ(files.size(), 5u);  // still the songs folder
}

TEST_F(FileChooserTest, QuitRequestEndsTheChooserAndReachesTheOuterLoop) {
  OPENFILENAME r = midiRequest();
  // A quit request ends the chooser with false and no error code.
  step([] { PostQuitMessage(3); });
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  MSG msg{};
  // The quit message is left in the queue for the outer loop, whose GetMessage returns false with
  // the code posted.
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.wParam, 3);
}

TEST_F(FileChooserTest, RequestsThatCannotRunSayWhy) {
  // A null request and a zero-length buffer both fail with CDERR_INITIALIZATION before any window
  // is made.
  EXPECT_FALSE(GetOpenFileName(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
  OPENFILENAME r = midiRequest();
  r.nMaxFile = 0;
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
  r = midiRequest();
  // A template that is not registered fails with CDERR_FINDRESFAILURE.
  r.lpTemplateName = MAKEINTRESOURCE(4242);
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
  // No failed request leaves a modal dialog behind.
  EXPECT_EQ(WindowModel::activeModalDialog(), 0);
}

// The owner waits while the chooser runs, and the chooser sits over it.
TEST_F(FileChooserTest, OwnerIsDisabledWhileTheChooserRuns) {
  // The owner spans 100 to 500 across and 100 to 400 down, so its centre is at 300, 250.
  const HWND owner = CreateWindow("STATIC", "Panel", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, 0, 0, 0, nullptr);
  ASSERT_NE(owner, 0);
  OPENFILENAME r = midiRequest();
  r.hwndOwner = owner;
  bool ownerEnabled = true;
  RECT at{};
  check([&] {
    ownerEnabled = IsWindowEnabled(owner) != FALSE;
    GetWindowRect(chooser(), &at);
  });
  click(IDCANCEL);
  EXPECT_FALSE(GetOpenFileName(&r));
  // The owner was disabled while the chooser ran and is enabled again once the call returns.
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // The chooser's centre matches the owner's centre worked out above.
  EXPECT_EQ((at.left + at.right) / 2, 300);
  EXPECT_EQ((at.top + at.bottom) / 2, 250);
}

}  // namespace
