/*
 * Checks, by reading source text, that the string names given to delayed calls and sequences exist
 * in a registry of classes. Files are loaded as text, comments are blanked, and one scan collects
 * the literal names with their lines while another, over the headers, links base classes to
 * derived ones. unresolvedNames brings both together with the registry and returns the problem
 * lines, none when the names resolve. One test runs this over the game's folders with the engine's
 * registry; the other pins the scanner's own rules on small sources with a registry built by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSetup.h"
#include "platform/core/Engine.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// The folders of game code whose delayed-call and sequence names must resolve.
const char* const kGameFolders[] = {"state", "frontend", "missions",  "parking",
                                    "audio", "ads",      "behaviours"};

struct SourceFile {
  std::string path;  // relative to the source root, e.g. "src/frontend/Garage.cpp"
  // Raw content, comments included; both scanners blank the comments in a copy of their own.
  std::string text;
};

// One use of a name: `invoke("Name"`, `hasDelayedCall("Name"` or `startSequence("Name"`.
struct NameUse {
  std::string call;
  std::string name;
  // Counted from 1, and taken from the call word: a name on the line below its call is reported at
  // the call's line.
  int line = 0;
  bool qualified = false;  // `x->invoke(` or `x.invoke(`: called on another object
};

// The text with comments blanked (line breaks kept, so line numbers hold); string and character
// literals are left alone.
std::string withoutComments(std::string_view text) {
  std::string out(text);
  // One state per kind of text, so slashes inside a string stay text and a quote inside a comment
  // opens nothing.
  enum { Code, Line, Block, Str, Chr } state = Code;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    const char next = i + 1 < out.size() ? out[i + 1] : '\0';
    switch (state) {
      case Code:
        if (c == '/' && next == '/') {
          state = Line;
          out[i] = ' ';
        } else if (c == '/' && next == '*') {
          state = Block;
          // Both characters are blanked and stepped over, so the opening star cannot pair with a
          // slash right behind it and close the block at once.
          out[i] = out[i + 1] = ' ';
          ++i;
        } else if (c == '"') {
          state = Str;
        } else if (c == '\'') {
          state = Chr;
        }
        break;
      case Line:
        if (c == '\n')
          state = Code;
        else
          out[i] = ' ';
        break;
      case Block:
        if (c == '*' && next == '/') {
          state = Code;
          out[i] = out[i + 1] = ' ';
          ++i;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
      case Str:
      case Chr:
        // A backslash takes the next character with it: an escaped quote does not end the literal,
        // and an escaped backslash does not hide the real closing quote.
        if (c == '\\')
          ++i;
        else if ((state == Str && c == '"') || (state == Chr && c == '\''))
          state = Code;
        break;
    }
  }
  return out;
}

bool isIdent(char c) {
  // The cast matters where char is signed: isalnum on a negative value other than EOF is
  // undefined, and source text may hold non-ASCII bytes.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
// Line breaks count as space, which lets a call and its name stand on different lines. At the end
// of the text the result is t.size(), so callers test the index before they read.
std::size_t skipSpace(std::string_view t, std::size_t i) {
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  return i;
}

// Calls with a literal name, outside comments and string literals.
std::vector<NameUse> findNameUses(std::string_view source) {
  const std::string text = withoutComments(source);
  const std::string_view t = text;
  std::vector<NameUse> uses;
  for (std::string_view call : {"invoke", "hasDelayedCall", "startSequence"}) {
    for (std::size_t at = t.find(call); at != std::string_view::npos; at = t.find(call, at + 1)) {
      const std::size_t end = at + call.size();
      // Whole words only: a longer identifier that merely contains one of the three call names is
      // passed over.
      if ((at > 0 && isIdent(t[at - 1])) || (end < t.size() && isIdent(t[end]))) continue;
      std::size_t i = skipSpace(t, end);
      if (i >= t.size() || t[i] != '(') continue;
      i = skipSpace(t, i + 1);
      if (i >= t.size() || t[i] != '"') continue;  // not a literal name
      const std::size_t close = t.find('"', i + 1);
      if (close == std::string_view::npos) continue;
      // Inside a string literal? Count the quotes before the call on its line.
      const std::size_t lineStart =
          t.rfind('\n', at) == std::string_view::npos ? 0 : t.rfind('\n', at) + 1;
      // An odd number of quotes means a string opened on this line is still open at the call word,
      // so the word is text. In log("a", invoke("B" two quotes come first, and the call is kept.
      if (std::count(t.begin() + static_cast<long>(lineStart), t.begin() + static_cast<long>(at),
                     '"') %
          2) {
        continue;
      }
      std::size_t before = at;
      while (before > 0 && std::isspace(static_cast<unsigned char>(t[before - 1]))) --before;
      // Space before the call was skipped, so a chain whose dot or arrow ends the previous line is
      // still qualified. The test before > 1 keeps before - 2 from wrapping around.
      const bool qualified =
          before > 0 && (t[before - 1] == '.' || (before > 1 && t.substr(before - 2, 2) == "->"));
      const int line =
          1 + static_cast<int>(std::count(t.begin(), t.begin() + static_cast<long>(at), '\n'));
      uses.push_back(
          {std::string(call), std::string(t.substr(i + 1, close - i - 1)), line, qualified});
    }
  }
  // The search ran once per call name, so uses are grouped by call; sorting puts the report back
  // in line order.
  std::sort(uses.begin(), uses.end(),
            [](const NameUse& a, const NameUse& b) { return a.line < b.line; });
  return uses;
}

// "class Derived : public Base" heads: base -> derived.
void findClassHeads(std::string_view source, std::multimap<std::string, std::string>& derived) {
  const std::string text = withoutComments(source);
  const std::string_view t = text;
  // Moves i past the identifier it returns. The result is empty when something else stands there,
  // which the checks below rely on.
  auto ident = [&t](std::size_t& i) {
    i = skipSpace(t, i);
    const std::size_t start = i;
    while (i < t.size() && isIdent(t[i])) ++i;
    return std::string(t.substr(start, i - start));
  };
  for (std::size_t at = t.find("class"); at != std::string_view::npos;
       at = t.find("class", at + 1)) {
    if ((at > 0 && isIdent(t[at - 1])) || (at + 5 < t.size() && isIdent(t[at + 5]))) continue;
    std::size_t i = at + 5;
    const std::string name = ident(i);
    std::string word = ident(i);
    if (word == "final") word.clear();
    i = skipSpace(t, i);
    // Forward declarations, template parameters and classes without a base stop here, as does a
    // head with an extra word other than final after the name.
    if (name.empty() || !word.empty() || i >= t.size() || t[i] != ':') continue;
    ++i;
    // An enum class with an underlying type also has a colon, but no public after it. Only the
    // first base is read.
    if (ident(i) != "public") continue;
    const std::string base = ident(i);
    if (!base.empty()) derived.emplace(base, name);
  }
}

// Delayed calls pass no argument, so an operation that exists but takes one does not resolve:
// Take(int) fails where Ping() passes.
bool resolves(const ClassInfo& info, const NameUse& u) {
  if (u.call == "startSequence") return info.sequence(u.name) != nullptr;
  const OpInfo* op = info.op(u.name);
  return op && op->arg == ArgKind::None;
}

std::string what(const NameUse& u) {
  return u.call == "startSequence" ? "sequence \"" + u.name + "\""
                                   : "operation \"" + u.name + "\" without arguments";
}

// One line "path:line: call("Name"): what is wrong" per name that does not resolve. The class of
// a file is its name; a file of a shared base class (not registered itself) answers to every
// registered class derived from it; a call on another object needs some registered class with
// that name.
std::vector<std::string> unresolvedNames(const std::vector<SourceFile>& files,
                                         const Registry& registry, int& checked) {
  // Headers of all the files are read before any name is checked, so the order of the files does
  // not matter.
  std::multimap<std::string, std::string> derived;
  for (const auto& f : files) {
    if (f.path.ends_with(".h")) findClassHeads(f.text, derived);
  }
  auto classesFor = [&](const std::string& cls) {
    // A registered class answers for itself alone; its derived classes are searched only when the
    // name itself is not registered.
    if (const ClassInfo* info = registry.find(cls)) return std::vector<const ClassInfo*>{info};
    std::vector<const ClassInfo*> out;
    std::vector<std::string> todo{cls};
    std::set<std::string> seen;
    while (!todo.empty()) {
      const std::string c = todo.back();
      todo.pop_back();
      // Class names are bare words gathered from many headers, so one can turn up twice or lead
      // back to itself; visiting each once makes the walk end.
      if (!seen.insert(c).second) continue;
      if (const ClassInfo* info = registry.find(c)) out.push_back(info);
      for (auto [it, end] = derived.equal_range(c); it != end; ++it) todo.push_back(it->second);
    }
    // The walk takes the last entry first, so Ponger would come before Pinger; sorting fixes the
    // order of the messages.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
  };
  std::vector<std::string> problems;
  for (const auto& f : files) {
    const std::string cls = fs::path(f.path).stem().string();
    for (const auto& u : findNameUses(f.text)) {
      // Counts resolved and unresolved uses alike and adds to the caller's value, which must start
      // at 0.
      ++checked;
      const std::string at =
          f.path + ":" + std::to_string(u.line) + ": " + u.call + "(\"" + u.name + "\"): ";
      if (u.qualified) {
        // Text alone does not tell the other object's class, so one registered class with the name
        // is enough.
        const auto& all = registry.classes();
        if (std::none_of(all.begin(), all.end(), [&](const auto& i) { return resolves(*i, u); })) {
          problems.push_back(at + "no registered class has the " + what(u));
        }
        continue;
      }
      const auto classes = classesFor(cls);
      if (classes.empty()) {
        problems.push_back(
            at + "class " + cls +
            " (the file's name) is not registered, nor is any class derived from it");
      }
      // A shared base's code runs in each derived class, so each must have the name. Walk, missing
      // from both Pinger and Ponger, gives two lines.
      for (const ClassInfo* info : classes) {
        if (!resolves(*info, u)) {
          problems.push_back(at + info->name + " has no " + what(u) + "; declare it in " +
                             info->name + "::describe");
        }
      }
    }
  }
  return problems;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// Every delayed-call and sequence name the game's code uses resolves in the class that uses it.
TEST(Names, EveryDelayedCallAndSequenceNameResolves) {
  // Built for its registry alone; no scene is loaded.
  Engine engine(gameEngineConfig(NH_SOURCE_DIR "/assets", true));
  std::vector<SourceFile> files;
  for (const char* folder : kGameFolders) {
    const fs::path dir = fs::path(NH_SOURCE_DIR) / "src" / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      const auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      files.push_back({fs::relative(e.path(), NH_SOURCE_DIR).string(), readAll(e.path())});
    }
  }
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.path < b.path; });
  int checked = 0;
  const auto problems = unresolvedNames(files, engine.registry(), checked);
  EXPECT_TRUE(problems.empty()) << joined(problems);
  RecordProperty("names_checked", checked);
}

// The check itself, on small sources: calls across lines, calls on other objects, names in
// comments and strings, shared base classes, files of no registered class.
class Pinger : public Behaviour {
 public:
  void Ping() {}
  void Take(int) {}
  // The co_return makes this a coroutine; without it the body would return no Sequence.
  Sequence Run() { co_return; }
  static void describe(ClassBuilder<Pinger>& c) {
    c.op("Ping", &Pinger::Ping).op("Take", &Pinger::Take).sequence("Run", &Pinger::Run);
  }
};

TEST(Names, TheCheckReportsFileLineAndName) {
  Registry registry;
  // One C++ type under two names stands in for two classes, as messages and lookups go by the
  // registered name.
  registry.add<Pinger>("Pinger");
  registry.add<Pinger>("Ponger");
  const std::vector<SourceFile> files = {
      {"src/frontend/Pinger.cpp", R"src(void Pinger::Go() {
  invoke("Ping", 2);  // invoke("InComment", 1)
  /* startSequence("InBlock"); */
  startSequence(
      "Rnu");
  invoke("Take", 1);
  if (hasDelayedCall("Ping")) log("invoke(\"InAString\")");
  game->invoke("Nowhere", 1);
  startSequence(Run());
}
)src"},
      {"src/ads/Shared.h",
       "class Pinger : public Shared {};\nclass Ponger final : public Shared {};"},
      {"src/ads/Shared.cpp", "void Shared::Go() { invoke(\"Ping\", 1); startSequence(\"Walk\"); }"},
      {"src/ads/Lonely.cpp", "void Lonely::Go() { invoke(\"Ping\", 1); }"},
  };
  int checked = 0;
  EXPECT_EQ(joined(unresolvedNames(files, registry, checked)),
            "src/frontend/Pinger.cpp:4: startSequence(\"Rnu\"): Pinger has no sequence \"Rnu\"; "
            "declare it in Pinger::describe\n"
            "src/frontend/Pinger.cpp:6: invoke(\"Take\"): Pinger has no operation \"Take\" without "
            "arguments; declare it in Pinger::describe\n"
            "src/frontend/Pinger.cpp:8: invoke(\"Nowhere\"): no registered class has the operation "
            "\"Nowhere\" without arguments\n"
            "src/ads/Shared.cpp:1: startSequence(\"Walk\"): Pinger has no sequence \"Walk\"; "
            "declare it in Pinger::describe\n"
            "src/ads/Shared.cpp:1: startSequence(\"Walk\"): Ponger has no sequence \"Walk\"; "
            "declare it in Ponger::describe\n"
            "src/ads/Lonely.cpp:1: invoke(\"Ping\"): class Lonely (the file's name) is not "
            "registered, nor is any class derived from it\n");
  // Five in Pinger.cpp (Ping twice, Rnu, Take, Nowhere), two in Shared.cpp and one in Lonely.cpp.
  // The names in comments and in the string, and startSequence(Run()), are not counted.
  EXPECT_EQ(checked, 8);
}

}  // namespace
}  // namespace nh
