// Finding the dialogs in the sources (see DialogSources.h).
#include "tests/app/dialogs/DialogSources.h"

#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

#include "tests/support/ProgramSources.h"

namespace taruvo::test {

namespace {

// Finds dialogs by scanning source text rather than parsing C++. Each file is blanked of comments
// and literals, and its class declarations are gathered into one list. Derivation from QDialog is
// worked out only after the last file, because a base may be declared in a file read later than
// its derived class. The blanked texts are kept by file name for a second pass that counts the
// dialogs made in place.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The code with its comments and string literals blanked, so that a
// class named in a comment or a text is not taken for one.
std::string CodeOnly(const std::string& text) {
  std::string code = text;
  size_t at = 0;
  while (at < code.size()) {
    if (code.compare(at, 2, "//") == 0) {
      while (at < code.size() && code[at] != '\n') code[at++] = ' ';
    } else if (code.compare(at, 2, "/*") == 0) {
      // An unclosed comment blanks the rest of the text. Newlines are kept and the length never
      // changes.
      const size_t end = code.find("*/", at);
      const size_t stop = end == std::string::npos ? code.size() : end + 2;
      for (; at < stop; ++at) code[at] = code[at] == '\n' ? '\n' : ' ';
    } else if (code[at] == '"' && (at == 0 || code[at - 1] != '\'')) {
      // The quote marks stay; only what lies between them is blanked.
      ++at;
      while (at < code.size() && code[at] != '"') {
        // A backslash is blanked together with the character after it, so an escaped quote does
        // not end the literal.
        if (code[at] == '\\') code[at++] = ' ';
        if (at < code.size()) code[at++] = ' ';
      }
      ++at;
    } else {
      ++at;
    }
  }
  return code;
}

// Skips white space, reads one identifier and leaves `at` just past it. The result is empty when
// something else comes next, such as "&" or "(".
std::string Word(const std::string& code, size_t& at) {
  while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
  const size_t start = at;
  while (at < code.size() && IsWordChar(code[at])) ++at;
  return code.substr(start, at - start);
}

// The last name of a base-specifier ("public taruvo::X" gives X).
std::string BaseName(std::string_view spec) {
  // The last base runs up to the opening brace, so trailing blanks are dropped first: " public X "
  // gives X.
  size_t end = spec.size();
  while (end > 0 && !IsWordChar(spec[end - 1])) --end;
  size_t start = end;
  while (start > 0 && IsWordChar(spec[start - 1])) --start;
  return std::string(spec.substr(start, end - start));
}

struct ClassDecl {
  std::string name;
  std::vector<std::string> bases;
  std::string file;
};

void CollectClasses(const std::string& code, const std::string& file, std::vector<ClassDecl>& classes) {
  for (size_t at = code.find("class"); at != std::string::npos; at = code.find("class", at + 5)) {
    // Only the whole word counts, not "classes" or "subclass".
    if ((at > 0 && IsWordChar(code[at - 1])) || (at + 5 < code.size() && IsWordChar(code[at + 5]))) continue;
    size_t next = at + 5;
    ClassDecl decl{Word(code, next), {}, file};
    // Whichever comes first decides: ";" ends a forward declaration and "(" shows a template
    // parameter of a function, so only "{" opens a class body.
    const size_t open = code.find_first_of("{;(", next);
    if (open == std::string::npos || code[open] != '{') continue;
    // The search starts after the name, so "final" is passed over. A colon beyond the brace
    // belongs to the body, and the class has no bases.
    const size_t colon = code.find(':', next);
    if (colon == std::string::npos || colon > open) continue;
    std::string_view bases(code.data() + colon + 1, open - colon - 1);
    while (!bases.empty()) {
      const size_t comma = bases.find(',');
      decl.bases.push_back(BaseName(bases.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      bases.remove_prefix(comma + 1);
    }
    classes.push_back(std::move(decl));
  }
}

// How many dialogs of the given classes the code makes in place: "X name(",
// "X name{", "new X(" and "make_unique<X>(".
int CountMadeInPlace(const std::string& code, const std::set<std::string>& made) {
  int count = 0;
  for (const std::string& name : made) {
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + name.size())) {
      // Reading the character just past the name is valid even at the end of the text, where
      // std::string gives a null character.
      if ((at > 0 && IsWordChar(code[at - 1])) || IsWordChar(code[at + name.size()])) continue;
      // Twelve characters are the length of "make_unique<", the longer of the two prefixes; near
      // the start of the text there are fewer.
      const std::string before = code.substr(at >= 12 ? at - 12 : 0, at >= 12 ? 12 : at);
      size_t next = at + name.size();
      if (before.ends_with("new ") || before.ends_with("make_unique<")) {
        ++count;
        continue;
      }
      const std::string object = Word(code, next);
      while (next < code.size() && code[next] == ' ') ++next;
      // An empty object name rules out "X&", "X*" and "X(", and "const" rules out "X const".
      if (!object.empty() && object != "const" && next < code.size() && (code[next] == '(' || code[next] == '{')) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace

SourceDialogs FindSourceDialogs(const std::set<std::string>& bases) {
  std::vector<ClassDecl> classes;
  std::map<std::string, std::string> codes;
  ForEachProgramSource([&](const std::filesystem::path& path, const std::string& text) {
    const std::string file = path.generic_string();
    codes[file] = CodeOnly(text);
    CollectClasses(codes[file], file, classes);
  });
  // Every class that derives from a dialog is one, through any chain.
  std::set<std::string> dialogs = {"QDialog"};
  // Repeats until a pass adds nothing. If C derives from B, B from QDialog, and C is listed first,
  // the first pass adds B, the second C, and the third ends the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (const ClassDecl& decl : classes) {
      if (dialogs.contains(decl.name)) continue;
      for (const std::string& base : decl.bases) {
        if (dialogs.contains(base)) {
          dialogs.insert(decl.name);
          grew = true;
          break;
        }
      }
    }
  }
  SourceDialogs found;
  for (const ClassDecl& decl : classes) {
    // The given bases are left out here, as their uses are counted by file below.
    if (dialogs.contains(decl.name) && !bases.contains(decl.name)) found.classes[decl.name] = decl.file;
  }
  for (const auto& [file, code] : codes) {
    if (const int count = CountMadeInPlace(code, bases); count > 0) found.madeInPlace[file] = count;
  }
  return found;
}

}  // namespace taruvo::test
