// The seeded explorer of held runs: each seed picks a program, a front end
// (the standard Control Panel, the Fanuc 21 or 0M station), a hold at a
// machine block, the operator's actions there and a way on (HeldRun.h),
// runs it through ncrun and compares the machine's blocks with the
// uninterrupted run's. Each failing seed is printed with what differed and
// the ncrun command that shows it again.
//
//   held_run_explorer [--first N] [--seeds N] [--jobs N] [--ncrun PATH] [--data DIR]
//
// Status 0 when every seed passed, 1 when one failed, 2 for bad arguments.

#include "ncrun/tests/HeldRun.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orv::heldrun;
namespace fs = std::filesystem;

struct TOptions {
    uint32_t First = 1;
    int Seeds = 100;
    int Jobs = 2;
    std::string Ncrun = ORV_NCRUN;
    std::string Data = ORV_DATA_DIR;
};

bool Parse(int Argc, char **Argv, TOptions &O)
{
    for (int i = 1; i < Argc; ++i) {
        const std::string arg = Argv[i];
        if (i + 1 >= Argc)
            return false;
        const std::string value = Argv[++i];
        if (arg == "--first")
            O.First = uint32_t(std::stoul(value));
        else if (arg == "--seeds")
            O.Seeds = std::stoi(value);
        else if (arg == "--jobs")
            O.Jobs = std::max(1, std::stoi(value));
        else if (arg == "--ncrun")
            O.Ncrun = value;
        else if (arg == "--data")
            O.Data = value;
        else
            return false;
    }
    return O.Seeds >= 0;
}

} // namespace

int main(int Argc, char **Argv)
{
    TOptions options;
    try {
        if (!Parse(Argc, Argv, options)) {
            std::fprintf(stderr, "usage: held_run_explorer [--first N] [--seeds N] [--jobs N] "
                                 "[--ncrun PATH] [--data DIR]\n");
            return 2;
        }
    } catch (const std::exception &) {
        std::fprintf(stderr, "held_run_explorer: a number was expected\n");
        return 2;
    }
    const fs::path temp = fs::temp_directory_path() / ("held_run_explorer_" + std::to_string(::getpid()));
    fs::create_directories(temp);
    // The uninterrupted run of every program on every front end.
    std::map<std::string, TRunOutput> whole;
    std::map<std::string, int> blocks;
    for (const std::string &program : Programs())
        for (TFront front : {TFront::Panel, TFront::Fanuc21, TFront::Fanuc0M}) {
            const std::string key = BlocksKey(program, front);
            const TRunOutput out = RunUninterrupted(options.Ncrun, options.Data, temp.string(),
                                                    program, front);
            whole[key] = out;
            blocks[key] = MachineBlockCount(out.Out);
        }
    std::atomic<int> next{0}, failed{0}, refused{0};
    std::mutex print;
    auto work = [&](int Job) {
        const std::string folder = (temp / ("job" + std::to_string(Job))).string();
        fs::create_directories(folder);
        for (int i = next++; i < options.Seeds; i = next++) {
            const uint32_t seed = options.First + uint32_t(i);
            const THeldRun run = HeldRunFromSeed(seed, blocks);
            const TRunOutput &plain = whole[BlocksKey(run.Program, run.Front)];
            std::string why, box;
            if (plain.Status != 0 || plain.Cut)
                why = "the uninterrupted run failed (status " + std::to_string(plain.Status) + ")";
            else
                why = Check(run, plain,
                            RunNcrun(options.Ncrun, options.Data, folder, NcrunArguments(run)),
                            &box);
            if (!box.empty())
                ++refused;
            if (why.empty())
                continue;
            ++failed;
            std::lock_guard<std::mutex> lock(print);
            std::printf("seed %u: %s\n  %s\n  -> %s\n", seed, Describe(run).c_str(),
                        Reproduction(run).c_str(), why.c_str());
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> jobs;
    for (int j = 0; j < options.Jobs; ++j)
        jobs.emplace_back(work, j);
    for (std::thread &t : jobs)
        t.join();
    std::error_code ec;
    fs::remove_all(temp, ec);
    // Runs whose way on was refused with a message (nothing moved) pass.
    std::printf("held runs: %d of them refused with a message\n", refused.load());
    std::printf("held runs: %d passed, %d failed\n", options.Seeds - failed.load(), failed.load());
    return failed > 0 ? 1 : 0;
}
