#pragma once
// Answers the program's file chooser for a test: each request takes the next
// scripted answer (a request beyond the script fails the test and is
// cancelled) and is kept for the test to compare. Restores the chooser it
// replaced when it goes.
//
//   qxtest::ScriptedFileChooser chooser;
//   chooser.Answer({"/data/dir/b.qzas"});
//   ... code that opens a file dialog ...
//   EXPECT_EQ(chooser.requests.at(0).defaultSuffix, "qzas");
#include "platform/FileChooser.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace qxtest {

class ScriptedFileChooser {
public:
    ScriptedFileChooser() : m_previous(qx::CurrentFileChooser())
    {
        qx::SetFileChooser([this](const qx::FileChooserRequest& request) {
            requests.push_back(request);
            if (m_answers.empty()) {
                ADD_FAILURE() << "file chooser asked more often than scripted";
                return qx::FileChooserAnswer{};
            }
            qx::FileChooserAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~ScriptedFileChooser()
    {
        qx::SetFileChooser(m_previous);
        EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted file answers were not asked for";
    }
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    // The next request chooses these paths.
    void Answer(QStringList paths) { m_answers.push_back({true, std::move(paths)}); }
    // The next request is cancelled.
    void Cancel() { m_answers.push_back({}); }

    std::vector<qx::FileChooserRequest> requests;

private:
    qx::FileChooser m_previous;
    std::deque<qx::FileChooserAnswer> m_answers;
};

} // namespace qxtest
