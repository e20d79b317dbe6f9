#pragma once
// Runs the `ludo` executable as a player's shell runs it, for scenario tests against servers
// the test holds itself: the exit code and what it wrote on standard output (standard error
// goes to a file beside the script, to be read when a run fails).
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

struct LudoRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `ludo --headless --fast --script SCRIPT` with the given data folder, settings file and
// further arguments; the script text is written to `folder`/NAME.ludo.
inline LudoRun RunLudoScript(const std::string& ludo, const std::filesystem::path& folder, const std::string& name,
                             const std::string& script, std::vector<std::string> more) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".ludo"), errors = folder / (name + ".err");
    std::ofstream(file) << script;
    std::vector<std::string> args = {ludo, "--headless", "--fast", "--script", file.string()};
    args.insert(args.end(), more.begin(), more.end());
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], 1);
        close(ends[0]);
        close(ends[1]);
        if (FILE* e = std::fopen(errors.c_str(), "w")) dup2(fileno(e), 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    LudoRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, std::size_t(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

}  // namespace TestSupport
