// The library's exports against its chief header: libtonekit.so's dynamic
// symbol table defines exactly the functions tonekit.h declares, with C
// linkage (their plain names), and nothing else (no C++ internals). The
// shared platform library's exports against its own headers and namespaces.
#include <elf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
  std::string content;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
    std::fclose(file);
  }
  return content;
}

// The header's text without comments and preprocessor lines.
std::string declarationsOnly(const std::string& header) {
  std::string out;
  bool lineStart = true;
  for (size_t i = 0; i < header.size();) {
    if (header.compare(i, 2, "/*") == 0) {
      const size_t end = header.find("*/", i + 2);
      i = end == std::string::npos ? header.size() : end + 2;
      out += ' ';
    } else if (header.compare(i, 2, "//") == 0 || (lineStart && header[i] == '#')) {
      i = header.find('\n', i);
      if (i == std::string::npos) break;
    } else {
      lineStart = header[i] == '\n' || (lineStart && (header[i] == ' ' || header[i] == '\t'));
      out += header[i++];
    }
  }
  return out;
}

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The name a declaration statement declares a function by: the identifier
// before its first parenthesis; empty for anything else (typedefs of function
// pointers included).
std::string declaredFunction(const std::string& statement) {
  std::istringstream words(statement);
  std::string first;
  if (!(words >> first) || first == "typedef") return {};
  size_t end = statement.find('(');
  if (end == std::string::npos) return {};
  while (end > 0 && std::isspace(static_cast<unsigned char>(statement[end - 1])) != 0) --end;
  size_t begin = end;
  while (begin > 0 && isNameCharacter(statement[begin - 1])) --begin;
  return statement.substr(begin, end - begin);
}

// The names of the functions a C header declares outside any braces (struct
// bodies and the bodies of inline functions are skipped).
std::set<std::string> declaredFunctions(const std::string& header) {
  std::set<std::string> names;
  std::string statement;
  int depth = 0;
  for (const char c : declarationsOnly(header)) {
    if (c == '{' || c == '}') {
      depth += c == '{' ? 1 : -1;
      statement.clear();
    } else if (depth > 0) {
      continue;
    } else if (c == ';') {
      if (std::string name = declaredFunction(statement); !name.empty()) names.insert(name);
      statement.clear();
    } else {
      statement += c;
    }
  }
  return names;
}

// The symbols a 64-bit ELF shared library defines in its dynamic symbol
// table with global or weak binding and default visibility, with whether
// each is a function.
std::set<std::string> definedSymbols(const std::string& image, bool functionsOnly) {
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, SELFMAG, ELFMAG) != 0) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  if (header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_shoff + header->e_shnum * sizeof(Elf64_Shdr) > image.size()) {
    return names;
  }
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t k = 0; k < count; ++k) {
      const Elf64_Sym& s = symbols[k];
      const unsigned bind = ELF64_ST_BIND(s.st_info);
      if ((functionsOnly && ELF64_ST_TYPE(s.st_info) != STT_FUNC) || s.st_shndx == SHN_UNDEF) continue;
      if ((bind != STB_GLOBAL && bind != STB_WEAK) || ELF64_ST_VISIBILITY(s.st_other) != STV_DEFAULT) continue;
      if (strings.sh_offset + s.st_name >= image.size()) continue;
      names.insert(image.c_str() + strings.sh_offset + s.st_name);
    }
  }
  return names;
}

TEST(Exports, ExactlyTheDeclaredFunctionsWithCLinkage) {
  const std::set<std::string> declared = declaredFunctions(readFile(VELLATO_SOURCE_DIR "/library/tonekit.h"));
  const std::string image = readFile(TONEKIT_LIBRARY_PATH);
  const std::set<std::string> defined = definedSymbols(image, false);
  const std::set<std::string> functions = definedSymbols(image, true);
  ASSERT_FALSE(defined.empty()) << "no dynamic symbols read from " << TONEKIT_LIBRARY_PATH;
  EXPECT_EQ(declared.size(), 82u) << "tonekit.h declares the 81 classic exports and _SetLoop";
  EXPECT_EQ(declared.count("_SetLoop"), 1u);
  for (const std::string& name : declared) {
    EXPECT_EQ(functions.count(name), 1u) << name
                                         << " is declared in tonekit.h but not exported as a function with C linkage";
  }
  for (const std::string& name : defined) {
    EXPECT_EQ(declared.count(name), 1u) << name << " is exported but not declared in tonekit.h";
  }
}

// The headless front-end and the test hooks live in a static library of
// their own, never installed: the shared platform library defines none of them.
TEST(Exports, PlatformLibraryCarriesNoTestCode) {
  const std::set<std::string> defined = definedSymbols(readFile(PLATFORM_LIBRARY_PATH), false);
  ASSERT_FALSE(defined.empty()) << "no dynamic symbols read from " << PLATFORM_LIBRARY_PATH;
  for (const std::string& name : defined) {
    EXPECT_EQ(name.find("7testapi"), std::string::npos) << name;
    EXPECT_EQ(name.find("HeadlessFrontEnd"), std::string::npos) << name;
    EXPECT_EQ(name.find("headlessFrontEnd"), std::string::npos) << name;
  }
}

