// The layering check: every include of the production folders held against
// the layer table of docs/ARCHITECTURE.md, so that the document and the code
// cannot drift apart and nothing reaches up a floor unnoticed.
//
//   qx_layer_check ROOT
//
// ROOT is the tree to check (ctest passes the source root; the planted trees
// under tests/layers/ are checked the same way). The table is the first one
// headed "| folder | may include |": one row per production folder (a
// sub-folder that is a library of its own, or a part kept apart, has its own
// row), and in the second cell the folders its sources may include besides
// their own, each in backquotes; "(only `A.h`, `B.h`)" after a folder allows
// just those headers of it.
//
// Every top-level folder of ROOT is production code except those
// kNotProduction names (the tests, the build's helpers, the documents, build
// trees, hidden folders); the output lists the ones it leaves out. Every
// folder of production code that holds a source (kSourceExtensions, headers
// of any extension included) must be a row. An include is what the
// preprocessor takes for one: comments are read as comments (a block comment
// before the `#` on its line does not hide the include; a line comment, a
// comment spanning lines or a string literal does hide one) and a backslash
// at a line's end joins the next line to it. Quoted includes are found from
// ROOT first, then beside the file, as the build finds them; an angle include
// is ours when its first path part is a top-level folder of ROOT
// (<model/X.h>; not <vector>, <QString>).
//
// Exit 0 when every include keeps to the table; 1 with every offending
// include as file:line; 2 when the table is missing or wrong (a folder that
// does not exist, a folder with sources that is no row).
#include <algorithm>
#include <array>
#include <cctype>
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

// The top-level folders that are no production code besides the build trees
// and the hidden folders: the tests (which may include every layer), the
// build's helpers and the documents.
constexpr std::array<const char*, 3> kNotProduction = {"tests", "cmake", "docs"};

// A source: every file a compiler reads, headers of any extension included.
constexpr std::array<const char*, 14> kSourceExtensions = {".h",   ".hh",  ".hpp", ".hxx", ".h++", ".inl", ".ipp",
                                                          ".tpp", ".tcc", ".c",   ".cc",  ".cpp", ".cxx", ".c++"};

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
    return std::find(kSourceExtensions.begin(), kSourceExtensions.end(), ext) != kSourceExtensions.end();
}

// Build trees ("build", "build-tsan", ...) and hidden folders (.git, .ci) go
// without naming: there are as many as there are clones.
bool IsProduction(const std::string& top)
{
    if (top.empty() || top[0] == '.' || top.rfind("build", 0) == 0)
        return false;
    return std::find(kNotProduction.begin(), kNotProduction.end(), top) == kNotProduction.end();
}

// The folder of a file relative to the root ("" for the root itself).
std::string FolderOf(const std::string& relativeFile)
{
    const auto slash = relativeFile.rfind('/');
    return slash == std::string::npos ? std::string() : relativeFile.substr(0, slash);
}

struct Include
{
    int line = 0;
    bool angle = false;
    std::string path;
};

