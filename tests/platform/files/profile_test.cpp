/*
 * Runs the profile calls (GetProfileString, GetProfileInt, WriteProfileString and their private
 * variants) against a real file in a scratch folder, which the fixture names through
 * VELLATO_PROFILE. Each test writes the file's text, calls the API, and compares the values
 * returned or the whole text afterwards. kSample mixes awkward lines so that both reads and writes
 * are checked against them. Forced failures at each replacement step, a read-only folder and
 * foreign file types in the profile's place show that a refused or failed write leaves the old
 * file and no temporary file.
 */
#include "platform/files/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/files/atomic_file.h"
#include "support/scratch_folder.h"
#include "support/watchdog.h"

namespace {

using vellato::ReplaceStep;
using vellato::testing::ScopedEnv;
using vellato::testing::ScratchFolder;

// The members are built in declaration order, so folder exists before the ScopedEnv member takes
// its path. Swapping the two would use the folder before it is constructed.
class Profile : public ::testing::Test {
 protected:
  ScratchFolder folder;
  ScopedEnv profile{"VELLATO_PROFILE", folder.file("vellato.ini").c_str()};

  std::string text() const { return folder.read("vellato.ini"); }
  // The default "-" lets a missing key be told apart from a key whose value is empty. Values
  // longer than 127 bytes would be cut by the 128-byte buffer.
  std::string get(const char* section, const char* key, const char* fallback = "-") {
    char buffer[128];
    GetProfileString(section, key, fallback, buffer, sizeof buffer);
    return buffer;
  }
};

// The sample holds CRLF lines, a comment, a key before any section, duplicate keys that differ
// only in case, a section name padded with spaces, a garbage line, a line with no key, and a
// second section of the same name in another case. Its last line has no line break.
const char* const kSample =
    "; kept as it stands\r\n"
    "orphan=1\r\n"
    "[Vellato]\r\n"
    "ControlLeft = 120 \r\n"
    "controlleft=999\r\n"
    "Neg=-42\r\n"
    "Plus=+7px\r\n"
    "Word=abc\r\n"
    "Big=70000\r\n"
    "Empty=\r\n"
    "\x01\xff garbage [ no close\r\n"
    "=no key\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "Key=v2\r\n"
    "[vellato]\r\n"
    "Late=5";

// With no file, every lookup gives its default. A null default gives an empty string and a return
// of 0, overwriting the "junk" already in the buffer.
TEST_F(Profile, MissingFileGivesDefaults) {
  EXPECT_EQ(GetProfileInt("Vellato", "ControlLeft", -3), static_cast<UINT>(-3));
  EXPECT_EQ(get("Vellato", "ControlLeft", "dflt"), "dflt");
  char buffer[8] = "junk";
  EXPECT_EQ(GetProfileString("Vellato", "ControlLeft", nullptr, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// A profile named by VELLATO_PROFILE may be anything: a FIFO is neither
// waited on nor replaced, it reads as empty.
TEST_F(Profile, AFifoReadsAsEmptyAndIsNotWaitedOn) {
  const vellato::testing::Watchdog watchdog(30);
  ASSERT_EQ(mkfifo(folder.file("vellato.ini").c_str(), 0600), 0);
  EXPECT_EQ(GetProfileInt("Vellato", "ControlLeft", 7), 7u);
  // The write is refused, and lstat below shows that the FIFO was left in place rather than
  // replaced by a regular file.
  EXPECT_FALSE(WriteProfileString("Vellato", "ControlLeft", "1"));
  struct stat info {};
  ASSERT_EQ(lstat(folder.file("vellato.ini").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Section and key match without regard to case, the first of duplicate keys wins, and values are
// trimmed. An integer is the leading number only, and it is kept to 16 bits: "Big=70000" reads as
// 70000 − 65536 = 4464. A key with no number, or an empty value, gives the default of 77.
TEST_F(Profile, ReadsValuesCaseInsensitively) {
  folder.write("vellato.ini", kSample);
  struct Case {
    const char *section, *key;
    int16_t intValue;
    const char* stringValue;
  } cases[] = {
      {"VELLATO", "controlLEFT", 120, "120"},  // first of duplicates, trimmed
      {"Vellato", "Neg", -42, "-42"},
      {"Vellato", "Plus", 7, "+7px"},  // leading number only
      {"Vellato", "Word", 77, "abc"},  // no number: default
      {"Vellato", "Big", 70000 - 65536, "70000"},
      {"Vellato", "Empty", 77, ""},
      {"Vellato", "Late", 5, "5"},  // later section of the same name
      {"other", "KEY", 77, "v2"},
      {"Vellato", "Key", 77, "-"},     // belongs to another section
      {"Vellato", "orphan", 77, "-"},  // before any section
      {"Missing", "Neg", 77, "-"},
      {"Vellato", "", 77, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(GetProfileInt(c.section, c.key, 77), static_cast<UINT>(c.intValue));
    EXPECT_EQ(get(c.section, c.key), c.stringValue);
  }
}

// A write replaces only the first matching line and spells the key as the caller did, so
// "controlleft=999" stays. A new key goes at the end of its section ("New" after "Key=v2" in "[
// Other ]"). A new section is appended after a blank line, and the unterminated last line gains a
// CRLF like the rest of the file.
TEST_F(Profile, WritesKeepEveryOtherLine) {
  folder.write("vellato.ini", kSample);
  ASSERT_TRUE(WriteProfileString("vellato", "CONTROLLEFT", "7"));
  ASSERT_TRUE(WriteProfileString("Other", "New", "n"));
  ASSERT_TRUE(WriteProfileString("Fresh", "A", "b c"));
  EXPECT_EQ(text(),
            "; kept as it stands\r\n"
            "orphan=1\r\n"
            "[Vellato]\r\n"
            "CONTROLLEFT=7\r\n"
            "controlleft=999\r\n"
            "Neg=-42\r\n"
            "Plus=+7px\r\n"
            "Word=abc\r\n"
            "Big=70000\r\n"
            "Empty=\r\n"
            "\x01\xff garbage [ no close\r\n"
            "=no key\r\n"
            "\r\n"
            "[ Other ]\r\n"
            "Key=v2\r\n"
            "New=n\r\n"
            "[vellato]\r\n"
            "Late=5\r\n"
            "\r\n"
            "[Fresh]\r\n"
            "A=b c\r\n");
  // Reading back shows that the rewritten first duplicate, now 7, still hides controlleft=999.
  EXPECT_EQ(GetProfileInt("Vellato", "ControlLeft", 0), 7u);
  EXPECT_EQ(get("fresh", "a"), "b c");
}

// A file started from nothing uses bare "\n" line ends and puts a blank line before every section
// after the first. An empty value is written as "X=".
TEST_F(Profile, NewFileAndNewSectionsUseUnixLines) {
  ASSERT_TRUE(WriteProfileString("Vellato", "NormalVolume", "100"));
  ASSERT_TRUE(WriteProfileString("Vellato", "SoftVolume", "60"));
  ASSERT_TRUE(WriteProfileString("Second", "X", ""));
  EXPECT_EQ(text(), "[Vellato]\nNormalVolume=100\nSoftVolume=60\n\n[Second]\nX=\n");
}

// A null value removes every line of that key in the matching sections. A null key removes each
// section of that name, "[Vellato]" and "[vellato]" alike, together with all their lines,
// including the garbage line and the blank line.
TEST_F(Profile, NullValueDeletesKeyNullKeyDeletesSection) {
  folder.write("vellato.ini", kSample);
  ASSERT_TRUE(WriteProfileString("Vellato", "ControlLeft", nullptr));
  EXPECT_EQ(get("Vellato", "ControlLeft"), "-");  // every duplicate went
  EXPECT_EQ(get("Vellato", "Neg"), "-42");
  ASSERT_TRUE(WriteProfileString("VELLATO", nullptr, nullptr));
  EXPECT_EQ(text(),
            "; kept as it stands\r\n"
            "orphan=1\r\n"
            "[ Other ]\r\n"
            "Key=v2\r\n");
  // Deleting what is not there succeeds and changes nothing.
  EXPECT_TRUE(WriteProfileString("Nothing", "Here", nullptr));
  EXPECT_TRUE(WriteProfileString("Nothing", nullptr, nullptr));
  EXPECT_EQ(text(), "; kept as it stands\r\norphan=1\r\n[ Other ]\r\nKey=v2\r\n");
}

// Each case could not be read back as written: a null or empty section, "]" or a line break in a
// section, an empty key, "=" or a leading space in a key, a key starting with ";", "#" or "[", or
// a CR or LF in a value. Every one is refused, and the file stays byte for byte as it was.
TEST_F(Profile, RefusesWhatWouldNotReadBack) {
  folder.write("vellato.ini", kSample);
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {nullptr, "k", "v"}, {"", "k", "v"},    {"a]b", "k", "v"}, {"s\n", "k", "v"},
      {"s", "", "v"},      {"s", "a=b", "v"}, {"s", " k", "v"},  {"s", "k", "two\nlines"},
      {"s", "k", "cr\r"},  {"s", ";k", "v"},  {"s", "#k", "v"},  {"s", "[k", "v"},
  };
  for (const Case& c : cases) EXPECT_FALSE(WriteProfileString(c.section, c.key, c.value));
  EXPECT_EQ(text(), kSample);
}

// A text that ends in a lone CR keeps that line's value when a line is added
// after it (the line break added must not make a CRLF of the CR).
TEST_F(Profile, AValueEndingTheFileWithACrStaysWhenAKeyIsAdded) {
  // The lone CR reads as part of the value, "v\r". The line break added before "Other=1" must keep
  // that value, so the CR must not pair with the new LF.
  folder.write("vellato.ini", "[Vellato]\r\nKey=v\r");
  const std::string before = get("Vellato", "Key");
  EXPECT_EQ(before, "v\r");
  EXPECT_TRUE(WriteProfileString("Vellato", "Other", "1"));
  EXPECT_EQ(get("Vellato", "Key"), before);
  EXPECT_EQ(get("Vellato", "Other"), "1");
}

// The return counts the bytes copied, without the terminator. Size 4 copies "abc" and writes its
// NUL at buffer[3], so buffer[4] keeps its 'x'. Size 0 or a null buffer writes nothing and returns
// 0. A default is cut the same way: "defaultvalue" into 5 bytes gives "defa" and a return of 4.
TEST_F(Profile, TruncatedBuffersStayTerminated) {
  folder.write("vellato.ini", "[S]\nk=abcdef\nsecond=2\n[T]\n");
  char buffer[8];
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetProfileString("S", "k", "", buffer, 4), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'x');  // nothing written past the size given
  EXPECT_EQ(GetProfileString("S", "k", "", buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  buffer[0] = 'x';
  EXPECT_EQ(GetProfileString("S", "k", "", buffer, 0), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetProfileString("S", "k", "", nullptr, 8), 0);
  EXPECT_EQ(GetProfileString("S", "missing", "defaultvalue", buffer, 5), 4);
  EXPECT_STREQ(buffer, "defa");
}

// With a null key, the keys of every case-insensitively matching section are listed, each ended by
// a NUL, with one more NUL closing the list; the case duplicate "K" is dropped.
// "k\0second\0third\0" has 2 + 7 + 6 = 15 bytes, which is the return. A null section lists
// sections the same way, and "[s]" merges into "S". With 6 bytes the list is cut to "k\0se\0\0",
// returning 6 − 2 = 4.
TEST_F(Profile, NullKeyListsKeysNullSectionListsSections) {
  folder.write("vellato.ini", "[S]\nk=1\nK=dup\nsecond=2\n[T]\n[s]\nthird=3\n");
  char buffer[32];
  ASSERT_EQ(GetProfileString("s", nullptr, "", buffer, sizeof buffer), 15);
  EXPECT_EQ(std::string(buffer, 16), std::string("k\0second\0third\0\0", 16));
  ASSERT_EQ(GetProfileString(nullptr, nullptr, "", buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 5), std::string("S\0T\0\0", 5));
  ASSERT_EQ(GetProfileString("T", nullptr, "", buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
  ASSERT_EQ(GetProfileString("s", nullptr, "", buffer, 6), 4);  // cut short
  EXPECT_EQ(std::string(buffer, 6), std::string("k\0se\0\0", 6));
}

// failReplaceStepForTesting makes the named step fail for the writes that follow. It must be reset
// to None before the text is checked and before the next step, or the final write would fail too.
// Every failing step must leave the old text and no temporary file.
TEST_F(Profile, FailedReplacementLeavesTheOldFile) {
  folder.write("vellato.ini", kSample);
  for (ReplaceStep step :
       {ReplaceStep::Create, ReplaceStep::Write, ReplaceStep::Sync, ReplaceStep::Link, ReplaceStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    vellato::failReplaceStepForTesting(step);
    EXPECT_FALSE(WriteProfileString("Vellato", "ControlLeft", "1"));
    vellato::failReplaceStepForTesting(ReplaceStep::None);
    EXPECT_EQ(text(), kSample);
    EXPECT_EQ(folder.listing(), "vellato.ini");  // no temporary file left
  }
  EXPECT_TRUE(WriteProfileString("Vellato", "ControlLeft", "1"));
  EXPECT_EQ(folder.listing(), "vellato.ini");
}

// Root ignores folder permissions, so the writer runs in a child that drops them.
TEST_F(Profile, ReadOnlyFolderLeavesTheOldFile) {
  folder.write("vellato.ini", kSample);
  ASSERT_EQ(chmod(folder.file("vellato.ini").c_str(), 0644), 0);
  // The file stays writable (0644), but the folder cannot take a new entry, so a replacement has
  // nowhere to put its new file.
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The exit codes 2 and 3 tell a failed setup apart from the write's result. Only a refused
    // write makes the child exit with 0.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    if (GetProfileInt("Vellato", "ControlLeft", 0) != 120) _exit(3);  // still readable
    _exit(WriteProfileString("Vellato", "ControlLeft", "1") == FALSE ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(text(), kSample);
  EXPECT_EQ(folder.listing(), "vellato.ini");
}

// A folder in the profile's place reads as if missing, and a write is refused rather than
// replacing it.
TEST_F(Profile, UnreadableProfileGivesDefaultsAndIsNotOverwritten) {
  ASSERT_EQ(mkdir(folder.file("vellato.ini").c_str(), 0700), 0);  // not a file
  EXPECT_EQ(GetProfileInt("Vellato", "NormalVolume", 100), 100u);
  EXPECT_EQ(get("Vellato", "NormalVolume", "x"), "x");
  EXPECT_FALSE(WriteProfileString("Vellato", "NormalVolume", "1"));
}

// 4096 bytes from an arithmetic formula precede a valid section. The write must change "k=4" to
// "k=5" and copy the garbage byte for byte, as the whole-text comparison shows.
TEST_F(Profile, BinaryGarbageReadsAsDefaults) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131) ^ (i >> 3));
  folder.write("vellato.ini", garbage + "\n[S]\nk=4\n");
  EXPECT_EQ(GetProfileInt("S", "k", 0), 4u);
  EXPECT_EQ(GetProfileInt("Vellato", "NormalVolume", 100), 100u);
  ASSERT_TRUE(WriteProfileString("S", "k", "5"));
  EXPECT_EQ(text(), garbage + "\n[S]\nk=5\n");
}

// The write lands in the link's target: lstat shows the link still a link, and real.ini holds the
// new text. This ScopedEnv replaces the fixture's profile path for the rest of the test.
TEST_F(Profile, WritesThroughASymbolicLink) {
  folder.write("real.ini", "[S]\nk=1\n");
  ScopedEnv linked("VELLATO_PROFILE", folder.file("link.ini").c_str());
  ASSERT_EQ(symlink("real.ini", folder.file("link.ini").c_str()), 0);
  ASSERT_TRUE(WriteProfileString("S", "k", "2"));
  struct stat info {};
  ASSERT_EQ(lstat(folder.file("link.ini").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(folder.read("real.ini"), "[S]\nk=2\n");
}

// A bare name lives under XDG_CONFIG_HOME/vellato, and a write creates that folder. Any other name
// is used as given, and its folder is not created. A null file name makes reads give their
// default.
TEST(PrivateProfile, BareNameLivesInTheConfigFolderPathAsGiven) {
  ScratchFolder folder;
  ScopedEnv config("XDG_CONFIG_HOME", folder.file("config").c_str());
  // The config folder does not exist yet: writing makes it.
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "-12", "debug.ini"));
  EXPECT_EQ(folder.read("config/vellato/debug.ini"), "[S]\nk=-12\n");
  EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, "debug.ini"), static_cast<UINT>(-12));

  std::string given = folder.file("given.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", given.c_str()));
  char buffer[8];
  EXPECT_EQ(GetPrivateProfileString("s", "K", "", buffer, sizeof buffer, given.c_str()), 1);
  EXPECT_STREQ(buffer, "v");
  // A folder that the caller named is not created.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", folder.file("none/x.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", ""));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", nullptr));
  EXPECT_EQ(GetPrivateProfileInt("S", "k", 9, nullptr), 9u);
}

}  // namespace
