// The layering check: every `#include "..."` of the production folders held
// against the layer table of docs/ARCHITECTURE.md, so that the document and
// the code cannot drift apart and nothing reaches up a floor unnoticed.
//
//   qx_layer_check ROOT
//
// ROOT is the tree to check (ctest passes the source root; the planted trees
// under tests/layers/ are checked the same way). The table is the first one
// headed "| folder | may include |": one row per production folder (a
// sub-folder that is a library of its own, or a part kept apart, has its own
// row), and in the second cell the folders its sources may include besides
// their own, each in backquotes; "(only `A.h`, `B.h`)" after a folder allows
// just those headers of it. The production folders are the top-level folders
// the table names; every folder below them that holds a .h or .cpp must be a
// row.
//
// Exit 0 when every include keeps to the table; 1 with every offending
// include as file:line; 2 when the table is missing or wrong (a folder that
// does not exist, a folder with sources that is no row).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTableFile = "docs/ARCHITECTURE.md";

struct Allowed
{
    std::set<std::string> only; // empty: every header of the folder
};

struct Row
{
    int line = 0;
    std::map<std::string, Allowed> mayInclude;
};

using Table = std::map<std::string, Row>;

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The names in backquotes, in order.
std::vector<std::string> Quoted(const std::string& s)
{
    std::vector<std::string> names;
    static const std::regex quoted("`([^`]*)`");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), quoted); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

// The cells of a table line "| a | b |".
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// The second cell's entries, split at the commas outside parentheses.
std::vector<std::string> Entries(const std::string& cell)
{
    std::vector<std::string> entries;
    std::string entry;
    int depth = 0;
    for (const char c : cell) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            entries.push_back(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    entries.push_back(entry);
    return entries;
}

struct Problems
{
    std::vector<std::string> table;      // the table itself is wrong
    std::vector<std::string> violations; // includes outside the table
};

std::optional<Table> ReadTable(const fs::path& root, Problems& problems)
{
    std::ifstream in(root / kTableFile);
    if (!in) {
        problems.table.push_back(std::string("cannot read ") + kTableFile);
        return std::nullopt;
    }
    static const std::regex header(R"(^\|\s*folder\s*\|\s*may include\s*\|\s*$)");
    Table table;
    std::string line;
    int number = 0;
    bool inTable = false;
    bool found = false;
    while (std::getline(in, line)) {
        ++number;
        if (!inTable) {
            if (std::regex_match(line, header))
                inTable = found = true;
            continue;
        }
        if (line.empty() || line[0] != '|')
            break;
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() < 2 || cells[0].find_first_not_of("-: ") == std::string::npos)
            continue; // the separator row
        const std::vector<std::string> folder = Quoted(cells[0]);
        if (folder.size() != 1) {
            problems.table.push_back(std::string(kTableFile) + ":" + std::to_string(number)
                                     + ": a row names its folder in backquotes, once");
            continue;
        }
        Row& row = table[folder[0]];
        row.line = number;
        for (const std::string& entry : Entries(cells[1])) {
            const std::vector<std::string> names = Quoted(entry);
            if (names.empty())
                continue; // "nothing"
            Allowed& allowed = row.mayInclude[names[0]];
            allowed.only.insert(names.begin() + 1, names.end());
        }
        if (row.mayInclude.count(folder[0]))
            row.mayInclude.erase(folder[0]); // its own folder goes without saying
    }
    if (!found) {
        problems.table.push_back(std::string("no layer table in ") + kTableFile
                                 + " (a table headed \"| folder | may include |\")");
        return std::nullopt;
    }
    for (const auto& [folder, row] : table) {
        const std::string where = std::string(kTableFile) + ":" + std::to_string(row.line) + ": ";
        if (!fs::is_directory(root / folder))
            problems.table.push_back(where + "the table names folder " + folder + ", which does not exist");
        for (const auto& [target, allowed] : row.mayInclude) {
            if (!table.count(target)) {
                problems.table.push_back(where + folder + " may include " + target + ", which is no row of the table");
                continue;
            }
            for (const std::string& header : allowed.only) {
                if (!fs::is_regular_file(root / target / header))
                    problems.table.push_back(where + folder + " may include " + target + "/" + header
                                             + ", which does not exist");
            }
        }
    }
    return table;
}

