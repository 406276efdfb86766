#pragma once
// Puts a locale with a decimal comma in force for LC_NUMERIC while it lives,
// so that a test can show that numbers are formatted and read with the point
// whatever the process locale is: an installed comma locale when there is one,
// else one built with localedef into a temporary folder. active() tells
// whether that worked; a test skips (visibly) when it did not.
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace qxtest {

class CommaLocale {
public:
    CommaLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"})
            if (TryUse(name))
                return;
        if (!m_dir.isValid())
            return;
        if (const char* old = std::getenv("LOCPATH"))
            m_oldLocpath = std::string(old);
        ::setenv("LOCPATH", m_dir.path().toLocal8Bit().constData(), 1);
        m_setLocpath = true;
        if (Run({"localedef", "-i", "de_DE", "-f", "ISO-8859-1", m_dir.filePath("de_DE").toStdString()}) == 0)
            TryUse("de_DE");
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        if (!m_setLocpath)
            return;
        if (m_oldLocpath)
            ::setenv("LOCPATH", m_oldLocpath->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return m_active; }

    // Runs a program and returns its exit code (-1 when it could not run).
    // posix_spawn rather than QProcess: a vfork-style child of instrumented
    // code corrupts ThreadSanitizer's bookkeeping.
    static int Run(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    bool TryUse(const char* name)
    {
        m_active = std::setlocale(LC_NUMERIC, name) && std::string(std::localeconv()->decimal_point) == ",";
        if (!m_active)
            std::setlocale(LC_NUMERIC, m_saved.c_str());
        return m_active;
    }

    std::string m_saved;
    QTemporaryDir m_dir;
    std::optional<std::string> m_oldLocpath;
    bool m_setLocpath = false;
    bool m_active = false;
};

} // namespace qxtest
