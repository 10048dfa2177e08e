// libFuzzer target for the whole content validator. It works on a copy of the shipped content in
// a temporary folder; each input replaces one file of it and the whole folder is validated, so
// the rules that read several files together see the broken one among sound ones. An input is
// "<relative file name>\n<file text>"; a name that is no content file picks one by its hash.
// Every problem must have a file, a field and a message on one line; nothing may throw or crash.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/ContentValidator.h"
#include "game/core/Catalogue.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path root;
    std::vector<std::string> files;  ///< relative, sorted
    std::vector<std::string> texts;  ///< the shipped text of each
    GameSurface game;                ///< what the game registers, without building a world
};

Folder* folder = nullptr;

void RemoveFolder() {
    std::error_code ec;
    if (folder) fs::remove_all(folder->root, ec);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool OneLine(const std::string& text) { return !text.empty() && text.find('\n') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = new Folder;
    char pattern[] = "/tmp/hexhorde-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder->root = pattern;
    std::atexit(RemoveFolder);
    fs::copy(DefaultContentDir(), folder->root, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(folder->root))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            folder->files.push_back(fs::relative(entry.path(), folder->root).generic_string());
    std::sort(folder->files.begin(), folder->files.end());
    for (const std::string& rel : folder->files) folder->texts.push_back(ReadAll(folder->root / rel));
    // The game's surface as names: every template, the three scenes, a clip per shipped recipe.
    for (int v = 0; v < kEnumPrefabCount; ++v)
        folder->game.templates.insert(std::string(EnumPrefabName(static_cast<EnumPrefab>(v))));
    folder->game.scenes = {"FirstLoading", "Startup", "GamePlay"};
    for (const std::string& rel : folder->files)
        if (rel.rfind("sounds/", 0) == 0) folder->game.clips.push_back(fs::path(rel).stem().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string name(input.substr(0, cut == std::string_view::npos ? 0 : cut));
    const std::string_view text = cut == std::string_view::npos ? input : input.substr(cut + 1);
    std::size_t index =
        static_cast<std::size_t>(std::find(folder->files.begin(), folder->files.end(), name) - folder->files.begin());
    if (index == folder->files.size()) index = std::hash<std::string>{}(name) % folder->files.size();
    const fs::path file = folder->root / folder->files[index];
    Write(file, text);
    const ContentReport report = ValidateContent(folder->root.string(), folder->game);
    for (const ContentProblem& p : report.problems)
        if (!OneLine(p.file) || !OneLine(p.field) || !OneLine(p.message)) {
            std::fprintf(stderr, "validator: bad problem line: %s\n", p.line().c_str());
            std::abort();
        }
    Write(file, folder->texts[index]);
    return 0;
}
