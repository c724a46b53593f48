// Every #include in src/ and tools/ checked against cmake/layer_graph.txt, the same table the build
// links the layers by: an include that points up a layer or across to a sibling fails here with
// its file and line, before it becomes a link-order puzzle or a dependency nobody chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// The trees that are checked, and where a quoted include is looked for after the including
// file's own folder (the include directories the targets are given).
const std::vector<std::string> kTrees = {"src", "tools"};
const std::vector<std::string> kIncludeRoots = {"src", "tools"};

struct Graph {
  // Folder (or file) relative to the source root -> the folders its includes may name.
  std::map<std::string, std::set<std::string>> uses;
  // "<curl/", "<zlib.h>", ... -> the folders that may include such a header.
  std::map<std::string, std::vector<std::string>> headers;
};

Graph ParseGraph(std::istream& in) {
  Graph graph;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string head;
    if (!(words >> head) || head[0] == '#') continue;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    if (head[0] == '<') {
      graph.headers[head] = rest;
    } else {
      graph.uses[head].insert(rest.begin(), rest.end());
    }
  }
  return graph;
}

// Whether `path` is `folder` or lies below it.
bool Within(const std::string& path, const std::string& folder) {
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// The longest folder of the graph that holds `path`, or "".
std::string OwnerOf(const Graph& graph, const std::string& path) {
  std::string owner;
  for (const auto& [folder, uses] : graph.uses) {
    if (Within(path, folder) && folder.size() > owner.size()) owner = folder;
  }
  return owner;
}

// The file a quoted include names, relative to the root, as the compiler would find it; "" when it
// is not in the tree (a generated header).
std::string Resolve(const fs::path& root, const std::string& including, const std::string& name) {
  std::vector<fs::path> candidates = {fs::path(including).parent_path() / name};
  for (const auto& dir : kIncludeRoots) candidates.push_back(fs::path(dir) / name);
  for (const auto& c : candidates) {
    const fs::path normal = c.lexically_normal();
    if (fs::is_regular_file(root / normal)) return normal.generic_string();
  }
  return "";
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// One line per include the graph does not allow, "file:line: reason", in file and line order.
std::vector<std::string> Violations(const fs::path& root, const Graph& graph) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> files;
  for (const auto& tree : kTrees) {
    if (!fs::is_directory(root / tree)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / tree)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".hpp" || ext == ".h")) {
        files.push_back(fs::relative(entry.path(), root).generic_string());
      }
    }
  }
  std::sort(files.begin(), files.end());

  std::vector<std::string> found;
  for (const auto& file : files) {
    const std::string owner = OwnerOf(graph, file);
    if (owner.empty()) {
      found.push_back(file + ": in no folder of the layer graph");
      continue;
    }
    const auto& allowed = graph.uses.at(owner);
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      const std::string where = file + ":" + std::to_string(number) + ": ";
      const std::string name = m[2];
      const std::string bracketed = "<" + name + ">";
      for (const auto& [prefix, folders] : graph.headers) {
        if (bracketed.compare(0, prefix.size(), prefix) != 0) continue;
        if (std::none_of(folders.begin(), folders.end(), [&](const auto& f) { return Within(file, f); })) {
          found.push_back(where + "includes " + bracketed + ", which only " + Join(folders) + " may include");
        }
      }
      if (m[1] != "\"") continue;
      const std::string target = Resolve(root, file, name);
      if (target.empty()) continue;
      const std::string target_owner = OwnerOf(graph, target);
      if (target_owner == owner || allowed.count(target_owner)) continue;
      found.push_back(where + "includes \"" + name + "\" of " + (target_owner.empty() ? target : target_owner) +
                      ", which " + owner + " may not use");
    }
  }
  return found;
}