// The include directives of a source as the preprocessor reads them: lines
// joined at a backslash before the line end, every comment one space (so a
// block comment before the `#` leaves a directive, and an include inside a
// comment, a string or a raw string is none), and each logical line a
// directive when its first token is the `#`. A string or character literal
// ends at its line's end at the latest, so a misread quote cannot hide the
// lines after it.
std::vector<Include> IncludesOf(const std::string& text)
{
    enum class In { Code, LineComment, BlockComment, String, Char, RawString, HeaderName };
    static const std::regex directive(R"re(^\s*#\s*include(?:_next)?\s*(?:"([^"]*)"|<([^>]*)>))re");
    static const std::regex directiveHead(R"(^\s*#\s*include(?:_next)?\s*$)");
    std::vector<Include> found;
    std::string code; // the logical line so far, comments and raw strings left out
    int codeLine = 0; // the physical line of its first token (0: none yet)
    int line = 1;
    In in = In::Code;
    std::string rawEnd; // ")delim\"" closes the raw string being read

    const auto put = [&](char c) {
        if (codeLine == 0 && !std::isspace(static_cast<unsigned char>(c)))
            codeLine = line;
        code += c;
    };
    const auto endLine = [&] {
        std::smatch m;
        if (code.find('#') != std::string::npos && std::regex_search(code, m, directive))
            found.push_back({codeLine, !m[1].matched, m[1].matched ? m[1].str() : m[2].str()});
        code.clear();
        codeLine = 0;
    };
    // The identifier or number that ends the logical line so far.
    const auto lastWord = [&] {
        std::size_t start = code.size();
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_'
                             || code[start - 1] == '.'))
            --start;
        return code.substr(start);
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\' && in != In::RawString) {
            std::size_t j = i + 1;
            if (j < text.size() && text[j] == '\r')
                ++j;
            if (j < text.size() && text[j] == '\n') {
                i = j;
                ++line;
                continue;
            }
        }
        if (c == '\n') {
            ++line;
            if (in == In::BlockComment || in == In::RawString)
                continue;
            in = In::Code;
            endLine();
            continue;
        }
        switch (in) {
        case In::LineComment:
            break;
        case In::BlockComment:
            if (c == '*' && next == '/') {
                ++i;
                in = In::Code;
                put(' ');
            }
            break;
        case In::RawString:
            if (text.compare(i, rawEnd.size(), rawEnd) == 0) {
                i += rawEnd.size() - 1;
                in = In::Code;
                put('"');
            }
            break;
        case In::String:
        case In::Char:
            put(c);
            if (c == '\\' && next != '\0' && next != '\n') {
                put(next);
                ++i;
            } else if (c == (in == In::String ? '"' : '\'')) {
                in = In::Code;
            }
            break;
        case In::HeaderName:
            put(c);
            if (c == '>')
                in = In::Code;
            break;
        case In::Code:
            if (c == '/' && next == '/') {
                in = In::LineComment;
                ++i;
            } else if (c == '/' && next == '*') {
                in = In::BlockComment;
                ++i;
            } else if (c == '"') {
                const std::string prefix = lastWord();
                const auto open = text.find('(', i + 1);
                if ((prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR")
                    && open != std::string::npos && open - i - 1 <= 16
                    && text.find_first_of(" \\)\"\n", i + 1) >= open) {
                    rawEnd = ")" + text.substr(i + 1, open - i - 1) + "\"";
                    i = open;
                    in = In::RawString;
                    put('"');
                } else {
                    put(c);
                    in = In::String;
                }
            } else if (c == '\'') {
                // 1'000'000: a digit separator inside a number, no character literal.
                const std::string word = lastWord();
                put(c);
                if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0])))
                    in = In::Char;
            } else if (c == '<' && code.find("include") != std::string::npos
                       && std::regex_match(code, directiveHead)) {
                put(c);
                in = In::HeaderName;
            } else {
                put(c);
            }
            break;
        }
    }
    endLine();
    return found;
}

void CheckFile(const fs::path& root, const fs::path& file, const Table& table, const std::set<std::string>& tops,
               Problems& problems, int& includes)
{
    const std::string name = Relative(file, root);
    const std::string folder = FolderOf(name);
    const Row& row = table.at(folder);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const Include& include : IncludesOf(text.str())) {
        const std::string& written = include.path;
        fs::path target;
        if (include.angle) {
            // Ours when it starts with a folder of the tree, as the build finds
            // it through the source root on every target's include path.
            const auto slash = written.find('/');
            if (slash == std::string::npos || !tops.count(written.substr(0, slash)))
                continue; // the system's or a library's header
            target = root / written;
        } else {
            // From the root first, then beside the file.
            target = root / written;
            if (!fs::is_regular_file(target))
                target = file.parent_path() / written;
        }
        ++includes;
        const std::string where = name + ":" + std::to_string(include.line) + ": includes "
                                  + (include.angle ? "<" + written + ">" : "\"" + written + "\"");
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
        std::set<std::string> tops; // every top-level folder: an angle include of one is ours
        std::set<std::string> skipped;
        std::vector<fs::path> sources;
        for (const auto& entry : fs::directory_iterator(root)) {
            const std::string top = entry.path().filename().string();
            if (entry.is_regular_file() && IsSource(entry.path()))
                sources.push_back(entry.path());
            if (!entry.is_directory())
                continue;
            tops.insert(top);
            if (!IsProduction(top)) {
                skipped.insert(top);
                continue;
            }
            for (const auto& below : fs::recursive_directory_iterator(entry.path())) {
                if (below.is_regular_file() && IsSource(below.path()))
                    sources.push_back(below.path());
            }
        }
        std::cout << "not production, not checked:";
        for (const std::string& top : skipped)
            std::cout << " " << top << "/";
        std::cout << "\n";

        std::sort(sources.begin(), sources.end());
        std::set<std::string> unlisted;
        for (const fs::path& file : sources) {
            const std::string name = Relative(file, root);
            const std::string folder = FolderOf(name);
            if (folder.empty()) {
                problems.table.push_back("the root holds the source " + name
                                         + ", which is in no folder of the layer table");
                continue;
            }
            if (!table->count(folder)) {
                if (unlisted.insert(folder).second)
                    problems.table.push_back("folder " + folder + " holds sources but is no row of the layer table");
                continue;
            }
            ++files;
            CheckFile(root, file, *table, tops, problems, includes);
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