// The functions the platform's headers declare with C linkage: those between
// VELLATO_BEGIN_C and VELLATO_END_C.
std::set<std::string> platformCFunctions() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VELLATO_SOURCE_DIR "/platform")) {
    if (entry.path().extension() != ".h") continue;
    const std::string header = readFile(entry.path().string());
    for (size_t begin = header.find("\nVELLATO_BEGIN_C"); begin != std::string::npos;
         begin = header.find("\nVELLATO_BEGIN_C", begin + 1)) {
      const size_t end = header.find("\nVELLATO_END_C", begin);
      const std::string block = header.substr(begin + 16, end == std::string::npos ? end : end - begin - 16);
      names.merge(declaredFunctions(block));
    }
  }
  return names;
}

// Whether a mangled C++ name belongs to the vellato namespace or one nested
// in it: its functions and data (the statics in its functions too), and its
// classes' vtables, typeinfo and thunks.
bool inVellatoNamespace(std::string_view name) {
  if (!name.starts_with("_Z")) return false;
  name.remove_prefix(2);
  for (const std::string_view special : {"TV", "TT", "TI", "TS", "GV"}) {
    if (name.starts_with(special)) {
      name.remove_prefix(2);
      break;
    }
  }
  // Thunks: Th<offset>_ and Tv<offset>_<offset>_ before the target's name.
  for (int offsets = name.starts_with("Th") ? 1 : name.starts_with("Tv") ? 2 : 0; offsets > 0; --offsets) {
    const size_t end = name.find('_');
    if (end == std::string_view::npos) return false;
    name.remove_prefix(end + 1);
  }
  // A static inside a function: Z, then the function's name.
  if (name.starts_with('Z')) name.remove_prefix(1);
  if (!name.starts_with('N')) return false;
  name.remove_prefix(1);
  while (!name.empty() && std::string_view("rVKRO").find(name.front()) != std::string_view::npos) name.remove_prefix(1);
  return name.starts_with("7vellato");
}

// The shared platform library exports its own face only: the functions its
// headers declare with C linkage and names of its own namespaces, no
// instances of the standard library's templates and nothing else.
TEST(Exports, PlatformLibraryExportsItsOwnNamesOnly) {
  const std::set<std::string> declared = platformCFunctions();
  const std::set<std::string> defined = definedSymbols(readFile(PLATFORM_LIBRARY_PATH), false);
  ASSERT_FALSE(defined.empty()) << "no dynamic symbols read from " << PLATFORM_LIBRARY_PATH;
  ASSERT_EQ(declared.count("CreateWindow"), 1u) << "the platform's C declarations were not found";
  for (const std::string& name : defined) {
    const bool own = name.starts_with("_Z") ? inVellatoNamespace(name) : declared.count(name) == 1;
    EXPECT_TRUE(own) << name << " is exported but is neither a C function of the platform's headers nor in vellato::";
  }
}

TEST(Exports, MangledNamesOfTheVellatoNamespace) {
  const struct {
    const char* name;
    bool own;
  } cases[] = {
      {"_ZN7vellato8platform8frontEndEv", true},                           // vellato::platform::frontEnd()
      {"_ZNK7vellato8platform8FrontEnd13clipboardTextB5cxx11Ev", true},    // a const member
      {"_ZN7vellato13configFolderB5cxx11Ev", true},                        // directly in vellato
      {"_ZTIN7vellato8platform12NullFrontEndE", true},                     // typeinfo
      {"_ZTVN7vellato8platform12NullFrontEndE", true},                     // vtable
      {"_ZThn8_N7vellato4midi10SynthDevice4sendEj", true},                 // this-adjusting thunk
      {"_ZTv0_n24_N7vellato4midi10SynthDeviceD1Ev", true},                 // virtual thunk
      {"_ZZN7vellato7desktop3BusEvE9kCommands", true},                     // a static in a function
      {"_ZGVZN7vellato5tableEvE4list", true},                              // its guard variable
      {"_ZZNSt8__detail18__to_chars_10_implIjEEvPcjT_E8__digits", false},  // a static in std's function
      {"_ZNSt6thread11_State_implEv", false},                              // std::thread internals
      {"_ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9_M_appendEPKcm", false},
      {"_ZNSt6vectorIN7vellato4midi12ShortMessageESaIS2_EED2Ev", false},  // std:: instance of a vellato type
      {"_ZTISt9exception", false},                                        // typeinfo for std::exception
      {"_ZN9vellatoxx3fooEv", false},                                     // a look-alike namespace
      {"_Z8frontEndv", false},                                            // global C++ function
      {"CreateWindow", false},                                            // C names are judged by the headers
  };
  for (const auto& c : cases) EXPECT_EQ(inVellatoNamespace(c.name), c.own) << c.name;
}

TEST(Exports, HeaderReaderFindsDeclarationsOnly) {
  const std::string header = R"(/* int notThis(void); */
#define NOR_THIS(x) f(x)
typedef struct R { int16_t a; uint8_t* b; } R;
enum { A = 1 };
int16_t _One(int16_t x); // int norThis(void);
void TWO(UINT a, DWORD b,
         DWORD c);
int16_t _three(const char* format, ...);
typedef void (*NOT_A_FUNCTION)(int16_t);
constexpr BYTE Inline(DWORD c) { return (BYTE)(c & 0xFF); }
HFONT Four(int16_t height);
)";
  EXPECT_EQ(declaredFunctions(header), (std::set<std::string>{"_One", "TWO", "_three", "Four"}));
}

}  // namespace