// A folder that reaches itself through the graph's edges: the layers would be no layers.
std::string Cycle(const Graph& graph) {
  std::map<std::string, int> state;  // 1: on the current path, 2: done
  std::string cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
    if (state[folder] == 2) return false;
    if (state[folder] == 1) return cycle = folder, true;
    state[folder] = 1;
    if (const auto it = graph.uses.find(folder); it != graph.uses.end()) {
      for (const auto& next : it->second) {
        if (visit(next)) return true;
      }
    }
    state[folder] = 2;
    return false;
  };
  for (const auto& [folder, uses] : graph.uses) {
    if (visit(folder)) return cycle;
  }
  return "";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(IncludeGraph, TheTreeKeepsTheLayerGraph) {
  const fs::path root = VG_SOURCE_DIR;
  std::ifstream in(root / "cmake/layer_graph.txt");
  ASSERT_TRUE(in) << "cannot read cmake/layer_graph.txt";
  const Graph graph = ParseGraph(in);
  ASSERT_TRUE(graph.uses.count("src/util") && graph.uses.count("src/plugin") && graph.headers.count("<curl/"));
  EXPECT_EQ(Cycle(graph), "");
  const auto found = Violations(root, graph);
  EXPECT_TRUE(found.empty()) << Lines(found);
}

// A small tree with one of each kind of fault beside includes that are fine.
TEST(IncludeGraph, ReportsEachForbiddenIncludeWithItsLine) {
  vg::test::TempDir dir;
  const fs::path root = dir.path();
  const auto put = [&](const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    vg::test::WriteFile((root / file).string(), text);
  };
  std::istringstream table(
      "# comment\n"
      "src/util\n"
      "src/cli      src/util\n"
      "src/kit      src/util\n"
      "src/plugin   src/cli src/kit src/util\n"
      "src/main.cpp src/plugin\n"
      "tools/sim    src/util\n"
      "<curl/       src/kit/rest\n"
      "<zlib.h>     src/util\n");
  const Graph graph = ParseGraph(table);

  put("src/util/result.hpp", "#pragma once\n");
  put("src/util/gzip.cpp", "#include <zlib.h>\n#include \"util/result.hpp\"\n#include \"result.hpp\"\n");
  put("src/util/bad.cpp",
      "// #include \"plugin/run.hpp\" in a comment is no include\n\n  #  include \"plugin/run.hpp\"\n");
  put("src/cli/app.hpp", "#include \"util/result.hpp\"\n#include \"kit/rest/transport.hpp\"\n");
  put("src/kit/rest/transport.hpp", "#include <curl/curl.h>\n#include \"generated_table.hpp\"\n");
  put("src/kit/ui.cpp", "#include <curl/easy.h>\n#include <zlib.h>\n#include <vector>\n");
  put("src/plugin/run.hpp", "#include \"cli/app.hpp\"\n#include \"kit/rest/transport.hpp\"\n");
  put("src/main.cpp", "#include \"plugin/run.hpp\"\n#include \"util/result.hpp\"\n");
  put("src/extra/new.cpp", "#include \"util/result.hpp\"\n");
  put("tools/sim/main.cpp", "#include \"util/result.hpp\"\n#include \"plugin/run.hpp\"\n");
  put("tools/sim/notes.md", "#include \"plugin/run.hpp\"\n");

  EXPECT_EQ(Lines(Violations(root, graph)),
            "src/cli/app.hpp:2: includes \"kit/rest/transport.hpp\" of src/kit, which src/cli may not use\n"
            "src/extra/new.cpp: in no folder of the layer graph\n"
            "src/kit/ui.cpp:1: includes <curl/easy.h>, which only src/kit/rest may include\n"
            "src/kit/ui.cpp:2: includes <zlib.h>, which only src/util may include\n"
            "src/main.cpp:2: includes \"util/result.hpp\" of src/util, which src/main.cpp may not use\n"
            "src/util/bad.cpp:3: includes \"plugin/run.hpp\" of src/plugin, which src/util may not use\n"
            "tools/sim/main.cpp:2: includes \"plugin/run.hpp\" of src/plugin, which tools/sim may not use\n");

  std::istringstream looped("src/a src/b\nsrc/b src/c\nsrc/c src/a\n");
  EXPECT_NE(Cycle(ParseGraph(looped)), "");
}

}  // namespace