std::string Relative(const fs::path& path, const fs::path& root)
{
    return path.lexically_normal().lexically_relative(root).generic_string();
}

bool IsSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp";
}

// The folder of a file relative to the root ("" for the root itself).
std::string FolderOf(const std::string& relativeFile)
{
    const auto slash = relativeFile.rfind('/');
    return slash == std::string::npos ? std::string() : relativeFile.substr(0, slash);
}

void CheckFile(const fs::path& root, const fs::path& file, const Table& table, Problems& problems, int& includes)
{
    const std::string name = Relative(file, root);
    const std::string folder = FolderOf(name);
    const Row& row = table.at(folder);
    std::ifstream in(file);
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include))
            continue;
        ++includes;
        const std::string written = m[1];
        // As the build finds it: from the root first, then beside the file.
        fs::path target = root / written;
        if (!fs::is_regular_file(target))
            target = file.parent_path() / written;
        const std::string where = name + ":" + std::to_string(number) + ": includes \"" + written + "\"";
        if (!fs::is_regular_file(target)) {
            problems.violations.push_back(where + ", which is no file of the tree");
            continue;
        }
        const std::string targetName = Relative(target, root);
        const std::string targetFolder = FolderOf(targetName);
        if (targetFolder == folder)
            continue;
        if (!table.count(targetFolder)) {
            problems.violations.push_back(where + ": " + targetFolder + " is no folder of the layer table");
            continue;
        }
        const auto allowed = row.mayInclude.find(targetFolder);
        if (allowed == row.mayInclude.end()) {
            problems.violations.push_back(where + ": " + folder + " may not include " + targetFolder);
            continue;
        }
        const std::string header = targetName.substr(targetFolder.size() + 1);
        if (!allowed->second.only.empty() && !allowed->second.only.count(header))
            problems.violations.push_back(where + ": " + folder + " may include only some headers of "
                                          + targetFolder + ", not " + header);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " ROOT\n";
        return 2;
    }
    const fs::path root = fs::weakly_canonical(argv[1]);
    Problems problems;
    const std::optional<Table> table = ReadTable(root, problems);

    int files = 0, includes = 0;
    if (table) {
        std::set<std::string> tops;
        for (const auto& [folder, row] : *table)
            tops.insert(folder.substr(0, folder.find('/')));
        std::vector<fs::path> sources;
        for (const std::string& top : tops) {
            if (!fs::is_directory(root / top))
                continue;
            for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
                if (entry.is_regular_file() && IsSource(entry.path()))
                    sources.push_back(entry.path());
            }
        }
        std::sort(sources.begin(), sources.end());
        std::set<std::string> unlisted;
        for (const fs::path& file : sources) {
            const std::string folder = FolderOf(Relative(file, root));
            if (!table->count(folder)) {
                if (unlisted.insert(folder).second)
                    problems.table.push_back("folder " + folder + " holds sources but is no row of the layer table");
                continue;
            }
            ++files;
            CheckFile(root, file, *table, problems, includes);
        }
    }

    for (const std::string& p : problems.table)
        std::cout << "layer table: " << p << "\n";
    for (const std::string& v : problems.violations)
        std::cout << v << "\n";
    if (!problems.table.empty())
        return 2;
    if (!problems.violations.empty()) {
        std::cout << problems.violations.size() << " include(s) break the layer table of " << kTableFile << "\n";
        return 1;
    }
    std::cout << "layers kept: " << files << " files, " << includes << " includes, " << table->size()
              << " folders\n";
    return 0;
}
