#pragma once
// A program left running while a test looks at what it does; killed at the end of its scope.
#include <map>
#include <string>
#include <vector>

namespace virda::test {

class BackgroundProcess {
  public:
    // Starts program with these arguments in cwd, env set on top of the test's own and the
    // names in unset removed; stdout and stderr go to out_path and err_path.
    BackgroundProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::map<std::string, std::string>& env,
                      const std::vector<std::string>& unset, const std::string& out_path,
                      const std::string& err_path);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running();                                   // false once it has ended
    int exit_status() const { return exit_status_; }  // once ended by itself; -1 otherwise
    void stop();  // SIGTERM, then SIGKILL when it does not end soon

  private:
    int pid_ = -1;
    int exit_status_ = -1;
};

}  // namespace virda::test
