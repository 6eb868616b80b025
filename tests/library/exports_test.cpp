// The library's exports against its chief header: libtonekit.so's dynamic
// symbol table defines exactly the functions tonekit.h declares, with C
// linkage (their plain names), and nothing else (no C++ internals).
#include <elf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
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

// The names of the functions a C header declares: the identifier before the
// parenthesis of each declaration outside any braces.
std::set<std::string> declaredFunctions(const std::string& header) {
  std::set<std::string> names;
  std::istringstream statements(declarationsOnly(header));
  std::string statement;
  while (std::getline(statements, statement, ';')) {
    if (statement.find('{') != std::string::npos || statement.find('}') != std::string::npos) continue;
    size_t end = statement.find('(');
    if (end == std::string::npos) continue;
    while (end > 0 && std::isspace(static_cast<unsigned char>(statement[end - 1])) != 0) --end;
    size_t begin = end;
    while (begin > 0 && isNameCharacter(statement[begin - 1])) --begin;
    if (begin < end) names.insert(statement.substr(begin, end - begin));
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

TEST(Exports, HeaderReaderFindsDeclarationsOnly) {
  const std::string header = R"(/* int notThis(void); */
#define NOR_THIS(x) f(x)
typedef struct R { int16_t a; uint8_t* b; } R;
enum { A = 1 };
int16_t _One(int16_t x); // int norThis(void);
void TWO(UINT a, DWORD b,
         DWORD c);
int16_t _three(const char* format, ...);
)";
  EXPECT_EQ(declaredFunctions(header), (std::set<std::string>{"_One", "TWO", "_three"}));
}

}  // namespace
