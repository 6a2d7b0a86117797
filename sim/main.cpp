// SPDX-License-Identifier: MIT
// kolvane-sim: the function generator on a pseudo-terminal, for the demo and the e2e tests.

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty/pseudo_terminal.h"
#include "sim/command_text.h"
#include "sim/generator_model.h"
#include "sim/link_file.h"
#include "sim/random_faults.h"
#include "sim/reply_scheduler.h"
#include "sim/signal_pipe.h"
#include "sim/sim_loop.h"
#include "sim/sim_options.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// Hands the status back so that main can report and return in one statement.
int fail(const std::string& message, int status) {
    std::fprintf(stderr, "kolvane-sim: %s\n", message.c_str());
    return status;
}

void logCommands(CGeneratorModel& model) {
    // The observer is stored inside the model it refers to, so the reference lasts as long as it
    // is needed. It runs before the command takes effect, which makes Current().nWave the wave
    // DescribeCommand asks for.
    model.SetCommandObserver([&model](std::span<const std::uint8_t> command) {
        const std::string text = DescribeCommand(command, model.Current().nWave, model.Guard());
        std::fprintf(stderr, "kolvane-sim: < %s\n", text.c_str());
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name; with argc at 0 the range is empty. The views point into argv, which
    // lasts for the whole run.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    SSimOptions options;
    std::string error;
    if (!ParseSimOptions(args, options, error)) return fail(error + " (try --help)", kExitUsage);
    if (options.bHelp) {
        std::fputs(SimHelpText().c_str(), stdout);
        return 0;
    }
    if (options.bVersion) {
        std::fputs(SimVersionText().c_str(), stdout);
        return 0;
    }
    CGeneratorModel model(ModelOptionsFrom(options));
    if (!ApplyStartState(options, model)) return fail("invalid start state", kExitUsage);
    if (options.bLog) logCommands(model);
    CReplyScheduler scheduler(options.faults);
    std::optional<CRandomFaults> random;
    // Without a seed random stays empty, and the loop is handed a null pointer below.
    if (options.nRandomSeed) random.emplace(*options.nRandomSeed);

    // A panel that goes away must not take us with it.
    std::signal(SIGPIPE, SIG_IGN);
    CSignalPipe signals;
    // Done before the terminal and the link exist, so a failure here leaves neither behind.
    if (!signals.Install(error)) return fail(error, kExitFailure);
    CPseudoTerminal pty;
    if (!pty.Open(error)) return fail(error, kExitFailure);
    // Declared after pty and so destroyed before it: on an early return the link goes before the
    // terminal it points to.
    CLinkFile link;
    if (!options.strLinkPath.empty() && !link.Create(options.strLinkPath, pty.SlavePath(), error)) {
        return fail(error, kExitFailure);
    }
    // Printed once the terminal and any link are in place, so whoever waits for this line can open
    // either path.
    std::printf("kolvane-sim: %s\n", pty.SlavePath().c_str());
    // stdout is normally fully buffered on a pipe; without the flush a waiting script would not
    // see the path while the loop runs.
    std::fflush(stdout);

    CSimLoop loop(model, scheduler, pty.MasterFd(), signals.ReadFd());
    loop.SetLog(options.bLog);
    // Points into the local optional, which outlives the loop.
    loop.SetRandomFaults(random ? &*random : nullptr);
    const int status = loop.Run();
    link.Remove();
    return status;
}
