#pragma once
// A program the benchmarks start and watch: its environment (the caller's,
// with the given values over it) and its stdout and stderr on one pipe.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace qxbench {

// Starts args[0] with args; *pid gets its id. The read end of its output
// pipe; `who` names the benchmark in the message when it cannot start (the
// benchmark ends then).
inline int SpawnWithPipe(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         pid_t* pid, const char* who)
{
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        if (const char* eq = std::strchr(*e, '='))
            all[std::string(*e, std::size_t(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : env)
        all[k] = v;
    std::vector<std::string> envText;
    for (const auto& [k, v] : all)
        envText.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "%s: pipe: %s\n", who, std::strerror(errno));
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    if (posix_spawn(pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", who, argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    return fds[0];
}

} // namespace qxbench
