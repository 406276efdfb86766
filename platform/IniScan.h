#pragma once
// A line scan of the settings file, independent of the INI reader that reads
// it. The reader takes a damaged line without an error and without a trace:
// an unterminated quote or a backslash at a line's end swallows every later
// line into one value, so the keys after the damage vanish and the next write
// drops them for good. The scan tells such a file from a whole one, and keeps
// what can be kept.
//
// A whole file has only these lines (ended by a line feed, a carriage return
// or both): empty ones, comments (';' first, or '#' first without '='), a
// group ("[name]", then at most a comment), and "key=value" lines whose key is
// not empty and whose quotes all close before the line or its comment (from a
// ';' outside quotes) ends, with no backslash at the end; no line has a
// control character but a tab, and all are UTF-8; no name of a group or key
// leaves a part of its path empty ("/k", "a//b"), which the reader would
// write back in another form. A group line that fails takes the lines under
// it along: they belong to no known group.
//
// Keys come back as the reader names them: "group/key" (the group "General",
// in any case, is the top level), decoded the way the reader decodes them
// (%XX a Latin-1 character, %UXXXX a Unicode one, other bytes UTF-8). Whether
// each key reads back as its own key is the caller's check, with the reader
// (a swallowed key is syntactically clean and still gone).
//
// Pure; any thread.
#include <QByteArray>
#include <QString>
#include <vector>

namespace qx {

struct IniLine {
    QByteArray text;   // the line as it stands, without its end
    QString key;       // "group/key" of a key line; empty for any other line
    bool clean = true; // false for a damaged line and a line under a damaged group
};

struct IniScan {
    std::vector<IniLine> lines;
    bool clean = true; // every line clean
};

IniScan ScanIni(const QByteArray& bytes);

// The clean lines, each ended by '\n'; with `dropKeys`, also without the key
// lines whose keys are in it.
QByteArray CleanIniText(const IniScan& scan, const std::vector<QString>& dropKeys = {});

} // namespace qx
